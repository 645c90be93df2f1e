#include "renderer/vulkan/Translator.h"

#include "utils/Logger.h"

#include <algorithm>
#include <cmath>

namespace dazeridodeda
{
namespace vulkan
{

using F = vk::Format;

namespace
{

// Indexed by TextureFormat, TEX_FORMAT_R8 (0) to TEX_FORMAT_STENCIL8 (86).
constexpr F textureFormats[] = {
  F::eR8Unorm, F::eR8Snorm, F::eR16Unorm, F::eR16Snorm, F::eR8G8Unorm, F::eR8G8Snorm, F::eR16G16Unorm,
  F::eR16G16Snorm,
  F::eUndefined,               // R3_G3_B2
  F::eUndefined,               // RGB4
  F::eUndefined,               // RGB5
  F::eR5G6B5UnormPack16,       // RGB565
  F::eR8G8B8Unorm, F::eR8G8B8Snorm,
  F::eUndefined,               // RGB10
  F::eUndefined,               // RGB12
  F::eR16G16B16Unorm, F::eR16G16B16Snorm,
  F::eUndefined,               // RGBA2
  F::eR4G4B4A4UnormPack16,     // RGBA4
  F::eR5G5B5A1UnormPack16,     // RGB5_A1
  F::eR8G8B8A8Unorm, F::eR8G8B8A8Snorm,
  F::eUndefined,               // RGB10_A2
  F::eUndefined,               // RGB10_A2UI
  F::eUndefined,               // RGBA12
  F::eR16G16B16A16Unorm, F::eR16G16B16A16Snorm, F::eR8G8B8Srgb, F::eR8G8B8A8Srgb,
  F::eR16Sfloat, F::eR16G16Sfloat, F::eR16G16B16Sfloat, F::eR16G16B16A16Sfloat,
  F::eR32Sfloat, F::eR32G32Sfloat, F::eR32G32B32Sfloat, F::eR32G32B32A32Sfloat,
  F::eUndefined,               // R11F_G11F_B10F
  F::eUndefined,               // RGB9_E5
  F::eR8Sint, F::eR8Uint, F::eR16Sint, F::eR16Uint, F::eR32Sint, F::eR32Uint,
  F::eR8G8Sint, F::eR8G8Uint, F::eR16G16Sint, F::eR16G16Uint, F::eR32G32Sint, F::eR32G32Uint,
  F::eR8G8B8Sint, F::eR8G8B8Uint, F::eR16G16B16Sint, F::eR16G16B16Uint, F::eR32G32B32Sint, F::eR32G32B32Uint,
  F::eR8G8B8A8Sint, F::eR8G8B8A8Uint, F::eR16G16B16A16Sint, F::eR16G16B16A16Uint, F::eR32G32B32A32Sint,
  F::eR32G32B32A32Uint,
  F::eBc4UnormBlock, F::eBc4SnormBlock, F::eBc5UnormBlock, F::eBc5SnormBlock, F::eBc7UnormBlock, F::eBc7SrgbBlock,
  F::eBc6HSfloatBlock, F::eBc6HUfloatBlock, F::eBc1RgbUnormBlock, F::eBc1RgbSrgbBlock, F::eBc1RgbaUnormBlock,
  F::eBc1RgbaSrgbBlock, F::eBc2UnormBlock, F::eBc2SrgbBlock, F::eBc3UnormBlock, F::eBc3SrgbBlock,
  F::eD16Unorm, F::eD24UnormS8Uint, F::eD32Sfloat, F::eD32Sfloat, F::eD24UnormS8Uint, F::eD32SfloatS8Uint,
  F::eS8Uint};
static_assert(sizeof(textureFormats) / sizeof(textureFormats[0]) == TEX_FORMAT_STENCIL8 + 1,
              "one Vulkan format per texture format");

} // namespace

vk::Format Translator::translateTextureFormat(TextureFormat format)
{
  if (format < TEX_FORMAT_R8 || format > TEX_FORMAT_STENCIL8)
    return F::eUndefined;
  return textureFormats[format];
}

vk::ImageAspectFlags Translator::translateTextureFormatToImageAspect(TextureFormat format)
{
  switch (format)
  {
  case TEX_FORMAT_NONE:
    return {};
  case TEX_FORMAT_DEPTH16:
  case TEX_FORMAT_DEPTH24:
  case TEX_FORMAT_DEPTH32:
  case TEX_FORMAT_DEPTH32F:
  case TEX_FORMAT_DEPTH24_STENCIL8:
  case TEX_FORMAT_DEPTH32F_STENCIL8:
    return vk::ImageAspectFlagBits::eDepth;
  case TEX_FORMAT_STENCIL8:
    return vk::ImageAspectFlagBits::eStencil;
  default:
    return vk::ImageAspectFlagBits::eColor;
  }
}

vk::ImageUsageFlags Translator::translateImageUsage(uint32_t usage, SbEnums::ImageDataFormat imgFormat)
{
  using U = vk::ImageUsageFlagBits;
  if (usage == 0)
    Logger::error("Image usage is undefined.. must be set.");
  vk::ImageUsageFlags flags = U::eTransferSrc | U::eSampled;
  if (usage & SbEnums::IMG_USAGE_RTT)
  {
    if (imgFormat == SbEnums::IMG_FORMAT_DEPTH_COMPONENT || imgFormat == SbEnums::IMG_FORMAT_DEPTH_STENCIL)
      flags |= U::eDepthStencilAttachment;
    else if (imgFormat == SbEnums::IMG_FORMAT_STENCIL_INDEX)
      Logger::warn("Stencil index format not supported.");
    else
      flags |= U::eColorAttachment;
  }
  if (usage & SbEnums::IMG_USAGE_TRANSFER_DST)
    flags |= U::eTransferDst;
  if (usage & SbEnums::IMG_USAGE_DATA)
    flags |= U::eTransferDst | U::eSampled;
  if (usage & SbEnums::IMG_USAGE_STORAGE)
    flags |= U::eStorage;
  return flags;
}

vk::SampleCountFlagBits Translator::translateSampleCount(uint8_t count)
{
  switch (count)
  {
  case 2:
    return vk::SampleCountFlagBits::e2;
  case 4:
    return vk::SampleCountFlagBits::e4;
  case 8:
    return vk::SampleCountFlagBits::e8;
  case 16:
    return vk::SampleCountFlagBits::e16;
  case 32:
    return vk::SampleCountFlagBits::e32;
  case 64:
    return vk::SampleCountFlagBits::e64;
  default:
    return vk::SampleCountFlagBits::e1;
  }
}

vk::ImageCreateFlags Translator::translateToImageFlags(TextureType type, uint32_t usage)
{
  switch (type)
  {
  case TEXTURE_3D:
    return (usage & SbEnums::IMG_USAGE_RTT) ? vk::ImageCreateFlags(vk::ImageCreateFlagBits::e2DViewCompatibleEXT)
                                            : vk::ImageCreateFlags();
  case TEXTURE_CUBE_MAP:
  case TEXTURE_CUBE_MAP_ARRAY:
    return vk::ImageCreateFlagBits::eCubeCompatible;
  default:
    return {};
  }
}

vk::ImageType Translator::translateImageTexToImageType(TextureType type)
{
  switch (type)
  {
  case TEXTURE_1D:
  case TEXTURE_1D_ARRAY:
    return vk::ImageType::e1D;
  case TEXTURE_3D:
    return vk::ImageType::e3D;
  default:
    return vk::ImageType::e2D;
  }
}

vk::BufferUsageFlags Translator::translateBufferUsageFlags(uint16_t bufferUsage)
{
  using U = vk::BufferUsageFlagBits;
  const std::pair<BufferUsageFlag, vk::BufferUsageFlags> rows[] = {
    {DEVICE_MEMORY, U::eTransferSrc | U::eTransferDst | U::eShaderDeviceAddress},
    {TRANSFER_SRC, U::eTransferSrc},
    {TRANSFER_DST, U::eTransferDst},
    {VERTEX_BUFFER, U::eVertexBuffer | U::eAccelerationStructureBuildInputReadOnlyKHR},
    {INDEX_BUFFER, U::eIndexBuffer | U::eAccelerationStructureBuildInputReadOnlyKHR},
    {STORAGE_BUFFER, U::eStorageBuffer},
    {UNIFORM_BUFFER, U::eUniformBuffer},
    {USAGE_SHADER_BINDING_TABLE, U::eShaderBindingTableKHR},
    {USAGE_ACCELERATION_STRUCTURE, U::eAccelerationStructureStorageKHR},
    {USAGE_ACCELERATION_STRUCTURE_INSTANCES, U::eAccelerationStructureBuildInputReadOnlyKHR}};
  vk::BufferUsageFlags flags;
  for (const auto& [bit, usage] : rows)
  {
    if (bufferUsage & bit)
      flags |= usage;
  }
  if (!flags)
    Logger::warn("bufferUsage contains no valid usage.");
  return flags;
}

vk::ImageCreateInfo translate(const TextureProperties& p)
{
  vk::ImageCreateInfo info;
  info.flags = Translator::translateToImageFlags(p.texType, p.imageUsage);
  info.imageType = Translator::translateImageTexToImageType(p.texType);
  info.format = Translator::translateTextureFormat(preTranslate(p.texFormat));
  info.usage = Translator::translateImageUsage(p.imageUsage, p.imgFormat);
  info.mipLevels = p.maxLevel;
  info.extent = translateExtent(p.texType, p.width, p.height, p.depth);
  info.samples = Translator::translateSampleCount(p.sampleCount);
  info.tiling = translateTiling(p.memoryType);
  info.arrayLayers = translateNumLayers(p.texType, p.height, p.depth);
  info.sharingMode = vk::SharingMode::eExclusive;
  info.initialLayout = vk::ImageLayout::eUndefined;
  return info;
}

vk::ImageViewType translate(TextureType type)
{
  switch (type)
  {
  case TEXTURE_1D:
  case TEXTURE_BUFFER:
    return vk::ImageViewType::e1D;
  case TEXTURE_1D_ARRAY:
    return vk::ImageViewType::e1DArray;
  case TEXTURE_2D_ARRAY:
  case TEXTURE_2D_MULTISAMPLE_ARRAY:
    return vk::ImageViewType::e2DArray;
  case TEXTURE_3D:
    return vk::ImageViewType::e3D;
  case TEXTURE_CUBE_MAP:
    return vk::ImageViewType::eCube;
  case TEXTURE_CUBE_MAP_ARRAY:
    return vk::ImageViewType::eCubeArray;
  default:
    return vk::ImageViewType::e2D;
  }
}

vk::ComponentSwizzle translate(TextureSwizzle swizzle)
{
  switch (swizzle)
  {
  case TEX_SWIZZLE_RED:
    return vk::ComponentSwizzle::eR;
  case TEX_SWIZZLE_GREEN:
    return vk::ComponentSwizzle::eG;
  case TEX_SWIZZLE_BLUE:
    return vk::ComponentSwizzle::eB;
  case TEX_SWIZZLE_ALPHA:
    return vk::ComponentSwizzle::eA;
  case TEX_SWIZZLE_ZERO:
    return vk::ComponentSwizzle::eZero;
  default:
    return vk::ComponentSwizzle::eOne;
  }
}

SbEnums::ImageDataFormat preTranslate(SbEnums::ImageDataFormat format)
{
  switch (format)
  {
  case SbEnums::IMG_FORMAT_RGB:
    return SbEnums::IMG_FORMAT_RGBA;
  case SbEnums::IMG_FORMAT_BGR:
    return SbEnums::IMG_FORMAT_BGRA;
  case SbEnums::IMG_FORMAT_RGB_INTEGER:
    return SbEnums::IMG_FORMAT_RGBA_INTEGER;
  case SbEnums::IMG_FORMAT_BGR_INTEGER:
    return SbEnums::IMG_FORMAT_BGRA_INTEGER;
  default:
    return format;
  }
}

TextureFormat preTranslate(TextureFormat format)
{
  switch (format)
  {
  case TEX_FORMAT_RGB4:
    return TEX_FORMAT_RGBA4;
  case TEX_FORMAT_RGB5:
    return TEX_FORMAT_RGB5_A1;
  case TEX_FORMAT_RGB565:
  case TEX_FORMAT_RGB8:
    return TEX_FORMAT_RGBA8;
  case TEX_FORMAT_RGB8_SNORM:
    return TEX_FORMAT_RGBA8_SNORM;
  case TEX_FORMAT_RGB10:
    return TEX_FORMAT_RGB10_A2;
  case TEX_FORMAT_RGB12:
    return TEX_FORMAT_RGBA12;
  case TEX_FORMAT_RGB16:
    return TEX_FORMAT_RGBA16;
  case TEX_FORMAT_RGB16_SNORM:
    return TEX_FORMAT_RGBA16_SNORM;
  case TEX_FORMAT_SRGB8:
    return TEX_FORMAT_SRGB8_ALPHA8;
  case TEX_FORMAT_RGB16F:
    return TEX_FORMAT_RGBA16F;
  case TEX_FORMAT_RGB32F:
    return TEX_FORMAT_RGBA32F;
  case TEX_FORMAT_RGB8I:
    return TEX_FORMAT_RGBA8I;
  case TEX_FORMAT_RGB8UI:
    return TEX_FORMAT_RGBA8UI;
  case TEX_FORMAT_RGB16I:
    return TEX_FORMAT_RGBA16I;
  case TEX_FORMAT_RGB16UI:
    return TEX_FORMAT_RGBA16UI;
  case TEX_FORMAT_RGB32I:
    return TEX_FORMAT_RGBA32I;
  case TEX_FORMAT_RGB32UI:
    return TEX_FORMAT_RGBA32UI;
  default:
    return format;
  }
}

MemoryUsage translateMemoryUsage(uint32_t /*imageUsage*/)
{
  return MemoryUsage::eAuto;
}

AllocationCreateFlags translateAllocationFlags(uint32_t memoryType)
{
  AllocationCreateFlags flags = 0;
  if (memoryType & SbEnums::MEM_TYPE_CPY_TO_CPU)
    flags |= eHostAccessSequentialWrite;
  if (memoryType & SbEnums::MEM_TYPE_EXTERNAL)
    flags |= eDedicatedMemory;
  return flags;
}

vk::ImageTiling translateTiling(uint32_t memoryType)
{
  return (memoryType & SbEnums::MEM_TYPE_CPY_TO_CPU) ? vk::ImageTiling::eLinear : vk::ImageTiling::eOptimal;
}

uint32_t translateBaseLayer(vk::ImageViewType viewType, const TextureDataProperties& data)
{
  switch (viewType)
  {
  case vk::ImageViewType::eCube:
    return data.face;
  case vk::ImageViewType::e1DArray:
    return data.yOffset;
  case vk::ImageViewType::e2DArray:
  case vk::ImageViewType::eCubeArray:
    return data.zOffset;
  default:
    return 0;
  }
}

uint32_t translateNumLayers(vk::ImageViewType viewType, uint32_t height, uint32_t depth)
{
  switch (viewType)
  {
  case vk::ImageViewType::eCube:
    return 6;
  case vk::ImageViewType::e1DArray:
    return std::max(1u, height);
  case vk::ImageViewType::e2DArray:
  case vk::ImageViewType::eCubeArray:
    return std::max(1u, depth);
  default:
    return 1;
  }
}

uint32_t translateNumLayers(TextureType type, uint32_t height, uint32_t depth)
{
  return translateNumLayers(translate(type), height, depth);
}

vk::Offset3D translateOffset(vk::ImageViewType viewType, uint32_t x, uint32_t y, uint32_t z)
{
  const auto sx = static_cast<int32_t>(x);
  const auto sy = static_cast<int32_t>(y);
  switch (viewType)
  {
  case vk::ImageViewType::e1D:
  case vk::ImageViewType::e1DArray:
    return vk::Offset3D(sx, 0, 0);
  case vk::ImageViewType::e3D:
    return vk::Offset3D(sx, sy, static_cast<int32_t>(z));
  default:
    return vk::Offset3D(sx, sy, 0);
  }
}

vk::Extent3D translateExtent(vk::ImageViewType viewType, uint32_t width, uint32_t height, uint32_t depth)
{
  switch (viewType)
  {
  case vk::ImageViewType::e1D:
  case vk::ImageViewType::e1DArray:
    return vk::Extent3D(width, 1, 1);
  case vk::ImageViewType::e3D:
    return vk::Extent3D(width, height, depth);
  default:
    return vk::Extent3D(width, height, 1);
  }
}

vk::Extent3D translateExtent(TextureType type, uint32_t width, uint32_t height, uint32_t depth)
{
  return translateExtent(translate(type), width, height, depth);
}

uint32_t getNumMipmapLevel(TextureType type, uint32_t width, uint32_t height, uint32_t depth)
{
  uint32_t m = 0;
  switch (type)
  {
  case TEXTURE_1D:
  case TEXTURE_1D_ARRAY:
    m = width;
    break;
  case TEXTURE_3D:
    m = std::max({width, height, depth});
    break;
  case TEXTURE_BUFFER:
    return 1;
  default:
    if (type > TEXTURE_BUFFER)
      return 1;
    m = std::max(width, height);
    break;
  }
  if (m == 0)
    return 1; // no chain for an empty texture
  return 1 + static_cast<uint32_t>(std::floor(std::log2(static_cast<double>(m))));
}

TextureFormat getCompatibleFormatForBlitting(TextureFormat format)
{
  switch (format)
  {
  case TEX_FORMAT_R16F:
    return TEX_FORMAT_R32F;
  case TEX_FORMAT_RG16F:
    return TEX_FORMAT_RG32F;
  case TEX_FORMAT_RGB16F:
    return TEX_FORMAT_RGB32F;
  case TEX_FORMAT_RGBA16F:
    return TEX_FORMAT_RGBA32F;
  default:
    return format;
  }
}

SbDataType::DataType getDataType(vk::Format format)
{
  switch (format)
  {
  case F::eR8Unorm: case F::eR8Uint: case F::eR8G8Unorm: case F::eR8G8Uint:
  case F::eR8G8B8Unorm: case F::eR8G8B8Uint: case F::eR8G8B8A8Unorm: case F::eR8G8B8A8Uint:
    return SbDataType::UNSIGNED_BYTE;
  case F::eR8Snorm: case F::eR8Sint: case F::eR8G8Snorm: case F::eR8G8Sint:
  case F::eR8G8B8Snorm: case F::eR8G8B8Sint: case F::eR8G8B8A8Snorm: case F::eR8G8B8A8Sint:
    return SbDataType::SIGNED_BYTE;
  case F::eR16Unorm: case F::eR16Uint: case F::eR16G16Unorm: case F::eR16G16Uint:
  case F::eR16G16B16Unorm: case F::eR16G16B16Uint: case F::eR16G16B16A16Unorm: case F::eR16G16B16A16Uint:
    return SbDataType::UNSIGNED_SHORT;
  case F::eR16Snorm: case F::eR16Sint: case F::eR16G16Snorm: case F::eR16G16Sint:
  case F::eR16G16B16Snorm: case F::eR16G16B16Sint: case F::eR16G16B16A16Snorm: case F::eR16G16B16A16Sint:
    return SbDataType::SIGNED_SHORT;
  case F::eR16Sfloat: case F::eR16G16Sfloat: case F::eR16G16B16Sfloat: case F::eR16G16B16A16Sfloat:
  case F::eR32Sfloat: case F::eR32G32Sfloat: case F::eR32G32B32Sfloat: case F::eR32G32B32A32Sfloat:
    return SbDataType::FLOAT;
  case F::eR32Uint: case F::eR32G32Uint: case F::eR32G32B32Uint: case F::eR32G32B32A32Uint:
    return SbDataType::UNSIGNED_INT32;
  case F::eR32Sint: case F::eR32G32Sint: case F::eR32G32B32Sint: case F::eR32G32B32A32Sint:
    return SbDataType::SIGNED_INT32;
  default:
    return SbDataType::UNKNOWN;
  }
}

bool isFloat16(vk::Format format)
{
  return format == F::eR16Sfloat || format == F::eR16G16Sfloat || format == F::eR16G16B16Sfloat ||
         format == F::eR16G16B16A16Sfloat;
}

bool isFloat32(vk::Format format)
{
  return format == F::eR32Sfloat || format == F::eR32G32Sfloat || format == F::eR32G32B32Sfloat ||
         format == F::eR32G32B32A32Sfloat;
}

bool isDepthStencil(vk::Format format)
{
  return format >= F::eD16Unorm && format <= F::eD32SfloatS8Uint;
}

bool isArray(vk::ImageViewType viewType)
{
  return viewType == vk::ImageViewType::e1DArray || viewType == vk::ImageViewType::e2DArray ||
         viewType == vk::ImageViewType::eCubeArray;
}

} // namespace vulkan
} // namespace dazeridodeda
