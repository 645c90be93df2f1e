#pragma once
// The render engine as the toolkit core sees it. A context comes from createInstance(); the
// caller initialises it, checks isValid(), creates resources through it (each create returns
// its handle at once and queues a command), records work into render caches, appends them to
// the current frame and submits the frame. Which calls wait for the render thread is a
// property of each operation: createResources(), the buffer operations resize, map, unmap and
// copy, createShaderObject(), createShaderProgram(), flush(cache, true), submit(true) and
// destruction wait; every other call only queues.
//
// Destroy operations read the handle and leave the caller's variable unchanged.

#include <DazeriDodeda/CommandProperties.h>
#include <DazeriDodeda/DrawProperties.h>
#include <DazeriDodeda/GfxStateProperties.h>
#include <DazeriDodeda/Handle.h>
#include <DazeriDodeda/ResourceProperties.h>
#include <DazeriDodeda/ShaderParameterProperties.h>
#include <DazeriDodeda/ShaderStateProperties.h>

#include <Quillon/SbEnums.h>
#include <Quillon/SbGraphicsCapabilities.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace dazeridodeda
{

class FramebufferParameterEventArg;
class PresentFrame;
class RenderCache;
class ReversePresentFrame;

// Bits of the flags handed to a back end's context.
enum ContextFlag : unsigned int
{
  CONTEXT_FLAG_MULTITHREADED = 1, // the context runs its own render thread
  CONTEXT_FLAG_SHARED = 2,        // the back end shares objects with the caller's current context
  CONTEXT_FLAG_DEBUG = 4          // the renderer is built in graphics-debug mode
};

class ContextInterface
{
public:
  ContextInterface() = default;
  virtual ~ContextInterface() = default;

  ContextInterface(const ContextInterface&) = delete;
  ContextInterface& operator=(const ContextInterface&) = delete;

  // A new context of the preferred back end (QLN_DAZERIDODEDA_RENDERER: "VK" or "VULKAN"
  // selects Vulkan, anything else OpenGL), multithreaded unless QLN_DAZERIDODEDA_MULTITHREAD
  // is false, in graphics-debug mode when QLN_DAZERIDODEDA_GRAPHICS_DEBUG is true. The caller
  // owns it, calls initialize() next and then checks isValid().
  static ContextInterface* createInstance();

  // Present access.
  virtual bool supportsPresentFrame() const = 0;
  virtual PresentFrame* getPresentFrame() const = 0;
  virtual void presentFrame() const = 0;
  virtual ReversePresentFrame* getReversePresentFrame() const = 0;

  // Back-end life.
  virtual bool isValid() const = 0;
  virtual void initialize() = 0;
  virtual const quillon::helper::SbGraphicsCapabilities& getGraphicsCapabilities() = 0;

  // Frames.
  virtual void append(const std::shared_ptr<RenderCache>& rc) = 0;
  virtual void submit(bool wait) = 0;
  virtual void abort() = 0;
  virtual void presentFrameSync() = 0;
  virtual void reversePresentFrameSync() = 0;
  virtual void createResources() = 0;

  // Draws.
  virtual DrawHandle createDraw(std::shared_ptr<const GfxStateProperties> gfxProperties,
                                std::shared_ptr<const ShaderStateCoreProperties> shaderProperties) = 0;
  virtual void updateDraw(const DrawHandle& handle, std::shared_ptr<const GfxStateProperties> gfxProperties,
                          std::shared_ptr<const ShaderStateCoreProperties> shaderProperties) = 0;
  virtual void renderTask(const TaskProperties& taskProperties,
                          const std::shared_ptr<const GfxStateProperties>& gfxProperties,
                          const ShaderStateProperties& shaderProperties, bool legacyValue) = 0;
  virtual void destroyDraw(DrawHandle& handle) = 0;

  // Computes.
  virtual ComputeHandle createCompute(const ComputeProperties& computeProperties,
                                      const std::shared_ptr<const ShaderStateCoreProperties>& shaderProperties) = 0;
  virtual void updateCompute(ComputeHandle handle, const ComputeProperties& computeProperties,
                             const std::shared_ptr<const ShaderStateCoreProperties>& shaderProperties) = 0;
  virtual void destroyCompute(ComputeHandle handle) = 0;

  // Draw properties.
  virtual DrawPropertiesHandle createDrawProperties(const DrawProperties& properties) = 0;
  virtual void updateDrawProperties(const DrawPropertiesHandle& handle, const DrawProperties& properties) = 0;
  virtual void destroyDrawProperties(DrawPropertiesHandle& handle) = 0;
  virtual void addDrawProperties(const DrawHandle& handle, const DrawPropertiesHandle& properties) = 0;
  virtual void removeDrawProperties(const DrawHandle& handle, const DrawPropertiesHandle& properties) = 0;
  virtual void removeAllDrawProperties(const DrawHandle& handle) = 0;

  // Ray tracing.
  virtual RayTracingHandle createRayTracing(const RayTracingParameters& params) = 0;
  virtual void updateRayTracing(RayTracingHandle handle, const RayTracingParameters& params) = 0;
  virtual void destroyRayTracing(RayTracingHandle handle) = 0;
  virtual void addRayTracingProperties(RayTracingHandle rtHandle, DrawHandle drawHandle) = 0;
  virtual void removeRayTracingProperties(RayTracingHandle rtHandle, DrawHandle drawHandle) = 0;
  virtual void removeAllRayTracingProperties(RayTracingHandle handle) = 0;

  // Buffers.
  virtual BufferHandle createBuffer(const BufferProperties& properties) = 0;
  virtual void destroyBuffer(BufferHandle& handle) = 0;
  virtual void resizeBuffer(const BufferHandle& handle, intptr_t size) = 0;
  virtual void updateBuffer(const BufferHandle& handle, const BufferProperties& properties) = 0;
  virtual void* mapBuffer(const BufferHandle& handle, intptr_t offset, intptr_t length,
                          SbEnums::BufferAccess access) = 0;
  virtual void unmapBuffer(const BufferHandle& handle) = 0;
  virtual void copyBuffer(const BufferHandle& srcHandle, const BufferHandle& destHandle, intptr_t srcOffset,
                          intptr_t destOffset, intptr_t size) = 0;

  // Tasks run by the renderer before or after the frame's work.
  virtual void addPreCommandTask(const TaskProperties& properties) = 0;
  virtual void addPostCommandTask(const TaskProperties& properties) = 0;

  // Vertex, index and shader buffers, texture images and samplers.
  virtual VertexBufferHandle createVertexBuffer(const VertexBufferProperties& properties) = 0;
  virtual void updateVertexBuffer(const VertexBufferHandle& handle, const VertexBufferProperties& properties) = 0;
  virtual void destroyVertexBuffer(VertexBufferHandle& handle) = 0;
  virtual IndexBufferHandle createIndexBuffer(const IndexBufferProperties& properties) = 0;
  virtual void updateIndexBuffer(const IndexBufferHandle& handle, const IndexBufferProperties& properties) = 0;
  virtual void destroyIndexBuffer(IndexBufferHandle& handle) = 0;
  virtual ShaderBufferHandle createShaderBuffer(const ShaderBufferProperties& properties) = 0;
  virtual void updateShaderBuffer(const ShaderBufferHandle& handle, const ShaderBufferProperties& properties) = 0;
  virtual void destroyShaderBuffer(ShaderBufferHandle& handle) = 0;
  virtual TextureImageHandle createTextureImage(const TextureImageProperties& properties) = 0;
  virtual void updateTextureImage(const TextureImageHandle& handle, const TextureImageProperties& properties) = 0;
  virtual void destroyTextureImage(TextureImageHandle& handle) = 0;
  virtual SamplerHandle createSampler(const SamplerProperties& properties) = 0;
  virtual void updateSampler(const SamplerHandle& handle, const SamplerProperties& properties) = 0;
  virtual void destroySampler(SamplerHandle& handle) = 0;

  // Textures.
  virtual TextureHandle createTexture(const TextureProperties& properties) = 0;
  virtual void updateTexture(const TextureHandle& handle, const TextureProperties& properties) = 0;
  virtual void resizeTexture(const TextureHandle& handle, uint32_t width, uint32_t height, uint32_t depth) = 0;
  virtual void updateTextureBatchData(const TextureHandle& handle,
                                      const TextureUpdateBatchDataProperties& properties) = 0;
  // Copies 'texSize' bytes of the texture's last read-back into 'data'.
  virtual void getTextureData(const TextureHandle& handle, void* data, size_t texSize) = 0;
  virtual void destroyTexture(TextureHandle& handle) = 0;

  // Render targets and viewports.
  virtual RenderTargetHandle createRenderTarget(const RenderTargetProperties& properties) = 0;
  virtual void destroyRenderTarget(RenderTargetHandle& handle) = 0;
  virtual void updateRenderTarget(const RenderTargetHandle& handle, const RenderTargetProperties& properties) = 0;
  virtual ViewportHandle createViewport(const ViewportProperties& properties) = 0;
  virtual void destroyViewport(ViewportHandle& handle) = 0;
  virtual void updateViewport(const ViewportHandle& handle, const ViewportProperties& properties) = 0;

  // Shader objects and programs; the create waits until the object is compiled or the program
  // linked, so the error text is there when it returns (empty when there was no error).
  virtual ShaderObjectHandle createShaderObject(const ShaderObjectProperties& properties) = 0;
  virtual const std::string& getShaderObjectError(ShaderObjectHandle& handle) = 0;
  virtual void destroyShaderObject(ShaderObjectHandle& handle) = 0;
  virtual ShaderProgramHandle createShaderProgram(const ShaderProgramProperties& properties) = 0;
  virtual const std::string& getShaderProgramError(ShaderProgramHandle& handle) = 0;
  virtual void destroyShaderProgram(ShaderProgramHandle& handle) = 0;

  // Shader parameters, one overload per kind.
#define DAZERIDODEDA_CONTEXT_CREATE_PARAMETER(Kind)                                                        \
  virtual ShaderParameterHandle createShaderParameter(const ShaderParameter##Kind& properties) = 0;
#define DAZERIDODEDA_CONTEXT_UPDATE_PARAMETER(Kind)                                                        \
  virtual void updateShaderParameter(const ShaderParameterHandle& handle, const ShaderParameter##Kind& properties) = 0;
  DAZERIDODEDA_SHADER_PARAMETER_KINDS(DAZERIDODEDA_CONTEXT_CREATE_PARAMETER, )
  DAZERIDODEDA_SHADER_PARAMETER_KINDS(DAZERIDODEDA_CONTEXT_UPDATE_PARAMETER, )
#undef DAZERIDODEDA_CONTEXT_CREATE_PARAMETER
#undef DAZERIDODEDA_CONTEXT_UPDATE_PARAMETER
  virtual void destroyShaderParameter(ShaderParameterHandle& handle) = 0;

  // Queries; the result is the last one the renderer stored, zero before any.
  virtual QueryHandle createQuery(const QueryProperties& properties) = 0;
  virtual QueryResult getQueryResult(const QueryHandle& handle) = 0;
  virtual void destroyQuery(const QueryHandle& handle) = 0;

  // Default targets.
  virtual void setDefaultRenderTargetSize(uint32_t width, uint32_t height) = 0;
  virtual RenderTargetHandle getDefaultRenderTarget() = 0;
  virtual RenderTargetHandle getDefaultMultiSampleRenderTarget() = 0;
  virtual void setDefaultRenderTarget(RenderTargetHandle handle) = 0;
  virtual void setDefaultMultiSampleRenderTarget(RenderTargetHandle handle) = 0;
  virtual TextureHandle getDefaultColorRenderTexture() = 0;
  virtual void setDefaultColorRenderTexture(TextureHandle handle) = 0;
  virtual TextureHandle getDefaultDepthStencilRenderTexture() = 0;
  virtual void setDefaultDepthStencilRenderTexture(TextureHandle handle) = 0;

  // Appends the cache; with 'execute' the frame is then submitted and the call waits for it.
  virtual void flush(const std::shared_ptr<RenderCache>& rc, bool execute) = 0;
  virtual FramebufferParameterEventArg* getFramebufferParameters() const = 0;
};

} // namespace dazeridodeda
