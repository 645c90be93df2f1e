#include "renderer/vulkan/MemoryAllocator.h"

#include "context/vulkan/ContextDescriptor.h"
#include "renderer/vulkan/BlockSpace.h"
#include "renderer/vulkan/MemoryAllocation.h"
#include "renderer/vulkan/MemoryTypeSelection.h"
#include "utils/Logger.h"

#include <algorithm>
#include <stdexcept>

namespace dazeridodeda
{
namespace vulkan
{

namespace
{

constexpr vk::DeviceSize defaultBlockSize = 64ull << 20;
constexpr vk::DeviceSize smallHeap = 1ull << 30;

} // namespace

AllocatorCreateFlags MemoryAllocator::translateExtensions(const ContextDescriptor& descriptor)
{
  static const std::pair<const char*, AllocatorCreateFlagBits> options[] = {
    {VK_KHR_DEDICATED_ALLOCATION_EXTENSION_NAME, eKhrDedicatedAllocation},
    {VK_KHR_BIND_MEMORY_2_EXTENSION_NAME, eKhrBindMemory2},
    {VK_EXT_MEMORY_BUDGET_EXTENSION_NAME, eExtMemoryBudget},
    {VK_AMD_DEVICE_COHERENT_MEMORY_EXTENSION_NAME, eAmdDeviceCoherentMemory},
    {VK_KHR_BUFFER_DEVICE_ADDRESS_EXTENSION_NAME, eBufferDeviceAddress},
    {VK_EXT_MEMORY_PRIORITY_EXTENSION_NAME, eExtMemoryPriority},
    {VK_KHR_MAINTENANCE_4_EXTENSION_NAME, eKhrMaintenance4},
    {"VK_KHR_maintenance5", eKhrMaintenance5}};
  AllocatorCreateFlags flags = 0;
  for (const auto& [name, flag] : options)
  {
    if (descriptor.hasExtension(name))
      flags |= flag;
  }
  return flags;
}

MemoryAllocator::MemoryAllocator(const ContextDescriptor& descriptor) : MemoryAllocator(descriptor, Options()) {}

MemoryAllocator::MemoryAllocator(const ContextDescriptor& descriptor, const Options& options) : m_options(options)
{
  if (!descriptor.isValid())
    throw vk::InitializationFailedError("MemoryAllocator: the device description has no logical device");
  m_device = descriptor.getDevice();
  m_physicalDevice = descriptor.getPhysicalDevice();
  m_memoryProperties = m_physicalDevice.getMemoryProperties();
  m_flags = translateExtensions(descriptor);
  const auto& caps = descriptor.getGraphicsCapabilities();
  m_useExternalMemory = caps.externalMemory;
  m_maxMemoryAllocationSize = options.maxMemoryAllocationSize ? size_t(options.maxMemoryAllocationSize)
                                                              : caps.maxMemoryAllocationSize;
  m_exportableMemory = descriptor.hasExtension(VK_KHR_EXTERNAL_MEMORY_EXTENSION_NAME) &&
                       descriptor.hasExtension(VK_KHR_EXTERNAL_MEMORY_FD_EXTENSION_NAME);
  m_sparseBinding = descriptor.isSparseBindingEnabled();
  m_dedicatedInfo = static_cast<uint32_t>(caps.version) >= VK_API_VERSION_1_1 || (m_flags & eKhrDedicatedAllocation);
  m_heapUsage.assign(m_memoryProperties.memoryHeapCount, 0);
}

MemoryAllocator::~MemoryAllocator()
{
  destroy();
}

void MemoryAllocator::destroy()
{
  std::lock_guard<std::mutex> lock(m_mutex);
  if (m_destroyed)
    return;
  m_destroyed = true;
  if (m_statistics.allocationCount != 0 || m_statistics.exportableCount != 0)
    Logger::error("MemoryAllocator destroyed while {} allocations are alive", m_statistics.allocationCount +
                                                                               m_statistics.exportableCount);
  for (const std::unique_ptr<Block>& block : m_blocks)
  {
    if (block->mapCount != 0)
      m_device.unmapMemory(block->memory);
    m_device.freeMemory(block->memory);
  }
  m_blocks.clear();
}

vk::DeviceSize MemoryAllocator::blockSizeFor(uint32_t typeIndex) const
{
  vk::DeviceSize size = m_options.preferredBlockSize;
  if (size == 0)
  {
    const vk::DeviceSize heapSize = m_memoryProperties.memoryHeaps[heapOf(typeIndex)].size;
    size = heapSize <= smallHeap ? heapSize / 8 : defaultBlockSize;
  }
  if (m_maxMemoryAllocationSize != 0)
    size = std::min<vk::DeviceSize>(size, m_maxMemoryAllocationSize);
  return size;
}

std::optional<vk::DeviceMemory> MemoryAllocator::allocateDeviceMemory(uint32_t typeIndex, vk::DeviceSize size,
                                                                      DedicatedTarget target, bool deviceAddress) const
{
  const uint32_t heap = heapOf(typeIndex);
  if (heap < m_options.heapSizeLimit.size() && m_options.heapSizeLimit[heap] != 0 &&
      m_heapUsage[heap] + size > m_options.heapSizeLimit[heap])
    return std::nullopt;

  vk::MemoryAllocateInfo info(size, typeIndex);
  vk::MemoryDedicatedAllocateInfo dedicatedInfo(target.image, target.buffer);
  vk::MemoryAllocateFlagsInfo flagsInfo(vk::MemoryAllocateFlagBits::eDeviceAddress);
  const void* chain = nullptr;
  if (m_dedicatedInfo && (target.image || target.buffer))
  {
    dedicatedInfo.pNext = chain;
    chain = &dedicatedInfo;
  }
  if (deviceAddress)
  {
    flagsInfo.pNext = chain;
    chain = &flagsInfo;
  }
  info.pNext = chain;
  try
  {
    const vk::DeviceMemory memory = m_device.allocateMemory(info);
    m_heapUsage[heap] += size;
    return memory;
  }
  catch (const vk::OutOfDeviceMemoryError&)
  {
  }
  catch (const vk::OutOfHostMemoryError&)
  {
  }
  return std::nullopt;
}

void MemoryAllocator::freeDeviceMemory(uint32_t typeIndex, vk::DeviceMemory memory, vk::DeviceSize size) const
{
  m_device.freeMemory(memory);
  m_heapUsage[heapOf(typeIndex)] -= size;
}

AllocationHandle MemoryAllocator::allocateInType(uint32_t typeIndex, const vk::MemoryRequirements& requirements,
                                                 Kind kind, bool dedicated, DedicatedTarget target) const
{
  const bool deviceAddress = kind == Kind::Linear && (m_flags & eBufferDeviceAddress);
  const vk::DeviceSize blockSize = blockSizeFor(typeIndex);
  if (!dedicated && requirements.size <= blockSize / 2)
  {
    for (const std::unique_ptr<Block>& block : m_blocks)
    {
      if (block->typeIndex != typeIndex || block->kind != static_cast<int>(kind))
        continue;
      if (const auto offset = block->space.allocate(requirements.size, requirements.alignment))
        return new DeviceAllocation{block->memory, *offset, requirements.size, typeIndex, block.get()};
    }
    if (const auto memory = allocateDeviceMemory(typeIndex, blockSize, {}, deviceAddress))
    {
      m_blocks.push_back(std::make_unique<Block>(*memory, typeIndex, static_cast<int>(kind), blockSize));
      Block* block = m_blocks.back().get();
      const auto offset = block->space.allocate(requirements.size, requirements.alignment);
      return new DeviceAllocation{block->memory, offset.value_or(0), requirements.size, typeIndex, block};
    }
  }
  const auto memory = allocateDeviceMemory(typeIndex, requirements.size, target, deviceAddress);
  if (!memory)
    return nullptr;
  return new DeviceAllocation{*memory, 0, requirements.size, typeIndex, nullptr};
}

AllocationHandle MemoryAllocator::allocate(const vk::MemoryRequirements& requirements,
                                           const AllocationCreateInfo& request, Kind kind, bool preferDedicated,
                                           DedicatedTarget target) const
{
  const std::vector<uint32_t> candidates =
    memoryTypeCandidates(requirements.memoryTypeBits, request, m_memoryProperties);
  if (candidates.empty())
    throw vk::FeatureNotPresentError("MemoryAllocator: no memory type satisfies the request");
  const bool dedicated = (request.flags & eDedicatedMemory) || preferDedicated;
  std::lock_guard<std::mutex> lock(m_mutex);
  for (const uint32_t typeIndex : candidates)
  {
    if (AllocationHandle allocation = allocateInType(typeIndex, requirements, kind, dedicated, target))
    {
      ++m_statistics.allocationCount;
      m_statistics.allocationBytes += allocation->size;
      if (!allocation->block)
      {
        ++m_statistics.dedicatedCount;
        m_statistics.dedicatedBytes += allocation->size;
      }
      return allocation;
    }
  }
  throw vk::OutOfDeviceMemoryError("MemoryAllocator: out of device memory");
}

void MemoryAllocator::free(AllocationHandle allocation) const
{
  if (!allocation)
    return;
  std::lock_guard<std::mutex> lock(m_mutex);
  --m_statistics.allocationCount;
  m_statistics.allocationBytes -= allocation->size;
  if (Block* block = allocation->block)
  {
    block->space.release(allocation->offset, allocation->size);
    if (block->space.empty())
    {
      if (block->mapCount != 0)
        m_device.unmapMemory(block->memory);
      freeDeviceMemory(block->typeIndex, block->memory, block->space.size());
      m_blocks.erase(std::find_if(m_blocks.begin(), m_blocks.end(),
                                  [block](const std::unique_ptr<Block>& b) { return b.get() == block; }));
    }
  }
  else
  {
    --m_statistics.dedicatedCount;
    m_statistics.dedicatedBytes -= allocation->size;
    if (allocation->mapCount != 0)
      m_device.unmapMemory(allocation->memory);
    freeDeviceMemory(allocation->typeIndex, allocation->memory, allocation->size);
  }
  delete allocation;
}

vk::Buffer MemoryAllocator::createBuffer(const vk::BufferCreateInfo& bufferCreateInfo,
                                         const AllocationCreateInfo& allocCreateInfo, Allocation& allocation) const
{
  const vk::Buffer buffer = m_device.createBuffer(bufferCreateInfo);
  AllocationHandle memory = nullptr;
  try
  {
    const auto requirements =
      m_device.getBufferMemoryRequirements2<vk::MemoryRequirements2, vk::MemoryDedicatedRequirements>(
        vk::BufferMemoryRequirementsInfo2(buffer));
    const auto& dedicated = requirements.get<vk::MemoryDedicatedRequirements>();
    memory = allocate(requirements.get<vk::MemoryRequirements2>().memoryRequirements, allocCreateInfo, Kind::Linear,
                      dedicated.prefersDedicatedAllocation || dedicated.requiresDedicatedAllocation, {buffer, {}});
    // Binding uses the block's memory object, which other threads may bind or map too.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_device.bindBufferMemory(buffer, memory->memory, memory->offset);
  }
  catch (...)
  {
    free(memory);
    m_device.destroyBuffer(buffer);
    throw;
  }
  allocation.allocations.assign(1, memory);
  return buffer;
}

void MemoryAllocator::destroyBuffer(vk::Buffer buffer, const Allocation& allocation) const
{
  if (buffer)
    m_device.destroyBuffer(buffer);
  if (!allocation.allocations.empty())
    free(allocation.allocations[0]);
}

void* MemoryAllocator::mapMemory(const Allocation& allocation, size_t allocationBlockIndex) const
{
  if (allocation.allocations.empty())
    throw std::runtime_error("Trying to map a NULL allocation");
  DeviceAllocation* a = allocation.allocations[allocationBlockIndex];
  if (!(m_memoryProperties.memoryTypes[a->typeIndex].propertyFlags & vk::MemoryPropertyFlagBits::eHostVisible))
    throw std::runtime_error("Trying to map memory that is not host visible");
  std::lock_guard<std::mutex> lock(m_mutex);
  void*& mapped = a->block ? a->block->mapped : a->mapped;
  uint32_t& mapCount = a->block ? a->block->mapCount : a->mapCount;
  if (mapCount == 0)
    mapped = m_device.mapMemory(a->memory, 0, VK_WHOLE_SIZE);
  ++mapCount;
  return static_cast<char*>(mapped) + a->offset;
}

void MemoryAllocator::unmapMemory(const Allocation& allocation, size_t allocationBlockIndex) const
{
  DeviceAllocation* a = allocation.allocations.at(allocationBlockIndex);
  std::lock_guard<std::mutex> lock(m_mutex);
  uint32_t& mapCount = a->block ? a->block->mapCount : a->mapCount;
  if (mapCount == 0)
    return;
  if (--mapCount == 0)
  {
    m_device.unmapMemory(a->memory);
    (a->block ? a->block->mapped : a->mapped) = nullptr;
  }
}

AllocationInfo MemoryAllocator::getAllocationInfo(AllocationHandle allocation) const
{
  if (!allocation)
    return AllocationInfo();
  return {allocation->memory, allocation->offset, allocation->size, allocation->typeIndex, allocation->block == nullptr};
}

MemoryAllocator::Statistics MemoryAllocator::getStatistics() const
{
  std::lock_guard<std::mutex> lock(m_mutex);
  Statistics statistics = m_statistics;
  statistics.blockCount = static_cast<uint32_t>(m_blocks.size());
  statistics.blockBytes = 0;
  for (const std::unique_ptr<Block>& block : m_blocks)
    statistics.blockBytes += block->space.size();
  return statistics;
}

} // namespace vulkan
} // namespace dazeridodeda
