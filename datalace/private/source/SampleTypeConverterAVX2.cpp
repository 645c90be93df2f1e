// The single-precision sample mapping built for AVX2 (and without fused multiply-add); chosen
// at run time by the converters when the processor has AVX2. Integer destinations have their
// own loop: the lanes' low bits are masked once and packed to 32 outputs per store, with the
// baseline kernel's operations lane for lane, so the results are that kernel's.

#include <datalace/SinglePrecisionConversion.h>

#include <cstring>
#include <type_traits>

#include <immintrin.h>

namespace
{

// Eight source samples widened to 32-bit integers.
inline __m256i widen(const uint8_t* p)
{
    long long v;
    std::memcpy(&v, p, sizeof(v));
    return _mm256_cvtepu8_epi32(_mm_cvtsi64_si128(v));
}

inline __m256i widen(const int8_t* p)
{
    long long v;
    std::memcpy(&v, p, sizeof(v));
    return _mm256_cvtepi8_epi32(_mm_cvtsi64_si128(v));
}

inline __m256i widen(const uint16_t* p)
{
    return _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
}

inline __m256i widen(const int16_t* p)
{
    return _mm256_cvtepi16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
}

// The baseline kernel's lane: float(src) * factor + offset + magic, the destination's low bits
// of the sum's representation in the low bits of the 32-bit lane, the rest cleared.
struct Lanes
{
    __m256 factor;
    __m256 offset;
    __m256 magic;
    __m256i mask;

    // A zero offset only changes the sign of a zero product, which adding the magic number
    // erases: it is left out.
    template <bool ZeroOffset, typename TypeIn>
    __m256i operator()(const TypeIn* p) const
    {
        const __m256 product = _mm256_mul_ps(_mm256_cvtepi32_ps(widen(p)), factor);
        const __m256 value = ZeroOffset ? product : _mm256_add_ps(product, offset);
        const __m256 shifted = _mm256_add_ps(value, magic);
        return _mm256_and_si256(_mm256_castps_si256(shifted), mask);
    }
};

// Masked lanes pack without saturating. The packs work per 128-bit half; the permutes restore
// element order.
inline void store32(__m256i a, __m256i b, __m256i c, __m256i d, uint8_t* p)
{
    const __m256i bytes = _mm256_packus_epi16(_mm256_packus_epi32(a, b), _mm256_packus_epi32(c, d));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p),
                        _mm256_permutevar8x32_epi32(bytes, _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7)));
}

inline void store32(__m256i a, __m256i b, __m256i c, __m256i d, uint16_t* p)
{
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), _mm256_permute4x64_epi64(_mm256_packus_epi32(a, b), 0xD8));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p + 16),
                        _mm256_permute4x64_epi64(_mm256_packus_epi32(c, d), 0xD8));
}

template <typename TypeIn, typename TypeOut>
void convertToIntegers(const TypeIn* src, TypeOut* dst, std::ptrdiff_t count, float factor, float offset)
{
    const Lanes lanes{_mm256_set1_ps(factor), _mm256_set1_ps(offset), _mm256_set1_ps(SINGLE_ROUNDING_MAGIC),
                      _mm256_set1_epi32(sizeof(TypeOut) == 1 ? 0xFF : 0xFFFF)};
    std::ptrdiff_t i = 0;
    auto run = [&](auto zeroOffset) {
        constexpr bool zero = decltype(zeroOffset)::value;
        for (; i + 32 <= count; i += 32)
            store32(lanes.template operator()<zero>(src + i), lanes.template operator()<zero>(src + i + 8),
                    lanes.template operator()<zero>(src + i + 16), lanes.template operator()<zero>(src + i + 24),
                    dst + i);
    };
    if (offset == 0.0f)
        run(std::true_type{});
    else
        run(std::false_type{});
    convertSingleKernel(src + i, dst + i, count - i, factor, offset);
}

} // namespace

namespace datalace::single
{

template <typename TypeIn, typename TypeOut>
void convertAVX2(const TypeIn* src, TypeOut* dst, std::ptrdiff_t count, float factor, float offset)
{
    if constexpr (std::is_integral<TypeOut>::value)
        convertToIntegers(src, dst, count, factor, offset);
    else
        convertSingleKernel(src, dst, count, factor, offset);
}

#define DATALACE_SINGLE_AVX2(TypeIn)                                                                                   \
    template void convertAVX2<TypeIn, uint8_t>(const TypeIn*, uint8_t*, std::ptrdiff_t, float, float);                 \
    template void convertAVX2<TypeIn, uint16_t>(const TypeIn*, uint16_t*, std::ptrdiff_t, float, float);               \
    template void convertAVX2<TypeIn, float>(const TypeIn*, float*, std::ptrdiff_t, float, float);
DATALACE_SINGLE_AVX2(uint8_t)
DATALACE_SINGLE_AVX2(int8_t)
DATALACE_SINGLE_AVX2(uint16_t)
DATALACE_SINGLE_AVX2(int16_t)
#undef DATALACE_SINGLE_AVX2

} // namespace datalace::single
