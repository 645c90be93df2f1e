#pragma once
// Rewrites a packed array of elements (components of one SbDataType) into the texel layout of a
// TextureFormat: each component converted to the format's element type, surplus source
// components dropped, missing ones taken from a default. Pure function over caller memory.

#include <DazeriDodeda/TextureFormat.h>

#include <Quillon/SbDataType.h>
#include <Quillon/SbVec4d.h>

#include <cstddef>
#include <cstdint>

namespace dazeridodeda
{

class BufferConverter
{
public:
  // Element type the converter writes for a format.
  enum FormatDescription : int
  {
    U8NORM = 0,
    S8NORM = 1,
    U16NORM = 2,
    S16NORM = 3,
    F32 = 4,
    S8 = 5,
    U8 = 6,
    S16 = 7,
    U16 = 8,
    S32 = 9,
    U32 = 10,
    NUMBER_OF_FORMATS = 11
  };

  enum ConversionType : int
  {
    CAST = 0,
    CLAMP = 1,
    NORMALIZE = 2,
    I_TO_FLOAT = 3,
    FLOAT_TO_I = 4
  };

  using ConvertFunc = void (*)(const void* srcBuffer, int srcNumComponents, void* dstBuffer, int dstNumComponents,
                               size_t numElements, const SbVec4d& defaultValue);

  // Converts 'numElements' elements; false when no conversion exists for the pair (nothing is
  // written then). 'defaultValue' gives, per position 0 to 3, the value in [0, 1] of a
  // component the source lacks.
  static bool convert(const void* srcBuffer, int srcNumComponents, SbDataType srcDataType, void* dstBuffer,
                      TextureFormat dstFormat, size_t numElements, const SbVec4d& defaultValue);

  // NUMBER_OF_FORMATS and 0 components for TEX_FORMAT_NONE and values outside the formats.
  static FormatDescription getFormatDescription(TextureFormat format);
  static int getNumComponents(TextureFormat format);

  // Source index 0 to 7, or 255 for a type with no conversions.
  static uint8_t getDataTypeIndex(SbDataType::DataType type);
  // Source index * 11 + description.
  static size_t getConvertFuncIndex(SbDataType::DataType type, TextureFormat format);
};

} // namespace dazeridodeda
