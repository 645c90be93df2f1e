#pragma once
// The records behind the allocator's handles: a shared block and one allocation in it (or in a
// memory object of its own). Internal to the allocator's sources.

#include "renderer/vulkan/BlockSpace.h"
#include "renderer/vulkan/MemoryAllocator.h"

namespace dazeridodeda
{
namespace vulkan
{

struct MemoryAllocator::Block
{
  Block(vk::DeviceMemory memory_, uint32_t typeIndex_, int kind_, vk::DeviceSize size)
    : memory(memory_), typeIndex(typeIndex_), kind(kind_), space(size)
  {
  }

  vk::DeviceMemory memory;
  uint32_t typeIndex;
  int kind; // MemoryAllocator::Kind
  BlockSpace space;
  void* mapped = nullptr;
  uint32_t mapCount = 0;
};

struct DeviceAllocation
{
  vk::DeviceMemory memory;
  vk::DeviceSize offset = 0;
  vk::DeviceSize size = 0;
  uint32_t typeIndex = 0;
  MemoryAllocator::Block* block = nullptr; // null: a memory object of its own
  void* mapped = nullptr;                  // of a memory object of its own
  uint32_t mapCount = 0;
};

} // namespace vulkan
} // namespace dazeridodeda
