#include "context/ContextBase.h"

#include "renderer/RendererBase.h"
#include "renderer/log/RendererLog.h"
#include "renderer/null/RendererNull.h"
#include "utils/Logger.h"
#include "utils/ThreadName.h"

#include <algorithm>
#include <cassert>
#include <functional>
#include <sstream>
#include <stdexcept>

namespace dazeridodeda
{

ContextBase::ContextBase(uint8_t flags, uint16_t numSamples)
  : m_multithreaded((flags & CONTEXT_FLAG_MULTITHREADED) != 0), m_shared((flags & CONTEXT_FLAG_SHARED) != 0),
    m_debug((flags & CONTEXT_FLAG_DEBUG) != 0), m_samples(std::max<uint16_t>(1, numSamples))
{
}

ContextBase::~ContextBase()
{
  // Back ends stop the thread first; stopping it here too keeps a forgotten call from
  // destroying a joinable std::thread.
  killRenderer();
  delete m_renderer;
  m_renderThread.reset();
  m_renderLoop.reset();
}

RendererBase& ContextBase::renderer() const
{
  assert(m_renderer && "m_renderer");
  return *m_renderer;
}

RendererBase* ContextBase::createRenderer() const
{
  const SbString type = RendererBase::getPreferredRendererType();
  if (type == "LOG")
    return new RendererLog(m_debug);
  if (type == "NULL")
    return new RendererNull(m_debug);
  return nullptr;
}

void ContextBase::launchRenderThread()
{
  m_renderLoop = std::make_unique<RenderLoop>(this);
  m_renderThread = std::make_unique<std::thread>(std::ref(*m_renderLoop));
  std::ostringstream name;
  name << "QLN_RenderThread_" << m_renderThread->get_id();
  helper::setThreadName(m_renderThread->get_id(), name.str());
}

void ContextBase::killRenderer()
{
  if (!m_renderLoop)
    return;
  m_renderLoop->finish();
  if (m_renderThread && m_renderThread->joinable())
    m_renderThread->join();
}

RenderLoop::Outcome ContextBase::executeInline(bool resourcesOnly)
{
  if (!bind())
  {
    Logger::error("[ContextBase] Can't make the context current; nothing is executed.");
    return RenderLoop::Outcome::NOT_RUN;
  }
  struct UnbindOnExit
  {
    ContextBase& context;
    ~UnbindOnExit() { context.unbind(); }
  } unbindOnExit{*this};
  if (resourcesOnly)
    m_renderer->executeResourceCommands();
  else
    m_renderer->execute();
  return RenderLoop::Outcome::DONE;
}

RenderLoop::Outcome ContextBase::executeFrame(bool wait)
{
  RenderLoop::Outcome outcome = RenderLoop::Outcome::NOT_RUN;
  struct DiscardUnrun
  {
    RendererBase& renderer;
    const RenderLoop::Outcome& outcome;
    // Only when no event can run it any more (or inline execution could not start), so the
    // render thread never races for the queue here.
    ~DiscardUnrun()
    {
      if (outcome == RenderLoop::Outcome::NOT_RUN)
        renderer.abortFrame();
    }
  } discardUnrun{renderer(), outcome};
  outcome = isMultithreaded() ? m_renderLoop->postEvent(RenderLoop::FRAME, wait) : executeInline(false);
  return outcome;
}

// Present access.

bool ContextBase::supportsPresentFrame() const
{
  return renderer().supportsPresentFrame();
}

PresentFrame* ContextBase::getPresentFrame() const
{
  return renderer().getPresentFrame();
}

void ContextBase::presentFrame() const
{
  renderer().presentFrame();
}

ReversePresentFrame* ContextBase::getReversePresentFrame() const
{
  return renderer().getReversePresentFrame();
}

// Frames.

void ContextBase::append(const std::shared_ptr<RenderCache>& rc)
{
  renderer().append(rc);
}

void ContextBase::submit(bool wait)
{
  RendererBase& r = renderer();
  // Held until submit returns: after a waiting submit the frame goes on this thread.
  const std::shared_ptr<Frame> submitted = r.frame();
  try
  {
    if (executeFrame(wait) == RenderLoop::Outcome::DONE)
      r.finishFrame();
  }
  catch (const std::runtime_error& e)
  {
    Logger::critical("DazeriDodeda exception: {}", e.what());
  }
}

void ContextBase::abort()
{
  m_renderer->frame();
  m_renderer->abortFrame();
}

void ContextBase::presentFrameSync()
{
  m_renderer->presentFrameSync();
}

void ContextBase::reversePresentFrameSync()
{
  m_renderer->reversePresentFrameSync();
}

void ContextBase::createResources()
{
  if (isMultithreaded())
    m_renderLoop->postEvent(RenderLoop::RESOURCE, true);
  else
    executeInline(true);
}

void ContextBase::flush(const std::shared_ptr<RenderCache>& rc, bool execute)
{
  RendererBase& r = renderer();
  r.flush(rc);
  if (!execute)
    return;
  const std::shared_ptr<Frame> flushed = r.frame();
  if (executeFrame(true) == RenderLoop::Outcome::DONE)
    r.finishFlush();
}

FramebufferParameterEventArg* ContextBase::getFramebufferParameters() const
{
  return m_renderer->getFramebufferParameters();
}

// Draws and computes.

DrawHandle ContextBase::createDraw(std::shared_ptr<const GfxStateProperties> gfxProperties,
                                   std::shared_ptr<const ShaderStateCoreProperties> shaderProperties)
{
  return renderer().createDraw(std::move(gfxProperties), std::move(shaderProperties));
}

void ContextBase::updateDraw(const DrawHandle& handle, std::shared_ptr<const GfxStateProperties> gfxProperties,
                             std::shared_ptr<const ShaderStateCoreProperties> shaderProperties)
{
  renderer().updateDraw(handle, std::move(gfxProperties), std::move(shaderProperties));
}

void ContextBase::renderTask(const TaskProperties& taskProperties,
                             const std::shared_ptr<const GfxStateProperties>& gfxProperties,
                             const ShaderStateProperties& shaderProperties, bool legacyValue)
{
  CommandRenderTask task;
  task.init(taskProperties, gfxProperties, shaderProperties, legacyValue);
  task.accept(renderer());
}

void ContextBase::destroyDraw(DrawHandle& handle)
{
  renderer().destroyDraw(handle);
}

ComputeHandle ContextBase::createCompute(const ComputeProperties& computeProperties,
                                         const std::shared_ptr<const ShaderStateCoreProperties>& shaderProperties)
{
  return renderer().createCompute(computeProperties, shaderProperties);
}

void ContextBase::updateCompute(ComputeHandle handle, const ComputeProperties& computeProperties,
                                const std::shared_ptr<const ShaderStateCoreProperties>& shaderProperties)
{
  renderer().updateCompute(handle, computeProperties, shaderProperties);
}

void ContextBase::destroyCompute(ComputeHandle handle)
{
  renderer().destroyCompute(handle);
}

// Draw properties and ray tracing.

DrawPropertiesHandle ContextBase::createDrawProperties(const DrawProperties& properties)
{
  return renderer().createDrawProperties(properties);
}

void ContextBase::updateDrawProperties(const DrawPropertiesHandle& handle, const DrawProperties& properties)
{
  renderer().updateDrawProperties(handle, properties);
}

void ContextBase::destroyDrawProperties(DrawPropertiesHandle& handle)
{
  renderer().destroyDrawProperties(handle);
}

void ContextBase::addDrawProperties(const DrawHandle& handle, const DrawPropertiesHandle& properties)
{
  renderer().addDrawProperties(handle, properties);
}

void ContextBase::removeDrawProperties(const DrawHandle& handle, const DrawPropertiesHandle& properties)
{
  renderer().removeDrawProperties(handle, properties);
}

void ContextBase::removeAllDrawProperties(const DrawHandle& handle)
{
  renderer().removeAllDrawProperties(handle);
}

RayTracingHandle ContextBase::createRayTracing(const RayTracingParameters& params)
{
  return renderer().createRayTracing(params);
}

void ContextBase::updateRayTracing(RayTracingHandle handle, const RayTracingParameters& params)
{
  renderer().updateRayTracing(handle, params);
}

void ContextBase::destroyRayTracing(RayTracingHandle handle)
{
  renderer().destroyRayTracing(handle);
}

void ContextBase::addRayTracingProperties(RayTracingHandle rtHandle, DrawHandle drawHandle)
{
  renderer().addRayTracingProperties(rtHandle, drawHandle);
}

void ContextBase::removeRayTracingProperties(RayTracingHandle rtHandle, DrawHandle drawHandle)
{
  renderer().removeRayTracingProperties(rtHandle, drawHandle);
}

void ContextBase::removeAllRayTracingProperties(RayTracingHandle handle)
{
  renderer().removeAllRayTracingProperties(handle);
}

// Buffers: resize, map, unmap and copy wait until the resource commands have run.

BufferHandle ContextBase::createBuffer(const BufferProperties& properties)
{
  return renderer().createBuffer(properties);
}

void ContextBase::destroyBuffer(BufferHandle& handle)
{
  renderer().destroyBuffer(handle);
}

void ContextBase::resizeBuffer(const BufferHandle& handle, intptr_t size)
{
  renderer().resizeBuffer(handle, size);
  createResources();
}

void ContextBase::updateBuffer(const BufferHandle& handle, const BufferProperties& properties)
{
  renderer().updateBuffer(handle, properties);
}

void* ContextBase::mapBuffer(const BufferHandle& handle, intptr_t offset, intptr_t length,
                             SbEnums::BufferAccess access)
{
  renderer().mapBuffer(handle, offset, length, access);
  createResources();
  return m_renderer->getMappedBuffer(handle);
}

void ContextBase::unmapBuffer(const BufferHandle& handle)
{
  renderer().unmapBuffer(handle);
  createResources();
}

void ContextBase::copyBuffer(const BufferHandle& srcHandle, const BufferHandle& destHandle, intptr_t srcOffset,
                             intptr_t destOffset, intptr_t size)
{
  renderer().copyBuffer(srcHandle, destHandle, srcOffset, destOffset, size);
  createResources();
}

void ContextBase::addPreCommandTask(const TaskProperties& properties)
{
  renderer().addPreCommandTask(properties);
}

void ContextBase::addPostCommandTask(const TaskProperties& properties)
{
  renderer().addPostCommandTask(properties);
}

// Vertex, index and shader buffers, texture images, samplers, render targets and viewports:
// plain forwarding.
#define DAZERIDODEDA_FORWARD_RESOURCE_KIND(Kind)                                                           \
  Kind##Handle ContextBase::create##Kind(const Kind##Properties& properties)                               \
  {                                                                                                        \
    return renderer().create##Kind(properties);                                                            \
  }                                                                                                        \
  void ContextBase::update##Kind(const Kind##Handle& handle, const Kind##Properties& properties)            \
  {                                                                                                        \
    renderer().update##Kind(handle, properties);                                                           \
  }                                                                                                        \
  void ContextBase::destroy##Kind(Kind##Handle& handle)                                                    \
  {                                                                                                        \
    renderer().destroy##Kind(handle);                                                                      \
  }
DAZERIDODEDA_FORWARD_RESOURCE_KIND(VertexBuffer)
DAZERIDODEDA_FORWARD_RESOURCE_KIND(IndexBuffer)
DAZERIDODEDA_FORWARD_RESOURCE_KIND(ShaderBuffer)
DAZERIDODEDA_FORWARD_RESOURCE_KIND(TextureImage)
DAZERIDODEDA_FORWARD_RESOURCE_KIND(Sampler)
DAZERIDODEDA_FORWARD_RESOURCE_KIND(Texture)
DAZERIDODEDA_FORWARD_RESOURCE_KIND(RenderTarget)
DAZERIDODEDA_FORWARD_RESOURCE_KIND(Viewport)
#undef DAZERIDODEDA_FORWARD_RESOURCE_KIND

void ContextBase::resizeTexture(const TextureHandle& handle, uint32_t width, uint32_t height, uint32_t depth)
{
  renderer().resizeTexture(handle, width, height, depth);
}

void ContextBase::updateTextureBatchData(const TextureHandle& handle,
                                         const TextureUpdateBatchDataProperties& properties)
{
  renderer().updateTextureBatchData(handle, properties);
}

void ContextBase::getTextureData(const TextureHandle& handle, void* data, size_t texSize)
{
  renderer().getTextureData(handle, data, texSize);
}

// Shader objects, programs and parameters.

ShaderObjectHandle ContextBase::createShaderObject(const ShaderObjectProperties& properties)
{
  const ShaderObjectHandle handle = renderer().createShaderObject(properties);
  createResources();
  return handle;
}

const std::string& ContextBase::getShaderObjectError(ShaderObjectHandle& handle)
{
  return renderer().getShaderObjectError(handle);
}

void ContextBase::destroyShaderObject(ShaderObjectHandle& handle)
{
  renderer().destroyShaderObject(handle);
}

ShaderProgramHandle ContextBase::createShaderProgram(const ShaderProgramProperties& properties)
{
  const ShaderProgramHandle handle = renderer().createShaderProgram(properties);
  createResources();
  return handle;
}

const std::string& ContextBase::getShaderProgramError(ShaderProgramHandle& handle)
{
  return renderer().getShaderProgramError(handle);
}

void ContextBase::destroyShaderProgram(ShaderProgramHandle& handle)
{
  renderer().destroyShaderProgram(handle);
}

#define DAZERIDODEDA_FORWARD_PARAMETER(Kind)                                                               \
  ShaderParameterHandle ContextBase::createShaderParameter(const ShaderParameter##Kind& properties)        \
  {                                                                                                        \
    return renderer().createShaderParameter(properties);                                                   \
  }                                                                                                        \
  void ContextBase::updateShaderParameter(const ShaderParameterHandle& handle,                             \
                                          const ShaderParameter##Kind& properties)                         \
  {                                                                                                        \
    renderer().updateShaderParameter(handle, properties);                                                  \
  }
DAZERIDODEDA_SHADER_PARAMETER_KINDS(DAZERIDODEDA_FORWARD_PARAMETER, )
#undef DAZERIDODEDA_FORWARD_PARAMETER

void ContextBase::destroyShaderParameter(ShaderParameterHandle& handle)
{
  renderer().destroyShaderParameter(handle);
}

// Queries.

QueryHandle ContextBase::createQuery(const QueryProperties& properties)
{
  return renderer().createQuery(properties);
}

QueryResult ContextBase::getQueryResult(const QueryHandle& handle)
{
  return renderer().getQueryResult(handle);
}

void ContextBase::destroyQuery(const QueryHandle& handle)
{
  renderer().destroyQuery(handle);
}

// Default targets.

void ContextBase::setDefaultRenderTargetSize(uint32_t width, uint32_t height)
{
  renderer().setDefaultRenderTargetSize(width, height);
}

RenderTargetHandle ContextBase::getDefaultRenderTarget()
{
  return renderer().getDefaultRenderTarget();
}

RenderTargetHandle ContextBase::getDefaultMultiSampleRenderTarget()
{
  return renderer().getDefaultMultiSampleRenderTarget();
}

void ContextBase::setDefaultRenderTarget(RenderTargetHandle handle)
{
  renderer().setDefaultRenderTarget(handle);
}

void ContextBase::setDefaultMultiSampleRenderTarget(RenderTargetHandle handle)
{
  renderer().setDefaultMultiSampleRenderTarget(handle);
}

TextureHandle ContextBase::getDefaultColorRenderTexture()
{
  return renderer().getDefaultColorRenderTexture();
}

void ContextBase::setDefaultColorRenderTexture(TextureHandle handle)
{
  renderer().setDefaultColorRenderTexture(handle);
}

TextureHandle ContextBase::getDefaultDepthStencilRenderTexture()
{
  return renderer().getDefaultDepthStencilRenderTexture();
}

void ContextBase::setDefaultDepthStencilRenderTexture(TextureHandle handle)
{
  renderer().setDefaultDepthStencilRenderTexture(handle);
}

void ContextBase::applyCommonCapabilities(quillon::helper::SbGraphicsCapabilities& caps)
{
  if (caps.vendor == "GPU_INTEL" || caps.vendor == "GPU_MESA")
  {
    caps.textureCompressionS3tc = 0;
    caps.textureCompressionLatc = 0;
    caps.textureCompressionRgtc = 0;
  }
  caps.maxTextureUnits = 32;
  caps.maxTextureCoords = 8;
  caps.maxColorTargets = 16;
  caps.maxDrawBuffers = 8;
  caps.maxHardwareLights = 8;
  caps.maxClipPlanes = 8;
  caps.minGLSLVersion = caps.shaderDrawID ? 460 : 410;
}

} // namespace dazeridodeda
