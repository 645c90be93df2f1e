#pragma once
// A renderer that draws nothing and writes one trace line per lifecycle step and per command
// that matters when following the engine's work: creates, updates and destroys of the kinds it
// tracks, draws, computes, ray launches, clears, mipmap generation and queries. Every other
// command is accepted and ignored; the caller's tasks are not run.

#include "renderer/RendererBase.h"
#include "renderer/ResourceTable.h"
#include "renderer/log/ResourcesLog.h"

namespace dazeridodeda
{

class RendererLog : public RendererBase
{
public:
  explicit RendererLog(bool debug);
  ~RendererLog() override;

  bool supportsPresentFrame() const override { return false; }
  FramebufferParameterEventArg* getFramebufferParameters() const override { return nullptr; }
  void begin() override;
  void finish() override;
  void finishFrame() override;
  void shutdown() override {}
  void presentFrameSync() override {}
  void* getMappedBuffer(const BufferHandle&) override { return nullptr; }
  void getTextureData(const TextureHandle&, void*, size_t) override {}

using RendererBase::execute;
#define DAZERIDODEDA_LOG_EXECUTE(Class) void execute(Class& command) override;
  DAZERIDODEDA_FOR_EACH_COMMAND(DAZERIDODEDA_LOG_EXECUTE)
#undef DAZERIDODEDA_LOG_EXECUTE

  IndexBufferHandle allocateIndexBufferHandle() override { return m_indexBufferResources.allocateHandle(); }
  VertexBufferHandle allocateVertexBufferHandle() override { return m_vertexBufferResources.allocateHandle(); }
  SamplerHandle allocateSamplerHandle() override { return m_samplerResources.allocateHandle(); }
  TextureHandle allocateTextureHandle() override { return m_textureResources.allocateHandle(); }
  RenderTargetHandle allocateRenderTargetHandle() override { return m_renderTargetResources.allocateHandle(); }
  ViewportHandle allocateViewportHandle() override { return m_viewportResources.allocateHandle(); }
  QueryHandle allocateQueryHandle() override { return m_queryResources.allocateHandle(); }
  DrawHandle allocateDrawHandle() override { return m_drawResources.allocateHandle(); }
  DrawPropertiesHandle allocateDrawPropertiesHandle() override { return m_drawPropertiesResources.allocateHandle(); }
  ComputeHandle allocateComputeHandle() override { return m_computeResources.allocateHandle(); }
  RayTracingHandle allocateRayTracingHandle() override { return m_rayTracingResources.allocateHandle(); }
  // Kinds without a table: always the invalid handle.
  BufferHandle allocateBufferHandle() override { return BufferHandle(); }
  ShaderBufferHandle allocateShaderBufferHandle() override { return ShaderBufferHandle(); }
  TextureImageHandle allocateTextureImageHandle() override { return TextureImageHandle(); }
  ShaderParameterHandle allocateShaderParameterHandle() override { return ShaderParameterHandle(); }
  ShaderObjectHandle allocateShaderObjectHandle() override { return ShaderObjectHandle(); }
  ShaderProgramHandle allocateShaderProgramHandle() override { return ShaderProgramHandle(); }

private:
  ResourceTable<IndexBufferLog> m_indexBufferResources;
  ResourceTable<VertexBufferLog> m_vertexBufferResources;
  ResourceTable<SamplerLog> m_samplerResources;
  ResourceTable<TextureLog> m_textureResources;
  ResourceTable<RenderTargetLog> m_renderTargetResources;
  ResourceTable<ViewportLog> m_viewportResources;
  ResourceTable<QueryLog> m_queryResources;
  ResourceTable<DrawLog> m_drawResources;
  ResourceTable<ComputeLog> m_computeResources;
  ResourceTable<DrawPropertiesLog> m_drawPropertiesResources;
  ResourceTable<RayTracingLog> m_rayTracingResources;
};

} // namespace dazeridodeda
