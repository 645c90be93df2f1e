#include "renderer/vulkan/Buffer.h"

#include "renderer/vulkan/FrameManager.h"
#include "renderer/vulkan/Texture.h"
#include "renderer/vulkan/Translator.h"
#include "utils/Logger.h"

#include <algorithm>
#include <cstring>

namespace dazeridodeda
{
namespace vulkan
{

namespace
{

AllocationCreateInfo allocationFor(uint16_t usageFlags)
{
  AllocationCreateInfo info;
  info.usage = MemoryUsage::eAuto;
  info.flags = (usageFlags & HOST_VISIBLE) ? AllocationCreateFlags(eHostAccessSequentialWrite) : 0;
  return info;
}

BufferProperties stagingProperties(size_t size)
{
  BufferProperties properties;
  properties.usageFlag = Buffer::getStagingBufferUsageFlags();
  properties.size = static_cast<intptr_t>(size);
  return properties;
}

} // namespace

Buffer::~Buffer() = default;

void Buffer::update(const MemoryAllocator& allocator, FrameManager& frameManager, const BufferProperties& properties)
{
  const uint16_t transferDst = properties.data ? uint16_t(TRANSFER_DST) : uint16_t(0);
  const uint16_t usage = static_cast<uint16_t>(properties.usageFlag | transferDst);
  if (static_cast<uint64_t>(m_size) != static_cast<uint64_t>(properties.size) || usage != m_usageFlag)
  {
    destroy(allocator, frameManager);
    const size_t size = static_cast<size_t>(std::max<uint64_t>(1, static_cast<uint64_t>(properties.size)));
    const vk::BufferCreateInfo createInfo({}, size, Translator::translateBufferUsageFlags(usage),
                                          vk::SharingMode::eExclusive);
    try
    {
      m_buffer = allocator.createBuffer(createInfo, allocationFor(usage), m_allocation);
    }
    catch (const std::exception& e)
    {
      Logger::error("[Buffer] Failed to create vk::buffer: {}", e.what());
      m_buffer = nullptr;
    }
    m_size = size;
    m_usageFlag = usage;
    m_descriptorBufferInfo = vk::DescriptorBufferInfo(m_buffer, 0, m_size);
  }
  if (!properties.data || !m_buffer)
    return;

  if (!isGpuBuffer())
  {
    void* mapped = map(allocator, frameManager, 0, m_size, SbEnums::READ_WRITE);
    if (mapped)
    {
      std::memcpy(mapped, properties.data, m_size);
      unmap(allocator, frameManager);
    }
    return;
  }

  // A staging buffer already read by a copy of this frame is released (after the frame) and a
  // new one takes the data.
  if (m_destroyStagingBufCBId != 0)
    destroyStagingBuffer(allocator, frameManager);
  Buffer& staging = getStagingBuffer();
  staging.update(allocator, frameManager, stagingProperties(m_size));
  void* mapped = staging.map(allocator, frameManager, 0, m_size, SbEnums::READ_WRITE);
  if (!mapped)
  {
    Logger::error("[Buffer] Failed to map buffer memory: {}", "the staging buffer has no host address");
    destroyStagingBuffer(allocator, frameManager);
    return;
  }
  std::memcpy(mapped, properties.data, m_size);
  staging.unmap(allocator, frameManager);
  staging.copyToBuffer(*this, 0, 0, m_size, frameManager.getResourcesCommandBuffer());
  addDestroyStagingBufferCallback(allocator, frameManager);
}

void Buffer::destroy(const MemoryAllocator& allocator, FrameManager& frameManager)
{
  if (m_destroyStagingBufCBId != 0)
  {
    // The pending release handler holds this object: drop it, release now (deferred).
    m_destroyStagingBufferFrameManager->onFrameFinishing().disconnect(m_destroyStagingBufCBId);
    m_destroyStagingBufCBId = 0;
    m_destroyStagingBufferFrameManager = nullptr;
  }
  destroyStagingBuffer(allocator, frameManager);
  if (m_buffer)
  {
    const vk::Buffer buffer = m_buffer;
    MemoryAllocator::Allocation allocation = std::move(m_allocation);
    const MemoryAllocator* owner = &allocator;
    frameManager.onFrameFinished().connect(
      [owner, buffer, allocation] { owner->destroyBuffer(buffer, allocation); });
    m_buffer = nullptr;
  }
  m_allocation = MemoryAllocator::Allocation();
  m_size = 0;
  m_usageFlag = 0;
  m_mappedOffset = 0;
  m_mappedSize = 0;
  m_mappedPtr = nullptr;
  m_descriptorBufferInfo = vk::DescriptorBufferInfo();
}

void Buffer::resize(const MemoryAllocator& allocator, FrameManager& frameManager, size_t size)
{
  if (size == m_size)
    return;
  BufferProperties properties;
  properties.size = static_cast<intptr_t>(size);
  properties.usageFlag = m_usageFlag;
  update(allocator, frameManager, properties);
}

void Buffer::copyToBuffer(Buffer& buffer, intptr_t srcOffset, intptr_t destOffset, size_t size,
                          vk::CommandBuffer commandBuffer) const
{
  commandBuffer.copyBuffer(m_buffer, buffer.m_buffer, vk::BufferCopy(static_cast<vk::DeviceSize>(srcOffset),
                                                                     static_cast<vk::DeviceSize>(destOffset), size));
}

void Buffer::copyToBufferSync(Buffer& buffer, intptr_t srcOffset, intptr_t destOffset, size_t size,
                              FrameManager& frameManager) const
{
  FrameManager::OneTimeCommandBufferExecutor executor(frameManager);
  copyToBuffer(buffer, srcOffset, destOffset, size, executor.getCommandBuffer());
}

void Buffer::copyToImage(Texture* textureImage, size_t bufferOffset, const vk::Offset3D& imageOffset,
                         const vk::Extent3D& imageExtent, uint32_t baseLayer, uint32_t layerCount, uint32_t mipLevel,
                         vk::CommandBuffer commandBuffer) const
{
  const vk::ImageSubresourceLayers subresource(textureImage->getImageViewCreateInfo().subresourceRange.aspectMask,
                                               mipLevel, baseLayer, layerCount);
  commandBuffer.copyBufferToImage(m_buffer, textureImage->getImage(), vk::ImageLayout::eTransferDstOptimal,
                                  vk::BufferImageCopy(bufferOffset, 0, 0, subresource, imageOffset, imageExtent));
}

void* Buffer::map(const MemoryAllocator& allocator, FrameManager& frameManager, intptr_t offset, size_t size,
                  SbEnums::BufferAccess access)
{
  if (isGpuBuffer())
  {
    Buffer& staging = getStagingBuffer();
    const bool fresh = staging.getSize() != m_size;
    staging.update(allocator, frameManager, stagingProperties(m_size));
    if ((access == SbEnums::READ || access == SbEnums::READ_WRITE) && fresh)
      copyToBufferSync(staging, offset, offset, size, frameManager);
    m_mappedPtr = staging.map(allocator, frameManager, offset, size, SbEnums::READ_WRITE);
  }
  else
  {
    try
    {
      m_mappedPtr = static_cast<char*>(allocator.mapMemory(m_allocation, 0)) + offset;
    }
    catch (const std::exception& e)
    {
      Logger::error("[Buffer] Failed to map buffer memory: {}", e.what());
    }
  }
  m_mappedOffset = offset;
  m_mappedSize = size;
  m_mappedAccess = access;
  return m_mappedPtr;
}

void Buffer::unmap(const MemoryAllocator& allocator, FrameManager& frameManager)
{
  if (!m_mappedPtr)
  {
    Logger::warn("[Buffer] Attempt to unmap a buffer that is not mapped.");
    return;
  }
  if (isGpuBuffer())
  {
    const bool writes = m_mappedAccess == SbEnums::WRITE || m_mappedAccess == SbEnums::READ_WRITE;
    if (writes)
      m_stagingBuffer->copyToBuffer(*this, m_mappedOffset, m_mappedOffset, m_mappedSize,
                                    frameManager.getResourcesCommandBuffer());
    m_stagingBuffer->unmap(allocator, frameManager);
    if (writes)
      addDestroyStagingBufferCallback(allocator, frameManager);
    else if (m_destroyStagingBufCBId == 0)
      destroyStagingBuffer(allocator, frameManager);
  }
  else
  {
    allocator.unmapMemory(m_allocation, 0);
  }
  m_mappedPtr = nullptr;
  m_mappedOffset = 0;
  m_mappedSize = 0;
  m_mappedAccess = SbEnums::READ;
}

Buffer& Buffer::getStagingBuffer()
{
  if (!m_stagingBuffer)
    m_stagingBuffer = std::make_unique<Buffer>();
  return *m_stagingBuffer;
}

void Buffer::destroyStagingBuffer(const MemoryAllocator& allocator, FrameManager& frameManager)
{
  if (!m_stagingBuffer)
    return;
  m_stagingBuffer->destroy(allocator, frameManager);
  m_stagingBuffer.reset();
}

void Buffer::addDestroyStagingBufferCallback(const MemoryAllocator& allocator, FrameManager& frameManager)
{
  if (m_destroyStagingBufCBId != 0)
    return;
  const MemoryAllocator* owner = &allocator;
  FrameManager* frames = &frameManager;
  m_destroyStagingBufCBId = frameManager.onFrameFinishing().connect([this, owner, frames] {
    m_destroyStagingBufCBId = 0;
    m_destroyStagingBufferFrameManager = nullptr;
    destroyStagingBuffer(*owner, *frames);
  });
  m_destroyStagingBufferFrameManager = &frameManager;
}

vk::DeviceAddress Buffer::getDeviceAddress(vk::Device device) const
{
  return device.getBufferAddress(vk::BufferDeviceAddressInfo(m_buffer));
}

} // namespace vulkan
} // namespace dazeridodeda
