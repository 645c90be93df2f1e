// SSE4.1 kernels of SoConversion. This unit alone is built with -msse4.1; its functions run
// only when SoConversion::s_useSSE says the processor has SSE4.1. It must not define inline
// code shared with other units, so it calls the scalar kernels through their declarations.

#include <Quillon/algorithms/SoConversion.h>

#include "RangeToIndexWindow.h"

#include <cstring>
#include <type_traits>

#include <smmintrin.h>

// ----------------------------------------------------------------------------------------------
// Register loads: four values into four float lanes

namespace {

// Four 1-byte values, read without touching the bytes after them.
inline __m128i loadFourBytes(const void* p)
{
  int32_t v;
  std::memcpy(&v, p, sizeof(v));
  return _mm_cvtsi32_si128(v);
}

// The kernels use these inline forms; the public register operations wrap them.
inline __m128 loadLanes(const float* p)
{
  return _mm_loadu_ps(p);
}

inline __m128 loadLanes(const int* p)
{
  return _mm_cvtepi32_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
}

// High and low halves are exact in float; their sum is rounded once, to nearest.
inline __m128 loadLanes(const unsigned int* p)
{
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128 high = _mm_mul_ps(_mm_cvtepi32_ps(_mm_srli_epi32(v, 16)), _mm_set1_ps(65536.0f));
  const __m128 low = _mm_cvtepi32_ps(_mm_and_si128(v, _mm_set1_epi32(0xFFFF)));
  return _mm_add_ps(high, low);
}

inline __m128 loadLanes(const short* p)
{
  return _mm_cvtepi32_ps(_mm_cvtepi16_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p))));
}

inline __m128 loadLanes(const unsigned short* p)
{
  return _mm_cvtepi32_ps(_mm_cvtepu16_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p))));
}

inline __m128 loadLanes(const signed char* p)
{
  return _mm_cvtepi32_ps(_mm_cvtepi8_epi32(loadFourBytes(p)));
}

inline __m128 loadLanes(const unsigned char* p)
{
  return _mm_cvtepi32_ps(_mm_cvtepu8_epi32(loadFourBytes(p)));
}

} // namespace

#define QLN_SSE_LOAD(T)                                                                                            \
  template <> void SoConversion::SSE_loadRegister<T>(const T*& readPos, __m128& reg)                              \
  {                                                                                                                \
    reg = loadLanes(readPos);                                                                                      \
    readPos += 4;                                                                                                  \
  }
QLN_SSE_LOAD(float)
QLN_SSE_LOAD(int)
QLN_SSE_LOAD(unsigned int)
QLN_SSE_LOAD(short)
QLN_SSE_LOAD(unsigned short)
QLN_SSE_LOAD(signed char)
QLN_SSE_LOAD(unsigned char)
#undef QLN_SSE_LOAD

// ----------------------------------------------------------------------------------------------
// Register stores: eight integral lanes into eight indices

namespace {

inline __m128i packWords(const __m128& reg1, const __m128& reg2)
{
  return _mm_packus_epi32(_mm_cvttps_epi32(reg1), _mm_cvttps_epi32(reg2));
}

template <typename T> inline void storeWords(const __m128& reg1, const __m128& reg2, T*& writePos)
{
  _mm_storeu_si128(reinterpret_cast<__m128i*>(writePos), packWords(reg1, reg2));
  writePos += 8;
}

// Eight bytes followed by eight zero bytes.
template <typename T> inline void storeBytes(const __m128& reg1, const __m128& reg2, T*& writePos)
{
  _mm_storeu_si128(reinterpret_cast<__m128i*>(writePos), _mm_packus_epi16(packWords(reg1, reg2), _mm_setzero_si128()));
  writePos += 8;
}

// Eight indices at 'p' (byte indices also write eight zeros after them); 'p' is not moved.
inline void storeIndices(const __m128& reg1, const __m128& reg2, unsigned char* p)
{
  storeBytes(reg1, reg2, p);
}

inline void storeIndices(const __m128& reg1, const __m128& reg2, unsigned short* p)
{
  storeWords(reg1, reg2, p);
}

} // namespace

template <>
void SoConversion::SSE_unloadRegister<unsigned short>(__m128& reg1, __m128& reg2, unsigned short*& writePos)
{
  storeWords(reg1, reg2, writePos);
}

template <> void SoConversion::SSE_unloadRegister<short>(__m128& reg1, __m128& reg2, short*& writePos)
{
  storeWords(reg1, reg2, writePos);
}

template <>
void SoConversion::SSE_unloadRegister<unsigned char>(__m128& reg1, __m128& reg2, unsigned char*& writePos)
{
  storeBytes(reg1, reg2, writePos);
}

template <> void SoConversion::SSE_unloadRegister<char>(__m128& reg1, __m128& reg2, char*& writePos)
{
  storeBytes(reg1, reg2, writePos);
}

// ----------------------------------------------------------------------------------------------
// Range-to-index kernels

template <typename In, typename Out>
void SoConversion::cpuMapDataRangeToIndexTemplSSE(const void* source, void* target, uint64_t count,
                                                  double dataRangeMin, double dataRangeMax, bool dataRangeMap,
                                                  double undefinedValue)
{
  if (count == 0)
    return;
  // A window of no width is one comparison per element: the scalar kernel's loop does it.
  if (dataRangeMin == dataRangeMax)
  {
    cpuMapDataRangeToIndexTempl<In, Out>(source, target, count, dataRangeMin, dataRangeMax, dataRangeMap,
                                         undefinedValue);
    return;
  }

  // The scalar kernel's window, so both give the undefined value and NaN the same index.
  const RangeToIndexWindow<In, Out> window(dataRangeMap, undefinedValue);
  constexpr double M = RangeToIndexWindow<In, Out>::M;
  const double low = window.low;
  const double span = window.span;
  const double ceiling = window.ceiling;
  const bool undefinedMatchable = window.undefinedMatchable;

  uint64_t done = 0;
  const In* readPos = static_cast<const In*>(source);
  Out* writePos = static_cast<Out*>(target);
  if (count > 7)
  {
    const __m128 fmin = _mm_set1_ps(static_cast<float>(dataRangeMin));
    const __m128 scale = _mm_set1_ps(static_cast<float>(span / (dataRangeMax - dataRangeMin)));
    const __m128 foff = _mm_set1_ps(static_cast<float>(low));
    const __m128 zero = _mm_setzero_ps();
    const __m128 top = _mm_set1_ps(static_cast<float>(ceiling));
    const __m128 undefinedLane = _mm_set1_ps(static_cast<float>(undefinedValue));
    const __m128 undefinedIndex = _mm_set1_ps(static_cast<float>(M));

    auto transform = [&](__m128 lanes) {
      __m128 v = _mm_add_ps(_mm_mul_ps(_mm_sub_ps(lanes, fmin), scale), foff);
      v = _mm_min_ps(v, top); // a NaN lane takes the ceiling, as in the scalar kernel
      v = _mm_max_ps(v, zero);
      v = _mm_round_ps(v, _MM_FROUND_CUR_DIRECTION | _MM_FROUND_NO_EXC);
      if (undefinedMatchable)
        v = _mm_blendv_ps(v, undefinedIndex, _mm_cmpeq_ps(lanes, undefinedLane));
      return v;
    };

    // At least eight elements stay for the scalar kernel: loads and stores may touch more
    // bytes than their eight elements.
    const uint64_t steps = (count - 8) / 8;
    done = 8 * steps;
    for (uint64_t step = 0; step < steps; ++step)
    {
      const __m128 first = transform(loadLanes(readPos));
      const __m128 second = transform(loadLanes(readPos + 4));
      storeIndices(first, second, writePos);
      readPos += 8;
      writePos += 8;
    }
  }
  if (done < count)
    cpuMapDataRangeToIndexTempl<In, Out>(static_cast<const In*>(source) + done, static_cast<Out*>(target) + done,
                                         count - done, dataRangeMin, dataRangeMax, dataRangeMap, undefinedValue);
}

#define QLN_RANGE_TO_INDEX_SSE(In)                                                                                 \
  template void SoConversion::cpuMapDataRangeToIndexTemplSSE<In, unsigned char>(const void*, void*, uint64_t,      \
                                                                                double, double, bool, double);     \
  template void SoConversion::cpuMapDataRangeToIndexTemplSSE<In, unsigned short>(const void*, void*, uint64_t,     \
                                                                                 double, double, bool, double);
QLN_RANGE_TO_INDEX_SSE(unsigned char)
QLN_RANGE_TO_INDEX_SSE(signed char)
QLN_RANGE_TO_INDEX_SSE(unsigned short)
QLN_RANGE_TO_INDEX_SSE(short)
QLN_RANGE_TO_INDEX_SSE(unsigned int)
QLN_RANGE_TO_INDEX_SSE(int)
QLN_RANGE_TO_INDEX_SSE(float)
#undef QLN_RANGE_TO_INDEX_SSE

// ----------------------------------------------------------------------------------------------
// Bit-set expansion

void SoConversion::convertBitSetToByteSSE(unsigned char* source, unsigned char* target, unsigned long length)
{
  const __m128i bitMask = _mm_setr_epi8(char(0x80), 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01, char(0x80), 0x40,
                                        0x20, 0x10, 0x08, 0x04, 0x02, 0x01);
  const __m128i ones = _mm_set1_epi8(1);
  const unsigned long blocks = length / 16;
  for (unsigned long block = 0; block < blocks; ++block)
  {
    const __m128i packed = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + 16 * block));
    unsigned char* out = target + 128 * block;
    for (int pair = 0; pair < 8; ++pair)
    {
      // Byte 2p in lanes 0-7, byte 2p+1 in lanes 8-15.
      const char b0 = static_cast<char>(2 * pair);
      const char b1 = static_cast<char>(2 * pair + 1);
      const __m128i spread =
        _mm_shuffle_epi8(packed, _mm_setr_epi8(b0, b0, b0, b0, b0, b0, b0, b0, b1, b1, b1, b1, b1, b1, b1, b1));
      const __m128i set = _mm_cmpeq_epi8(_mm_and_si128(spread, bitMask), bitMask);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16 * pair), _mm_and_si128(set, ones));
    }
  }
}
