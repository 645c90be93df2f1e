// Image memory of the allocator: ordinary, sparse pages and exportable memory.

#include "renderer/vulkan/MemoryAllocation.h"
#include "renderer/vulkan/MemoryAllocator.h"
#include "renderer/vulkan/MemoryTypeSelection.h"
#include "utils/Logger.h"

#include <vulkan/vulkan_format_traits.hpp>

#include <stdexcept>

namespace dazeridodeda
{
namespace vulkan
{

vk::Image MemoryAllocator::createImage(const vk::ImageCreateInfo& imageCreateInfo,
                                       const AllocationCreateInfo& allocCreateInfo, Allocation& allocation) const
{
  if (allocCreateInfo.flags & eDedicatedMemory)
    return createSpecificMemImage(imageCreateInfo, allocation.memory);
  return createImage(imageCreateInfo, allocCreateInfo, allocation.allocations);
}

bool MemoryAllocator::mustUseSparseBinding(const vk::ImageCreateInfo& imageCreateInfo) const
{
  const uint64_t estimatedTotalSizeBytes = uint64_t(imageCreateInfo.arrayLayers) * imageCreateInfo.extent.width *
                                           imageCreateInfo.extent.height * imageCreateInfo.extent.depth *
                                           vk::blockSize(imageCreateInfo.format);
  const uint64_t notSparseThreshold = uint64_t(m_maxMemoryAllocationSize) >> 2;
  if (estimatedTotalSizeBytes < notSparseThreshold)
    return false;
  vk::Image probe;
  try
  {
    probe = m_device.createImage(imageCreateInfo);
  }
  catch (const std::exception& e)
  {
    Logger::error("Failed to create image: {}", e.what());
    return false;
  }
  const vk::MemoryRequirements requirements = m_device.getImageMemoryRequirements(probe);
  m_device.destroyImage(probe);
  return requirements.size > m_maxMemoryAllocationSize;
}

std::vector<AllocationHandle> MemoryAllocator::allocateMemoryPages(const vk::MemoryRequirements& requirements,
                                                                   const AllocationCreateInfo& allocCreateInfo,
                                                                   uint64_t pageCount, vk::DeviceSize pageSize,
                                                                   vk::DeviceSize remainderSize) const
{
  std::vector<AllocationHandle> pages;
  try
  {
    vk::MemoryRequirements page = requirements;
    page.size = pageSize;
    for (uint64_t i = 0; i < pageCount; ++i)
      pages.push_back(allocate(page, allocCreateInfo, Kind::Optimal, false, {}));
    if (remainderSize != 0)
    {
      page.size = remainderSize;
      pages.push_back(allocate(page, allocCreateInfo, Kind::Optimal, false, {}));
    }
  }
  catch (...)
  {
    for (AllocationHandle taken : pages)
      free(taken);
    throw;
  }
  return pages;
}

vk::Image MemoryAllocator::createImage(const vk::ImageCreateInfo& imageCreateInfo,
                                       const AllocationCreateInfo& allocCreateInfo,
                                       std::vector<AllocationHandle>& allocation) const
{
  if (!mustUseSparseBinding(imageCreateInfo))
  {
    const vk::Image image = m_device.createImage(imageCreateInfo);
    AllocationHandle memory = nullptr;
    try
    {
      const auto requirements =
        m_device.getImageMemoryRequirements2<vk::MemoryRequirements2, vk::MemoryDedicatedRequirements>(
          vk::ImageMemoryRequirementsInfo2(image));
      const auto& dedicated = requirements.get<vk::MemoryDedicatedRequirements>();
      const Kind kind = imageCreateInfo.tiling == vk::ImageTiling::eLinear ? Kind::Linear : Kind::Optimal;
      memory = allocate(requirements.get<vk::MemoryRequirements2>().memoryRequirements, allocCreateInfo, kind,
                        dedicated.prefersDedicatedAllocation || dedicated.requiresDedicatedAllocation, {{}, image});
      std::lock_guard<std::mutex> lock(m_mutex);
      m_device.bindImageMemory(image, memory->memory, memory->offset);
    }
    catch (...)
    {
      free(memory);
      m_device.destroyImage(image);
      throw;
    }
    allocation.assign(1, memory);
    return image;
  }

  // Larger than one allocation: sparse pages, where the device can bind them.
  if (!m_sparseBinding)
  {
    Logger::error("Failed to create sparse image: {}", "the device has no sparse binding");
    return nullptr;
  }
  vk::ImageCreateInfo sparseImageCreateInfo = imageCreateInfo;
  sparseImageCreateInfo.flags |= vk::ImageCreateFlagBits::eSparseBinding;
  vk::Image image;
  try
  {
    image = m_device.createImage(sparseImageCreateInfo);
  }
  catch (const std::exception& e)
  {
    Logger::error("Failed to create sparse image: {}", e.what());
    return nullptr;
  }
  const vk::MemoryRequirements memoryRequirements = m_device.getImageMemoryRequirements(image);
  const uint64_t totalSizeBytes = memoryRequirements.size;
  const uint64_t numMaxSizeMemoryAllocationBlocks = totalSizeBytes / m_maxMemoryAllocationSize;
  const uint64_t remainingBytes = totalSizeBytes % m_maxMemoryAllocationSize;
  AllocationCreateInfo allocCreateInfoCopy = allocCreateInfo;
  if (allocCreateInfoCopy.usage == MemoryUsage::eAuto)
    allocCreateInfoCopy.usage = MemoryUsage::eGpuOnly;
  try
  {
    allocation = allocateMemoryPages(memoryRequirements, allocCreateInfoCopy, numMaxSizeMemoryAllocationBlocks,
                                     m_maxMemoryAllocationSize, remainingBytes);
  }
  catch (const std::exception& e)
  {
    // No image with holes: the pages taken are freed and the image goes.
    Logger::error("Failed to allocate max size memory pages: {}", e.what());
    m_device.destroyImage(image);
    return nullptr;
  }
  return image;
}

vk::Image MemoryAllocator::createSpecificMemImage(const vk::ImageCreateInfo& imageCreateInfo,
                                                  vk::DeviceMemory& memory) const
{
  if (!m_exportableMemory)
  {
    Logger::error("Failed to create image: {}", "the device cannot export memory as file descriptors");
    return nullptr;
  }
  const vk::ExternalMemoryImageCreateInfo externalImageCreateInfo(vk::ExternalMemoryHandleTypeFlagBits::eOpaqueFd);
  vk::ImageCreateInfo imageInfo = imageCreateInfo;
  imageInfo.pNext = &externalImageCreateInfo;
  vk::Image image;
  try
  {
    image = m_device.createImage(imageInfo);
  }
  catch (const std::exception& e)
  {
    Logger::error("Failed to create image: {}", e.what());
    return nullptr;
  }
  const vk::MemoryRequirements memoryRequirements = m_device.getImageMemoryRequirements(image);
  const std::optional<uint32_t> typeIndex = findMemoryType(
    memoryRequirements.memoryTypeBits, vk::MemoryPropertyFlagBits::eDeviceLocal, m_memoryProperties);
  if (!typeIndex)
  {
    Logger::error("Failed to allocate image memory: {}", "no device-local memory type fits the image");
    m_device.destroyImage(image);
    return nullptr;
  }
  const vk::ExportMemoryAllocateInfo exportMemoryAllocateInfo(vk::ExternalMemoryHandleTypeFlagBits::eOpaqueFd);
  vk::MemoryDedicatedAllocateInfo memoryDedicatedAllocateInfo(image, {});
  memoryDedicatedAllocateInfo.pNext = &exportMemoryAllocateInfo;
  vk::MemoryAllocateInfo memoryAllocateInfo(memoryRequirements.size, *typeIndex);
  memoryAllocateInfo.pNext = &memoryDedicatedAllocateInfo;
  vk::DeviceMemory allocated;
  try
  {
    allocated = m_device.allocateMemory(memoryAllocateInfo);
  }
  catch (const std::exception& e)
  {
    // No image without memory is handed out.
    Logger::error("Failed to allocate image memory: {}", e.what());
    m_device.destroyImage(image);
    return nullptr;
  }
  try
  {
    m_device.bindImageMemory(image, allocated, 0);
  }
  catch (...)
  {
    m_device.freeMemory(allocated);
    m_device.destroyImage(image);
    throw;
  }
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_heapUsage[heapOf(*typeIndex)] += memoryRequirements.size;
    m_exportable[allocated] = {*typeIndex, memoryRequirements.size};
    ++m_statistics.exportableCount;
  }
  memory = allocated;
  return image;
}

void MemoryAllocator::destroyImage(vk::Image image, const Allocation& allocation) const
{
  if (allocation.allocations.empty())
    destroyImage(image, allocation.memory);
  else
    destroyImage(image, allocation.allocations);
}

void MemoryAllocator::destroyImage(vk::Image image, const std::vector<AllocationHandle>& allocation) const
{
  for (AllocationHandle page : allocation)
    free(page);
  if (image)
    m_device.destroyImage(image);
}

void MemoryAllocator::destroyImage(vk::Image image, vk::DeviceMemory memory) const
{
  if (image)
    m_device.destroyImage(image);
  if (!memory)
    return;
  m_device.freeMemory(memory);
  std::lock_guard<std::mutex> lock(m_mutex);
  const auto found = m_exportable.find(memory);
  if (found == m_exportable.end())
    return;
  m_heapUsage[heapOf(found->second.first)] -= found->second.second;
  m_exportable.erase(found);
  --m_statistics.exportableCount;
}

bool MemoryAllocator::isUsingDedicatedMemory(const Allocation& allocation) const
{
  if (allocation.isSparse())
    return false;
  if (allocation.allocations.empty())
    return true;
  return allocation.allocations[0] && allocation.allocations[0]->block == nullptr;
}

void MemoryAllocator::getSparseMemoryBinds(const Allocation& allocation,
                                           std::vector<vk::SparseMemoryBind>& sparseMemoryBind) const
{
  sparseMemoryBind.resize(allocation.allocations.size());
  vk::DeviceSize resourceOffset = 0;
  for (size_t i = 0; i < allocation.allocations.size(); ++i)
  {
    const AllocationInfo info = getAllocationInfo(allocation.allocations[i]);
    sparseMemoryBind[i] = vk::SparseMemoryBind(resourceOffset, info.size, info.memory, info.offset, {});
    resourceOffset += info.size;
  }
}

MemoryHandle MemoryAllocator::getMemoryHandle(const Allocation& allocation, size_t /*allocationBlockIndex*/) const
{
  // Only memory allocated with export information can be exported: that of the exportable
  // route, which the record holds in 'memory'.
  if (!allocation.allocations.empty() || !allocation.memory)
    throw std::runtime_error("Only exportable image memory can be exported");
  const vk::MemoryGetFdInfoKHR info(allocation.memory, vk::ExternalMemoryHandleTypeFlagBits::eOpaqueFd);
  return MemoryHandle(m_device.getMemoryFdKHR(info));
}

} // namespace vulkan
} // namespace dazeridodeda
