#pragma once
// What every back end's context has in common: it owns the renderer and, in multithreaded
// mode, the render loop and the render thread, and decides per operation whether a call only
// queues a command or waits until the renderer has executed what is queued. A back end adds
// the native context: isValid(), initialize(), getGraphicsCapabilities(), bind() and unbind().
//
// In single-threaded mode every execution runs on the caller's thread between bind() and
// unbind(); unbind() follows a successful bind() on every path.

#include "renderer/RenderLoop.h"

#include <DazeriDodeda/ContextInterface.h>

#include <cstdint>
#include <memory>
#include <thread>

namespace dazeridodeda
{

class RendererBase;

class ContextBase : public ContextInterface
{
public:
  ContextBase(uint8_t flags, uint16_t numSamples);
  // What every back end reports alike, applied last: the fixed limits, and no compressed
  // texture formats on Intel and Mesa drivers.
  static void applyCommonCapabilities(quillon::helper::SbGraphicsCapabilities& caps);
  // Deletes the renderer, then the thread object, then the loop. A back end's destructor
  // calls killRenderer() first.
  ~ContextBase() override;

  // Present access.
  bool supportsPresentFrame() const override;
  PresentFrame* getPresentFrame() const override;
  void presentFrame() const override;
  ReversePresentFrame* getReversePresentFrame() const override;

  // Frames.
  void append(const std::shared_ptr<RenderCache>& rc) override;
  void submit(bool wait) override;
  void abort() override;
  void presentFrameSync() override;
  void reversePresentFrameSync() override;
  void createResources() override;

  // Draws.
  DrawHandle createDraw(std::shared_ptr<const GfxStateProperties> gfxProperties,
                        std::shared_ptr<const ShaderStateCoreProperties> shaderProperties) override;
  void updateDraw(const DrawHandle& handle, std::shared_ptr<const GfxStateProperties> gfxProperties,
                  std::shared_ptr<const ShaderStateCoreProperties> shaderProperties) override;
  void renderTask(const TaskProperties& taskProperties,
                  const std::shared_ptr<const GfxStateProperties>& gfxProperties,
                          const ShaderStateProperties& shaderProperties, bool legacyValue) override;
  void destroyDraw(DrawHandle& handle) override;

  // Computes.
  ComputeHandle createCompute(const ComputeProperties& computeProperties,
                              const std::shared_ptr<const ShaderStateCoreProperties>& shaderProperties) override;
  void updateCompute(ComputeHandle handle, const ComputeProperties& computeProperties,
                     const std::shared_ptr<const ShaderStateCoreProperties>& shaderProperties) override;
  void destroyCompute(ComputeHandle handle) override;

  // Draw properties.
  DrawPropertiesHandle createDrawProperties(const DrawProperties& properties) override;
  void updateDrawProperties(const DrawPropertiesHandle& handle, const DrawProperties& properties) override;
  void destroyDrawProperties(DrawPropertiesHandle& handle) override;
  void addDrawProperties(const DrawHandle& handle, const DrawPropertiesHandle& properties) override;
  void removeDrawProperties(const DrawHandle& handle, const DrawPropertiesHandle& properties) override;
  void removeAllDrawProperties(const DrawHandle& handle) override;

  // Ray tracing.
  RayTracingHandle createRayTracing(const RayTracingParameters& params) override;
  void updateRayTracing(RayTracingHandle handle, const RayTracingParameters& params) override;
  void destroyRayTracing(RayTracingHandle handle) override;
  void addRayTracingProperties(RayTracingHandle rtHandle, DrawHandle drawHandle) override;
  void removeRayTracingProperties(RayTracingHandle rtHandle, DrawHandle drawHandle) override;
  void removeAllRayTracingProperties(RayTracingHandle handle) override;

  // Buffers.
  BufferHandle createBuffer(const BufferProperties& properties) override;
  void destroyBuffer(BufferHandle& handle) override;
  void resizeBuffer(const BufferHandle& handle, intptr_t size) override;
  void updateBuffer(const BufferHandle& handle, const BufferProperties& properties) override;
  void* mapBuffer(const BufferHandle& handle, intptr_t offset, intptr_t length,
                  SbEnums::BufferAccess access) override;
  void unmapBuffer(const BufferHandle& handle) override;
  void copyBuffer(const BufferHandle& srcHandle, const BufferHandle& destHandle, intptr_t srcOffset,
                  intptr_t destOffset, intptr_t size) override;

  // Tasks.
  void addPreCommandTask(const TaskProperties& properties) override;
  void addPostCommandTask(const TaskProperties& properties) override;

  // Vertex, index and shader buffers, texture images and samplers.
  VertexBufferHandle createVertexBuffer(const VertexBufferProperties& properties) override;
  void updateVertexBuffer(const VertexBufferHandle& handle, const VertexBufferProperties& properties) override;
  void destroyVertexBuffer(VertexBufferHandle& handle) override;
  IndexBufferHandle createIndexBuffer(const IndexBufferProperties& properties) override;
  void updateIndexBuffer(const IndexBufferHandle& handle, const IndexBufferProperties& properties) override;
  void destroyIndexBuffer(IndexBufferHandle& handle) override;
  ShaderBufferHandle createShaderBuffer(const ShaderBufferProperties& properties) override;
  void updateShaderBuffer(const ShaderBufferHandle& handle, const ShaderBufferProperties& properties) override;
  void destroyShaderBuffer(ShaderBufferHandle& handle) override;
  TextureImageHandle createTextureImage(const TextureImageProperties& properties) override;
  void updateTextureImage(const TextureImageHandle& handle, const TextureImageProperties& properties) override;
  void destroyTextureImage(TextureImageHandle& handle) override;
  SamplerHandle createSampler(const SamplerProperties& properties) override;
  void updateSampler(const SamplerHandle& handle, const SamplerProperties& properties) override;
  void destroySampler(SamplerHandle& handle) override;

  // Textures.
  TextureHandle createTexture(const TextureProperties& properties) override;
  void updateTexture(const TextureHandle& handle, const TextureProperties& properties) override;
  void resizeTexture(const TextureHandle& handle, uint32_t width, uint32_t height, uint32_t depth) override;
  void updateTextureBatchData(const TextureHandle& handle,
                              const TextureUpdateBatchDataProperties& properties) override;
  void getTextureData(const TextureHandle& handle, void* data, size_t texSize) override;
  void destroyTexture(TextureHandle& handle) override;

  // Render targets and viewports.
  RenderTargetHandle createRenderTarget(const RenderTargetProperties& properties) override;
  void destroyRenderTarget(RenderTargetHandle& handle) override;
  void updateRenderTarget(const RenderTargetHandle& handle, const RenderTargetProperties& properties) override;
  ViewportHandle createViewport(const ViewportProperties& properties) override;
  void destroyViewport(ViewportHandle& handle) override;
  void updateViewport(const ViewportHandle& handle, const ViewportProperties& properties) override;

  // Shader objects and programs.
  ShaderObjectHandle createShaderObject(const ShaderObjectProperties& properties) override;
  const std::string& getShaderObjectError(ShaderObjectHandle& handle) override;
  void destroyShaderObject(ShaderObjectHandle& handle) override;
  ShaderProgramHandle createShaderProgram(const ShaderProgramProperties& properties) override;
  const std::string& getShaderProgramError(ShaderProgramHandle& handle) override;
  void destroyShaderProgram(ShaderProgramHandle& handle) override;

  // Shader parameters, one overload per kind.
#define DAZERIDODEDA_CONTEXTBASE_CREATE_PARAMETER(Kind)                                                        \
  ShaderParameterHandle createShaderParameter(const ShaderParameter##Kind& properties) override;
#define DAZERIDODEDA_CONTEXTBASE_UPDATE_PARAMETER(Kind)                                                        \
  void updateShaderParameter(const ShaderParameterHandle& handle, const ShaderParameter##Kind& properties) override;
  DAZERIDODEDA_SHADER_PARAMETER_KINDS(DAZERIDODEDA_CONTEXTBASE_CREATE_PARAMETER, )
  DAZERIDODEDA_SHADER_PARAMETER_KINDS(DAZERIDODEDA_CONTEXTBASE_UPDATE_PARAMETER, )
#undef DAZERIDODEDA_CONTEXTBASE_CREATE_PARAMETER
#undef DAZERIDODEDA_CONTEXTBASE_UPDATE_PARAMETER
  void destroyShaderParameter(ShaderParameterHandle& handle) override;

  // Queries.
  QueryHandle createQuery(const QueryProperties& properties) override;
  QueryResult getQueryResult(const QueryHandle& handle) override;
  void destroyQuery(const QueryHandle& handle) override;

  // Default targets.
  void setDefaultRenderTargetSize(uint32_t width, uint32_t height) override;
  RenderTargetHandle getDefaultRenderTarget() override;
  RenderTargetHandle getDefaultMultiSampleRenderTarget() override;
  void setDefaultRenderTarget(RenderTargetHandle handle) override;
  void setDefaultMultiSampleRenderTarget(RenderTargetHandle handle) override;
  TextureHandle getDefaultColorRenderTexture() override;
  void setDefaultColorRenderTexture(TextureHandle handle) override;
  TextureHandle getDefaultDepthStencilRenderTexture() override;
  void setDefaultDepthStencilRenderTexture(TextureHandle handle) override;

  void flush(const std::shared_ptr<RenderCache>& rc, bool execute) override;
  FramebufferParameterEventArg* getFramebufferParameters() const override;

  // Makes the back end's native context current on the calling thread.
  virtual bool bind() = 0;
  // Releases it again.
  virtual void unbind() = 0;

  bool hasDebug() const { return m_debug; }
  bool isShared() const { return m_shared; }
  uint16_t numSamples() const { return m_samples; }
  RendererBase* getRenderer() const { return m_renderer; }
  // True once a render thread was launched; it decides every threaded branch.
  bool isMultithreaded() const { return static_cast<bool>(m_renderLoop); }

  // Starts the render loop on a new thread named "QLN_RenderThread_<id>".
  void launchRenderThread();
  // Stops the render thread (STOP, then join); the loop and thread objects stay.
  void killRenderer();
  // The logging renderer for "LOG", the null renderer for "NULL", else null (the back end
  // builds its own).
  RendererBase* createRenderer() const;

protected:
  // Installs the renderer, which the context owns from now on.
  void setRenderer(RendererBase* renderer) { m_renderer = renderer; }
  bool wantsRenderThread() const { return m_multithreaded; }

private:
  RendererBase& renderer() const;
  // Runs the renderer's execute() (or only its resource commands) on the calling thread
  // between bind() and unbind(); NOT_RUN when bind() failed.
  RenderLoop::Outcome executeInline(bool resourcesOnly);
  // Executes the frame just queued: a FRAME event, or inline. A frame that could not run is
  // discarded, so it never runs late in place of a later one.
  RenderLoop::Outcome executeFrame(bool wait);

  bool m_multithreaded;
  bool m_shared;
  bool m_debug;
  uint16_t m_samples;
  RendererBase* m_renderer = nullptr;
  std::unique_ptr<RenderLoop> m_renderLoop;
  std::unique_ptr<std::thread> m_renderThread;
};

// A new context of the back end named by the preferred renderer type, built with 'flags'.
ContextInterface* createContext(unsigned char flags);

} // namespace dazeridodeda
