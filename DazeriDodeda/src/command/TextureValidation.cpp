#include "command/TextureValidation.h"

#include "utils/Logger.h"

#include <DazeriDodeda/TextureFormat.h>

#include <algorithm>
#include <cstdint>
#include <limits>

namespace dazeridodeda
{

namespace
{

constexpr uint64_t maxInt32 = static_cast<uint64_t>(std::numeric_limits<int32_t>::max());

bool knownDataType(SbDataType type)
{
  switch (type.getType())
  {
  case SbDataType::UNSIGNED_BYTE:
  case SbDataType::UNSIGNED_SHORT:
  case SbDataType::UNSIGNED_INT32:
  case SbDataType::SIGNED_BYTE:
  case SbDataType::SIGNED_SHORT:
  case SbDataType::SIGNED_INT32:
  case SbDataType::FLOAT:
  case SbDataType::DOUBLE:
    return true;
  default:
    return false;
  }
}

bool knownImageFormat(SbEnums::ImageDataFormat format)
{
  return static_cast<unsigned>(format) <= SbEnums::IMG_FORMAT_BGRA_INTEGER;
}

// a * b * ... in 64 bits; false when the product does not fit.
bool product(std::initializer_list<uint64_t> factors, uint64_t& result)
{
  result = 1;
  for (uint64_t f : factors)
    if (__builtin_mul_overflow(result, f, &result))
      return false;
  return true;
}

bool refuse(const char* what, const char* fault)
{
  Logger::error("[RendererBase] {} refused: {}.", what, fault);
  return false;
}

} // namespace

bool isRecordableTexture(const TextureProperties& p)
{
  constexpr const char* what = "Texture";
  if (static_cast<unsigned>(p.texType) > TEXTURE_BUFFER)
    return refuse(what, "unknown texture type");
  if (p.texFormat < 0 || p.texFormat >= TEXTURE_FORMAT_COUNT)
    return refuse(what, "unknown texture format");
  if (!knownImageFormat(p.imgFormat))
    return refuse(what, "unknown image format");
  if (!knownDataType(p.imgDataType))
    return refuse(what, "unknown data type");
  for (TextureSwizzle s : p.swizzleMask)
    if (static_cast<unsigned>(s) > TEX_SWIZZLE_ONE)
      return refuse(what, "unknown swizzle");
  // The graphics APIs take signed 32-bit extents; a cube-map array counts six layers per cube.
  const uint64_t layers = p.texType == TEXTURE_CUBE_MAP_ARRAY ? 6 : 1;
  uint64_t depth = 0;
  if (p.width > maxInt32 || p.height > maxInt32 || !product({p.depth, layers}, depth) || depth > maxInt32)
    return refuse(what, "extent beyond 2^31 - 1");
  uint64_t bytes = 0;
  if (!p.compressedImage &&
      !product({p.voxelSizeBytes(), std::max(1u, p.width), std::max(1u, p.height), std::max<uint64_t>(1, depth)},
               bytes))
    return refuse(what, "image size beyond 64 bits");
  return true;
}

bool isRecordableSubImage(const TextureDataProperties& s)
{
  constexpr const char* what = "Texture sub-image";
  if (!knownImageFormat(s.imgFormat))
    return refuse(what, "unknown image format");
  if (!knownDataType(s.imgDataType))
    return refuse(what, "unknown data type");
  if (s.width > maxInt32 || s.height > maxInt32 || s.depth > maxInt32)
    return refuse(what, "extent beyond 2^31 - 1");
  const uint64_t texel = s.texelSize();
  uint64_t bytes = 0;
  if (!product({texel, s.width, s.height, s.depth}, bytes))
    return refuse(what, "size beyond 64 bits");
  // The copy is given its source pitch as signed 32-bit bytes per row and rows per image.
  const uint64_t rowLength = s.rowLength ? s.rowLength : s.width;
  const uint64_t imageHeight = s.imageHeight ? s.imageHeight : s.height;
  uint64_t pitch = 0;
  if (s.compressedSize == 0 && (!product({texel, rowLength}, pitch) || pitch > maxInt32 || imageHeight > maxInt32))
    return refuse(what, "source row pitch beyond 2^31 - 1 bytes");
  return true;
}

bool isRecordableBatch(const TextureUpdateBatchDataProperties& properties)
{
  for (const TextureDataProperties& subImage : properties.subImages)
    if (!isRecordableSubImage(subImage))
      return false;
  return true;
}

} // namespace dazeridodeda
