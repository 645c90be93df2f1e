// Type conversion, bit sets and the scalar data mappings of SoConversion. The vectorised
// kernels live in SoConversionSSE.cpp, the only unit built for SSE4.1.

#include <Quillon/algorithms/SoConversion.h>

#include "BufferAccess.h"
#include "DataTypes.h"
#include "ParallelLoop.h"
#include "VectorKernels.h"

#include <Quillon/SoCpuDevice.h>
#include <Quillon/SoDebugError.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include <emmintrin.h>

using namespace qln::algorithms;

bool SoConversion::s_useSSE = false;

namespace {

// Converts every whole element of 'sourceBytes' bytes; integers become floats without scaling.
template <typename In, typename Out>
void convertElements(const void* source, void* target, uint64_t sourceBytes, bool parallel)
{
  const In* in = static_cast<const In*>(source);
  Out* out = static_cast<Out*>(target);
  const uint64_t n = sourceBytes / sizeof(In);
  if (parallel)
    parallelFor(n, [&](uint64_t i) { out[i] = static_cast<Out>(in[i]); });
  else
    for (uint64_t i = 0; i < n; ++i)
      out[i] = static_cast<Out>(in[i]);
}

// NaN and values from 255 up give 255; values above 0 are truncated; the rest give 0.
// Written as two selects so that the loop vectorises.
inline uint8_t floatToByte(float v)
{
  float clamped = v < 255.0f ? v : 255.0f;
  clamped = clamped > 0.0f ? clamped : 0.0f;
  return static_cast<uint8_t>(static_cast<int32_t>(clamped));
}

// Sixteen elements per step with the x86-64 baseline (SSE2): min with 255 first, which turns
// NaN into 255 as the scalar rule does, then max with 0 and truncation.
void cpu_FLOAT_TO_UNSIGNED_BYTE(const float* source, uint8_t* target, uint64_t sourceBytes)
{
  parallelForChunks(sourceBytes / sizeof(float), [source, target](uint64_t begin, uint64_t end) {
    const __m128 top = _mm_set1_ps(255.0f);
    const __m128 zero = _mm_setzero_ps();
    auto lanes = [&](uint64_t i) {
      return _mm_cvttps_epi32(_mm_max_ps(_mm_min_ps(_mm_loadu_ps(source + i), top), zero));
    };
    uint64_t i = begin;
    for (; i + 16 <= end; i += 16)
    {
      const __m128i low = _mm_packs_epi32(lanes(i), lanes(i + 4));
      const __m128i high = _mm_packs_epi32(lanes(i + 8), lanes(i + 12));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(target + i), _mm_packus_epi16(low, high));
    }
    for (; i < end; ++i)
      target[i] = floatToByte(source[i]);
  });
}

// Whether 'a' and 'b' are both multiples of the core's vector alignment.
bool bothAligned(const void* a, const void* b)
{
  uint64_t alignment = static_cast<uint64_t>(SoCpuDevice::s_sse_alignement);
  if (alignment == 0)
    alignment = 16;
  const uint64_t bits = reinterpret_cast<uintptr_t>(a) | reinterpret_cast<uintptr_t>(b);
  return (bits & (alignment - 1)) == 0;
}

// The eight-lane kernels stand in for the SSE4.1 ones when the processor has AVX2.
bool hasAVX2()
{
  static const bool avx2 = SoCpuDevice::findFirstAvailableDevice()->hasAVX2();
  return avx2;
}

template <typename Out> constexpr double indexMax()
{
  return static_cast<double>(std::numeric_limits<Out>::max());
}

} // namespace

SoConversion::~SoConversion() = default;

void SoConversion::initClass()
{
  SoCpuDevice* device = SoCpuDevice::findFirstAvailableDevice();
  if (device && device->hasSSE() && device->getSSELevel() > 3)
    s_useSSE = true;
}

void SoConversion::exitClass() {}

// ----------------------------------------------------------------------------------------------
// Type conversion

int SoConversion::convert(SoBufferObject* sourceBufferObject, SbDataType dataTypeSrc,
                          SoBufferObject* targetBufferObject, SbDataType dataTypeDst, unsigned long count)
{
  switch (dataTypeDst.getType())
  {
  case SbDataType::FLOAT: return convertToFloat(sourceBufferObject, dataTypeSrc, targetBufferObject, count);
  case SbDataType::UNSIGNED_BYTE: return convertToUChar(sourceBufferObject, dataTypeSrc, targetBufferObject, count);
  default:
    SoDebugError::post("SoConvert::convert", "unsupported destination type %d", static_cast<int>(dataTypeDst.getType()));
    return -1;
  }
}

int SoConversion::convert(SoCpuBufferObject* sourceBufferObject, SbDataType dataTypeSrc,
                          SoCpuBufferObject* targetBufferObject, SbDataType dataTypeDst, unsigned long count)
{
  return convert(static_cast<SoBufferObject*>(sourceBufferObject), dataTypeSrc,
                 static_cast<SoBufferObject*>(targetBufferObject), dataTypeDst, count);
}

namespace {

// Shared steps of the conversion workers: source size check, target growth, mapping.
// 'kernel' runs on the mapped addresses with the needed source bytes.
template <typename Kernel>
int runConversion(const char* source, SoBufferObject* sourceBuffer, SbDataType sourceType,
                  SoBufferObject* targetBuffer, uint64_t targetElementSize, uint64_t count, bool supported,
                  Kernel&& kernel)
{
  if (!sourceBuffer || !targetBuffer)
  {
    SoDebugError::post(source, "null buffer");
    return -1;
  }
  const uint64_t needed = bytesFor(count, elementSize(sourceType));
  if (sizeOf(sourceBuffer) < needed)
    return 1;
  const uint64_t targetBytes = bytesFor(count, targetElementSize);
  if (sizeOf(targetBuffer) < targetBytes)
    targetBuffer->setSize(targetBytes);
  if (!supported)
  {
    SoDebugError::post(source, "cannot find the right function for type");
    return -1;
  }
  if (sizeOf(targetBuffer) < targetBytes)
  {
    SoDebugError::post(source, "cannot size the target to %llu bytes", static_cast<unsigned long long>(targetBytes));
    return -1;
  }
  ScopedMapping in(sourceBuffer, SoBufferObject::READ_ONLY);
  ScopedMapping out(targetBuffer, SoBufferObject::SET);
  if ((!in.valid() || !out.valid()) && count != 0)
  {
    SoDebugError::post(source, "cannot map the buffers");
    return -1;
  }
  if (count != 0)
    kernel(in.data(), out.data(), needed);
  in.release();
  out.release();
  return 0;
}

} // namespace

int SoConversion::convertToFloat(SoBufferObject* sourceBufferObject, SbDataType dataTypeSrc,
                                 SoBufferObject* targetBufferObject, unsigned long count)
{
  const bool supported = isElementType(dataTypeSrc) && dataTypeSrc != SbDataType::DOUBLE;
  return runConversion("SoConversion::convertToFloat", sourceBufferObject, dataTypeSrc, targetBufferObject,
                       sizeof(float), count, supported, [&](const void* in, void* out, uint64_t bytes) {
                         switch (dataTypeSrc.getType())
                         {
                         case SbDataType::UNSIGNED_BYTE: convertElements<uint8_t, float>(in, out, bytes, true); break;
                         case SbDataType::UNSIGNED_SHORT: convertElements<uint16_t, float>(in, out, bytes, false); break;
                         case SbDataType::UNSIGNED_INT32: convertElements<uint32_t, float>(in, out, bytes, false); break;
                         case SbDataType::SIGNED_BYTE: convertElements<int8_t, float>(in, out, bytes, false); break;
                         case SbDataType::SIGNED_SHORT: convertElements<int16_t, float>(in, out, bytes, false); break;
                         case SbDataType::SIGNED_INT32: convertElements<int32_t, float>(in, out, bytes, false); break;
                         default:
                           if (in != out)
                             std::memcpy(out, in, bytes);
                           break;
                         }
                       });
}

int SoConversion::convertToUChar(SoBufferObject* sourceBufferObject, SbDataType dataTypeSrc,
                                 SoBufferObject* targetBufferObject, unsigned long count)
{
  return runConversion("SoConversion::convertToUChar", sourceBufferObject, dataTypeSrc, targetBufferObject,
                       sizeof(uint8_t), count, dataTypeSrc == SbDataType::FLOAT,
                       [](const void* in, void* out, uint64_t bytes) {
                         cpu_FLOAT_TO_UNSIGNED_BYTE(static_cast<const float*>(in), static_cast<uint8_t*>(out), bytes);
                       });
}

// ----------------------------------------------------------------------------------------------
// Bit sets

void SoConversion::convertByteToBitSet(SoBufferObject* source, SoBufferObject* target)
{
  if (!source || !target)
    return;
  const uint64_t sourceSize = sizeOf(source);
  if (bytesFor(sizeOf(target), 8) < sourceSize)
    return;
  ScopedMapping in(source, SoBufferObject::READ_ONLY);
  ScopedMapping out(target, SoBufferObject::SET);
  const uint8_t* bytes = in.as<uint8_t>();
  uint8_t* bits = out.as<uint8_t>();
  if (sourceSize != 0 && (!bytes || !bits))
    return;

  const uint64_t whole = sourceSize / 8;
  parallelFor(whole, [&](uint64_t i) {
    const uint8_t* group = bytes + 8 * i;
    uint8_t packed = 0;
    for (int j = 0; j < 8; ++j)
      packed |= static_cast<uint8_t>((group[j] != 0) << (7 - j));
    bits[i] = packed;
  });
  const uint64_t rest = sourceSize - 8 * whole;
  if (rest != 0)
  {
    bits[whole] = 0;
    for (uint64_t j = 0; j < rest; ++j)
      if (bytes[8 * whole + j] != 0)
        bits[whole] |= static_cast<uint8_t>(0x80u >> j);
  }
  out.release();
  in.release();
}

void SoConversion::convertBitSetToByte(SoBufferObject* source, SoBufferObject* target)
{
  if (!source || !target)
    return;
  const uint64_t length = sizeOf(source);
  if (sizeOf(target) < bytesFor(length, 8))
  {
    SoDebugError::post("SoConversion::convertBitSetToByte",
                       "target of %llu bytes cannot hold the %llu expanded bytes",
                       static_cast<unsigned long long>(sizeOf(target)), static_cast<unsigned long long>(8 * length));
    return;
  }
  ScopedMapping in(source, SoBufferObject::READ_ONLY);
  ScopedMapping out(target, SoBufferObject::SET);
  unsigned char* bits = in.as<unsigned char>();
  unsigned char* bytes = out.as<unsigned char>();
  if (length != 0 && bits && bytes)
  {
    if (length >= 16 && length % 16 == 0 && s_useSSE && bothAligned(bits, bytes))
      convertBitSetToByteSSE(bits, bytes, length);
    else
      convertBitSetToByteStd(bits, bytes, length);
  }
  out.release();
  in.release();
}

void SoConversion::convertBitSetToByteStd(unsigned char* source, unsigned char* target, unsigned long length)
{
  parallelFor(length, [&](uint64_t i) {
    const unsigned char packed = source[i];
    unsigned char* group = target + 8 * i;
    for (int k = 0; k < 8; ++k)
      group[k] = static_cast<unsigned char>((packed >> (7 - k)) & 1u);
  });
}

// ----------------------------------------------------------------------------------------------
// RGBA mapping

int SoConversion::rgbToInt(float red, float green, float blue)
{
  auto channel = [](float v) -> int {
    if (v < 0.0f)
      return 0;
    if (!(v < 255.0f))
      return 255;
    return static_cast<int>(v);
  };
  return channel(red) | (channel(green) << 8) | (channel(blue) << 16);
}

namespace {

void cpu_FLOAT_TO_RGBA(const float* source, int* target, uint64_t size, float min, float max)
{
  const uint64_t n = size / sizeof(float);
  for (uint64_t i = 0; i < n; ++i)
  {
    const float v = (source[i] - min) / (max - min) * 255.0f;
    target[i] = SoConversion::rgbToInt(v, v, v);
  }
}

} // namespace

int SoConversion::convertFloatToRGBA(SoBufferObject* sourceBufferObject, SoBufferObject* targetBufferObject,
                                     unsigned long count, float min, float max)
{
  if (!sourceBufferObject || !targetBufferObject)
    return 1;
  const uint64_t bytes = bytesFor(count, 4);
  if (sizeOf(sourceBufferObject) < bytes)
    return 1;
  if (sizeOf(targetBufferObject) < bytes)
    targetBufferObject->setSize(bytes);
  if (sizeOf(targetBufferObject) < bytes)
    return 1;
  ScopedMapping in(sourceBufferObject, SoBufferObject::READ_ONLY);
  ScopedMapping out(targetBufferObject, SoBufferObject::READ_WRITE);
  if (count != 0 && in.valid() && out.valid())
    cpu_FLOAT_TO_RGBA(in.as<float>(), out.as<int>(), bytes, min, max);
  in.release();
  out.release();
  return 0;
}

int SoConversion::convertFloatToRGBA(SoCpuBufferObject* sourceBufferObject, SoCpuBufferObject* targetBufferObject,
                                     unsigned long count, float min, float max)
{
  return convertFloatToRGBA(static_cast<SoBufferObject*>(sourceBufferObject),
                            static_cast<SoBufferObject*>(targetBufferObject), count, min, max);
}

template <typename T>
void SoConversion::cpuMapDataRangeToRgba(const void* source, void* target, uint64_t count, double dataRangeMin,
                                         double dataRangeMax, bool dataRangeMap, const uint32_t* rgba,
                                         int numRgba, MappingMethod rgbaMapping)
{
  const double entries = static_cast<double>(numRgba);
  const double low = dataRangeMap ? 0.0 : 1.0001;
  const double top = dataRangeMap ? entries - 1.0 : (entries - 1.0) - 1.0001;
  const double border = rgbaMapping == MAP_TO_BORDER ? 1.0 : 0.0;
  const double half = rgbaMapping == MAP_TO_CENTER ? 0.5 : 0.0;
  const double span = (top - low) + border;
  const double scale = dataRangeMin == dataRangeMax ? 0.0 : span / (dataRangeMax - dataRangeMin);
  const double offset = dataRangeMin;
  const T* in = static_cast<const T*>(source);
  uint32_t* out = static_cast<uint32_t*>(target);
  parallelFor(count, [&](uint64_t i) {
    double x = ((static_cast<double>(in[i]) - offset) * scale + low) + half;
    if (x < 0.0)
      x = 0.0;
    if (!(x <= top))
      x = top;
    out[i] = rgba[static_cast<uint32_t>(x)];
  });
}

namespace {

// Sizes the target to 'targetElementBytes' per source element, maps both buffers and runs
// 'kernel(in, out, n)'; does nothing when the target cannot be sized or a non-empty buffer mapped.
template <typename Kernel>
void mapElementwise(SoBufferObject* sourceBuffer, SbDataType sourceType, SoBufferObject* targetBuffer,
                    uint64_t targetElementBytes, Kernel&& kernel)
{
  const uint64_t n = sizeOf(sourceBuffer) / elementSize(sourceType);
  const uint64_t needed = n * targetElementBytes;
  if (sizeOf(targetBuffer) != needed)
    targetBuffer->setSize(needed);
  if (sizeOf(targetBuffer) != needed)
    return;
  ScopedMapping in(sourceBuffer, SoBufferObject::READ_ONLY);
  ScopedMapping out(targetBuffer, SoBufferObject::SET);
  if (n != 0 && (!in.valid() || !out.valid()))
    return;
  kernel(in.data(), out.data(), n);
}

// Checks of the colour-map contract; posts and returns false when the call cannot be done.
bool rgbaCallIsValid(const char* source, SbDataType dataTypeDst, SoBufferObject* rgba, int numRgba,
                     bool dataRangeMap)
{
  if (elementSize(dataTypeDst) != 4)
  {
    SoDebugError::post(source, "Unsupported destination type");
    return false;
  }
  if (numRgba < (dataRangeMap ? 1 : 2))
  {
    SoDebugError::post(source, "invalid number of colours %d", numRgba);
    return false;
  }
  if (sizeOf(rgba) < bytesFor(static_cast<uint64_t>(numRgba), 4))
  {
    SoDebugError::post(source, "colour map holds fewer than %d colours", numRgba);
    return false;
  }
  return true;
}

// Sizes the target to one colour per source element, maps the buffers and runs the lookup on
// the range that 'range' gives for the element type.
template <typename RangeOf>
void mapToRgba(const char* source, SoBufferObject* sourceBuffer, SbDataType dataTypeSrc,
               SoBufferObject* targetBuffer, SbDataType dataTypeDst, bool dataRangeMap, SoBufferObject* rgba,
               int numRgba, SoConversion::MappingMethod method, RangeOf&& range)
{
  if (!sourceBuffer || !targetBuffer || !rgbaCallIsValid(source, dataTypeDst, rgba, numRgba, dataRangeMap))
    return;
  mapElementwise(sourceBuffer, dataTypeSrc, targetBuffer, 4, [&](void* in, void* out, uint64_t n) {
    ScopedMapping colours(rgba, SoBufferObject::READ_ONLY); // the colour map is only read
    if (n != 0 && !colours.valid())
      return;
    const bool known = dispatchElementType(dataTypeSrc, [&](auto tag) {
      using T = typename decltype(tag)::type;
      double min = 0.0;
      double max = 1.0;
      range(tag, min, max);
      SoConversion::cpuMapDataRangeToRgba<T>(in, out, n, min, max, dataRangeMap, colours.as<const uint32_t>(),
                                             numRgba, method);
    });
    if (!known)
      SoDebugError::post(source, "Unsupported source type %d", static_cast<int>(dataTypeSrc.getType()));
  });
}

} // namespace

void SoConversion::mapDataRangeToRgba(SoBufferObject* sourceBufferObject, SbDataType dataTypeSrc,
                                      SoBufferObject* targetBufferObject, SbDataType dataTypeDst,
                                      double dataRangeMin, double dataRangeMax, bool dataRangeMap,
                                      SoBufferObject* rgba, int numRgba, MappingMethod rgbaMapping)
{
  mapToRgba("SoConversion::mapDataRangeToRgba", sourceBufferObject, dataTypeSrc, targetBufferObject, dataTypeDst,
            dataRangeMap, rgba, numRgba, rgbaMapping, [&](auto, double& min, double& max) {
              min = dataRangeMin;
              max = dataRangeMax;
            });
}

void SoConversion::mapDataToRgba(SoBufferObject* sourceBufferObject, SbDataType dataTypeSrc,
                                 SoBufferObject* targetBufferObject, SbDataType dataTypeDst, int numSigBits,
                                 SoBufferObject* rgbaBufferObject, int numRgba, MappingMethod rgbaMapping)
{
  if (numSigBits < 1)
  {
    SoDebugError::post("SoConversion::mapDataToRgba", "invalid number of significant bits %d", numSigBits);
    return;
  }
  mapToRgba("SoConversion::mapDataToRgba", sourceBufferObject, dataTypeSrc, targetBufferObject, dataTypeDst, true,
            rgbaBufferObject, numRgba, rgbaMapping, [&](auto tag, double& min, double& max) {
              using T = typename decltype(tag)::type;
              if constexpr (std::is_integral_v<T>)
              {
                const int bits = std::min(numSigBits, static_cast<int>(8 * sizeof(T)));
                if constexpr (std::is_signed_v<T>)
                {
                  min = -std::ldexp(1.0, bits - 1);
                  max = std::ldexp(1.0, bits - 1) - 1.0;
                }
                else
                {
                  min = 0.0;
                  max = std::ldexp(1.0, bits) - 1.0;
                }
              }
            });
}

// ----------------------------------------------------------------------------------------------
// Data to index by significant bits

template <typename In, typename Out>
void SoConversion::cpuMapDataToIndexTempl(const void* source, void* target, uint64_t count, int numSigBits)
{
  const int bits = std::clamp(numSigBits, 1, 32);
  const uint32_t mask = bits >= 32 ? 0xFFFFFFFFu : (uint32_t(1) << bits) - 1u;
  const int64_t offset = std::is_integral_v<In> && !std::is_signed_v<In> ? 0 : int64_t(1) << (bits - 1);
  constexpr int outBits = 8 * sizeof(Out);
  const In* in = static_cast<const In*>(source);
  Out* out = static_cast<Out*>(target);

  // The value placed on [0, mask]: values below the representable range give 0 (the first
  // index), values above give the mask, NaN gives 0.
  auto level = [&](In value) -> uint32_t {
    if constexpr (std::is_integral_v<In>)
    {
      const int64_t v = static_cast<int64_t>(value) + offset;
      return v < 0 ? 0u : static_cast<uint32_t>(std::min<int64_t>(v, mask));
    }
    else
    {
      const In v = value + static_cast<In>(offset);
      if (!(v > 0))
        return 0u;
      return v >= static_cast<In>(mask) ? mask : static_cast<uint32_t>(v);
    }
  };

  if (outBits - bits > 0)
  {
    const double scale = (std::ldexp(1.0, outBits) - 1.0) / (std::ldexp(1.0, bits) - 1.0);
    parallelFor(count, [&](uint64_t i) {
      const long double scaled = static_cast<long double>(scale) * level(in[i]) + 0.5L;
      out[i] = static_cast<Out>(static_cast<uint32_t>(scaled));
    });
  }
  else
  {
    const int shiftBits = bits - outBits;
    parallelFor(count, [&](uint64_t i) { out[i] = static_cast<Out>(level(in[i]) >> shiftBits); });
  }
}

template <typename T>
void SoConversion::cpuMapDataToIndex(const void* source, void* target, uint64_t count,
                                     SbDataType::DataType targetType, int numSigBits)
{
  if (targetType == SbDataType::UNSIGNED_BYTE)
    cpuMapDataToIndexTempl<T, uint8_t>(source, target, count, numSigBits);
  else if (targetType == SbDataType::UNSIGNED_SHORT)
    cpuMapDataToIndexTempl<T, uint16_t>(source, target, count, numSigBits);
  else
    SoDebugError::post("SoDataRange::cpuMapDataToIndex", "Unsupported destination type");
}

template void SoConversion::cpuMapDataToIndex<uint8_t>(const void*, void*, uint64_t, SbDataType::DataType, int);
template void SoConversion::cpuMapDataToIndex<uint16_t>(const void*, void*, uint64_t, SbDataType::DataType, int);
template void SoConversion::cpuMapDataToIndex<uint32_t>(const void*, void*, uint64_t, SbDataType::DataType, int);

void SoConversion::mapDataToIndex(SoBufferObject* sourceBufferObject, SbDataType dataTypeSrc,
                                  SoBufferObject* targetBufferObject, SbDataType dataTypeDst, int numSigBits)
{
  if (!sourceBufferObject || !targetBufferObject)
    return;
  if (numSigBits < 1 || numSigBits > 32)
  {
    SoDebugError::post("SoConversion::mapDataToIndex", "invalid number of significant bits %d", numSigBits);
    return;
  }
  const auto mapBits = [&](void* in, void* out, uint64_t n) {
    const bool known = dispatchElementType(dataTypeSrc, [&](auto tag) {
      using T = typename decltype(tag)::type;
      cpuMapDataToIndex<T>(in, out, n, dataTypeDst.getType(), numSigBits);
    });
    if (!known)
      SoDebugError::post("SoConversion::mapDataToIndex", "Unsupported source type %d",
                         static_cast<int>(dataTypeSrc.getType()));
  };
  mapElementwise(sourceBufferObject, dataTypeSrc, targetBufferObject, elementSize(dataTypeDst), mapBits);
}

// The signed and floating sources go through the same kernel selection as the unsigned ones.
template void SoConversion::cpuMapDataToIndex<int8_t>(const void*, void*, uint64_t, SbDataType::DataType, int);
template void SoConversion::cpuMapDataToIndex<int16_t>(const void*, void*, uint64_t, SbDataType::DataType, int);
template void SoConversion::cpuMapDataToIndex<int32_t>(const void*, void*, uint64_t, SbDataType::DataType, int);
template void SoConversion::cpuMapDataToIndex<float>(const void*, void*, uint64_t, SbDataType::DataType, int);
template void SoConversion::cpuMapDataToIndex<double>(const void*, void*, uint64_t, SbDataType::DataType, int);

// ----------------------------------------------------------------------------------------------
// Data range to index, scalar kernel and dispatcher

template <typename In, typename Out>
void SoConversion::cpuMapDataRangeToIndexTempl(const void* source, void* target, uint64_t count,
                                               double dataRangeMin, double dataRangeMax, bool dataRangeMap,
                                               double undefinedValue)
{
  constexpr double M = indexMax<Out>();
  const bool undefinedInUse = std::is_floating_point_v<In> && !std::isnan(undefinedValue);
  const double low = dataRangeMap ? 0.0 : 1.0001;
  const double high = (dataRangeMap ? M : M - 1.0001) - (undefinedInUse ? 1.0 : 0.0);
  const double span = undefinedInUse ? (high - 1.0) - low : high - low;
  const double ceiling = undefinedInUse ? M - 1.0 : M;
  const In* in = static_cast<const In*>(source);
  Out* out = static_cast<Out*>(target);
  const Out undefinedIndex = static_cast<Out>(M);

  if (dataRangeMin == dataRangeMax)
  {
    const Out lowIndex = static_cast<Out>(low);
    const Out highIndex = static_cast<Out>(high);
    parallelFor(count, [&](uint64_t i) {
      const double x = static_cast<double>(in[i]);
      if (undefinedInUse && x == undefinedValue)
        out[i] = undefinedIndex;
      else
        out[i] = x <= dataRangeMin ? lowIndex : highIndex;
    });
    return;
  }

  const double scale = span / (dataRangeMax - dataRangeMin);
  const long double minL = dataRangeMin;
  const long double scaleL = scale;
  const long double lowL = low;
  parallelFor(count, [&](uint64_t i) {
    if (undefinedInUse && static_cast<double>(in[i]) == undefinedValue)
    {
      out[i] = undefinedIndex;
      return;
    }
    const long double t = (static_cast<long double>(in[i]) - minL) * scaleL + lowL;
    const double sign = t > 0 ? 1.0 : (t < 0 ? -1.0 : 0.0);
    double r = sign * std::floor(std::fabs(static_cast<double>(t)) + 0.5);
    if (r < 0.0)
      r = 0.0;
    if (!(r <= ceiling))
      r = ceiling;
    out[i] = static_cast<Out>(r);
  });
}

#define QLN_RANGE_TO_INDEX_SCALAR(In)                                                                              \
  template void SoConversion::cpuMapDataRangeToIndexTempl<In, uint8_t>(const void*, void*, uint64_t, double,       \
                                                                       double, bool, double);                      \
  template void SoConversion::cpuMapDataRangeToIndexTempl<In, uint16_t>(const void*, void*, uint64_t, double,      \
                                                                        double, bool, double);
QLN_RANGE_TO_INDEX_SCALAR(uint8_t)
QLN_RANGE_TO_INDEX_SCALAR(uint16_t)
QLN_RANGE_TO_INDEX_SCALAR(uint32_t)
QLN_RANGE_TO_INDEX_SCALAR(int8_t)
QLN_RANGE_TO_INDEX_SCALAR(int16_t)
QLN_RANGE_TO_INDEX_SCALAR(int32_t)
QLN_RANGE_TO_INDEX_SCALAR(float)
QLN_RANGE_TO_INDEX_SCALAR(double)
#undef QLN_RANGE_TO_INDEX_SCALAR

void SoConversion::mapDataRangeToIndex(SoBufferObject* sourceBufferObject, SbDataType dataTypeSrc,
                                       SoBufferObject* targetBufferObject, SbDataType dataTypeDst,
                                       double dataRangeMin, double dataRangeMax, bool dataRangeMap,
                                       double undefinedValue)
{
  if (!sourceBufferObject || !targetBufferObject)
    return;
  const auto mapRange = [&](void* in, void* out, uint64_t n) {
    const bool vectorised = s_useSSE && dataTypeSrc != SbDataType::DOUBLE && bothAligned(in, out);

    auto run = [&](auto inTag, auto outTag) {
      using In = typename decltype(inTag)::type;
      using Out = typename decltype(outTag)::type;
      if constexpr (!std::is_same_v<In, double>)
      {
        if (vectorised && hasAVX2())
        {
          avx2::mapDataRangeToIndex<In, Out>(in, out, n, dataRangeMin, dataRangeMax, dataRangeMap, undefinedValue);
          return;
        }
        if (vectorised)
        {
          cpuMapDataRangeToIndexTemplSSE<In, Out>(in, out, n, dataRangeMin, dataRangeMax, dataRangeMap,
                                                  undefinedValue);
          return;
        }
      }
      cpuMapDataRangeToIndexTempl<In, Out>(in, out, n, dataRangeMin, dataRangeMax, dataRangeMap, undefinedValue);
    };
    if (!isElementType(dataTypeSrc))
      SoDebugError::post("SoDataRange::cpuMapDataRangeToIndex", "Unsupported source type %d",
                         static_cast<int>(dataTypeSrc.getType()));
    else if (dataTypeDst == SbDataType::UNSIGNED_BYTE)
      dispatchElementType(dataTypeSrc, [&](auto tag) { run(tag, TypeTag<uint8_t>{}); });
    else if (dataTypeDst == SbDataType::UNSIGNED_SHORT)
      dispatchElementType(dataTypeSrc, [&](auto tag) { run(tag, TypeTag<uint16_t>{}); });
    else
      SoDebugError::post("SoDataRange::cpuMapDataRangeToIndex", "Unsupported destination type");
  };
  mapElementwise(sourceBufferObject, dataTypeSrc, targetBufferObject, elementSize(dataTypeDst), mapRange);
}
