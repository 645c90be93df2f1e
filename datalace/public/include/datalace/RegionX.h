#pragma once

#include <datalace/VectorX.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace datalace
{

// Axis-aligned box of element positions with a dimension count chosen at run time: the
// origin (first position) and the size along each axis. Coordinate arithmetic is unsigned
// and wraps; the element count refuses to wrap and throws Error instead.
template <typename T>
class RegionX
{
public:
    using VectorType = VectorX<T>;
    using SizeType = VectorX<T>;

    // `dimension` zeros for origin and size; throws InvalidArgument for 0 dimensions.
    explicit RegionX(size_t dimension);
    // Throws InvalidArgument when origin and size differ in length.
    RegionX(const VectorType& origin, const SizeType& size);

    static RegionX fromIndex(const VectorType& index);
    static RegionX createFullRegion(const SizeType& size);

    size_t dimensionCount() const;
    const VectorType& origin() const { return m_origin; }
    const SizeType& size() const { return m_size; }
    VectorType min() const;
    // Last position: origin + size - 1 on every axis.
    VectorType max() const;
    size_t elementCount() const;
    bool isEmpty() const;

    bool contains(const RegionX& other) const;
    bool contains(const VectorType& position) const;
    bool intersect(const RegionX& other) const;
    RegionX intersection(const RegionX& other) const;
    // One element thick along `dimension`, at `origin` counted from this region's origin.
    RegionX extractSliceFromAxis(size_t dimension, T origin) const;

    bool operator==(const RegionX& other) const;
    bool operator!=(const RegionX& other) const;

    // "origin=(1, 2), size=(3, 4)"
    std::string toString() const;

private:
    VectorType m_origin;
    SizeType m_size;
};

using RegionXu64 = RegionX<uint64_t>;

extern template class RegionX<uint64_t>;

} // namespace datalace
