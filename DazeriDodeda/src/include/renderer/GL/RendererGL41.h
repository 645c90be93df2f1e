#pragma once
// The OpenGL renderer: executes the recorded commands on the engine's own OpenGL context, on
// the render thread (or the caller's thread in single-threaded mode). It owns one table per
// resource kind, brackets every executed frame with begin() and finish(), and keeps the
// caller's context and the engine's context in step with two fences.

#include "renderer/GL/BufferGL.h"
#include "renderer/GL/ComputeGL.h"
#include "renderer/GL/DrawGL.h"
#include "renderer/GL/FenceGL.h"
#include "renderer/GL/PresentFrameGL.h"
#include "renderer/GL/QueryGL.h"
#include "renderer/GL/RenderTargetGL.h"
#include "renderer/GL/ResourceTableGL.h"
#include "renderer/GL/SamplerGL.h"
#include "renderer/GL/ShaderParameterGL.h"
#include "renderer/GL/ShaderProgramGL.h"
#include "renderer/GL/TextureGL.h"
#include "renderer/GL/ViewportGL.h"
#include "renderer/RendererBase.h"

#include <Quillon/SbVec4ub.h>

#include <memory>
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

  bool supportsPresentFrame() const override { return true; }
  PresentFrame* getPresentFrame() const override { return m_presentFrame.get(); }
  ReversePresentFrame* getReversePresentFrame() const override { return m_reversePresentFrame.get(); }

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
  RenderTargetHandle allocateRenderTargetHandle() override { return m_renderTargetResources.allocateHandle(); }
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

  // Draw execution: state set-up, by difference from the state cache or whole.
  virtual void setupShaderState(const ShaderStateCoreProperties& shaderState, bool setupGL3StateOnly);
  void setupTextures(const TextureSamplerProperties& texProperties);
  void unbindTextures(const TextureSamplerProperties& texProperties);
  void setupTexturesDifferential(const TextureSamplerProperties& texProperties);
  // Binds the state's shader buffers from binding point 0; returns the next free point.
  unsigned bindShaderBuffers(const ShaderStateCoreProperties& shaderState);
  // Binds 'buffer', when there is one, at 'bindingPoint' and in the program; returns the next free point.
  static unsigned bindShaderBuffer(ShaderBufferGL* buffer, const ShaderProgramGL* program, unsigned bindingPoint);
  // Binds the shader-state buffers of the batch's first set from 'bindingPoint' on.
  virtual unsigned bindShaderBuffers(Batch& batch, const ShaderProgramGL* program, unsigned bindingPoint);
  void enablePrimitiveRestart(bool enable, uint32_t restartIndex);

  // Draw merging and primitive conversion.
  virtual void mergeShaderBuffers(Batch& batch, bool forceMerge);
  virtual void buildShaderTable(DrawGL& draw);
  virtual void splitToBatch(DrawGL& draw);
  bool canMerge(const DrawGL& draw);
  void computeMergedBufferSizeAndOffsets(const Batch& batch, size_t& numMergedElements,
                                         std::vector<size_t>& offsetElements);
  void mergeVertexBuffers(Batch& batch);
  void unrollOverallProperties(Batch& batch);
  void mergeIndexBuffers(Batch& batch);
  void convertPrimitive(Batch& batch, Batch::PerPrimData& primData);
  void destroyBatches(DrawGL& draw);
  void destroyMergedBuffers(Batch& batch);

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
  RenderTargetHandle getCurrentRenderTarget() const { return m_currentRenderTarget; }
  bool isStateDirty() const { return m_dirtyState; }
  bool isDifferentialStateEnabled() const { return m_enableDifferentialState; }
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
  ResourceTableGL<RenderTargetGL, concept::RenderTargetConcept> m_renderTargetResources;
  ResourceTableGL<ViewportGL, concept::ViewportConcept> m_viewportResources;
  ResourceTableGL<ShaderObjectGL, concept::ShaderObjectConcept> m_shaderObjectResources;
  ResourceTableGL<ShaderProgramGL, concept::ShaderProgramConcept> m_shaderProgramResources;
  ResourceTableGL<ShaderParameterGL, concept::ShaderParameterConcept> m_shaderParameterResources;
  ResourceTableGL<QueryGL, concept::QueryConcept> m_queryResources;

  GLuint m_globalVAO = 0;
  GLuint m_maxShaderCompilerThreads = 0;
  int m_isCoreProfile = -1;

  std::unique_ptr<FramebufferParameterGLEventArg> m_renderedFramebufferParameter;
  std::unique_ptr<PresentFrame> m_presentFrame;
  std::unique_ptr<ReversePresentFrameGL_GL> m_reversePresentFrame;

  // Raw buffers, views on them and their release, made and run at once on the executing thread
  // for the merged and converted data of batches.
  BufferHandle createInternalBuffer(intptr_t size, const void* data);
  VertexBufferHandle createInternalVertexBuffer(const VertexBufferProperties& properties);
  IndexBufferHandle createInternalIndexBuffer(const IndexBufferProperties& properties);
  ShaderBufferHandle createInternalShaderBuffer(const ShaderBufferProperties& properties);
  void destroyInternalBuffer(const BufferHandle& handle);
  void destroyInternalVertexBuffer(const VertexBufferHandle& handle);
  void destroyInternalIndexBuffer(const IndexBufferHandle& handle);
  void destroyInternalShaderBuffer(const ShaderBufferHandle& handle);
  // Sends the state's shader parameters to the program's uniforms of their names.
  void sendShaderParameters(const ShaderStateCoreProperties& shaderState, const ShaderProgramGL* program);
  void drawBatch(Batch& batch, const ShaderProgramGL* program, unsigned bindingPoint, bool merged);

private:
  template <typename P> void createShaderParameter(CommandCreateShaderParameter<P>& command);
  template <typename P> void updateShaderParameter(CommandUpdateShaderParameter<P>& command);
};

} // namespace dazeridodeda
