#include "utils/BufferConverter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <tuple>
#include <type_traits>
#include <utility>

namespace dazeridodeda
{

namespace
{

using BC = BufferConverter;

// Element description and component count of each format, indexed by the format's value.
constexpr BC::FormatDescription descs[TEXTURE_FORMAT_COUNT] = {
  BC::U8NORM,  BC::S8NORM,  BC::U16NORM, BC::S16NORM, // R8 .. R16_SNORM
  BC::U8NORM,  BC::S8NORM,  BC::U16NORM, BC::S16NORM, // RG8 .. RG16_SNORM
  BC::U8NORM,  BC::U8NORM,  BC::U8NORM,  BC::U8NORM,  // R3_G3_B2, RGB4, RGB5, RGB565
  BC::U8NORM,  BC::S8NORM,  BC::U8NORM,  BC::U8NORM,  // RGB8, RGB8_SNORM, RGB10, RGB12
  BC::U16NORM, BC::S16NORM,                           // RGB16, RGB16_SNORM
  BC::U8NORM,  BC::U8NORM,  BC::U8NORM,  BC::U8NORM,  // RGBA2, RGBA4, RGB5_A1, RGBA8
  BC::S8NORM,  BC::U8NORM,  BC::U8NORM,  BC::U16NORM, // RGBA8_SNORM, RGB10_A2, RGB10_A2UI, RGBA12
  BC::U16NORM, BC::S16NORM,                           // RGBA16, RGBA16_SNORM
  BC::U8NORM,  BC::U8NORM,                            // SRGB8, SRGB8_ALPHA8
  BC::F32,     BC::F32,     BC::F32,     BC::F32,     // R16F .. RGBA16F
  BC::F32,     BC::F32,     BC::F32,     BC::F32,     // R32F .. RGBA32F
  BC::F32,     BC::F32,                               // R11F_G11F_B10F, RGB9_E5
  BC::S8,      BC::U8,      BC::S16,     BC::U16,     BC::S32, BC::U32, // R8I .. R32UI
  BC::S8,      BC::U8,      BC::S16,     BC::U16,     BC::S32, BC::U32, // RG8I .. RG32UI
  BC::S8,      BC::U8,      BC::S16,     BC::U16,     BC::S32, BC::U32, // RGB8I .. RGB32UI
  BC::S8,      BC::U8,      BC::S16,     BC::U16,     BC::S32, BC::U32, // RGBA8I .. RGBA32UI
  BC::U8NORM,  BC::S8NORM,  BC::U8NORM,  BC::S8NORM,  // RGTC
  BC::U8NORM,  BC::U8NORM,  BC::F32,     BC::F32,     // BPTC
  BC::U8NORM,  BC::U8NORM,  BC::U8NORM,  BC::U8NORM,  // DXT1
  BC::U8NORM,  BC::U8NORM,  BC::U8NORM,  BC::U8NORM,  // DXT3, DXT5
  BC::U16NORM, BC::U32,     BC::U32,     BC::F32,     // DEPTH16, DEPTH24, DEPTH32, DEPTH32F
  BC::U32,     BC::U32,     BC::U8NORM,               // DEPTH24_STENCIL8, DEPTH32F_STENCIL8, STENCIL8
};

constexpr int numc[TEXTURE_FORMAT_COUNT] = {
  1, 1, 1, 1, 2, 2, 2, 2,       // R8 .. RG16_SNORM
  3, 3, 3, 3, 3, 3, 3, 3, 3, 3, // R3_G3_B2 .. RGB16_SNORM
  4, 4, 4, 4, 4, 4, 4, 4, 4, 4, // RGBA2 .. RGBA16_SNORM
  3, 4,                         // SRGB8, SRGB8_ALPHA8
  1, 2, 3, 4, 1, 2, 3, 4, 3, 3, // R16F .. RGB9_E5
  1, 1, 1, 1, 1, 1,             // R8I .. R32UI
  2, 2, 2, 2, 2, 2,             // RG8I .. RG32UI
  3, 3, 3, 3, 3, 3,             // RGB8I .. RGB32UI
  4, 4, 4, 4, 4, 4,             // RGBA8I .. RGBA32UI
  1, 1, 2, 2,                   // RGTC
  4, 4, 3, 3,                   // BPTC
  3, 3, 4, 4, 4, 4, 4, 4,       // DXT
  1, 1, 1, 1, 1, 1, 1,          // depth and stencil
};

static_assert(sizeof(descs) / sizeof(descs[0]) == 87 && sizeof(numc) / sizeof(numc[0]) == 87,
              "one entry per texture format");

// Source index of each SbDataType value up to 12.
constexpr uint8_t indices[13] = {0, 2, 4, 255, 1, 3, 5, 255, 255, 255, 6, 7, 255};

// Element types of the source rows and description columns.
using SourceTypes = std::tuple<uint8_t, int8_t, uint16_t, int16_t, uint32_t, int32_t, float, double>;
using DestTypes = std::tuple<uint8_t, int8_t, uint16_t, int16_t, float, int8_t, uint8_t, int16_t, uint16_t, int32_t, uint32_t>;
constexpr size_t NUM_SOURCES = std::tuple_size<SourceTypes>::value;
constexpr size_t NUM_DESCRIPTIONS = BC::NUMBER_OF_FORMATS;

// Conversion of each (source, description) pair; -1: none.
constexpr int NONE = -1;
constexpr int grid[NUM_SOURCES][NUM_DESCRIPTIONS] = {
  // U8NORM        S8NORM         U16NORM        S16NORM        F32             S8         U8         S16        U16        S32        U32
  {BC::CAST,      BC::NORMALIZE, BC::NORMALIZE, BC::NORMALIZE, BC::I_TO_FLOAT, BC::CLAMP, BC::CAST,  BC::CAST,  BC::CAST,  BC::CAST,  BC::CAST},  // UNSIGNED_BYTE
  {BC::NORMALIZE, BC::CAST,      BC::NORMALIZE, BC::NORMALIZE, BC::I_TO_FLOAT, BC::CAST,  BC::CLAMP, BC::CAST,  BC::CLAMP, BC::CAST,  BC::CLAMP}, // SIGNED_BYTE
  {BC::NORMALIZE, BC::NORMALIZE, BC::CAST,      BC::NORMALIZE, BC::I_TO_FLOAT, BC::CLAMP, BC::CLAMP, BC::CLAMP, BC::CAST,  BC::CLAMP, BC::CAST},  // UNSIGNED_SHORT
  {BC::NORMALIZE, BC::NORMALIZE, BC::NORMALIZE, BC::CAST,      BC::I_TO_FLOAT, BC::CLAMP, BC::CLAMP, BC::CAST,  BC::CLAMP, BC::CAST,  BC::CLAMP}, // SIGNED_SHORT
  {BC::NORMALIZE, BC::NORMALIZE, BC::NORMALIZE, BC::NORMALIZE, BC::I_TO_FLOAT, BC::CLAMP, BC::CLAMP, BC::CLAMP, BC::CLAMP, BC::CLAMP, BC::CAST},  // UNSIGNED_INT32
  {BC::NORMALIZE, BC::NORMALIZE, BC::NORMALIZE, BC::NORMALIZE, BC::I_TO_FLOAT, BC::CLAMP, BC::CLAMP, BC::CLAMP, BC::CLAMP, BC::CAST,  BC::CLAMP}, // SIGNED_INT32
  {BC::FLOAT_TO_I, BC::FLOAT_TO_I, BC::FLOAT_TO_I, BC::FLOAT_TO_I, BC::CAST,   NONE,      NONE,      NONE,      NONE,      NONE,      NONE},      // FLOAT
  {BC::FLOAT_TO_I, BC::FLOAT_TO_I, BC::FLOAT_TO_I, BC::FLOAT_TO_I, BC::CAST,   NONE,      NONE,      NONE,      NONE,      NONE,      NONE},      // DOUBLE
};

struct CastTag {};
struct ClampTag {};
struct NormalizeTag {};
struct IToFloatTag {};
struct FloatToITag {};

template <BC::ConversionType C> struct TagOf;
template <> struct TagOf<BC::CAST> { using type = CastTag; };
template <> struct TagOf<BC::CLAMP> { using type = ClampTag; };
template <> struct TagOf<BC::NORMALIZE> { using type = NormalizeTag; };
template <> struct TagOf<BC::I_TO_FLOAT> { using type = IToFloatTag; };
template <> struct TagOf<BC::FLOAT_TO_I> { using type = FloatToITag; };

template <typename T> constexpr int64_t minOf() { return static_cast<int64_t>(std::numeric_limits<T>::min()); }
template <typename T> constexpr int64_t maxOf() { return static_cast<int64_t>(std::numeric_limits<T>::max()); }

// Working precision of integer-to-float scaling: single for 8- and 16-bit sources.
template <typename S> using FloatType = std::conditional_t<(sizeof(S) >= 4), double, float>;

template <typename S, typename D> D convertValue(S value, CastTag)
{
  return static_cast<D>(value);
}

// Limits to the range both types hold. 64-bit arithmetic is exact for every integer pair here.
template <typename S, typename D> D convertValue(S value, ClampTag)
{
  constexpr int64_t lo = std::max(minOf<S>(), minOf<D>());
  constexpr int64_t hi = std::min(maxOf<S>(), maxOf<D>());
  return static_cast<D>(std::clamp(static_cast<int64_t>(value), lo, hi));
}

// Maps the full range of S onto the full range of D with integer arithmetic only.
template <typename S, typename D> D convertValue(S value, NormalizeTag)
{
  constexpr int srcBits = 8 * sizeof(S);
  constexpr int dstBits = 8 * sizeof(D);
  // W = factorM / factorD: (2^dst - 1) / (2^src - 1) when widening, 2^-(src - dst) when narrowing.
  constexpr int64_t factorM = dstBits > srcBits ? ((int64_t(1) << dstBits) - 1) / ((int64_t(1) << srcBits) - 1) : 1;
  constexpr int64_t factorD = srcBits > dstBits ? int64_t(1) << (srcBits - dstBits) : 1;
  const int64_t v = value;
  if constexpr (std::is_unsigned<S>::value && std::is_unsigned<D>::value)
  {
    return static_cast<D>(v * factorM / factorD);
  }
  else if constexpr (std::is_unsigned<S>::value)
  {
    constexpr int64_t signedScaleD = 2;
    return static_cast<D>(v * factorM / (factorD * signedScaleD));
  }
  else if constexpr (std::is_unsigned<D>::value)
  {
    if (v < 0)
      return 0;
    constexpr bool i2ug = dstBits >= srcBits;
    return static_cast<D>((2 * v + (i2ug ? 1 : 0)) * factorM / factorD);
  }
  else
  {
    return static_cast<D>((v - minOf<S>()) * factorM / factorD + minOf<D>());
  }
}

// Integer to [0, 1] (unsigned) or [-1, 1] (signed).
template <typename S, typename D> D convertValue(S value, IToFloatTag)
{
  using F = FloatType<S>;
  constexpr double typeMin = static_cast<double>(std::numeric_limits<S>::min());
  constexpr double valueRange = static_cast<double>(std::numeric_limits<S>::max()) - typeMin;
  constexpr bool isSigned = std::is_signed<S>::value;
  constexpr double exactFactor = (isSigned ? 2.0 : 1.0) / valueRange;
  constexpr F factor = static_cast<F>(exactFactor);
  constexpr F minValue = isSigned ? static_cast<F>(typeMin * exactFactor + 1.0) : F(0);
  constexpr float outputMin = isSigned ? -1.0f : 0.0f;
  const float result = static_cast<float>(static_cast<F>(value) * factor - minValue);
  return static_cast<D>(std::clamp(result, outputMin, 1.0f));
}

// [0, 1] or [-1, 1] to a normalised integer, in single precision; NaN gives 0.
template <typename S, typename D> D convertValue(S value, FloatToITag)
{
  constexpr bool isUnsigned = std::is_unsigned<D>::value;
  constexpr float outputMin = isUnsigned ? 0.0f : -1.0f;
  constexpr float factor = isUnsigned ? static_cast<float>(maxOf<D>())
                                      : static_cast<float>(maxOf<D>() - minOf<D>()) / 2.0f;
  constexpr float minValue = isUnsigned ? 0.5f : -0.5f;
  float c = static_cast<float>(value);
  if (std::isnan(c))
    return 0;
  c = c < outputMin ? outputMin : (c > 1.0f ? 1.0f : c);
  return static_cast<D>(c * factor + minValue);
}

// A default component in [0, 1] in the destination type: the type's minimum to its maximum.
template <typename D> D convertDefaultValue(double d)
{
  if constexpr (std::is_floating_point<D>::value)
  {
    return static_cast<D>(d);
  }
  else
  {
    constexpr double lo = static_cast<double>(std::numeric_limits<D>::min());
    constexpr double hi = static_cast<double>(std::numeric_limits<D>::max());
    // NaN becomes 0, as a NaN sample does.
    if (std::isnan(d))
      return 0;
    // Defaults outside [0, 1] saturate instead of overflowing the type.
    return static_cast<D>(std::clamp((hi - lo) * d + lo, lo, hi));
  }
}

template <typename T> T load(const unsigned char* p)
{
  T value;
  std::memcpy(&value, p, sizeof(T));
  return value;
}

template <typename T> void store(unsigned char* p, T value)
{
  std::memcpy(p, &value, sizeof(T));
}

// The element loop. Buffers may be unaligned, so components go through memcpy.
template <typename S, typename D, BC::ConversionType C>
void convert(const void* srcBuffer, int srcNumComponents, void* dstBuffer, int dstNumComponents, size_t numElements,
             const SbVec4d& defaultValue)
{
  using Tag = typename TagOf<C>::type;
  const int m = std::min(srcNumComponents, dstNumComponents);
  D defaultValueT[4];
  for (int i = 0; i < 4; ++i)
    defaultValueT[i] = convertDefaultValue<D>(defaultValue[i]);

  const unsigned char* src = static_cast<const unsigned char*>(srcBuffer);
  unsigned char* dst = static_cast<unsigned char*>(dstBuffer);
  for (size_t e = 0; e < numElements; ++e)
  {
    for (int c = 0; c < m; ++c, dst += sizeof(D))
      store<D>(dst, convertValue<S, D>(load<S>(src + c * sizeof(S)), Tag{}));
    for (int c = m; c < dstNumComponents; ++c, dst += sizeof(D))
      store<D>(dst, defaultValueT[c]);
    src += static_cast<size_t>(srcNumComponents) * sizeof(S);
  }
}

template <size_t I> constexpr BC::ConvertFunc entry()
{
  constexpr size_t row = I / NUM_DESCRIPTIONS;
  constexpr size_t col = I % NUM_DESCRIPTIONS;
  constexpr int conversion = grid[row][col];
  if constexpr (conversion == NONE)
    return nullptr;
  else
    return &convert<std::tuple_element_t<row, SourceTypes>, std::tuple_element_t<col, DestTypes>,
                    static_cast<BC::ConversionType>(conversion)>;
}

template <size_t... I> constexpr std::array<BC::ConvertFunc, sizeof...(I)> makeConvertFuncs(std::index_sequence<I...>)
{
  return {{entry<I>()...}};
}

constexpr std::array<BC::ConvertFunc, NUM_SOURCES * NUM_DESCRIPTIONS> s_convertFuncs =
  makeConvertFuncs(std::make_index_sequence<NUM_SOURCES * NUM_DESCRIPTIONS>{});

bool isFormat(TextureFormat format)
{
  return format >= 0 && format < TEXTURE_FORMAT_COUNT;
}

} // namespace

BufferConverter::FormatDescription BufferConverter::getFormatDescription(TextureFormat format)
{
  return isFormat(format) ? descs[format] : NUMBER_OF_FORMATS;
}

int BufferConverter::getNumComponents(TextureFormat format)
{
  return isFormat(format) ? numc[format] : 0;
}

uint8_t BufferConverter::getDataTypeIndex(SbDataType::DataType type)
{
  return indices[std::min<unsigned>(static_cast<unsigned>(type), 12u)];
}

size_t BufferConverter::getConvertFuncIndex(SbDataType::DataType type, TextureFormat format)
{
  return static_cast<size_t>(getDataTypeIndex(type)) * NUM_DESCRIPTIONS + static_cast<size_t>(getFormatDescription(format));
}

bool BufferConverter::convert(const void* srcBuffer, int srcNumComponents, SbDataType srcDataType, void* dstBuffer,
                              TextureFormat dstFormat, size_t numElements, const SbVec4d& defaultValue)
{
  if (!isFormat(dstFormat) || srcNumComponents < 0)
    return false;
  const size_t fnIndex = getConvertFuncIndex(srcDataType.getType(), dstFormat);
  if (fnIndex >= s_convertFuncs.size() || !s_convertFuncs[fnIndex])
    return false;
  s_convertFuncs[fnIndex](srcBuffer, srcNumComponents, dstBuffer, getNumComponents(dstFormat), numElements,
                          defaultValue);
  return true;
}

} // namespace dazeridodeda
