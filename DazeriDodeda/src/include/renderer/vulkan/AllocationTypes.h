#pragma once
// The vocabulary of the memory allocator: how a resource asks for memory (usage, flags,
// required and preferred memory properties) and how the allocator is configured from the
// device's extensions. The values of the flags and usages keep the numbering callers of a
// general-purpose Vulkan allocator know (eDedicatedMemory 0x1, eAuto 7, ...).

#include <vulkan/vulkan.hpp>

#include <cstdint>

namespace dazeridodeda
{
namespace vulkan
{

// Intended use of the memory; decides the memory type together with the flags below.
enum class MemoryUsage : uint32_t
{
  eUnknown = 0,           // only the required and preferred property flags count
  eGpuOnly = 1,           // prefer device-local
  eCpuOnly = 2,           // host-visible and coherent
  eCpuToGpu = 3,          // host-visible, preferably device-local
  eGpuToCpu = 4,          // host-visible, preferably cached
  eCpuCopy = 5,           // host-visible, preferably not device-local
  eGpuLazilyAllocated = 6, // lazily allocated (transient attachments)
  eAuto = 7,              // from the host-access flags: device-local unless the host touches it
  eAutoPreferDevice = 8,
  eAutoPreferHost = 9
};

// Flags of one request.
enum AllocationCreateFlagBits : uint32_t
{
  eDedicatedMemory = 0x1,          // a memory object of its own (for images: exportable memory)
  eHostAccessSequentialWrite = 0x400,
  eHostAccessRandom = 0x800
};
using AllocationCreateFlags = uint32_t;

struct AllocationCreateInfo
{
  AllocationCreateFlags flags = 0;
  MemoryUsage usage = MemoryUsage::eUnknown;
  vk::MemoryPropertyFlags requiredFlags;
  vk::MemoryPropertyFlags preferredFlags;
  uint32_t memoryTypeBits = 0; // 0: any type the resource allows
  float priority = 0.0f;       // kept for callers; this allocator does not use it
};

// Allocator options derived from the enabled device extensions.
enum AllocatorCreateFlagBits : uint32_t
{
  eExternallySynchronized = 0x1, // never set: the allocator locks for itself
  eKhrDedicatedAllocation = 0x2,
  eKhrBindMemory2 = 0x4,
  eExtMemoryBudget = 0x8,
  eAmdDeviceCoherentMemory = 0x10,
  eBufferDeviceAddress = 0x20,
  eExtMemoryPriority = 0x40,
  eKhrMaintenance4 = 0x80,
  eKhrMaintenance5 = 0x100,
  eKhrExternalMemoryWin32 = 0x200 // never set on this platform
};
using AllocatorCreateFlags = uint32_t;

// A range of device memory handed out by the allocator (opaque to callers).
struct DeviceAllocation;
using AllocationHandle = DeviceAllocation*;

// Where an allocation lives.
struct AllocationInfo
{
  vk::DeviceMemory memory;
  vk::DeviceSize offset = 0;
  vk::DeviceSize size = 0;
  uint32_t memoryTypeIndex = 0;
  bool dedicated = false; // the memory object belongs to this allocation alone
};

} // namespace vulkan
} // namespace dazeridodeda
