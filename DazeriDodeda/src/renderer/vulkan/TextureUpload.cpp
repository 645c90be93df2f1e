// Pixel data into a texture's image: through a staging buffer, converted on the host when the
// caller's layout or type differ from the storage format, or, for half-float formats, through
// a temporary 32-bit float texture and a blit.

#include "renderer/vulkan/FrameManager.h"
#include "renderer/vulkan/Texture.h"
#include "renderer/vulkan/Translator.h"
#include "utils/BufferConverter.h"
#include "utils/Logger.h"

#include <vulkan/vulkan_format_traits.hpp>

#include <algorithm>
#include <cstring>
#include <memory>

namespace dazeridodeda
{
namespace vulkan
{

namespace
{

using Stage = vk::PipelineStageFlagBits2;
using Access = vk::AccessFlagBits2;

std::string formatName(vk::Format format)
{
  return vk::to_string(format);
}

// The component type of the texels to upload; depth formats take their single component's type.
SbDataType::DataType uploadDataType(vk::Format format)
{
  const SbDataType::DataType type = getDataType(format);
  if (type != SbDataType::UNKNOWN)
    return type;
  if (format == vk::Format::eD16Unorm)
    return SbDataType::UNSIGNED_SHORT;
  if (format == vk::Format::eD32Sfloat)
    return SbDataType::FLOAT;
  return type;
}

} // namespace

void Texture::updateBatchData(vk::Device device, const MemoryAllocator& allocator, FrameManager& frameManager,
                              const TextureUpdateBatchDataProperties& batch)
{
  const uint64_t maxMemoryAllocationSize = allocator.getMaxMemoryAllocationSize();
  for (const TextureDataProperties& region : batch.subImages)
  {
    const uint64_t H = std::max(1u, region.height);
    const uint64_t D = std::max(1u, region.depth);
    const uint64_t rowSize = std::max<uint64_t>(1, uint64_t(vk::blockSize(m_imageCreateInfo.format)) * region.width);
    const uint64_t depthIncr = std::max<uint64_t>(1, std::min(D, maxMemoryAllocationSize / (H * rowSize)));
    const uint64_t heightIncr = std::max<uint64_t>(1, std::min(H, maxMemoryAllocationSize / (depthIncr * rowSize)));
    if (depthIncr >= D && heightIncr >= H)
    {
      updateData(device, allocator, frameManager, region);
      continue;
    }
    for (uint64_t z = 0; z < D; z += depthIncr)
    {
      for (uint64_t y = 0; y < H; y += heightIncr)
      {
        TextureDataProperties chunk = region;
        chunk.yOffset = region.yOffset + static_cast<uint32_t>(y);
        chunk.zOffset = region.zOffset + static_cast<uint32_t>(z);
        chunk.height = static_cast<uint32_t>(std::min(heightIncr, H - y));
        chunk.depth = static_cast<uint32_t>(std::min(depthIncr, D - z));
        chunk.imgData = static_cast<char*>(region.imgData) + (z * H + y) * region.width * region.texelSize();
        updateData(device, allocator, frameManager, chunk);
      }
    }
  }
  m_mipmapIsDirty = true;
  onImageDataUpdated.trigger();
}

void Texture::updateData(vk::Device device, const MemoryAllocator& allocator, FrameManager& frameManager,
                         const TextureDataProperties& d)
{
  if (!m_image)
  {
    Logger::error("Could not update texture data: {}", "the texture has no image");
    return;
  }
  const vk::Format f = m_imageCreateInfo.format;
  if (*vk::compressionScheme(f) != 0 && d.compressedSize == 0)
  {
    Logger::error("{} compressed format is required but non-compressed data is provided.\nOn-the-fly conversion of "
                  "non-compressed data into compressed data is not supported yet.",
                  formatName(f));
    return;
  }

  const bool float16Tex = isFloat16(f);
  const uint8_t numTexDataComponents = vk::componentCount(f);
  const int numImgDataComponents = TextureProperties::numComponents(d.imgFormat);
  const SbDataType texDataType(uploadDataType(f));
  const bool formatsCompatible = numTexDataComponents == numImgDataComponents &&
                                 texDataType.getType() == d.imgDataType.getType();
  const bool needConversion = !formatsCompatible && d.compressedSize == 0;
  const bool needStagingBuffer = !float16Tex;
  const uint64_t numElements = uint64_t(d.width) * std::max(1u, d.height) * std::max(1u, d.depth);
  const uint64_t dstBufSize =
    d.compressedSize != 0 ? d.compressedSize : uint64_t(texDataType.getSize()) * numElements * numTexDataComponents;
  if (dstBufSize == 0)
  {
    Logger::error("Unsupported texture image data conversion for {} texture format", formatName(f));
    return;
  }

  std::unique_ptr<Buffer> stagingBuffer;
  std::vector<char> converted;
  void* dstImgPtr = d.imgData;
  auto releaseStaging = [&] {
    if (stagingBuffer)
      stagingBuffer->destroy(allocator, frameManager);
  };
  if (needStagingBuffer)
  {
    stagingBuffer = std::make_unique<Buffer>();
    BufferProperties properties;
    properties.usageFlag = Buffer::getStagingBufferUsageFlags();
    properties.size = static_cast<intptr_t>(dstBufSize);
    stagingBuffer->create(allocator, frameManager, properties);
    dstImgPtr = stagingBuffer->getVulkanBuffer()
                  ? stagingBuffer->map(allocator, frameManager, 0, dstBufSize, SbEnums::READ_WRITE)
                  : nullptr;
    if (!dstImgPtr)
    {
      Logger::error("Could not update texture data: failed to map staging buffer");
      releaseStaging();
      return;
    }
  }
  else if (needConversion)
  {
    converted.resize(dstBufSize);
    dstImgPtr = converted.data();
  }

  TextureFormat bufTexFormat = m_properties.texFormat;
  SbEnums::ImageDataFormat bufImgFormat = m_properties.imgFormat;
  if (needConversion)
  {
    bufTexFormat = preTranslate(bufTexFormat);
    bufImgFormat = preTranslate(bufImgFormat);
    if (!BufferConverter::convert(d.imgData, numImgDataComponents, d.imgDataType, dstImgPtr, bufTexFormat,
                                  numElements, SbVec4d(0, 0, 0, 1)))
    {
      // Nothing is uploaded rather than uninitialised staging memory.
      Logger::error("Unsupported texture image data conversion for {} texture format", formatName(f));
      if (stagingBuffer)
        stagingBuffer->unmap(allocator, frameManager);
      releaseStaging();
      return;
    }
  }
  else if (needStagingBuffer)
  {
    std::memcpy(dstImgPtr, d.imgData, dstBufSize);
  }

  const vk::CommandBuffer commandBuffer = frameManager.getCommandBuffer();
  const vk::ImageViewType viewType = m_imageViewCreateInfo.viewType;
  const vk::Offset3D offset = translateOffset(viewType, d.xOffset, d.yOffset, d.zOffset);
  const vk::Extent3D extent = translateExtent(viewType, d.width, d.height, d.depth);
  const uint32_t baseLayer = translateBaseLayer(viewType, d);
  const uint32_t numLayers = isArray(viewType) ? translateNumLayers(viewType, d.height, d.depth) : 1;
  const vk::ImageAspectFlags aspect = m_imageViewCreateInfo.subresourceRange.aspectMask;
  // Only the written level and layers change layout; the rest of the image keeps its contents.
  const vk::ImageSubresourceRange target(aspect, static_cast<uint32_t>(d.mipLevel), 1, baseLayer, numLayers);

  if (needStagingBuffer)
  {
    stagingBuffer->unmap(allocator, frameManager);
    transitionRange(commandBuffer, target, vk::ImageLayout::eTransferDstOptimal, Stage::eCopy,
                    Access::eTransferWrite);
    stagingBuffer->copyToImage(this, 0, offset, extent, baseLayer, numLayers, static_cast<uint32_t>(d.mipLevel),
                               commandBuffer);
    releaseStaging();
    m_currentImageLayout = vk::ImageLayout::eTransferDstOptimal;
    return;
  }

  // Half floats: a temporary 32-bit float texture, blitted into place.
  TextureProperties copyTexProps = m_properties;
  copyTexProps.width = extent.width;
  copyTexProps.height = extent.height;
  copyTexProps.depth = extent.depth;
  copyTexProps.imageUsage = SbEnums::IMG_USAGE_TRANSFER_DST;
  copyTexProps.memoryType = SbEnums::MEM_TYPE_NONE;
  copyTexProps.texFormat = getCompatibleFormatForBlitting(bufTexFormat);
  copyTexProps.imgFormat = bufImgFormat;
  copyTexProps.maxLevel = 1;
  copyTexProps.imgDataType = SbDataType::FLOAT;
  copyTexProps.imgData = {dstImgPtr};
  copyTexProps.compressedImage = false;
  Texture staging;
  staging.create(device, allocator, frameManager, copyTexProps);
  if (!staging.m_image)
  {
    staging.destroy(device, allocator, frameManager);
    return;
  }
  const vk::ImageAspectFlags stagingAspect = staging.m_imageViewCreateInfo.subresourceRange.aspectMask;
  staging.transitionRange(commandBuffer, vk::ImageSubresourceRange(stagingAspect, 0, 1, 0, numLayers),
                          vk::ImageLayout::eTransferSrcOptimal, Stage::eBlit, Access::eTransferRead);
  transitionRange(commandBuffer, target, vk::ImageLayout::eTransferDstOptimal, Stage::eBlit, Access::eTransferWrite);
  const vk::Offset3D end(offset.x + static_cast<int32_t>(extent.width), offset.y + static_cast<int32_t>(extent.height),
                         offset.z + static_cast<int32_t>(extent.depth));
  const vk::ImageBlit blit(
    vk::ImageSubresourceLayers(aspect, 0, 0, numLayers),
    {vk::Offset3D(0, 0, 0), vk::Offset3D(static_cast<int32_t>(extent.width), static_cast<int32_t>(extent.height),
                                         static_cast<int32_t>(extent.depth))},
    vk::ImageSubresourceLayers(aspect, static_cast<uint32_t>(d.mipLevel), baseLayer, numLayers), {offset, end});
  staging.blitToImage(commandBuffer, *this, blit, vk::Filter::eNearest);
  staging.destroy(device, allocator, frameManager);
}

} // namespace vulkan
} // namespace dazeridodeda
