#pragma once

// Box tests shared by the variable- and fixed-size regions. Coordinates are unsigned and
// wrap: the last position of an empty axis at origin 0 is the largest value.

#include <datalace/Exception.h>

#include <algorithm>
#include <cstddef>

namespace datalace::region
{

// Empty when some axis has no extent; unlike the element count this never overflows.
template <typename V>
bool hasEmptyAxis(const V& size, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        if (size[i] == 0)
            return true;
    return false;
}

template <typename V>
V lastPosition(const V& origin, const V& size, size_t n)
{
    V result(origin);
    for (size_t i = 0; i < n; ++i)
        result[i] = origin[i] + size[i] - 1;
    return result;
}

template <typename V>
bool containsBox(const V& origin, const V& size, const V& otherOrigin, const V& otherSize,
                 size_t n)
{
    for (size_t i = 0; i < n; ++i)
    {
        const auto last = origin[i] + size[i] - 1;
        const auto otherLast = otherOrigin[i] + otherSize[i] - 1;
        if (otherOrigin[i] < origin[i] || otherLast > last)
            return false;
    }
    return true;
}

template <typename V>
bool containsPosition(const V& origin, const V& size, const V& position, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        if (!(position[i] - origin[i] < size[i]))
            return false;
    return true;
}

// Either box starts inside the other's extent on every axis; touching boxes do not overlap.
template <typename V>
bool overlaps(const V& origin, const V& size, const V& otherOrigin, const V& otherSize, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        if (!(otherOrigin[i] - origin[i] < size[i] || origin[i] - otherOrigin[i] < otherSize[i]))
            return false;
    return true;
}

// Overlap of two boxes known to overlap, written into resultOrigin and resultSize.
template <typename V>
void overlap(const V& origin, const V& size, const V& otherOrigin, const V& otherSize, size_t n,
             V& resultOrigin, V& resultSize)
{
    for (size_t i = 0; i < n; ++i)
    {
        const auto first = std::max(origin[i], otherOrigin[i]);
        const auto last = std::min(origin[i] + size[i] - 1, otherOrigin[i] + otherSize[i] - 1);
        resultOrigin[i] = first;
        resultSize[i] = last - first + 1;
    }
}

template <typename T, typename V>
void requireSliceArguments(const V& size, size_t n, size_t dimension, T origin)
{
    if (dimension >= n)
        throw InvalidArgument("Given dimension is out of range");
    if (origin >= size[dimension])
        throw InvalidArgument("Given origin is out of range");
}

} // namespace datalace::region
