#pragma once

#include <datalace/RegionX.h>
#include <datalace/Vector.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace datalace
{

// Axis-aligned box of element positions with N axes held inline; converts to and from
// RegionX. Same semantics as RegionX except equality: two empty regions of equal sizes are
// equal whatever their origins.
template <typename T, size_t N>
class Region
{
public:
    using VectorType = Vector<T, N>;
    using SizeType = Vector<T, N>;

    Region();
    Region(const VectorType& origin, const SizeType& size);
    // Throws Error when `region` does not have N dimensions.
    Region(const RegionX<T>& region);

    operator RegionX<T>() const;

    static constexpr size_t dimensionCount() { return N; }
    const VectorType& origin() const { return m_origin; }
    const SizeType& size() const { return m_size; }
    VectorType min() const;
    VectorType max() const;
    size_t elementCount() const;
    bool isEmpty() const;

    bool contains(const Region& other) const;
    bool contains(const VectorType& position) const;
    bool intersect(const Region& other) const;
    Region intersection(const Region& other) const;
    Region extractSliceFromAxis(size_t dimension, T origin) const;

    bool operator==(const Region& other) const;

    std::string toString() const;

private:
    VectorType m_origin;
    SizeType m_size;
};

using Region2u64 = Region<uint64_t, 2>;
using Region3u64 = Region<uint64_t, 3>;
using Region4u64 = Region<uint64_t, 4>;

extern template class Region<uint64_t, 2>;
extern template class Region<uint64_t, 3>;
extern template class Region<uint64_t, 4>;

} // namespace datalace
