// Recording, frame submission and one-time submission of the frame manager.

#include "context/vulkan/GraphicsQueue.h"
#include "renderer/vulkan/FrameManager.h"
#include "utils/Logger.h"

namespace dazeridodeda
{
namespace vulkan
{

void FrameManager::beginCommandBuffer(vk::CommandBuffer commandBuffer, const vk::CommandBufferBeginInfo& beginInfo)
{
  commandBuffer.reset({});
  commandBuffer.begin(beginInfo);
}

bool FrameManager::waitForFence(vk::Device device, vk::Fence fence) const
{
  if (!fence)
  {
    Logger::error("vk::Device::waitForFences failed: {}", "the fence was never created");
    return false;
  }
  try
  {
    if (m_fenceWait(device, fence) == vk::Result::eSuccess)
      return true;
    Logger::error("vk::Device::waitForFences failed: {}", "");
  }
  catch (const std::exception& e)
  {
    Logger::error("vk::Device::waitForFences failed: {}", e.what());
  }
  return false;
}

FrameManager::WaitOn FrameManager::waitOn(WorkState current, WorkState previous)
{
  if (current == WorkState::REVERSE_PRESENTING)
    return WaitOn::OWN_REVERSE_PRESENT;
  return previous == WorkState::PRESENTING ? WaitOn::PREVIOUS_PRESENT : WaitOn::PREVIOUS_RENDER;
}

void FrameManager::finish(vk::Device device, bool useExternalMemory)
{
  Frame& frame = current();
  Frame& previousFrame = previous();
  // Every sparse bind queued so far has run before the frame that uses its memory.
  m_bindSparseInfos.wait_empty();

  if (frame.renderFence)
  {
    try
    {
      device.resetFences(frame.renderFence);
    }
    catch (const std::exception& e)
    {
      Logger::error("vk::Device::resetFences failed: {}", e.what());
    }
  }

  frame.onFrameFinishing.trigger();
  frame.onFrameFinishing.disconnect_all();

  // Only command buffers that were begun are ended and submitted.
  std::vector<vk::CommandBuffer> commandBuffers;
  if (frame.resourcesBegun)
    commandBuffers.push_back(frame.resources);
  if (frame.renderBegun)
    commandBuffers.push_back(frame.render);
  frame.resourcesBegun = false;
  frame.renderBegun = false;
  for (vk::CommandBuffer commandBuffer : commandBuffers)
    commandBuffer.end();

  const WaitOn wait = waitOn(frame.workState, previousFrame.workState);
  frame.workState = WorkState::RENDERING;

  vk::SubmitInfo submitInfo;
  submitInfo.setCommandBuffers(commandBuffers);
  const vk::PipelineStageFlags waitStage = vk::PipelineStageFlagBits::eColorAttachmentOutput;
  const vk::Semaphore waitSemaphore = wait == WaitOn::OWN_REVERSE_PRESENT ? frame.vkSemaphores.reversePresent
                                      : wait == WaitOn::PREVIOUS_PRESENT  ? previousFrame.vkSemaphores.present
                                                                          : previousFrame.vkSemaphores.render;
  if (useExternalMemory)
  {
    submitInfo.setWaitSemaphores(waitSemaphore);
    submitInfo.setWaitDstStageMask(waitStage);
    submitInfo.setSignalSemaphores(frame.vkSemaphores.render);
  }
  m_graphicsQueue->submit(submitInfo, frame.renderFence);

  frame.onFrameSubmitted.trigger();
  frame.onFrameSubmitted.disconnect_all();
}

void FrameManager::finishFlush(vk::Device device)
{
  waitForFence(device, current().renderFence);
  nextFrame();
}

void FrameManager::finishPresent(vk::Device device)
{
  Frame& frame = current();
  frame.present.end();
  if (frame.presentFence)
  {
    try
    {
      device.resetFences(frame.presentFence);
    }
    catch (const std::exception& e)
    {
      Logger::error("vk::Device::resetFences failed: {}", e.what());
    }
  }
  try
  {
    m_graphicsQueue->submit(vk::SubmitInfo({}, {}, frame.present), frame.presentFence);
  }
  catch (const std::exception& e)
  {
    // Nothing was submitted, so the fence will not signal: no wait.
    Logger::error("vk::Queue::submit failed: {}", e.what());
    return;
  }
  waitForFence(device, frame.presentFence);
}

FrameManager::OneTimeCommandBufferExecutor::OneTimeCommandBufferExecutor(const FrameManager& frameManager)
  : m_frameManager(frameManager)
{
  beginCommandBuffer(m_frameManager.m_oneTimeResources,
                     vk::CommandBufferBeginInfo(vk::CommandBufferUsageFlagBits::eOneTimeSubmit));
}

FrameManager::OneTimeCommandBufferExecutor::~OneTimeCommandBufferExecutor()
{
  const vk::CommandBuffer commandBuffer = m_frameManager.m_oneTimeResources;
  try
  {
    commandBuffer.end();
  }
  catch (const std::exception& e)
  {
    Logger::error("[Buffer] Failed to end copy buffer command buffer: {}", e.what());
    return;
  }
  // Binds queued before this point run first, like for a frame.
  m_frameManager.m_bindSparseInfos.wait_empty();
  try
  {
    m_frameManager.m_graphicsQueue->submit(vk::SubmitInfo({}, {}, commandBuffer), nullptr);
  }
  catch (const std::exception& e)
  {
    Logger::error("[Buffer] Failed to submit copy buffer command buffer: {}", e.what());
  }
  try
  {
    m_frameManager.m_graphicsQueue->waitIdle();
  }
  catch (const std::exception& e)
  {
    Logger::error("[Buffer] Failed to wait for the graphics queue: {}", e.what());
  }
}

vk::CommandBuffer FrameManager::OneTimeCommandBufferExecutor::getCommandBuffer() const
{
  return m_frameManager.m_oneTimeResources;
}

} // namespace vulkan
} // namespace dazeridodeda
