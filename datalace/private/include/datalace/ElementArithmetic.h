#pragma once

// Element arithmetic shared by the vector types: every result is formed in the element
// type, integers wrap modulo 2^width (computed on unsigned values, so no signed overflow
// occurs), integer division truncates toward zero.

#include <datalace/Exception.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <type_traits>

namespace datalace::arithmetic
{

// Unsigned type at least as wide as unsigned int, in which T's wrapping arithmetic is done.
template <typename T>
using WrapType = std::make_unsigned_t<std::common_type_t<T, unsigned int>>;

template <typename T>
T add(T a, T b)
{
    if constexpr (std::is_integral_v<T>)
        return static_cast<T>(static_cast<WrapType<T>>(a) + static_cast<WrapType<T>>(b));
    else
        return a + b;
}

template <typename T>
T subtract(T a, T b)
{
    if constexpr (std::is_integral_v<T>)
        return static_cast<T>(static_cast<WrapType<T>>(a) - static_cast<WrapType<T>>(b));
    else
        return a - b;
}

template <typename T>
T multiply(T a, T b)
{
    if constexpr (std::is_integral_v<T>)
        return static_cast<T>(static_cast<WrapType<T>>(a) * static_cast<WrapType<T>>(b));
    else
        return a * b;
}

// Multiplication by T(-1): negation for signed and floating types, 2^width - x for unsigned.
template <typename T>
T negate(T a)
{
    if constexpr (std::is_integral_v<T>)
        return static_cast<T>(WrapType<T>(0) - static_cast<WrapType<T>>(a));
    else
        return a * T(-1);
}

// Integer division by zero would kill the process, so it is refused; the most negative
// value divided by -1 wraps back to itself as in the narrow types.
template <typename T>
T divide(T a, T b)
{
    if constexpr (std::is_integral_v<T>)
    {
        if (b == 0)
            throw InvalidArgument("Integer division by zero");
        if constexpr (std::is_signed_v<T>)
        {
            if (b == T(-1))
                return negate(a);
        }
        return static_cast<T>(a / b);
    }
    else
    {
        return a / b;
    }
}

// Double to element type for normalize(): NaN gives 0 and values beyond the type's range
// stay at its bounds, so that no conversion is undefined.
template <typename T>
T fromDouble(double value)
{
    if constexpr (std::is_integral_v<T>)
    {
        if (std::isnan(value))
            return T(0);
        if (value <= static_cast<double>(std::numeric_limits<T>::lowest()))
            return std::numeric_limits<T>::lowest();
        if (value >= static_cast<double>(std::numeric_limits<T>::max()))
            return std::numeric_limits<T>::max();
        return static_cast<T>(value);
    }
    else
    {
        return static_cast<T>(value);
    }
}

// One element as a default-formatted standard stream writes it: 8-bit integers as the
// character of that code, float widened to double.
template <typename T>
void writeElement(std::ostream& stream, T value)
{
    if constexpr (std::is_same_v<T, float>)
        stream << static_cast<double>(value);
    else
        stream << value;
}

} // namespace datalace::arithmetic
