// AVX2 range-to-index kernel of SoConversion: the SSE4.1 kernel eight lanes wide, with the same
// operations lane for lane, so it gives exactly that kernel's results. This unit alone is built
// with -mavx2; it runs only when SoCpuDevice reports AVX2. Like the SSE unit it defines no inline
// code shared with other units and reaches the scalar kernel through its declaration.

#include "RangeToIndexWindow.h"
#include "VectorKernels.h"

#include <Quillon/algorithms/SoConversion.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>

#include <immintrin.h>

namespace {

inline __m128i loadEightBytes(const void* p)
{
  long long v;
  std::memcpy(&v, p, sizeof(v));
  return _mm_cvtsi64_si128(v);
}

inline __m128i loadSixteenBytes(const void* p)
{
  return _mm_loadu_si128(static_cast<const __m128i*>(p));
}

inline __m256 loadLanes(const float* p)
{
  return _mm256_loadu_ps(p);
}

inline __m256 loadLanes(const int* p)
{
  return _mm256_cvtepi32_ps(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)));
}

// High and low halves are exact in float; their sum is rounded once, as in the SSE kernel.
inline __m256 loadLanes(const unsigned int* p)
{
  const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  const __m256 high = _mm256_mul_ps(_mm256_cvtepi32_ps(_mm256_srli_epi32(v, 16)), _mm256_set1_ps(65536.0f));
  const __m256 low = _mm256_cvtepi32_ps(_mm256_and_si256(v, _mm256_set1_epi32(0xFFFF)));
  return _mm256_add_ps(high, low);
}

inline __m256 loadLanes(const short* p)
{
  return _mm256_cvtepi32_ps(_mm256_cvtepi16_epi32(loadSixteenBytes(p)));
}

inline __m256 loadLanes(const unsigned short* p)
{
  return _mm256_cvtepi32_ps(_mm256_cvtepu16_epi32(loadSixteenBytes(p)));
}

inline __m256 loadLanes(const signed char* p)
{
  return _mm256_cvtepi32_ps(_mm256_cvtepi8_epi32(loadEightBytes(p)));
}

inline __m256 loadLanes(const unsigned char* p)
{
  return _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(loadEightBytes(p)));
}

// Eight integer samples of at most 16 bits less 'shift', as floats: exact, like the float
// subtraction they stand for when 'shift' is an integer below 2^23 in magnitude.
template <typename In> inline __m256 loadShiftedLanes(const In* p, __m256i shift)
{
  __m256i v;
  if constexpr (std::is_same_v<In, unsigned short>)
    v = _mm256_cvtepu16_epi32(loadSixteenBytes(p));
  else if constexpr (std::is_same_v<In, short>)
    v = _mm256_cvtepi16_epi32(loadSixteenBytes(p));
  else if constexpr (std::is_same_v<In, unsigned char>)
    v = _mm256_cvtepu8_epi32(loadEightBytes(p));
  else
    v = _mm256_cvtepi8_epi32(loadEightBytes(p));
  return _mm256_cvtepi32_ps(_mm256_sub_epi32(v, shift));
}

// Four registers of rounded lanes (current rounding mode, as the SSE kernel's round then
// truncate) as 32 indices in element order: one 32-byte store of bytes, two of words.
inline void storeIndices(__m256 a, __m256 b, __m256 c, __m256 d, unsigned char* p)
{
  const __m256i ab = _mm256_packus_epi32(_mm256_cvtps_epi32(a), _mm256_cvtps_epi32(b));
  const __m256i cd = _mm256_packus_epi32(_mm256_cvtps_epi32(c), _mm256_cvtps_epi32(d));
  // Packs work per 128-bit half: the bytes come as groups of four of a, b, c, d, twice.
  const __m256i bytes = _mm256_packus_epi16(ab, cd);
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(p),
                      _mm256_permutevar8x32_epi32(bytes, _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7)));
}

inline __m256i packWords(__m256 a, __m256 b)
{
  const __m256i words = _mm256_packus_epi32(_mm256_cvtps_epi32(a), _mm256_cvtps_epi32(b));
  return _mm256_permute4x64_epi64(words, 0xD8);
}

inline void storeIndices(__m256 a, __m256 b, __m256 c, __m256 d, unsigned short* p)
{
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), packWords(a, b));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(p + 16), packWords(c, d));
}

// Eight indices.
inline void storeIndices(__m256 lanes, unsigned char* p)
{
  const __m256i words = packWords(lanes, lanes);
  _mm_storel_epi64(reinterpret_cast<__m128i*>(p),
                   _mm_packus_epi16(_mm256_castsi256_si128(words), _mm256_castsi256_si128(words)));
}

inline void storeIndices(__m256 lanes, unsigned short* p)
{
  _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm256_castsi256_si128(packWords(lanes, lanes)));
}

// The lane arithmetic before clamping, in scalar form: the same float operations.
inline float unclamped(float value, float fmin, float scale, float foff)
{
  const float shifted = value - fmin;
  const float scaled = shifted * scale;
  return scaled + foff;
}

} // namespace

namespace qln::algorithms::avx2 {

template <typename In, typename Out>
void mapDataRangeToIndex(const void* source, void* target, uint64_t count, double dataRangeMin, double dataRangeMax,
                         bool dataRangeMap, double undefinedValue)
{
  if (count == 0)
    return;
  if (dataRangeMin == dataRangeMax)
  {
    SoConversion::cpuMapDataRangeToIndexTempl<In, Out>(source, target, count, dataRangeMin, dataRangeMax,
                                                       dataRangeMap, undefinedValue);
    return;
  }

  // The window of the scalar and SSE kernels.
  const RangeToIndexWindow<In, Out> window(dataRangeMap, undefinedValue);
  constexpr double M = RangeToIndexWindow<In, Out>::M;
  const double low = window.low;
  const double span = window.span;
  const double ceiling = window.ceiling;
  const bool undefinedMatchable = window.undefinedMatchable;

  // The SSE kernel leaves the last 8 to 15 elements to the scalar kernel; so does this one.
  uint64_t done = 0;
  const In* readPos = static_cast<const In*>(source);
  Out* writePos = static_cast<Out*>(target);
  if (count > 7)
  {
    const __m256 fmin = _mm256_set1_ps(static_cast<float>(dataRangeMin));
    const __m256 scale = _mm256_set1_ps(static_cast<float>(span / (dataRangeMax - dataRangeMin)));
    const __m256 foff = _mm256_set1_ps(static_cast<float>(low));
    const __m256 zero = _mm256_setzero_ps();
    const __m256 top = _mm256_set1_ps(static_cast<float>(ceiling));
    const __m256 undefinedLane = _mm256_set1_ps(static_cast<float>(undefinedValue));
    const __m256 undefinedIndex = _mm256_set1_ps(static_cast<float>(M));

    // For sources of at most 16 bits the mapping is monotonic over a known range: when both
    // ends land inside [0, ceiling] the clamps change no lane and are left out. They are also
    // left out when the ceiling is the index type's largest value and both ends round to
    // integers the saturating packs carry through: the packs then clamp the rounded lanes to
    // [0, ceiling], which rounding the clamped lanes gives too (rounding is monotonic and both
    // bounds are integers). Bytes pass a signed 16-bit pack, hence the lower limit for them.
    bool clampNeeded = true;
    if constexpr (std::is_integral_v<In> && sizeof(In) <= 2)
    {
      const float fminScalar = static_cast<float>(dataRangeMin);
      const float scaleScalar = static_cast<float>(span / (dataRangeMax - dataRangeMin));
      const float foffScalar = static_cast<float>(low);
      const float first =
        unclamped(static_cast<float>(std::numeric_limits<In>::min()), fminScalar, scaleScalar, foffScalar);
      const float last =
        unclamped(static_cast<float>(std::numeric_limits<In>::max()), fminScalar, scaleScalar, foffScalar);
      const float ceilingScalar = static_cast<float>(ceiling);
      const bool inside = first >= 0.0f && first <= ceilingScalar && last >= 0.0f && last <= ceilingScalar;
      constexpr float packLimit = sizeof(Out) == 1 ? 32767.0f : 2147483520.0f; // rounds to at most 2^15 - 1, 2^31 - 1
      auto packable = [&](float v) { return v > -2147483648.0f && v <= packLimit; }; // false for NaN
      const bool packsClamp = ceiling == M && packable(first) && packable(last);
      clampNeeded = !inside && !packsClamp;
    }

    // Integer sources of at most 16 bits subtract an integral minimum below 2^23 exactly: in
    // integer lanes, leaving the float units to the rest. Adding a zero offset only changes the
    // sign of a zero, which rounds to index 0 either way: it is left out.
    bool integerShift = false;
    const float fminScalar = static_cast<float>(dataRangeMin);
    if constexpr (std::is_integral_v<In> && sizeof(In) <= 2)
      integerShift = std::fabs(fminScalar) < 8388608.0f && std::nearbyint(fminScalar) == fminScalar;
    const __m256i shift = _mm256_set1_epi32(integerShift ? static_cast<int>(fminScalar) : 0);
    const bool offsetZero = static_cast<float>(low) == 0.0f;

    // The loop is made once per choice, so that no test runs per register.
    auto run = [&](auto clamped, auto matched, auto shifted) {
      auto transform = [&](const In* p) {
        __m256 lanes;
        __m256 v;
        if constexpr (decltype(shifted)::value)
        {
          lanes = loadShiftedLanes(p, shift);
          v = _mm256_mul_ps(lanes, scale);
        }
        else
        {
          lanes = loadLanes(p);
          v = _mm256_mul_ps(_mm256_sub_ps(lanes, fmin), scale);
        }
        if (!decltype(shifted)::value || !offsetZero)
          v = _mm256_add_ps(v, foff);
        if constexpr (decltype(clamped)::value)
        {
          v = _mm256_min_ps(v, top); // NaN takes the ceiling (second operand), as in the SSE kernel
          v = _mm256_max_ps(v, zero);
        }
        if constexpr (decltype(matched)::value)
          v = _mm256_blendv_ps(v, undefinedIndex, _mm256_cmp_ps(lanes, undefinedLane, _CMP_EQ_OQ));
        return v;
      };
      uint64_t i = 0;
      for (; i + 32 <= done; i += 32)
        storeIndices(transform(readPos + i), transform(readPos + i + 8), transform(readPos + i + 16),
                     transform(readPos + i + 24), writePos + i);
      for (; i < done; i += 8)
        storeIndices(transform(readPos + i), writePos + i);
    };
    auto runMatched = [&](auto clamped) {
      if (undefinedMatchable)
        run(clamped, std::true_type{}, std::false_type{}); // floating sources only
      else if (integerShift)
      {
        if constexpr (std::is_integral_v<In> && sizeof(In) <= 2)
          run(clamped, std::false_type{}, std::true_type{});
      }
      else
        run(clamped, std::false_type{}, std::false_type{});
    };

    done = 8 * ((count - 8) / 8);
    if (clampNeeded)
      runMatched(std::true_type{});
    else
      runMatched(std::false_type{});
  }
  if (done < count)
    SoConversion::cpuMapDataRangeToIndexTempl<In, Out>(readPos + done, writePos + done, count - done, dataRangeMin,
                                                       dataRangeMax, dataRangeMap, undefinedValue);
}

#define QLN_RANGE_TO_INDEX_AVX2(In)                                                                                \
  template void mapDataRangeToIndex<In, unsigned char>(const void*, void*, uint64_t, double, double, bool, double); \
  template void mapDataRangeToIndex<In, unsigned short>(const void*, void*, uint64_t, double, double, bool, double);
QLN_RANGE_TO_INDEX_AVX2(unsigned char)
QLN_RANGE_TO_INDEX_AVX2(signed char)
QLN_RANGE_TO_INDEX_AVX2(unsigned short)
QLN_RANGE_TO_INDEX_AVX2(short)
QLN_RANGE_TO_INDEX_AVX2(unsigned int)
QLN_RANGE_TO_INDEX_AVX2(int)
QLN_RANGE_TO_INDEX_AVX2(float)
#undef QLN_RANGE_TO_INDEX_AVX2

} // namespace qln::algorithms::avx2
