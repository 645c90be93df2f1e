#pragma once

// The single-precision form of the sample mapping, for sources of at most 16 bits and
// destinations of 8 or 16 bits or float: value = float(src) * factor + offset, each operation
// rounded to float (the units using it are built without contraction), then rounded to the
// nearest integer (current mode) whose low bits are kept. A converter uses it only after
// checking, on every possible source value, that it gives the double-precision results.

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace datalace::single
{

template <typename TypeIn, typename TypeOut>
constexpr bool eligible = std::is_integral<TypeIn>::value && sizeof(TypeIn) <= 2 &&
                          (std::is_same<TypeOut, uint8_t>::value || std::is_same<TypeOut, uint16_t>::value ||
                           std::is_same<TypeOut, float>::value);

// The kernel built for AVX2; call it only when the processor has AVX2.
template <typename TypeIn, typename TypeOut>
void convertAVX2(const TypeIn* src, TypeOut* dst, std::ptrdiff_t count, float factor, float offset);

} // namespace datalace::single

namespace
{

// Adding 1.5 * 2^23 to a float below 2^22 in magnitude rounds it to an integer (current
// rounding mode) and leaves that integer's low bits in the sum's mantissa.
constexpr float SINGLE_ROUNDING_MAGIC = 12582912.0f;

// Internal linkage: each unit including this gets the code of its own instruction set.
template <typename TypeIn, typename TypeOut>
void convertSingleKernel(const TypeIn* src, TypeOut* dst, std::ptrdiff_t count, float factor, float offset)
{
#pragma omp simd
    for (std::ptrdiff_t i = 0; i < count; ++i)
    {
        const float product = static_cast<float>(src[i]) * factor;
        const float value = product + offset;
        if constexpr (std::is_integral<TypeOut>::value)
        {
            const float shifted = value + SINGLE_ROUNDING_MAGIC;
            dst[i] = static_cast<TypeOut>(__builtin_bit_cast(uint32_t, shifted));
        }
        else
        {
            dst[i] = value;
        }
    }
}

} // namespace
