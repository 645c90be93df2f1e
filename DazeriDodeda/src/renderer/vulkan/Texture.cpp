#include "renderer/vulkan/Texture.h"

#include "renderer/vulkan/FrameManager.h"
#include "renderer/vulkan/Translator.h"
#include "utils/Logger.h"

#include <vulkan/vulkan_format_traits.hpp>

#include <cstring>

#include <algorithm>

namespace dazeridodeda
{
namespace vulkan
{

namespace
{

using Stage = vk::PipelineStageFlagBits2;
using Access = vk::AccessFlagBits2;

bool sameRequest(const AllocationCreateInfo& a, const AllocationCreateInfo& b)
{
  return a.flags == b.flags && a.usage == b.usage && a.requiredFlags == b.requiredFlags &&
         a.preferredFlags == b.preferredFlags && a.memoryTypeBits == b.memoryTypeBits && a.priority == b.priority;
}

// What last wrote (or read) a subresource that is in 'layout'.
std::pair<vk::PipelineStageFlags2, vk::AccessFlags2> producerOf(vk::ImageLayout layout)
{
  switch (layout)
  {
  case vk::ImageLayout::eUndefined:
    return {Stage::eTopOfPipe, {}};
  case vk::ImageLayout::eTransferDstOptimal:
    return {Stage::eAllTransfer, Access::eTransferWrite};
  case vk::ImageLayout::eTransferSrcOptimal:
    return {Stage::eAllTransfer, {}};
  case vk::ImageLayout::eColorAttachmentOptimal:
    return {Stage::eColorAttachmentOutput, Access::eColorAttachmentWrite};
  case vk::ImageLayout::eDepthStencilAttachmentOptimal:
  case vk::ImageLayout::eDepthAttachmentOptimal:
  case vk::ImageLayout::eStencilAttachmentOptimal:
    return {Stage::eEarlyFragmentTests | Stage::eLateFragmentTests, Access::eDepthStencilAttachmentWrite};
  case vk::ImageLayout::eShaderReadOnlyOptimal:
  case vk::ImageLayout::eDepthStencilReadOnlyOptimal:
    return {Stage::eAllCommands, {}};
  default:
    return {Stage::eAllCommands, Access::eMemoryWrite};
  }
}

void recordBarrier(vk::CommandBuffer commandBuffer, vk::Image image, vk::PipelineStageFlags2 srcStage,
                   vk::PipelineStageFlags2 dstStage, vk::AccessFlags2 srcAccess, vk::AccessFlags2 dstAccess,
                   vk::ImageLayout oldLayout, vk::ImageLayout newLayout, const vk::ImageSubresourceRange& range)
{
  const vk::ImageMemoryBarrier2 barrier(srcStage, srcAccess, dstStage, dstAccess, oldLayout, newLayout,
                                        VK_QUEUE_FAMILY_IGNORED, VK_QUEUE_FAMILY_IGNORED, image, range);
  commandBuffer.pipelineBarrier2(vk::DependencyInfo({}, {}, {}, barrier));
}

bool hasStencil(vk::Format format)
{
  return format == vk::Format::eD16UnormS8Uint || format == vk::Format::eD24UnormS8Uint ||
         format == vk::Format::eD32SfloatS8Uint;
}

} // namespace

Texture::~Texture()
{
  onImageViewUpdated.disconnect_all();
  onDelete.trigger();
}

vk::ImageLayout Texture::getLayout(uint32_t level, uint32_t layer) const
{
  const size_t index = size_t(level) * m_imageCreateInfo.arrayLayers + layer;
  return index < m_layouts.size() ? m_layouts[index] : vk::ImageLayout::eUndefined;
}

void Texture::setLayouts(const vk::ImageSubresourceRange& range, vk::ImageLayout layout)
{
  const uint32_t layers = m_imageCreateInfo.arrayLayers;
  const uint32_t levelEnd = std::min(m_imageCreateInfo.mipLevels, range.baseMipLevel + range.levelCount);
  const uint32_t layerEnd = std::min(layers, range.baseArrayLayer + range.layerCount);
  for (uint32_t level = range.baseMipLevel; level < levelEnd; ++level)
  {
    for (uint32_t layer = range.baseArrayLayer; layer < layerEnd; ++layer)
    {
      const size_t index = size_t(level) * layers + layer;
      if (index < m_layouts.size())
        m_layouts[index] = layout;
    }
  }
  m_currentImageLayout = layout;
}

void Texture::update(vk::Device device, const MemoryAllocator& allocator, FrameManager& frameManager,
                     const TextureProperties& properties, bool shouldGenMipmaps)
{
  TextureProperties copy = properties;
  copy.maxLevel = static_cast<uint16_t>((shouldGenMipmaps || isUsingMipmaps())
                                          ? getNumMipmapLevel(copy.texType, copy.width, copy.height, copy.depth)
                                          : 1);
  copy.imageUsage |= m_properties.imageUsage;
  copy.memoryType |= m_properties.memoryType;
  const vk::ImageCreateInfo imageCreateInfo = translate(copy);
  AllocationCreateInfo allocCreateInfo;
  allocCreateInfo.usage = translateMemoryUsage(copy.imageUsage);
  allocCreateInfo.flags = translateAllocationFlags(copy.memoryType);

  if (imageCreateInfo != m_imageCreateInfo || !sameRequest(allocCreateInfo, m_allocationCreateInfo))
  {
    destroyReadbackBuffer(allocator, frameManager);
    destroyImage(allocator, frameManager);
    try
    {
      m_image = allocator.createImage(imageCreateInfo, allocCreateInfo, m_allocation);
    }
    catch (const std::exception& e)
    {
      Logger::error("Failed to create image: {}", e.what());
      m_image = nullptr;
    }
    m_properties = copy;
    m_properties.imgData.clear();
    m_properties.compressedImgSize.clear();
    m_imageCreateInfo = imageCreateInfo;
    m_allocationCreateInfo = allocCreateInfo;
    m_memoryUsesDedicatedAlloc = m_image && allocator.isUsingDedicatedMemory(m_allocation);
    m_mipmapIsDirty = true;
    m_currentImageLayout = vk::ImageLayout::eUndefined;
    m_layouts.assign(size_t(imageCreateInfo.mipLevels) * imageCreateInfo.arrayLayers, vk::ImageLayout::eUndefined);
    if (m_image && m_allocation.isSparse())
    {
      allocator.getSparseMemoryBinds(m_allocation, m_sparseMemoryBinds);
      m_sparseImageOpaqueMemoryBindInfo = vk::SparseImageOpaqueMemoryBindInfo(m_image, m_sparseMemoryBinds);
      vk::BindSparseInfo bind;
      bind.setImageOpaqueBinds(m_sparseImageOpaqueMemoryBindInfo);
      frameManager.bindSparse(device, bind);
    }
    onImageUpdated.trigger();
  }

  if (!m_image)
  {
    // Nothing is made or recorded against a missing image.
    if (m_imageView)
    {
      destroyImageView(device, frameManager);
      m_imageViewCreateInfo = vk::ImageViewCreateInfo();
      onImageViewUpdated.trigger();
    }
    return;
  }

  const vk::ImageViewCreateInfo imageViewCreateInfo(
    {}, m_image, translate(copy.texType), imageCreateInfo.format,
    vk::ComponentMapping(translate(copy.swizzleMask[0]), translate(copy.swizzleMask[1]),
                         translate(copy.swizzleMask[2]), translate(copy.swizzleMask[3])),
    vk::ImageSubresourceRange(Translator::translateTextureFormatToImageAspect(copy.texFormat), copy.baseLevel,
                              m_imageCreateInfo.mipLevels - std::min<uint32_t>(copy.baseLevel,
                                                                               m_imageCreateInfo.mipLevels - 1),
                              0, translateNumLayers(copy.texType, copy.height, copy.depth)));
  if (imageViewCreateInfo != m_imageViewCreateInfo)
  {
    m_imageViewCreateInfo = imageViewCreateInfo;
    destroyImageView(device, frameManager);
    try
    {
      m_imageView = device.createImageView(m_imageViewCreateInfo);
    }
    catch (const std::exception& e)
    {
      Logger::error("Failed to create image view: {}", e.what());
      m_imageView = nullptr;
    }
    onImageViewUpdated.trigger();
  }

  if (copy.imgData.empty())
  {
    fastTransitionImageLayout(frameManager.getCommandBuffer(), Stage::eTopOfPipe, Stage::eAllTransfer, {},
                              Access::eTransferWrite, vk::ImageLayout::eGeneral);
    return;
  }
  TextureUpdateBatchDataProperties batch;
  for (size_t i = 0; i < copy.imgData.size(); ++i)
  {
    TextureDataProperties region;
    const bool cube = copy.texType == TEXTURE_CUBE_MAP;
    region.face = static_cast<uint8_t>(cube ? i % 6 : 0);
    region.mipLevel = static_cast<int>(cube ? i / 6 : i);
    region.width = std::max(1u, copy.width >> region.mipLevel);
    region.height = copy.texType == TEXTURE_1D_ARRAY ? copy.height : std::max(1u, copy.height >> region.mipLevel);
    region.depth = copy.texType == TEXTURE_3D ? std::max(1u, copy.depth >> region.mipLevel) : copy.depth;
    region.imgData = copy.imgData[i];
    region.imgFormat = copy.imgFormat;
    region.imgDataType = copy.imgDataType;
    region.compressedSize = copy.compressedImage && i < copy.compressedImgSize.size() ? copy.compressedImgSize[i] : 0;
    region.copyData = false;
    region.deleteData = false;
    batch.subImages.push_back(region);
  }
  updateBatchData(device, allocator, frameManager, batch);
}

void Texture::destroy(vk::Device device, const MemoryAllocator& allocator, FrameManager& frameManager)
{
  destroyReadbackBuffer(allocator, frameManager);
  destroyImageView(device, frameManager);
  destroyImage(allocator, frameManager);
}

void Texture::destroyImage(const MemoryAllocator& allocator, FrameManager& frameManager)
{
  if (!m_image)
    return;
  const vk::Image image = m_image;
  MemoryAllocator::Allocation allocation = std::move(m_allocation);
  const MemoryAllocator* owner = &allocator;
  frameManager.onFrameFinished().connect([owner, image, allocation] { owner->destroyImage(image, allocation); });
  m_image = nullptr;
  m_allocation = MemoryAllocator::Allocation();
  m_layouts.clear();
}

void Texture::destroyImageView(vk::Device device, FrameManager& frameManager)
{
  if (!m_imageView)
    return;
  const vk::ImageView view = m_imageView;
  frameManager.onFrameFinished().connect([device, view] { device.destroyImageView(view); });
  m_imageView = nullptr;
}

void Texture::destroyReadbackBuffer(const MemoryAllocator& allocator, FrameManager& frameManager)
{
  if (!m_readbackBuffer)
    return;
  m_readbackBuffer->destroy(allocator, frameManager);
  m_readbackBuffer.reset();
  m_readbackSize = 0;
}

// Layout transitions.

void Texture::transitionImageLayout(vk::CommandBuffer commandBuffer, vk::PipelineStageFlags2 srcStage,
                                    vk::PipelineStageFlags2 dstStage, vk::AccessFlags2 srcAccess,
                                    vk::AccessFlags2 dstAccess, vk::ImageLayout oldLayout, vk::ImageLayout newLayout,
                                    const vk::ImageSubresourceRange& range)
{
  // The two aspects of a combined depth-stencil image change layout together (the view and the
  // copies name the depth aspect alone).
  vk::ImageSubresourceRange barrierRange = range;
  if (hasStencil(m_imageCreateInfo.format) && (range.aspectMask & vk::ImageAspectFlagBits::eDepth))
    barrierRange.aspectMask |= vk::ImageAspectFlagBits::eStencil;
  recordBarrier(commandBuffer, m_image, srcStage, dstStage, srcAccess, dstAccess, oldLayout, newLayout, barrierRange);
  setLayouts(range, newLayout);
}

void Texture::transitionImageLayout(vk::CommandBuffer commandBuffer, vk::PipelineStageFlags2 srcStage,
                                    vk::PipelineStageFlags2 dstStage, vk::AccessFlags2 srcAccess,
                                    vk::AccessFlags2 dstAccess, vk::ImageLayout oldLayout, vk::ImageLayout newLayout)
{
  transitionImageLayout(commandBuffer, srcStage, dstStage, srcAccess, dstAccess, oldLayout, newLayout,
                        m_imageViewCreateInfo.subresourceRange);
}

void Texture::fastTransitionImageLayout(vk::CommandBuffer commandBuffer, vk::PipelineStageFlags2 srcStage,
                                        vk::PipelineStageFlags2 dstStage, vk::AccessFlags2 srcAccess,
                                        vk::AccessFlags2 dstAccess, vk::ImageLayout newLayout)
{
  transitionImageLayout(commandBuffer, srcStage, dstStage, srcAccess, dstAccess, vk::ImageLayout::eUndefined,
                        newLayout);
}

void Texture::transitionImageLayout(vk::CommandBuffer commandBuffer, vk::PipelineStageFlags2 srcStage,
                                    vk::PipelineStageFlags2 dstStage, vk::AccessFlags2 srcAccess,
                                    vk::AccessFlags2 dstAccess, vk::ImageLayout newLayout)
{
  // From each subresource's own layout.
  forEachLayoutRun(m_imageViewCreateInfo.subresourceRange,
                   [&](vk::ImageLayout oldLayout, const vk::ImageSubresourceRange& run) {
                     transitionImageLayout(commandBuffer, srcStage, dstStage, srcAccess, dstAccess, oldLayout,
                                           newLayout, run);
                   });
  m_currentImageLayout = newLayout;
}

void Texture::forEachLayoutRun(const vk::ImageSubresourceRange& range,
                               const std::function<void(vk::ImageLayout, const vk::ImageSubresourceRange&)>& apply)
{
  // One call per level and run of neighbouring layers that share a layout.
  for (uint32_t level = range.baseMipLevel; level < range.baseMipLevel + range.levelCount; ++level)
  {
    uint32_t first = range.baseArrayLayer;
    const uint32_t end = range.baseArrayLayer + range.layerCount;
    while (first < end)
    {
      const vk::ImageLayout layout = getLayout(level, first);
      uint32_t last = first + 1;
      while (last < end && getLayout(level, last) == layout)
        ++last;
      apply(layout, vk::ImageSubresourceRange(range.aspectMask, level, 1, first, last - first));
      first = last;
    }
  }
}

void Texture::transitionRange(vk::CommandBuffer commandBuffer, const vk::ImageSubresourceRange& range,
                              vk::ImageLayout newLayout, vk::PipelineStageFlags2 dstStage, vk::AccessFlags2 dstAccess)
{
  forEachLayoutRun(range, [&](vk::ImageLayout oldLayout, const vk::ImageSubresourceRange& run) {
    const auto [srcStage, srcAccess] = producerOf(oldLayout);
    transitionImageLayout(commandBuffer, srcStage, dstStage, srcAccess, dstAccess, oldLayout, newLayout, run);
  });
}

// Copies and blits.

void Texture::copyToImage(Texture& destination, std::vector<vk::ImageCopy> regions,
                          vk::CommandBuffer commandBuffer) const
{
  commandBuffer.copyImage(m_image, m_currentImageLayout, destination.m_image, destination.m_currentImageLayout,
                          regions);
}

void Texture::copyToBuffer(const Buffer& buffer, vk::CommandBuffer commandBuffer) const
{
  const vk::ImageSubresourceLayers subresource(m_imageViewCreateInfo.subresourceRange.aspectMask, 0, 0,
                                               m_imageCreateInfo.arrayLayers);
  commandBuffer.copyImageToBuffer(m_image, m_currentImageLayout, buffer.getVulkanBuffer(),
                                  vk::BufferImageCopy(0, 0, 0, subresource, vk::Offset3D(0, 0, 0),
                                                      m_imageCreateInfo.extent));
}

void Texture::blitToImage(vk::CommandBuffer commandBuffer, Texture& destination, const vk::ImageBlit& region,
                          vk::Filter filter)
{
  commandBuffer.blitImage(m_image, m_currentImageLayout, destination.m_image, destination.m_currentImageLayout,
                          region, filter);
}

// Readback.

void Texture::readbackData(const MemoryAllocator& allocator, FrameManager& frameManager,
                           vk::CommandBuffer commandBuffer)
{
  if (!m_image)
    return;
  const vk::Extent3D& extent = m_imageCreateInfo.extent;
  const uint64_t bufferSize = uint64_t(m_imageCreateInfo.arrayLayers) * extent.width * extent.height *
                              extent.depth * vk::blockSize(m_imageCreateInfo.format);
  if (!m_readbackBuffer)
    m_readbackBuffer = std::make_unique<Buffer>();
  BufferProperties properties;
  properties.size = static_cast<intptr_t>(bufferSize);
  properties.usageFlag = Buffer::getStagingBufferUsageFlags();
  m_readbackBuffer->update(allocator, frameManager, properties);
  if (!m_readbackBuffer->getVulkanBuffer())
    return;
  m_readbackSize = bufferSize;

  // Level 0 of every layer, each waited for as its own layout says it was last written.
  const uint32_t layers = m_imageCreateInfo.arrayLayers;
  std::vector<vk::ImageLayout> saved(layers);
  for (uint32_t layer = 0; layer < layers; ++layer)
    saved[layer] = getLayout(0, layer);
  const vk::ImageAspectFlags aspect = m_imageViewCreateInfo.subresourceRange.aspectMask;
  transitionRange(commandBuffer, vk::ImageSubresourceRange(aspect, 0, 1, 0, layers),
                  vk::ImageLayout::eTransferSrcOptimal, Stage::eAllTransfer, Access::eTransferRead);
  copyToBuffer(*m_readbackBuffer, commandBuffer);
  const vk::MemoryBarrier2 toHost(Stage::eAllTransfer, Access::eTransferWrite, Stage::eHost, Access::eHostRead);
  commandBuffer.pipelineBarrier2(vk::DependencyInfo({}, toHost, {}, {}));
  for (uint32_t layer = 0; layer < layers; ++layer)
  {
    // An image never written stays readable as a transfer source.
    if (saved[layer] == vk::ImageLayout::eUndefined || saved[layer] == vk::ImageLayout::eTransferSrcOptimal)
      continue;
    transitionImageLayout(commandBuffer, Stage::eAllTransfer, Stage::eAllCommands, {},
                          Access::eMemoryRead | Access::eMemoryWrite, vk::ImageLayout::eTransferSrcOptimal,
                          saved[layer], vk::ImageSubresourceRange(aspect, 0, 1, layer, 1));
  }
}

void Texture::readbackData(const MemoryAllocator& allocator, FrameManager& frameManager)
{
  readbackData(allocator, frameManager, frameManager.getCommandBuffer());
}

void Texture::readbackDataSync(const MemoryAllocator& allocator, FrameManager& frameManager)
{
  FrameManager::OneTimeCommandBufferExecutor executor(frameManager);
  readbackData(allocator, frameManager, executor.getCommandBuffer());
}

void Texture::getData(const MemoryAllocator& allocator, FrameManager& frameManager, void* userBuffer,
                      size_t textureSize) const
{
  if (!m_readbackBuffer || !m_readbackBuffer->getVulkanBuffer())
  {
    Logger::error("[Texture] No data was read back");
    return;
  }
  const size_t size = std::min(textureSize, m_readbackSize);
  void* mapped = m_readbackBuffer->map(allocator, frameManager, 0, size, SbEnums::READ);
  if (!mapped)
    return;
  std::memcpy(userBuffer, mapped, size);
  m_readbackBuffer->unmap(allocator, frameManager);
}

void Texture::getDataSync(const MemoryAllocator& allocator, FrameManager& frameManager, void* userBuffer,
                          size_t textureSize)
{
  readbackDataSync(allocator, frameManager);
  getData(allocator, frameManager, userBuffer, textureSize);
}

// Mipmaps.

void Texture::takeOver(Texture& other)
{
  m_image = other.m_image;
  m_allocation = std::move(other.m_allocation);
  m_properties = other.m_properties;
  m_allocationCreateInfo = other.m_allocationCreateInfo;
  m_imageCreateInfo = other.m_imageCreateInfo;
  m_memoryUsesDedicatedAlloc = other.m_memoryUsesDedicatedAlloc;
  m_currentImageLayout = other.m_currentImageLayout;
  m_layouts = other.m_layouts;
  onImageUpdated.trigger();
  m_imageView = other.m_imageView;
  m_imageViewCreateInfo = other.m_imageViewCreateInfo;
  onImageViewUpdated.trigger();
  onImageDataUpdated.trigger();
  other.m_image = nullptr;
  other.m_imageView = nullptr;
}

void Texture::generateMipmaps(vk::Device device, const MemoryAllocator& allocator, FrameManager& frameManager)
{
  if (!m_mipmapIsDirty || !m_image)
    return;
  const vk::CommandBuffer commandBuffer = frameManager.getCommandBuffer();
  const vk::ImageAspectFlags aspect = m_imageViewCreateInfo.subresourceRange.aspectMask;

  if (!isUsingMipmaps())
  {
    Texture chain;
    chain.create(device, allocator, frameManager, m_properties, true);
    if (!chain.m_image)
      return;
    const uint32_t layers = m_imageCreateInfo.arrayLayers;
    transitionRange(commandBuffer, vk::ImageSubresourceRange(aspect, 0, 1, 0, layers),
                    vk::ImageLayout::eTransferSrcOptimal, Stage::eCopy, Access::eTransferRead);
    m_currentImageLayout = vk::ImageLayout::eTransferSrcOptimal;
    std::vector<vk::ImageCopy> regions;
    for (uint32_t layer = 0; layer < layers; ++layer)
      regions.emplace_back(vk::ImageSubresourceLayers(aspect, 0, layer, 1), vk::Offset3D(),
                           vk::ImageSubresourceLayers(aspect, 0, layer, 1), vk::Offset3D(), m_imageCreateInfo.extent);
    // The new chain is in the general layout; make its level 0 wait for nothing but the copy.
    chain.transitionRange(commandBuffer, vk::ImageSubresourceRange(aspect, 0, 1, 0, layers),
                          vk::ImageLayout::eTransferDstOptimal, Stage::eCopy, Access::eTransferWrite);
    copyToImage(chain, regions, commandBuffer);
    destroy(device, allocator, frameManager);
    takeOver(chain);
  }

  const uint32_t layers = m_imageCreateInfo.arrayLayers;
  int32_t mipWidth = static_cast<int32_t>(m_imageCreateInfo.extent.width);
  int32_t mipHeight = static_cast<int32_t>(m_imageCreateInfo.extent.height);
  int32_t mipDepth = static_cast<int32_t>(m_imageCreateInfo.extent.depth);
  const vk::Filter filter = isDepthStencil(m_imageCreateInfo.format) ? vk::Filter::eNearest : vk::Filter::eLinear;
  for (uint32_t level = 1; level < m_imageCreateInfo.mipLevels; ++level)
  {
    transitionRange(commandBuffer, vk::ImageSubresourceRange(aspect, level - 1, 1, 0, layers),
                    vk::ImageLayout::eTransferSrcOptimal, Stage::eBlit, Access::eTransferRead);
    transitionRange(commandBuffer, vk::ImageSubresourceRange(aspect, level, 1, 0, layers),
                    vk::ImageLayout::eTransferDstOptimal, Stage::eBlit, Access::eTransferWrite);
    const vk::Offset3D next(mipWidth > 1 ? mipWidth / 2 : 1, mipHeight > 1 ? mipHeight / 2 : 1,
                            mipDepth > 1 ? mipDepth / 2 : 1);
    for (uint32_t layer = 0; layer < layers; ++layer)
    {
      const vk::ImageBlit blit(vk::ImageSubresourceLayers(aspect, level - 1, layer, 1),
                               {vk::Offset3D(0, 0, 0), vk::Offset3D(mipWidth, mipHeight, mipDepth)},
                               vk::ImageSubresourceLayers(aspect, level, layer, 1), {vk::Offset3D(0, 0, 0), next});
      commandBuffer.blitImage(m_image, vk::ImageLayout::eTransferSrcOptimal, m_image,
                              vk::ImageLayout::eTransferDstOptimal, blit, filter);
    }
    mipWidth = next.x;
    mipHeight = next.y;
    mipDepth = next.z;
  }
  transitionRange(commandBuffer, vk::ImageSubresourceRange(aspect, m_imageCreateInfo.mipLevels - 1, 1, 0, layers),
                  vk::ImageLayout::eTransferSrcOptimal, Stage::eBlit, Access::eTransferRead);
  m_currentImageLayout = vk::ImageLayout::eTransferSrcOptimal;
  m_mipmapIsDirty = false;
}

} // namespace vulkan
} // namespace dazeridodeda
