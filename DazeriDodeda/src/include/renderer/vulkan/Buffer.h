#pragma once
// A Vulkan buffer with its memory. Host-visible buffers are written and mapped directly;
// device buffers are written through a host-visible staging buffer whose copy is recorded into
// the current frame's resources command buffer. Every Vulkan object the buffer lets go of is
// destroyed after the frame that may still use it has finished.
//
// Each staged update of a frame reads a staging buffer of its own: a second update in the same
// frame does not overwrite the data the first one's copy has yet to read.

#include "renderer/vulkan/MemoryAllocator.h"
#include "utils/Callback.h"

#include <DazeriDodeda/ResourceProperties.h>

#include <Quillon/SbEnums.h>

#include <vulkan/vulkan.hpp>

#include <cstdint>
#include <memory>

namespace dazeridodeda
{
namespace vulkan
{

class FrameManager;
class Texture;

class Buffer
{
public:
  Buffer() = default;
  // Releases the staging buffer object; the owner calls destroy() first.
  ~Buffer();

  Buffer(const Buffer&) = delete;
  Buffer& operator=(const Buffer&) = delete;

  void create(const MemoryAllocator& allocator, FrameManager& frameManager, const BufferProperties& properties)
  {
    update(allocator, frameManager, properties);
  }
  // Rebuilds the buffer when the size or usage changes, then uploads 'properties.data'.
  void update(const MemoryAllocator& allocator, FrameManager& frameManager, const BufferProperties& properties);
  void destroy(const MemoryAllocator& allocator, FrameManager& frameManager);
  void resize(const MemoryAllocator& allocator, FrameManager& frameManager, size_t size);

  void copyToBuffer(Buffer& buffer, intptr_t srcOffset, intptr_t destOffset, size_t size,
                    vk::CommandBuffer commandBuffer) const;
  void copyToBufferSync(Buffer& buffer, intptr_t srcOffset, intptr_t destOffset, size_t size,
                        FrameManager& frameManager) const;
  // One buffer-to-image copy into an image in the transfer-destination layout.
  void copyToImage(Texture* textureImage, size_t bufferOffset, const vk::Offset3D& imageOffset,
                   const vk::Extent3D& imageExtent, uint32_t baseLayer, uint32_t layerCount, uint32_t mipLevel,
                   vk::CommandBuffer commandBuffer) const;

  void* map(const MemoryAllocator& allocator, FrameManager& frameManager, intptr_t offset, size_t size,
            SbEnums::BufferAccess access);
  void unmap(const MemoryAllocator& allocator, FrameManager& frameManager);
  void* getMappedAddress() const { return m_mappedPtr; }

  const vk::Buffer& getVulkanBuffer() const { return m_buffer; }
  Buffer& getStagingBuffer();
  bool isGpuBuffer() const { return (m_usageFlag & HOST_VISIBLE) == 0; }
  static uint16_t getStagingBufferUsageFlags() { return HOST_VISIBLE | TRANSFER_SRC | TRANSFER_DST; }
  void destroyStagingBuffer(const MemoryAllocator& allocator, FrameManager& frameManager);
  void addDestroyStagingBufferCallback(const MemoryAllocator& allocator, FrameManager& frameManager);

  size_t getSize() const { return m_size; }
  uint16_t getUsageFlag() const { return m_usageFlag; }
  const vk::DescriptorBufferInfo& getDescriptorBufferInfo() const { return m_descriptorBufferInfo; }
  vk::DeviceAddress getDeviceAddress(vk::Device device) const;
  bool hasStagingBuffer() const { return static_cast<bool>(m_stagingBuffer); }

private:
  vk::Buffer m_buffer;
  MemoryAllocator::Allocation m_allocation;
  size_t m_size = 0;
  uint16_t m_usageFlag = 0;
  vk::DescriptorBufferInfo m_descriptorBufferInfo;
  std::unique_ptr<Buffer> m_stagingBuffer;
  void* m_mappedPtr = nullptr;
  intptr_t m_mappedOffset = 0;
  size_t m_mappedSize = 0;
  SbEnums::BufferAccess m_mappedAccess = SbEnums::READ;
  utils::Callback::Id m_destroyStagingBufCBId = 0;
  FrameManager* m_destroyStagingBufferFrameManager = nullptr;
};

} // namespace vulkan
} // namespace dazeridodeda
