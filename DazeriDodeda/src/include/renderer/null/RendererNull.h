#pragma once
// The renderer that does no graphics work: it hands out real handles and accepts every
// command, and executing a command does nothing beyond releasing the data blocks that buffer
// creates and updates carry. The engine above the renderer (recording, frames, the render
// thread) runs unchanged on it.

#include "renderer/RendererBase.h"
#include "renderer/ResourceTable.h"

namespace dazeridodeda
{

// Stands for an object that is never made.
template <typename Concept> struct DummyResource
{
  using concept_type = Concept;
  void destroy() {}
};

class RendererNull : public RendererBase
{
public:
  // 'debug' has no effect: there is nothing to debug.
  explicit RendererNull(bool debug);
  ~RendererNull() override;

  bool supportsPresentFrame() const override { return false; }
  FramebufferParameterEventArg* getFramebufferParameters() const override { return nullptr; }
  void* getMappedBuffer(const BufferHandle&) override { return nullptr; }
  void getTextureData(const TextureHandle&, void*, size_t) override {}
  void begin() override {}
  void finish() override {}
  void finishFrame() override {}
  void shutdown() override {}
  void presentFrameSync() override {}

using RendererBase::execute;
#define DAZERIDODEDA_NULL_EXECUTE(Class) void execute(Class& command) override;
  DAZERIDODEDA_FOR_EACH_COMMAND(DAZERIDODEDA_NULL_EXECUTE)
#undef DAZERIDODEDA_NULL_EXECUTE

  DrawHandle allocateDrawHandle() override { return m_drawResources.allocateHandle(); }
  DrawPropertiesHandle allocateDrawPropertiesHandle() override { return m_drawPropertiesResources.allocateHandle(); }
  ComputeHandle allocateComputeHandle() override { return m_computeResources.allocateHandle(); }
  RayTracingHandle allocateRayTracingHandle() override { return m_rayTracingResources.allocateHandle(); }
  BufferHandle allocateBufferHandle() override { return m_bufferResources.allocateHandle(); }
  VertexBufferHandle allocateVertexBufferHandle() override { return m_vertexBufferResources.allocateHandle(); }
  IndexBufferHandle allocateIndexBufferHandle() override { return m_indexBufferResources.allocateHandle(); }
  ShaderBufferHandle allocateShaderBufferHandle() override { return m_shaderBufferResources.allocateHandle(); }
  TextureImageHandle allocateTextureImageHandle() override { return m_textureImageResources.allocateHandle(); }
  SamplerHandle allocateSamplerHandle() override { return m_samplerResources.allocateHandle(); }
  TextureHandle allocateTextureHandle() override { return m_textureResources.allocateHandle(); }
  RenderTargetHandle allocateRenderTargetHandle() override { return m_renderTargetResources.allocateHandle(); }
  ViewportHandle allocateViewportHandle() override { return m_viewportResources.allocateHandle(); }
  ShaderObjectHandle allocateShaderObjectHandle() override { return m_shaderObjectResources.allocateHandle(); }
  ShaderProgramHandle allocateShaderProgramHandle() override { return m_shaderProgramResources.allocateHandle(); }
  ShaderParameterHandle allocateShaderParameterHandle() override
  {
    return m_shaderParameterResources.allocateHandle();
  }
  QueryHandle allocateQueryHandle() override { return m_queryResources.allocateHandle(); }

private:
  template <typename Concept> using Table = ResourceTable<DummyResource<Concept>>;

  Table<concept::DrawConcept> m_drawResources;
  Table<concept::DrawPropertiesConcept> m_drawPropertiesResources;
  Table<concept::ComputeConcept> m_computeResources;
  Table<concept::RayTracingConcept> m_rayTracingResources;
  Table<concept::BufferConcept> m_bufferResources;
  Table<concept::VertexBufferConcept> m_vertexBufferResources;
  Table<concept::IndexBufferConcept> m_indexBufferResources;
  Table<concept::ShaderBufferConcept> m_shaderBufferResources;
  Table<concept::TextureImageConcept> m_textureImageResources;
  Table<concept::SamplerConcept> m_samplerResources;
  Table<concept::TextureConcept> m_textureResources;
  Table<concept::RenderTargetConcept> m_renderTargetResources;
  Table<concept::ViewportConcept> m_viewportResources;
  Table<concept::ShaderObjectConcept> m_shaderObjectResources;
  Table<concept::ShaderProgramConcept> m_shaderProgramResources;
  Table<concept::ShaderParameterConcept> m_shaderParameterResources;
  Table<concept::QueryConcept> m_queryResources;
};

} // namespace dazeridodeda
