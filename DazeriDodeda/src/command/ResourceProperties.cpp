#include <DazeriDodeda/ResourceProperties.h>

#include <algorithm>
#include <cstring>

namespace dazeridodeda
{

TextureProperties::TextureProperties()
  : texType(TEXTURE_2D)
  , immutableStorage(false)
  , compressedImage(false)
  , imageUsage(SbEnums::IMG_USAGE_DATA)
  , memoryType(SbEnums::MEM_TYPE_NONE)
  , width(1)
  , height(1)
  , depth(1)
  , baseLevel(0)
  , maxLevel(1000)
  , sampleCount(1)
  , imgFormat(SbEnums::IMG_FORMAT_RGBA)
  , texFormat(TEX_FORMAT_RGBA8)
  , swizzleMask{TEX_SWIZZLE_RED, TEX_SWIZZLE_GREEN, TEX_SWIZZLE_BLUE, TEX_SWIZZLE_ALPHA}
  , imgDataType(SbDataType::UNSIGNED_BYTE)
{
}

int TextureProperties::numComponents(SbEnums::ImageDataFormat format)
{
  switch (format)
  {
  case SbEnums::IMG_FORMAT_DEPTH_COMPONENT:
  case SbEnums::IMG_FORMAT_STENCIL_INDEX:
  case SbEnums::IMG_FORMAT_DEPTH_STENCIL:
  case SbEnums::IMG_FORMAT_RED:
  case SbEnums::IMG_FORMAT_GREEN:
  case SbEnums::IMG_FORMAT_BLUE:
  case SbEnums::IMG_FORMAT_RED_INTEGER:
  case SbEnums::IMG_FORMAT_GREEN_INTEGER:
  case SbEnums::IMG_FORMAT_BLUE_INTEGER:
    return 1;
  case SbEnums::IMG_FORMAT_RG:
  case SbEnums::IMG_FORMAT_RG_INTEGER:
    return 2;
  case SbEnums::IMG_FORMAT_RGB:
  case SbEnums::IMG_FORMAT_BGR:
  case SbEnums::IMG_FORMAT_RGB_INTEGER:
  case SbEnums::IMG_FORMAT_BGR_INTEGER:
    return 3;
  default:
    return 4;
  }
}

size_t TextureProperties::voxelSizeBytes(SbEnums::ImageDataFormat format, SbDataType type)
{
  return static_cast<size_t>(type.getSize()) * static_cast<size_t>(numComponents(format));
}

size_t TextureProperties::imageSize(uint32_t width, uint32_t height, uint32_t depth, uint8_t level, size_t voxelSize)
{
  const unsigned shift = level % 32u;
  return voxelSize * std::max<size_t>(1, width >> shift) * std::max<size_t>(1, height >> shift) *
         std::max<size_t>(1, depth >> shift);
}

size_t TextureProperties::imageSize(uint32_t width, uint32_t height, uint32_t depth, uint8_t level,
                                    SbEnums::ImageDataFormat format, SbDataType type)
{
  return imageSize(width, height, depth, level, voxelSizeBytes(format, type));
}

size_t TextureProperties::imageSize(uint8_t level) const
{
  if (compressedImage)
    return level < compressedImgSize.size() ? compressedImgSize[level] : 0; // no size given: no image
  const bool layered = texType == TEXTURE_2D_ARRAY || texType == TEXTURE_2D_MULTISAMPLE_ARRAY ||
                       texType == TEXTURE_3D || texType == TEXTURE_CUBE_MAP_ARRAY;
  return imageSize(width, height, layered ? depth : 1, level, voxelSizeBytes());
}

size_t TextureProperties::getNumFaces() const
{
  const size_t expected = (texType == TEXTURE_CUBE_MAP || texType == TEXTURE_CUBE_MAP_ARRAY) ? 6 : 1;
  return std::min(expected, imgData.size());
}

uint8_t TextureProperties::getNumLevels() const
{
  if (compressedImage)
    return static_cast<uint8_t>(compressedImgSize.size());
  const size_t faces = getNumFaces();
  if (faces == 0)
    return 1;
  return static_cast<uint8_t>(imgData.size() / faces);
}

void TextureProperties::gatherCubeMapArrayLevel(uint8_t level, void* dst) const
{
  // Each face block holds 'depth' images of one face; the APIs take layer after layer, each
  // with its six faces.
  const size_t faceImage = imageSize(level) / std::max<uint32_t>(depth, 1);
  char* out = static_cast<char*>(dst);
  for (uint32_t layer = 0; layer < std::max<uint32_t>(depth, 1); ++layer)
  {
    for (size_t face = 0; face < 6; ++face)
    {
      const size_t index = static_cast<size_t>(level) * 6 + face;
      const char* block = index < imgData.size() ? static_cast<const char*>(imgData[index]) : nullptr;
      if (block)
        std::memcpy(out, block + layer * faceImage, faceImage);
      else
        std::memset(out, 0, faceImage);
      out += faceImage;
    }
  }
}

bool TextureProperties::operator==(const TextureProperties& other) const
{
  return texType == other.texType && immutableStorage == other.immutableStorage &&
         compressedImage == other.compressedImage && imageUsage == other.imageUsage &&
         memoryType == other.memoryType && width == other.width && height == other.height && depth == other.depth &&
         baseLevel == other.baseLevel && maxLevel == other.maxLevel && sampleCount == other.sampleCount &&
         imgFormat == other.imgFormat && texFormat == other.texFormat &&
         std::equal(swizzleMask, swizzleMask + 4, other.swizzleMask) && imgDataType == other.imgDataType &&
         imgData == other.imgData && compressedImgSize == other.compressedImgSize && label == other.label;
}

bool TextureImageProperties::operator==(const TextureImageProperties& other) const
{
  return name == other.name && unit == other.unit && handle == other.handle && mipmap == other.mipmap &&
         layer == other.layer && access == other.access;
}

bool RenderTextureProperty::operator==(const RenderTextureProperty& other) const
{
  return handle == other.handle && mipLevel == other.mipLevel && attachment == other.attachment &&
         layer == other.layer;
}

size_t TextureDataProperties::subImageSize() const
{
  return TextureProperties::imageSize(width, height, depth, 0, imgFormat, imgDataType);
}

size_t TextureDataProperties::texelSize() const
{
  return TextureProperties::imageSize(1, 1, 1, 0, imgFormat, imgDataType);
}

SamplerProperties::SamplerProperties()
  : maxAnisotropy(1.0f)
  , sAddressMode(TEX_ADDRESS_REPEAT)
  , tAddressMode(TEX_ADDRESS_REPEAT)
  , rAddressMode(TEX_ADDRESS_REPEAT)
  , minFilter(TEX_FILTER_LINEAR)
  , magFilter(TEX_FILTER_LINEAR)
  , mipmapFilter(TEX_FILTER_LINEAR)
{
}

bool SamplerProperties::operator==(const SamplerProperties& other) const
{
  return borderColor == other.borderColor && maxAnisotropy == other.maxAnisotropy &&
         sAddressMode == other.sAddressMode && tAddressMode == other.tAddressMode &&
         rAddressMode == other.rAddressMode && minFilter == other.minFilter && magFilter == other.magFilter &&
         mipmapFilter == other.mipmapFilter;
}

bool ViewportProperties::operator==(const ViewportProperties& other) const
{
  return region == other.region && windowSize == other.windowSize && nearClipMapping == other.nearClipMapping &&
         farClipMapping == other.farClipMapping && renderScale == other.renderScale;
}

} // namespace dazeridodeda
