#include "renderer/vulkan/CommandPool.h"

#include "utils/Logger.h"

#include <algorithm>
#include <stdexcept>

namespace dazeridodeda
{
namespace vulkan
{

void CommandBufferTable::set(const CommandBufferHandle& handle, vk::CommandBuffer commandBuffer)
{
  std::lock_guard<std::mutex> lock(m_mutex);
  (*this)[handle] = std::make_shared<vk::CommandBuffer>(commandBuffer);
}

vk::CommandBuffer CommandBufferTable::get(const CommandBufferHandle& handle)
{
  std::lock_guard<std::mutex> lock(m_mutex);
  const ptr_type& entry = (*this)[handle];
  return entry ? *entry : vk::CommandBuffer();
}

void CommandBufferTable::release(const CommandBufferHandle& handle)
{
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    (*this)[handle].reset();
  }
  ResourceTableBase::destroyHandle(handle.index);
}

CommandBufferTable& CommandPool::table()
{
  static CommandBufferTable commandBuffers(0x10000);
  return commandBuffers;
}

namespace
{
// Made when the library is loaded, so pools never race to construct it.
const CommandBufferTable& tableAtLoad = CommandPool::table();
} // namespace

CommandPool::CommandPool(vk::Device device, uint32_t queueFamilyIndex, vk::CommandPoolCreateFlags flags)
{
  create(device, queueFamilyIndex, flags);
}

void CommandPool::create(vk::Device device, uint32_t queueFamilyIndex, vk::CommandPoolCreateFlags flags)
{
  m_device = device;
  try
  {
    m_commandPool = m_device.createCommandPool(vk::CommandPoolCreateInfo(flags, queueFamilyIndex));
  }
  catch (const std::exception& e)
  {
    Logger::error("failed to create command pool: {}", e.what());
  }
}

std::vector<CommandBufferHandle> CommandPool::createCommandBuffer(vk::CommandBufferLevel level, uint32_t count)
{
  std::vector<vk::CommandBuffer> commandBuffers;
  try
  {
    commandBuffers = m_device.allocateCommandBuffers(vk::CommandBufferAllocateInfo(m_commandPool, level, count));
  }
  catch (const std::exception& e)
  {
    Logger::error("failed to create command buffers: {}", e.what());
    return std::vector<CommandBufferHandle>(count);
  }
  std::vector<CommandBufferHandle> handles(count);
  for (uint32_t i = 0; i < count; ++i)
  {
    handles[i] = table().allocateHandle();
    m_commandBufferHandles.push_back(handles[i]);
    table().set(handles[i], commandBuffers[i]);
  }
  return handles;
}

void CommandPool::destroyCommandBuffer(CommandBufferHandle& handle)
{
  const vk::CommandBuffer commandBuffer = table().get(handle);
  if (commandBuffer)
    m_device.freeCommandBuffers(m_commandPool, commandBuffer);
  table().release(handle);
  m_commandBufferHandles.erase(std::remove(m_commandBufferHandles.begin(), m_commandBufferHandles.end(), handle),
                               m_commandBufferHandles.end());
}

vk::CommandBuffer CommandPool::operator[](const CommandBufferHandle& handle) const
{
  if (!handle.isValid())
    throw std::runtime_error("Invalid CommandBufferHandle");
  const vk::CommandBuffer commandBuffer = table().get(handle);
  if (!commandBuffer)
    throw std::runtime_error("Unknown CommandBufferHandle");
  return commandBuffer;
}

void CommandPool::destroy()
{
  for (const CommandBufferHandle& handle : m_commandBufferHandles)
  {
    const vk::CommandBuffer commandBuffer = table().get(handle);
    if (commandBuffer)
      m_device.freeCommandBuffers(m_commandPool, commandBuffer);
    table().release(handle);
  }
  m_commandBufferHandles.clear();
  if (m_commandPool)
    m_device.destroyCommandPool(m_commandPool);
}

} // namespace vulkan
} // namespace dazeridodeda
