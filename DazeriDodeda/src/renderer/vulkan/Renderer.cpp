// Construction, start-up, the frame cycle and shutdown of the Vulkan renderer.

#include "renderer/vulkan/Renderer.h"

#include "context/vulkan/ContextDescriptor.h"
#include "context/vulkan/GraphicsQueue.h"
#include "renderer/vulkan/Buffer.h"
#include "renderer/vulkan/BufferViews.h"
#include "renderer/vulkan/Compute.h"
#include "renderer/vulkan/Draw.h"
#include "renderer/vulkan/PresentFrameVk.h"
#include "renderer/vulkan/Query.h"
#include "renderer/vulkan/RayTracing.h"
#include "renderer/vulkan/RenderTarget.h"
#include "renderer/vulkan/Sampler.h"
#include "renderer/vulkan/ShaderObject.h"
#include "renderer/vulkan/ShaderProgram.h"
#include "renderer/vulkan/Texture.h"
#include "renderer/vulkan/TextureImage.h"
#include "renderer/vulkan/thirdparty/RenderDocAPI.h"
#include "utils/Logger.h"

#include <DazeriDodeda/FramebufferParameterVkEventArg.h>

namespace dazeridodeda
{
namespace vulkan
{

namespace
{

bool interopAvailable(const ContextDescriptor& descriptor)
{
  // The OpenGL side is asked only when the device can export memory.
  return descriptor.getGraphicsCapabilities().externalMemory && PresentFrame_GL::isInteropSupported();
}

} // namespace

Renderer::Renderer(const ContextDescriptor& descriptor, bool debug)
  : RendererBase(debug),
    m_renderDocAPI(debug ? std::make_unique<RenderDocAPI>(descriptor.getInstance()) : nullptr),
    m_renderedFramebufferParameter(std::make_unique<FramebufferParameterVkEventArg>()),
    m_presentFrame(std::make_unique<PresentFrame_GL>()),
    m_reversePresentFrame(std::make_unique<ReversePresentFrame_GL>()), m_instance(descriptor.getInstance()),
    m_physicalDevice(descriptor.getPhysicalDevice()), m_device(descriptor.getDevice()),
    m_extensions(descriptor.getExtensions()), m_frameManager(descriptor),
    m_canDoMultiDraw(descriptor.hasExtension("VK_EXT_multi_draw")),
    m_canUseExternalMemory(interopAvailable(descriptor)),
    m_canDoLineStipple(descriptor.getGraphicsCapabilities().lineStipple), m_memoryAllocator(descriptor),
    m_commandState(std::make_unique<CommandState>()), m_graphicsQueue(descriptor.getGraphicsQueue())
{
  m_renderedFramebufferParameter->setUseExternalMemory(m_canUseExternalMemory);
  m_renderedFramebufferParameter->setFramesInFlightCount(m_frameManager.framesInFlightCount());
  m_vkProps2.pNext = &m_rtProperties;
  m_canDoRayTracing = descriptor.getGraphicsCapabilities().rayTracing;
  if (m_canDoRayTracing)
    m_rtProperties.pNext = &m_asProperties;
  m_physicalDevice.getProperties2(&m_vkProps2);
  if (m_canDoMultiDraw)
  {
    vk::PhysicalDeviceMultiDrawPropertiesEXT multiDraw;
    vk::PhysicalDeviceProperties2 properties;
    properties.pNext = &multiDraw;
    m_physicalDevice.getProperties2(&properties);
    m_multiDrawLimits = {true, multiDraw.maxMultiDrawCount};
  }
}

Renderer::~Renderer()
{
  // A renderer that was started without a render thread is shut down here, while the device
  // (owned by the context's descriptor) still exists.
  if (m_started)
  {
    try
    {
      shutdown();
    }
    catch (const std::exception& e)
    {
      Logger::critical("DazeriDodeda exception: {}", e.what());
    }
  }
}

void Renderer::startup()
{
  if (m_started)
    return;
  m_pipelineCache = m_device.createPipelineCache(vk::PipelineCacheCreateInfo());
  if (m_canUseExternalMemory)
    m_renderedFramebufferParameter->setSemaphoreHandles(m_frameManager.getSemaphoreHandles(m_device));
  m_frameManager.beginResources();
  initializeShaderCompiler();
  m_started = true;
}

void Renderer::begin()
{
  // Contexts without a render thread never call startup(): their first execution does.
  startup();
  m_memoryAllocator.incrementFrameIndex();
  m_frameManager.beginRender();
  m_commandState = std::make_unique<CommandState>();
  m_renderingState = RenderingState::FINISHED;
  m_frameOpen = true;
}

void Renderer::finish()
{
  submitFrame();
  const uint64_t frameNumber = m_frameNumber++;
  qlnTestWriteFrame(frameNumber);
}

void Renderer::submitFrame()
{
  endRendering();
  const size_t slot = m_frameManager.framesInFlightIndex();
  m_frameManager.finish(m_device, m_canUseExternalMemory);
  m_frameOpen = false;
  m_pendingWork = false;
  m_lastSubmittedSlot = slot;
  // The ring moves on here, on the thread that executed the frame, and not on the submitting
  // thread: a submission that does not wait would otherwise move it before the frame ran.
  m_frameManager.finishFrame();
  if (m_renderDocAPI)
    m_renderDocAPI->nextFrame();
  m_frameManager.beginResources();
}

void Renderer::waitForSubmittedFrame()
{
  const vk::Fence fence = m_frameManager.getRenderFence(m_lastSubmittedSlot);
  try
  {
    if (m_device.waitForFences(fence, VK_TRUE, UINT64_MAX) != vk::Result::eSuccess)
      Logger::error("vk::Device::waitForFences failed: {}", "");
  }
  catch (const std::exception& e)
  {
    Logger::error("vk::Device::waitForFences failed: {}", e.what());
  }
}

void Renderer::finishFrame()
{
  // The frame has moved on already (submitFrame).
}

void Renderer::finishFlush()
{
  waitForSubmittedFrame();
}

void Renderer::execute()
{
  try
  {
    RendererBase::execute();
  }
  catch (...)
  {
    // The frame was abandoned half-way: what it recorded is still submitted, so that the
    // command buffers start the next execution empty.
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_frameOpen)
    {
      try
      {
        submitPendingWork();
      }
      catch (const std::exception& e)
      {
        Logger::error("[Renderer] Failed to submit the work of an abandoned frame: {}", e.what());
      }
    }
    throw;
  }
  // Without a queued frame, finish() did not run and nobody would submit what the resource
  // commands recorded.
  std::lock_guard<std::mutex> lock(m_mutex);
  if (m_frameOpen)
    submitPendingWork();
}

void Renderer::executeResourceCommands()
{
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    startup();
  }
  RendererBase::executeResourceCommands();
  // The caller waits for these commands and may read their results at once (a copied range
  // through a mapping): their GPU work goes now instead of with a frame that may never come.
  std::lock_guard<std::mutex> lock(m_mutex);
  if (m_pendingWork && !m_frameOpen)
    submitPendingWork();
}

void Renderer::submitPendingWork()
{
  submitFrame();
  waitForSubmittedFrame();
}

void Renderer::shutdown()
{
  if (!m_started)
    return;
  m_graphicsQueue->waitDeviceIdle(m_device);
  m_started = false;

  m_device.destroyPipelineCache(m_pipelineCache);
  m_pipelineCache = nullptr;

  const auto dropView = [](auto* view) { view->destroy(); };
  m_resources.destroyTable<concept::IndexBufferConcept>(dropView);
  m_resources.destroyTable<concept::VertexBufferConcept>(dropView);
  m_resources.destroyTable<concept::ShaderBufferConcept>(dropView);
  m_vertexBufferRefs.clear();
  m_indexBufferRefs.clear();
  m_shaderBufferRefs.clear();
  m_resources.destroyTable<concept::BufferConcept>(
    [this](Buffer* buffer) { buffer->destroy(m_memoryAllocator, m_frameManager); });
  m_resources.destroyTable<concept::SamplerConcept>(
    [this](Sampler* sampler) { sampler->destroy(m_device, m_frameManager); });
  m_resources.destroyTable<concept::RenderTargetConcept>(
    [this](RenderTarget* target) { target->destroy(m_device, m_frameManager); });
  m_resources.destroyTable<concept::TextureConcept>(
    [this](Texture* texture) { texture->destroy(m_device, m_memoryAllocator, m_frameManager); });
  m_resources.destroyTable<concept::TextureImageConcept>(
    [this](TextureImage* image) { image->destroy(m_device, m_frameManager); });
  m_resources.destroyTable<concept::DrawConcept>(
    [this](Draw* draw) { draw->destroy(m_device, m_memoryAllocator, m_frameManager); });
  m_resources.destroyTable<concept::DrawPropertiesConcept>(
    [this](DrawProperties* properties) { properties->destroy(m_memoryAllocator, m_frameManager); });
  m_resources.destroyTable<concept::RayTracingConcept>(
    [this](RayTracing* rayTracing) { rayTracing->destroy(m_device, m_memoryAllocator, m_frameManager); });
  m_resources.destroyTable<concept::ComputeConcept>(
    [this](Compute* compute) { compute->destroy(m_device, m_memoryAllocator, m_frameManager); });
  m_resources.destroyTable<concept::ShaderObjectConcept>([](ShaderObject* object) { object->destroy(); });
  m_resources.destroyTable<concept::ShaderProgramConcept>(
    [this](ShaderProgram* program) { program->destroy(m_device, m_frameManager); });
  m_resources.destroyTable<concept::QueryConcept>(
    [this](Query* query) { query->destroy(m_device, m_frameManager); });

  m_frameManager.destroy(m_device);
  m_presentFrame.reset();
  m_memoryAllocator.destroy();
  finalizeShaderCompiler();
}

} // namespace vulkan
} // namespace dazeridodeda
