#pragma once
// Element types of the algorithms and the dispatch from a type code to a template.

#include <Quillon/SbDataType.h>

#include <cstdint>
#include <limits>
#include <type_traits>

namespace qln::algorithms {

// Element size from the code itself: 2 ^ (code & 3) bytes.
inline uint64_t elementSize(SbDataType type)
{
  return uint64_t(1) << (static_cast<unsigned>(type.getType()) & 3u);
}

// Whether the code names one of the eight element types.
inline bool isElementType(SbDataType type)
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
  case SbDataType::DOUBLE: return true;
  default: return false;
  }
}

template <typename T> struct TypeTag
{
  using type = T;
};

// Calls f(TypeTag<T>{}) with the element type of 'type'; returns false for other codes.
template <typename F> bool dispatchElementType(SbDataType type, F&& f)
{
  switch (type.getType())
  {
  case SbDataType::UNSIGNED_BYTE: f(TypeTag<uint8_t>{}); return true;
  case SbDataType::UNSIGNED_SHORT: f(TypeTag<uint16_t>{}); return true;
  case SbDataType::UNSIGNED_INT32: f(TypeTag<uint32_t>{}); return true;
  case SbDataType::SIGNED_BYTE: f(TypeTag<int8_t>{}); return true;
  case SbDataType::SIGNED_SHORT: f(TypeTag<int16_t>{}); return true;
  case SbDataType::SIGNED_INT32: f(TypeTag<int32_t>{}); return true;
  case SbDataType::FLOAT: f(TypeTag<float>{}); return true;
  case SbDataType::DOUBLE: f(TypeTag<double>{}); return true;
  default: return false;
  }
}

// A double brought to an element type as the toolkit stores constants: integers by truncation
// toward zero to a 32-bit (64-bit for unsigned 32-bit elements) integer, keeping the low bits;
// floats rounded to nearest. Out-of-range and NaN inputs saturate instead of being undefined.
template <typename T> T toElement(double value)
{
  if constexpr (std::is_floating_point_v<T>)
    return static_cast<T>(value);
  else
  {
    using Wide = std::conditional_t<std::is_same_v<T, uint32_t>, int64_t, int32_t>;
    Wide wide = 0;
    if (value != value)
      wide = 0;
    else if (value >= static_cast<double>(std::numeric_limits<Wide>::max()))
      wide = std::numeric_limits<Wide>::max();
    else if (value <= static_cast<double>(std::numeric_limits<Wide>::min()))
      wide = std::numeric_limits<Wide>::min();
    else
      wide = static_cast<Wide>(value);
    return static_cast<T>(wide);
  }
}

} // namespace qln::algorithms
