#pragma once
// The Vulkan back end's device memory: the one place that allocates, maps and frees it.
//
// Small resources are placed in shared blocks, one set of blocks per memory type and per kind
// (buffers and linear images apart from optimal-tiling images, so no granularity padding is
// needed); large resources, and those the driver wants alone, get a memory object of their own
// (dedicated). The memory type follows the request's usage and property flags. Images come by
// one of three routes: ordinary, sparse pages (larger than one allocation may be; only where
// the device has sparse binding) or exportable memory of their own for OpenGL.
//
// Thread safety: one internal lock; resources are created on the render thread and released on
// the frame manager's deferred-destruction thread.

#include "renderer/vulkan/AllocationTypes.h"

#include <DazeriDodeda/MemoryHandle.h>

#include <vulkan/vulkan.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace dazeridodeda
{
namespace vulkan
{

class ContextDescriptor;

class MemoryAllocator
{
public:
  // The memory of one resource: one allocation for a buffer or an ordinary image, one per page
  // for a sparse image, none for exportable image memory (held in 'memory' instead).
  struct Allocation
  {
    std::vector<AllocationHandle> allocations;
    vk::DeviceMemory memory;

    bool isSparse() const { return allocations.size() > 1; }
  };

  struct Statistics
  {
    uint32_t blockCount = 0;          // shared blocks alive
    uint32_t allocationCount = 0;     // allocations handed out (block and dedicated)
    uint32_t dedicatedCount = 0;      // of which with a memory object of their own
    vk::DeviceSize blockBytes = 0;    // device memory held by shared blocks
    vk::DeviceSize allocationBytes = 0;
    vk::DeviceSize dedicatedBytes = 0;
    uint32_t exportableCount = 0;     // exportable image memory objects alive
  };

  struct Options
  {
    // Per-heap ceiling on what the allocator takes (none when empty or 0).
    std::vector<vk::DeviceSize> heapSizeLimit;
    // Size of a shared block; 0 chooses from the heap size.
    vk::DeviceSize preferredBlockSize = 0;
    // Largest single allocation (sparse decision and page size); 0 takes the device's.
    vk::DeviceSize maxMemoryAllocationSize = 0;
  };

  explicit MemoryAllocator(const ContextDescriptor& descriptor);
  MemoryAllocator(const ContextDescriptor& descriptor, const Options& options);
  virtual ~MemoryAllocator();

  MemoryAllocator(const MemoryAllocator&) = delete;
  MemoryAllocator& operator=(const MemoryAllocator&) = delete;

  // Frees the shared blocks; every resource must have been destroyed before. Idempotent.
  void destroy();

  // Buffer with its memory bound; 'allocation' then holds exactly that one allocation. On
  // failure the bindings' error leaves and 'allocation' is unchanged.
  vk::Buffer createBuffer(const vk::BufferCreateInfo& bufferCreateInfo, const AllocationCreateInfo& allocCreateInfo,
                          Allocation& allocation) const;
  void destroyBuffer(vk::Buffer buffer, const Allocation& allocation) const;

  // Host address of the start of allocation 'allocationBlockIndex'. Maps nest; each map is
  // paired with one unmap. No flush or invalidate.
  void* mapMemory(const Allocation& allocation, size_t allocationBlockIndex) const;
  void unmapMemory(const Allocation& allocation, size_t allocationBlockIndex) const;

  // Images (see the class comment for the routes).
  vk::Image createImage(const vk::ImageCreateInfo& imageCreateInfo, const AllocationCreateInfo& allocCreateInfo,
                        Allocation& allocation) const;
  vk::Image createImage(const vk::ImageCreateInfo& imageCreateInfo, const AllocationCreateInfo& allocCreateInfo,
                        std::vector<AllocationHandle>& allocation) const;
  bool mustUseSparseBinding(const vk::ImageCreateInfo& imageCreateInfo) const;
  vk::Image createSpecificMemImage(const vk::ImageCreateInfo& imageCreateInfo, vk::DeviceMemory& memory) const;
  void destroyImage(vk::Image image, const Allocation& allocation) const;
  void destroyImage(vk::Image image, const std::vector<AllocationHandle>& allocation) const;
  void destroyImage(vk::Image image, vk::DeviceMemory memory) const;
  bool isUsingDedicatedMemory(const Allocation& allocation) const;
  void getSparseMemoryBinds(const Allocation& allocation, std::vector<vk::SparseMemoryBind>& sparseMemoryBind) const;

  // 'pageCount' pages of 'pageSize' bytes plus one of 'remainderSize' bytes when it is not 0,
  // all or none: on failure the pages already taken are freed and the bindings' error leaves.
  std::vector<AllocationHandle> allocateMemoryPages(const vk::MemoryRequirements& requirements,
                                                    const AllocationCreateInfo& allocCreateInfo, uint64_t pageCount,
                                                    vk::DeviceSize pageSize, vk::DeviceSize remainderSize) const;

  // A new file descriptor for exportable image memory (the record's own 'memory').
  MemoryHandle getMemoryHandle(const Allocation& allocation, size_t allocationBlockIndex) const;

  void incrementFrameIndex() { ++m_frameIndex; }
  uint32_t getFrameIndex() const { return m_frameIndex; }

  bool isUsingExternalMemory() const { return m_useExternalMemory; }
  size_t getMaxMemoryAllocationSize() const { return m_maxMemoryAllocationSize; }
  vk::PhysicalDeviceMemoryProperties getMemoryProperties() const { return m_memoryProperties; }
  vk::Device getDevice() const { return m_device; }
  AllocatorCreateFlags getCreateFlags() const { return m_flags; }
  AllocationInfo getAllocationInfo(AllocationHandle allocation) const;
  Statistics getStatistics() const;

  // Allocator options for the extensions the descriptor reports enabled.
  static AllocatorCreateFlags translateExtensions(const ContextDescriptor& descriptor);

  // One shared block of device memory (internal; named here for the allocation records).
  struct Block;

private:
  enum class Kind
  {
    Linear,
    Optimal
  };
  // What a dedicated allocation is made for (chained as dedicated-allocation info).
  struct DedicatedTarget
  {
    vk::Buffer buffer;
    vk::Image image;
  };

  AllocationHandle allocate(const vk::MemoryRequirements& requirements, const AllocationCreateInfo& request,
                            Kind kind, bool preferDedicated, DedicatedTarget target) const;
  AllocationHandle allocateInType(uint32_t typeIndex, const vk::MemoryRequirements& requirements, Kind kind,
                                  bool dedicated, DedicatedTarget target) const;
  std::optional<vk::DeviceMemory> allocateDeviceMemory(uint32_t typeIndex, vk::DeviceSize size,
                                                       DedicatedTarget target, bool deviceAddress) const;
  void freeDeviceMemory(uint32_t typeIndex, vk::DeviceMemory memory, vk::DeviceSize size) const;
  void free(AllocationHandle allocation) const;
  vk::DeviceSize blockSizeFor(uint32_t typeIndex) const;
  uint32_t heapOf(uint32_t typeIndex) const { return m_memoryProperties.memoryTypes[typeIndex].heapIndex; }

  vk::Device m_device;
  vk::PhysicalDevice m_physicalDevice;
  vk::PhysicalDeviceMemoryProperties m_memoryProperties;
  AllocatorCreateFlags m_flags = 0;
  bool m_useExternalMemory = false;
  bool m_exportableMemory = false;
  bool m_sparseBinding = false;
  bool m_dedicatedInfo = false;
  size_t m_maxMemoryAllocationSize = 0;
  uint32_t m_frameIndex = 0;
  Options m_options;

  mutable std::mutex m_mutex;
  mutable std::vector<std::unique_ptr<Block>> m_blocks;
  mutable std::vector<vk::DeviceSize> m_heapUsage;
  // Exportable image memory alive: memory type and size, for the heap usage.
  mutable std::map<VkDeviceMemory, std::pair<uint32_t, vk::DeviceSize>> m_exportable;
  mutable Statistics m_statistics;
  bool m_destroyed = false;
};

} // namespace vulkan
} // namespace dazeridodeda
