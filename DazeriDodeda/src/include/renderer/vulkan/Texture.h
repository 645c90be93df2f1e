#pragma once
// The Vulkan form of a render-engine texture: one image with its memory and one view over it,
// described by a TextureProperties record. create and update keep the image and view while
// their Vulkan description is unchanged and rebuild them otherwise; pixel data reaches the
// image through staging buffers recorded into the current frame; released Vulkan objects are
// destroyed after the frame that may still use them.
//
// The layout of every mip level and array layer is tracked on its own, so a transition of a
// part of the image (an upload into one level) never discards the contents of the others.

#include "renderer/vulkan/Buffer.h"
#include "renderer/vulkan/MemoryAllocator.h"
#include "utils/Callback.h"

#include <DazeriDodeda/MemoryHandle.h>
#include <DazeriDodeda/ResourceProperties.h>

#include <vulkan/vulkan.hpp>

#include <functional>
#include <memory>
#include <vector>

namespace dazeridodeda
{
namespace vulkan
{

class FrameManager;

class Texture
{
public:
  Texture() = default;
  // Disconnects the view listeners, then triggers onDelete; releases no Vulkan object.
  ~Texture();

  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  utils::Callback onImageUpdated;
  utils::Callback onImageViewUpdated;
  utils::Callback onImageDataUpdated;
  utils::Callback onDelete;

  void create(vk::Device device, const MemoryAllocator& allocator, FrameManager& frameManager,
              const TextureProperties& properties, bool shouldGenMipmaps = false)
  {
    update(device, allocator, frameManager, properties, shouldGenMipmaps);
  }
  void update(vk::Device device, const MemoryAllocator& allocator, FrameManager& frameManager,
              const TextureProperties& properties, bool shouldGenMipmaps = false);
  void destroy(vk::Device device, const MemoryAllocator& allocator, FrameManager& frameManager);
  void destroyImage(const MemoryAllocator& allocator, FrameManager& frameManager);
  void destroyImageView(vk::Device device, FrameManager& frameManager);
  void destroyReadbackBuffer(const MemoryAllocator& allocator, FrameManager& frameManager);
  // A Vulkan texture changes size only through update.
  void resize(uint32_t, uint32_t, uint32_t) {}

  // Uploads (the upload needs the current frame's command buffer in recording state).
  void updateBatchData(vk::Device device, const MemoryAllocator& allocator, FrameManager& frameManager,
                       const TextureUpdateBatchDataProperties& batch);
  void updateData(vk::Device device, const MemoryAllocator& allocator, FrameManager& frameManager,
                  const TextureDataProperties& data);

  // Barriers over the view's range (from each subresource's own layout, or from undefined for
  // the fast form, which discards the contents), or over a given range.
  void transitionImageLayout(vk::CommandBuffer commandBuffer, vk::PipelineStageFlags2 srcStage,
                             vk::PipelineStageFlags2 dstStage, vk::AccessFlags2 srcAccess, vk::AccessFlags2 dstAccess,
                             vk::ImageLayout newLayout);
  void fastTransitionImageLayout(vk::CommandBuffer commandBuffer, vk::PipelineStageFlags2 srcStage,
                                 vk::PipelineStageFlags2 dstStage, vk::AccessFlags2 srcAccess,
                                 vk::AccessFlags2 dstAccess, vk::ImageLayout newLayout);
  void transitionImageLayout(vk::CommandBuffer commandBuffer, vk::PipelineStageFlags2 srcStage,
                             vk::PipelineStageFlags2 dstStage, vk::AccessFlags2 srcAccess, vk::AccessFlags2 dstAccess,
                             vk::ImageLayout oldLayout, vk::ImageLayout newLayout);
  void transitionImageLayout(vk::CommandBuffer commandBuffer, vk::PipelineStageFlags2 srcStage,
                             vk::PipelineStageFlags2 dstStage, vk::AccessFlags2 srcAccess, vk::AccessFlags2 dstAccess,
                             vk::ImageLayout oldLayout, vk::ImageLayout newLayout,
                             const vk::ImageSubresourceRange& range);
  // Takes the subresources of 'range' from their tracked layouts to 'newLayout', waiting for
  // what their layouts say last wrote them.
  void transitionRange(vk::CommandBuffer commandBuffer, const vk::ImageSubresourceRange& range,
                       vk::ImageLayout newLayout, vk::PipelineStageFlags2 dstStage, vk::AccessFlags2 dstAccess);

  // Readback of level 0 (every layer) into the texture's host-visible readback buffer.
  void readbackData(const MemoryAllocator& allocator, FrameManager& frameManager, vk::CommandBuffer commandBuffer);
  void readbackData(const MemoryAllocator& allocator, FrameManager& frameManager);
  void readbackDataSync(const MemoryAllocator& allocator, FrameManager& frameManager);
  // Copies at most what the last readback holds.
  void getData(const MemoryAllocator& allocator, FrameManager& frameManager, void* userBuffer,
               size_t textureSize) const;
  void getDataSync(const MemoryAllocator& allocator, FrameManager& frameManager, void* userBuffer,
                   size_t textureSize);

  void copyToImage(Texture& destination, std::vector<vk::ImageCopy> regions, vk::CommandBuffer commandBuffer) const;
  void copyToBuffer(const Buffer& buffer, vk::CommandBuffer commandBuffer) const;
  void blitToImage(vk::CommandBuffer commandBuffer, Texture& destination, const vk::ImageBlit& region,
                   vk::Filter filter);
  void generateMipmaps(vk::Device device, const MemoryAllocator& allocator, FrameManager& frameManager);

  vk::Image getImage() const { return m_image; }
  vk::ImageView getImageView() const { return m_imageView; }
  const vk::ImageCreateInfo& getImageCreateInfo() const { return m_imageCreateInfo; }
  const vk::ImageViewCreateInfo& getImageViewCreateInfo() const { return m_imageViewCreateInfo; }
  vk::DescriptorImageInfo getDescriptorImageInfo(vk::ImageView view) const
  {
    return vk::DescriptorImageInfo(nullptr, view, m_currentImageLayout);
  }
  vk::DescriptorImageInfo getDescriptorImageInfo() const { return getDescriptorImageInfo(m_imageView); }
  bool isUsingMipmaps() const { return m_imageCreateInfo.mipLevels > 1; }
  const TextureProperties& getProperties() const { return m_properties; }
  MemoryHandle getMemoryHandle(const MemoryAllocator& allocator) const
  {
    return allocator.getMemoryHandle(m_allocation, 0);
  }
  bool isMemoryUsingDedicatedAlloc() const { return m_memoryUsesDedicatedAlloc; }
  void setMipmapDirty() { m_mipmapIsDirty = true; }
  bool isMipmapDirty() const { return m_mipmapIsDirty; }
  // Layout of the last transition; layout of one subresource.
  vk::ImageLayout getCurrentImageLayout() const { return m_currentImageLayout; }
  vk::ImageLayout getLayout(uint32_t level, uint32_t layer) const;
  size_t getReadbackSize() const { return m_readbackSize; }

private:
  void setLayouts(const vk::ImageSubresourceRange& range, vk::ImageLayout layout);
  void forEachLayoutRun(const vk::ImageSubresourceRange& range,
                        const std::function<void(vk::ImageLayout, const vk::ImageSubresourceRange&)>& apply);
  void takeOver(Texture& other);

  vk::Image m_image;
  vk::ImageLayout m_currentImageLayout = vk::ImageLayout::eUndefined;
  std::vector<vk::ImageLayout> m_layouts; // level-major: level * arrayLayers + layer
  MemoryAllocator::Allocation m_allocation;
  vk::SparseImageOpaqueMemoryBindInfo m_sparseImageOpaqueMemoryBindInfo;
  std::vector<vk::SparseMemoryBind> m_sparseMemoryBinds;
  vk::ImageView m_imageView;
  bool m_mipmapIsDirty = false;
  std::unique_ptr<Buffer> m_readbackBuffer;
  size_t m_readbackSize = 0;
  TextureProperties m_properties;
  vk::ImageCreateInfo m_imageCreateInfo;
  AllocationCreateInfo m_allocationCreateInfo;
  vk::ImageViewCreateInfo m_imageViewCreateInfo;
  bool m_memoryUsesDedicatedAlloc = false;
};

} // namespace vulkan
} // namespace dazeridodeda
