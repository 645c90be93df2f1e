#pragma once

#include <datalace/DataType.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <utility>

namespace datalace
{

// Carries a component type through a generic lambda: f(ComponentTag<T>{}).
template <typename T>
struct ComponentTag
{
    using type = T;
};

// Calls `visitor` with the tag of the C++ type that stores one component of `type` (one of
// the ten numeric component types) and returns true; returns false, calling nothing, for any
// other primitive type or bit depth. Dimension and interpretation are ignored.
template <typename Visitor>
bool visitComponentType(DataType type, Visitor&& visitor)
{
    const size_t bits = type.bitDepth();
    switch (type.primitiveType())
    {
    case PrimitiveTypeId::UNSIGNED_INTEGER:
        switch (bits)
        {
        case 8: visitor(ComponentTag<uint8_t>{}); return true;
        case 16: visitor(ComponentTag<uint16_t>{}); return true;
        case 32: visitor(ComponentTag<uint32_t>{}); return true;
        case 64: visitor(ComponentTag<uint64_t>{}); return true;
        default: return false;
        }
    case PrimitiveTypeId::SIGNED_INTEGER:
        switch (bits)
        {
        case 8: visitor(ComponentTag<int8_t>{}); return true;
        case 16: visitor(ComponentTag<int16_t>{}); return true;
        case 32: visitor(ComponentTag<int32_t>{}); return true;
        case 64: visitor(ComponentTag<int64_t>{}); return true;
        default: return false;
        }
    case PrimitiveTypeId::FLOATING_POINT:
        switch (bits)
        {
        case 32: visitor(ComponentTag<float>{}); return true;
        case 64: visitor(ComponentTag<double>{}); return true;
        default: return false;
        }
    default: return false;
    }
}

// The built-in conversion of one component to D: integers wrap, integer to floating point
// and double to float round to nearest, floating point to integer truncates toward zero.
// A floating-point value that the integer type cannot hold (NaN, infinities, out of range)
// would make the plain cast undefined; it is saturated instead (NaN gives 0).
template <typename D, typename S>
inline D castComponent(S value)
{
    if constexpr (std::is_floating_point<S>::value && std::is_integral<D>::value)
    {
        // 2^digits of D, a power of two and so exact in S; values strictly between the limits
        // truncate into D.
        constexpr S beyond = S(2) * S(std::numeric_limits<D>::max() / 2 + 1);
        constexpr S below = std::is_signed<D>::value ? -beyond - S(1) : S(-1);
        if (value > below && value < beyond)
            return static_cast<D>(value);
        if (value != value)
            return D(0);
        return value < S(0) ? std::numeric_limits<D>::min() : std::numeric_limits<D>::max();
    }
    else
    {
        return static_cast<D>(value);
    }
}

} // namespace datalace
