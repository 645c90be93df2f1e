#include "renderer/vulkan/FrameManager.h"

#include "context/vulkan/ContextDescriptor.h"
#include "context/vulkan/GraphicsQueue.h"
#include "utils/Logger.h"

#include <stdexcept>

namespace dazeridodeda
{
namespace vulkan
{

namespace
{

uint32_t graphicsFamily(vk::PhysicalDevice physicalDevice)
{
  const std::vector<vk::QueueFamilyProperties> families = physicalDevice.getQueueFamilyProperties();
  for (uint32_t i = 0; i < families.size(); ++i)
  {
    if (families[i].queueFlags & vk::QueueFlagBits::eGraphics)
      return i;
  }
  throw std::runtime_error("failed to find a queue family that supports graphics!");
}

vk::Semaphore createExportableSemaphore(vk::Device device)
{
  const vk::ExportSemaphoreCreateInfo exportInfo(vk::ExternalSemaphoreHandleTypeFlagBits::eOpaqueFd);
  vk::SemaphoreCreateInfo createInfo;
  createInfo.pNext = &exportInfo;
  return device.createSemaphore(createInfo);
}

} // namespace

FrameManager::FrameManager(const ContextDescriptor& descriptor)
  : m_device(descriptor.getDevice()),
    m_fenceWait([](vk::Device device, vk::Fence fence) { return device.waitForFences(fence, VK_TRUE, UINT64_MAX); })
{
  const uint32_t family = graphicsFamily(descriptor.getPhysicalDevice());
  m_graphicsQueue = descriptor.getGraphicsQueue();
  if (!m_graphicsQueue || m_graphicsQueue->familyIndex() != family)
    throw std::runtime_error("failed to find a queue family that supports graphics!");

  try
  {
    m_graphicsCommandPool.create(m_device, family, vk::CommandPoolCreateFlagBits::eResetCommandBuffer);
    const std::vector<CommandBufferHandle> oneTime =
      m_graphicsCommandPool.createCommandBuffer(vk::CommandBufferLevel::ePrimary, 1);
    if (oneTime[0].isValid())
      m_oneTimeResources = m_graphicsCommandPool[oneTime[0]];
    try
    {
      m_bindSparseFence = m_device.createFence(vk::FenceCreateInfo());
    }
    catch (const std::exception& e)
    {
      Logger::error("failed to create fences: {}", e.what());
    }

    const bool externalMemory = descriptor.getGraphicsCapabilities().externalMemory;
    for (size_t i = 0; i < s_framesInFlight; ++i)
    {
      Frame& frame = m_framesInFlight[i];
      const std::vector<CommandBufferHandle> handles =
        m_graphicsCommandPool.createCommandBuffer(vk::CommandBufferLevel::ePrimary, 3);
      if (handles[0].isValid())
      {
        frame.resources = m_graphicsCommandPool[handles[0]];
        frame.render = m_graphicsCommandPool[handles[1]];
        frame.present = m_graphicsCommandPool[handles[2]];
      }
      try
      {
        frame.renderFence = m_device.createFence(vk::FenceCreateInfo(vk::FenceCreateFlagBits::eSignaled));
        frame.presentFence = m_device.createFence(vk::FenceCreateInfo(vk::FenceCreateFlagBits::eSignaled));
      }
      catch (const std::exception& e)
      {
        Logger::error("failed to create fences: {}", e.what());
      }
      if (externalMemory)
      {
        frame.vkSemaphores.reversePresent = createExportableSemaphore(m_device);
        frame.vkSemaphores.render = createExportableSemaphore(m_device);
        frame.vkSemaphores.present = createExportableSemaphore(m_device);
      }
    }

    m_destroyMode = DESTROY;
    m_destroyResourcesThread = std::make_unique<std::thread>([this] { destroyResources(m_device); });
    m_bindSparseResourcesThread = std::make_unique<std::thread>([this] { bindSparseResources(m_device); });

    if (externalMemory)
    {
      // The first frame waits on the present semaphore of the slot before it: signal it once.
      Frame& last = m_framesInFlight[s_framesInFlight - 1];
      vk::SubmitInfo signal;
      signal.setSignalSemaphores(last.vkSemaphores.present);
      m_graphicsQueue->submit(signal, nullptr);
      last.workState = WorkState::PRESENTING;
      m_graphicsQueue->waitIdle();
    }
  }
  catch (...)
  {
    destroy(m_device);
    throw;
  }
}

FrameManager::~FrameManager()
{
  // Joinable threads must not outlive the object, whatever the caller forgot.
  destroy(m_device);
}

void FrameManager::stopThreads()
{
  m_destroyMode = STOP;
  if (m_destroyResourcesThread)
  {
    try
    {
      nextFrame(); // wakes the deferred-destruction thread with the current frame
    }
    catch (const utils::RingClosed&)
    {
    }
    m_destroyResourcesThread->join();
    m_destroyResourcesThread.reset();
  }
  // The thread may have seen the stop before the last hand-over: retire what is left here.
  while (!m_framesInFlight.empty())
    retireFrontFrame(m_device);

  // Closing the request ring wakes the sparse-binding thread however many binds are pending;
  // the ones not yet taken are dropped.
  m_bindSparseInfos.close();
  if (m_bindSparseResourcesThread)
  {
    m_bindSparseResourcesThread->join();
    m_bindSparseResourcesThread.reset();
  }
}

void FrameManager::runHeldBackCallbacks(vk::Device device)
{
  std::vector<utils::Callback> heldBack;
  {
    std::lock_guard<std::mutex> lock(m_heldBackMutex);
    heldBack.swap(m_heldBack);
  }
  if (heldBack.empty())
    return;
  try
  {
    m_graphicsQueue->waitDeviceIdle(device);
  }
  catch (const std::exception& e)
  {
    Logger::error("vk::Device::waitIdle failed: {}", e.what());
  }
  for (utils::Callback& callbacks : heldBack)
  {
    try
    {
      callbacks.trigger();
    }
    catch (const std::exception& e)
    {
      Logger::error("A frame-finished callback failed: {}", e.what());
    }
    callbacks.disconnect_all();
  }
}

void FrameManager::destroy(vk::Device device)
{
  if (m_destroyed)
    return;
  m_destroyed = true;
  if (!device)
    device = m_device;
  stopThreads();
  runHeldBackCallbacks(device);

  m_graphicsCommandPool.destroy();
  if (m_bindSparseFence)
    device.destroyFence(m_bindSparseFence);
  m_bindSparseFence = nullptr;
  for (size_t i = 0; i < s_framesInFlight; ++i)
  {
    Frame& frame = m_framesInFlight[i];
    device.destroyFence(frame.renderFence);
    device.destroyFence(frame.presentFence);
    device.destroySemaphore(frame.vkSemaphores.reversePresent);
    device.destroySemaphore(frame.vkSemaphores.render);
    device.destroySemaphore(frame.vkSemaphores.present);
    frame.renderFence = nullptr;
    frame.presentFence = nullptr;
    frame.vkSemaphores = Semaphores();
  }
}

vk::CommandBuffer FrameManager::getCommandBuffer() const
{
  return current().current;
}

vk::CommandBuffer FrameManager::getResourcesCommandBuffer() const
{
  return current().resources;
}

void FrameManager::beginResources()
{
  Frame& frame = current();
  frame.current = frame.resources;
  beginCommandBuffer(frame.resources, vk::CommandBufferBeginInfo());
  frame.resourcesBegun = true;
}

void FrameManager::beginRender()
{
  Frame& frame = current();
  frame.current = frame.render;
  beginCommandBuffer(frame.render, vk::CommandBufferBeginInfo());
  frame.renderBegun = true;
}

void FrameManager::nextFrame()
{
  m_framesInFlight.next_back();
}

utils::Callback& FrameManager::onFrameFinishing()
{
  return current().onFrameFinishing;
}

utils::Callback& FrameManager::onFrameSubmitted()
{
  return current().onFrameSubmitted;
}

utils::Callback& FrameManager::onFrameFinished()
{
  return current().onFrameFinished;
}

vk::Queue FrameManager::getGraphicsQueue() const
{
  return m_graphicsQueue->get();
}

std::vector<SemaphoreHandles> FrameManager::getSemaphoreHandles(vk::Device device) const
{
  const auto exportFd = [device](vk::Semaphore semaphore) {
    return MemoryHandle(device.getSemaphoreFdKHR(
      vk::SemaphoreGetFdInfoKHR(semaphore, vk::ExternalSemaphoreHandleTypeFlagBits::eOpaqueFd)));
  };
  std::vector<SemaphoreHandles> handles;
  for (size_t slot = 0; slot < s_framesInFlight; ++slot)
  {
    const Semaphores& semaphores = m_framesInFlight[slot].vkSemaphores;
    SemaphoreHandles frame;
    frame.hReversePresent = exportFd(semaphores.reversePresent);
    frame.hRender = exportFd(semaphores.render);
    frame.hPresent = exportFd(semaphores.present);
    handles.push_back(std::move(frame));
  }
  return handles;
}

void FrameManager::presentFrameSync()
{
  previous().workState = WorkState::PRESENTING;
}

void FrameManager::reversePresentFrameSync()
{
  current().workState = WorkState::REVERSE_PRESENTING;
}

} // namespace vulkan
} // namespace dazeridodeda
