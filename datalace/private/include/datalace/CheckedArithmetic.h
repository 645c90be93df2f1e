#pragma once

// Size arithmetic on shapes: counts and offsets that do not fit in 64 bits are refused
// rather than wrapped, since shapes come from file headers.

#include <datalace/Exception.h>
#include <datalace/VectorX.h>

#include <cstdint>

namespace datalace::checked
{

inline constexpr const char* kOverflowMessage = "Size computation overflows 64-bit arithmetic";

inline uint64_t multiply(uint64_t a, uint64_t b)
{
    uint64_t result;
    if (__builtin_mul_overflow(a, b, &result))
        throw Error(kOverflowMessage);
    return result;
}

inline uint64_t add(uint64_t a, uint64_t b)
{
    uint64_t result;
    if (__builtin_add_overflow(a, b, &result))
        throw Error(kOverflowMessage);
    return result;
}

// Product of all components (1 for none); any zero component makes it 0 without overflow.
template <typename Container>
uint64_t product(const Container& values)
{
    for (uint64_t value : values)
        if (value == 0)
            return 0;
    uint64_t result = 1;
    for (uint64_t value : values)
        result = multiply(result, value);
    return result;
}

// Sum of a[i] * b[i] over the first `count` components.
inline uint64_t dot(const VectorXu64& a, const VectorXu64& b, size_t count)
{
    uint64_t result = 0;
    for (size_t i = 0; i < count; ++i)
        result = add(result, multiply(a[i], b[i]));
    return result;
}

} // namespace datalace::checked
