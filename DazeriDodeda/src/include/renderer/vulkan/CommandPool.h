#pragma once
// One Vulkan command pool for one queue family, and the process-wide table that names every
// command buffer handed out by any pool with a CommandBufferHandle. Pools of different
// contexts run on different threads; every access to the shared table, growth included, is
// made under the table's lock.

#include "renderer/ResourceTable.h"

#include <DazeriDodeda/Handle.h>

#include <vulkan/vulkan.hpp>

#include <cstdint>
#include <vector>

namespace dazeridodeda
{
namespace concept
{
struct CommandBufferConcept {};
} // namespace concept

using CommandBufferHandle = Handle<concept::CommandBufferConcept>;

namespace vulkan
{

// The shared table, with its entries read and written under its lock.
class CommandBufferTable : public ResourceTable<vk::CommandBuffer, concept::CommandBufferConcept>
{
public:
  explicit CommandBufferTable(unsigned int reservedSize) : ResourceTable(reservedSize) {}

  void set(const CommandBufferHandle& handle, vk::CommandBuffer commandBuffer);
  // Null when the handle was freed or never filled.
  vk::CommandBuffer get(const CommandBufferHandle& handle);
  void release(const CommandBufferHandle& handle);
};

class CommandPool
{
public:
  CommandPool() = default;
  CommandPool(vk::Device device, uint32_t queueFamilyIndex, vk::CommandPoolCreateFlags flags);
  // Releases the handle list only; Vulkan objects go with destroy().
  ~CommandPool() = default;

  CommandPool(const CommandPool&) = delete;
  CommandPool& operator=(const CommandPool&) = delete;

  // A failure is logged ("failed to create command pool: {}") and the pool stays null.
  void create(vk::Device device, uint32_t queueFamilyIndex, vk::CommandPoolCreateFlags flags);
  // 'count' command buffers under new handles, in allocation order. After a logged failure
  // ("failed to create command buffers: {}") the result holds 'count' invalid handles.
  std::vector<CommandBufferHandle> createCommandBuffer(vk::CommandBufferLevel level, uint32_t count);
  void destroyCommandBuffer(CommandBufferHandle& handle);
  // Throws "Invalid CommandBufferHandle" for the invalid handle and "Unknown CommandBufferHandle"
  // for one that names no command buffer.
  vk::CommandBuffer operator[](const CommandBufferHandle& handle) const;
  // Frees every command buffer of the pool and destroys the Vulkan pool.
  void destroy();

  vk::CommandPool getVulkanPool() const { return m_commandPool; }
  const std::vector<CommandBufferHandle>& handles() const { return m_commandBufferHandles; }

  static CommandBufferTable& table();

private:
  vk::CommandPool m_commandPool;
  vk::Device m_device;
  std::vector<CommandBufferHandle> m_commandBufferHandles;
};

} // namespace vulkan
} // namespace dazeridodeda
