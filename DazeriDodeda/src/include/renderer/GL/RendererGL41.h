#pragma once
// The OpenGL renderer: executes the recorded commands on the engine's own OpenGL context, on
// the render thread (or the caller's thread in single-threaded mode). It owns one table per
// resource kind, brackets every executed frame with begin() and finish(), and keeps the
// caller's context and the engine's context in step with two fences.

#include "renderer/GL/BufferGL.h"
#include "renderer/GL/ComputeGL.h"
#include "renderer/GL/DrawGL.h"
#include "renderer/GL/FenceGL.h"
#include "renderer/GL/QueryGL.h"
#include "renderer/GL/ResourceTableGL.h"
#include "renderer/GL/SamplerGL.h"
#include "renderer/GL/ShaderParameterGL.h"
#include "renderer/GL/ShaderProgramGL.h"
#include "renderer/GL/TextureGL.h"
#include "renderer/GL/ViewportGL.h"
#include "renderer/RendererBase.h"

#include <Quillon/SbVec4ub.h>

#include <vector>

namespace dazeridodeda
{

// The driver's debug output, logged at debug level.
void GLAPIENTRY GLDebugMessageCallback(GLenum source, GLenum type, GLuint id, GLenum severity, GLsizei length,
                                       const GLchar* message, const void* userParam);

class RendererGL41 : public RendererBase
{
public:
  explicit RendererGL41(bool debug);
  ~RendererGL41() override;

  void execute() override;
  void* getMappedBuffer(const BufferHandle& handle) override;

  void begin() override;
  void finish() override;
  void startup() override;
  void shutdown() override;
  void executeResourceCommands() override;

  using RendererBase::execute;
#define DAZERIDODEDA_GL41_DECLARE_EXECUTE(Class) void execute(Class& command) override;
  DAZERIDODEDA_COMMANDS_BEFORE_SHADER_PARAMETERS(DAZERIDODEDA_GL41_DECLARE_EXECUTE)
  DAZERIDODEDA_SHADER_PARAMETER_KINDS(DAZERIDODEDA_GL41_DECLARE_EXECUTE, CommandCreateShaderParameter)
  DAZERIDODEDA_SHADER_PARAMETER_KINDS(DAZERIDODEDA_GL41_DECLARE_EXECUTE, CommandUpdateShaderParameter)
#define DAZERIDODEDA_GL41_KEEP_TASK(Class)
  DAZERIDODEDA_COMMANDS_AFTER_SHADER_PARAMETERS(DAZERIDODEDA_GL41_DECLARE_EXECUTE, DAZERIDODEDA_GL41_KEEP_TASK)
#undef DAZERIDODEDA_GL41_KEEP_TASK
#undef DAZERIDODEDA_GL41_DECLARE_EXECUTE

  // Copies at most 'texSize' bytes of the texture's last read-back, never more than it holds.
  void getTextureData(const TextureHandle& handle, void* data, size_t texSize) override;

  void presentFrameSync() override;
  void finishFrame() override;
  FramebufferParameterEventArg* getFramebufferParameters() const override;
  void qlnTestWriteFrame(uint64_t frameNumber) override;

  DrawHandle allocateDrawHandle() override { return m_drawResources.allocateHandle(); }
  DrawPropertiesHandle allocateDrawPropertiesHandle() override { return m_drawPropertiesResources.allocateHandle(); }
  ComputeHandle allocateComputeHandle() override { return m_computeResources.allocateHandle(); }
  RayTracingHandle allocateRayTracingHandle() override { return RayTracingHandle(); }
  BufferHandle allocateBufferHandle() override { return m_bufferResources.allocateHandle(); }
  VertexBufferHandle allocateVertexBufferHandle() override { return m_vertexBufferResources.allocateHandle(); }
  IndexBufferHandle allocateIndexBufferHandle() override { return m_indexBufferResources.allocateHandle(); }
  ShaderBufferHandle allocateShaderBufferHandle() override { return m_shaderBufferResources.allocateHandle(); }
  TextureImageHandle allocateTextureImageHandle() override { return m_textureImageResources.allocateHandle(); }
  SamplerHandle allocateSamplerHandle() override { return m_samplerResources.allocateHandle(); }
  TextureHandle allocateTextureHandle() override { return m_textureResources.allocateHandle(); }
  RenderTargetHandle allocateRenderTargetHandle() override
  {
    return RenderTargetHandle(m_renderTargetHandles.allocateHandle());
  }
  ViewportHandle allocateViewportHandle() override { return m_viewportResources.allocateHandle(); }
  ShaderObjectHandle allocateShaderObjectHandle() override { return m_shaderObjectResources.allocateHandle(); }
  ShaderProgramHandle allocateShaderProgramHandle() override { return m_shaderProgramResources.allocateHandle(); }
  ShaderParameterHandle allocateShaderParameterHandle() override
  {
    return m_shaderParameterResources.allocateHandle();
  }
  QueryHandle allocateQueryHandle() override { return m_queryResources.allocateHandle(); }

  void setupRenderTarget(const RenderTargetHandle& handle);
  void setupViewport(const ViewportHandle& handle);

  // Swaps rows j and height - 1 - j for j below height / 2: OpenGL's bottom-first rows become
  // top-first.
  static void flipRows(std::vector<SbVec4ub>& pixels, uint32_t width, uint32_t height);

  // For tests and the draw path: the objects under handles (null when there is none).
  std::shared_ptr<BufferGL> getBuffer(const BufferHandle& handle) { return m_bufferResources.get(handle); }
  std::shared_ptr<VertexBufferGL> getVertexBuffer(const VertexBufferHandle& handle)
  {
    return m_vertexBufferResources.get(handle);
  }
  std::shared_ptr<TextureGL> getTexture(const TextureHandle& handle) { return m_textureResources.get(handle); }
  std::shared_ptr<SamplerGL> getSampler(const SamplerHandle& handle) { return m_samplerResources.get(handle); }
  std::shared_ptr<ShaderProgramGL> getShaderProgram(const ShaderProgramHandle& handle)
  {
    return m_shaderProgramResources.get(handle);
  }
  std::shared_ptr<ShaderParameterGL> getShaderParameter(const ShaderParameterHandle& handle)
  {
    return m_shaderParameterResources.get(handle);
  }
  std::shared_ptr<TextureImageGL> getTextureImage(const TextureImageHandle& handle)
  {
    return m_textureImageResources.get(handle);
  }
  std::shared_ptr<ComputeGL> getCompute(const ComputeHandle& handle) { return m_computeResources.get(handle); }
  std::shared_ptr<DrawGL> getDraw(const DrawHandle& handle) { return m_drawResources.get(handle); }
  std::shared_ptr<DrawProperties> getDrawPropertiesRecord(const DrawPropertiesHandle& handle)
  {
    return m_drawPropertiesResources.get(handle);
  }
  ViewportHandle getCurrentViewport() const { return m_currentViewport; }
  void setCurrentViewport(const ViewportHandle& handle) { m_currentViewport = handle; }
  bool usesFence() const { return m_useFence; }
  GLuint getGlobalVAO() const { return m_globalVAO; }
  GLuint getMaxShaderCompilerThreads() const { return m_maxShaderCompilerThreads; }
  uint64_t getFrameNumber() const { return m_frameNumber; }

protected:
  // Unbinds the textures of the current shader state and forgets them, so that the next draw
  // binds its textures afresh.
  void releaseCurrentTextures();

  bool m_useFence;
  FenceGL m_fencePostSync;
  FenceGL m_fencePreSync;

  ResourceTableGL<ComputeGL, concept::ComputeConcept> m_computeResources;
  ResourceTableGL<DrawGL, concept::DrawConcept> m_drawResources;
  ResourceTableGL<DrawProperties, concept::DrawPropertiesConcept> m_drawPropertiesResources;
  ResourceTableGL<BufferGL, concept::BufferConcept> m_bufferResources;
  ResourceTableGL<VertexBufferGL, concept::VertexBufferConcept> m_vertexBufferResources;
  ResourceTableGL<IndexBufferGL, concept::IndexBufferConcept> m_indexBufferResources;
  ResourceTableGL<ShaderBufferGL, concept::ShaderBufferConcept> m_shaderBufferResources;
  ResourceTableGL<TextureImageGL, concept::TextureImageConcept> m_textureImageResources;
  ResourceTableGL<SamplerGL, concept::SamplerConcept> m_samplerResources;
  ResourceTableGL<TextureGL, concept::TextureConcept> m_textureResources;
  // Render-target objects come with the render-target support; the handles are allocated here.
  ResourceTableBase m_renderTargetHandles;
  ResourceTableGL<ViewportGL, concept::ViewportConcept> m_viewportResources;
  ResourceTableGL<ShaderObjectGL, concept::ShaderObjectConcept> m_shaderObjectResources;
  ResourceTableGL<ShaderProgramGL, concept::ShaderProgramConcept> m_shaderProgramResources;
  ResourceTableGL<ShaderParameterGL, concept::ShaderParameterConcept> m_shaderParameterResources;
  ResourceTableGL<QueryGL, concept::QueryConcept> m_queryResources;

  GLuint m_globalVAO = 0;
  GLuint m_maxShaderCompilerThreads = 0;
  int m_isCoreProfile = -1;

private:
  template <typename P> void createShaderParameter(CommandCreateShaderParameter<P>& command);
  template <typename P> void updateShaderParameter(CommandUpdateShaderParameter<P>& command);
};

} // namespace dazeridodeda
