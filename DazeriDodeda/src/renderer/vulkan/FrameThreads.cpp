// The frame manager's background threads: deferred destruction and sparse binding.

#include "context/vulkan/GraphicsQueue.h"
#include "renderer/vulkan/FrameManager.h"
#include "utils/Logger.h"

namespace dazeridodeda
{
namespace vulkan
{

namespace
{

template <typename T> void copyArray(std::vector<T>& into, const T* from, uint32_t count)
{
  into.assign(from, from + (from ? count : 0));
}

} // namespace

void FrameManager::SparseBindRequest::assign(const vk::BindSparseInfo& request)
{
  copyArray(waitSemaphores, request.pWaitSemaphores, request.waitSemaphoreCount);
  copyArray(signalSemaphores, request.pSignalSemaphores, request.signalSemaphoreCount);
  copyArray(bufferBinds, request.pBufferBinds, request.bufferBindCount);
  bufferBindMemory.resize(bufferBinds.size());
  for (size_t i = 0; i < bufferBinds.size(); ++i)
  {
    copyArray(bufferBindMemory[i], bufferBinds[i].pBinds, bufferBinds[i].bindCount);
    bufferBinds[i].pBinds = bufferBindMemory[i].data();
  }
  copyArray(imageOpaqueBinds, request.pImageOpaqueBinds, request.imageOpaqueBindCount);
  imageOpaqueBindMemory.resize(imageOpaqueBinds.size());
  for (size_t i = 0; i < imageOpaqueBinds.size(); ++i)
  {
    copyArray(imageOpaqueBindMemory[i], imageOpaqueBinds[i].pBinds, imageOpaqueBinds[i].bindCount);
    imageOpaqueBinds[i].pBinds = imageOpaqueBindMemory[i].data();
  }
  copyArray(imageBinds, request.pImageBinds, request.imageBindCount);
  imageBindMemory.resize(imageBinds.size());
  for (size_t i = 0; i < imageBinds.size(); ++i)
  {
    copyArray(imageBindMemory[i], imageBinds[i].pBinds, imageBinds[i].bindCount);
    imageBinds[i].pBinds = imageBindMemory[i].data();
  }
  info = vk::BindSparseInfo(waitSemaphores, bufferBinds, imageOpaqueBinds, imageBinds, signalSemaphores);
  info.pNext = request.pNext;
}

bool FrameManager::bindSparse(vk::Device /*device*/, const vk::BindSparseInfo& request)
{
  if (!m_graphicsQueue->supportsSparseBinding())
  {
    Logger::error("Sparse binding is not supported by this device; the bind is dropped");
    return false;
  }
  try
  {
    m_bindSparseInfos.back().assign(request);
    m_bindSparseInfos.next_back();
  }
  catch (const utils::RingClosed&)
  {
    Logger::error("Sparse binding has stopped; the bind is dropped");
    return false;
  }
  return true;
}

void FrameManager::retireFrontFrame(vk::Device device)
{
  Frame& frame = m_framesInFlight.front();
  if (waitForFence(device, frame.renderFence))
  {
    try
    {
      frame.onFrameFinished.trigger();
    }
    catch (const std::exception& e)
    {
      Logger::error("A frame-finished callback failed: {}", e.what());
    }
    frame.onFrameFinished.disconnect_all();
  }
  else
  {
    // Not known to be finished: its objects may still be in use. Held back until the device
    // is idle at shutdown.
    std::lock_guard<std::mutex> lock(m_heldBackMutex);
    m_heldBack.push_back(std::move(frame.onFrameFinished));
    frame.onFrameFinished = utils::Callback();
  }
  m_framesInFlight.next_front();
}

void FrameManager::destroyResources(vk::Device device)
{
  while (m_destroyMode == DESTROY || !m_framesInFlight.empty())
  {
    try
    {
      retireFrontFrame(device);
    }
    catch (const utils::RingClosed&)
    {
      return;
    }
    catch (const std::exception& e)
    {
      Logger::critical("DazeriDodeda exception: {}", e.what());
    }
  }
}

void FrameManager::bindSparseResources(vk::Device device)
{
  while (m_destroyMode == DESTROY)
  {
    SparseBindRequest* request = nullptr;
    try
    {
      request = &m_bindSparseInfos.front();
    }
    catch (const utils::RingClosed&)
    {
      return;
    }
    bool submitted = false;
    try
    {
      m_graphicsQueue->bindSparse(request->info, m_bindSparseFence);
      submitted = true;
    }
    catch (const std::exception& e)
    {
      Logger::error("vk::Queue::bindSparse failed: {}", e.what());
    }
    if (submitted)
    {
      waitForFence(device, m_bindSparseFence);
      try
      {
        device.resetFences(m_bindSparseFence);
      }
      catch (const std::exception& e)
      {
        Logger::error("vk::Device::resetFences failed: {}", e.what());
      }
    }
    try
    {
      m_bindSparseInfos.next_front();
    }
    catch (const utils::RingClosed&)
    {
      return;
    }
  }
}

} // namespace vulkan
} // namespace dazeridodeda
