#include <datalace/Region.h>

#include <datalace/CheckedArithmetic.h>
#include <datalace/RegionAlgorithms.h>

#include <fmt/format.h>

namespace datalace
{

template <typename T, size_t N>
Region<T, N>::Region()
    : m_origin(VectorType::createUniform(0))
    , m_size(VectorType::createUniform(0))
{
}

template <typename T, size_t N>
Region<T, N>::Region(const VectorType& origin, const SizeType& size)
    : m_origin(origin)
    , m_size(size)
{
}

template <typename T, size_t N>
Region<T, N>::Region(const RegionX<T>& region)
    : m_origin(region.origin())
    , m_size(region.size())
{
}

template <typename T, size_t N>
Region<T, N>::operator RegionX<T>() const
{
    return RegionX<T>(VectorX<T>(m_origin), VectorX<T>(m_size));
}

template <typename T, size_t N>
typename Region<T, N>::VectorType Region<T, N>::min() const
{
    return m_origin;
}

template <typename T, size_t N>
typename Region<T, N>::VectorType Region<T, N>::max() const
{
    return region::lastPosition(m_origin, m_size, N);
}

template <typename T, size_t N>
size_t Region<T, N>::elementCount() const
{
    return checked::product(m_size);
}

template <typename T, size_t N>
bool Region<T, N>::isEmpty() const
{
    return region::hasEmptyAxis(m_size, N);
}

template <typename T, size_t N>
bool Region<T, N>::contains(const Region& other) const
{
    return region::containsBox(m_origin, m_size, other.m_origin, other.m_size, N);
}

template <typename T, size_t N>
bool Region<T, N>::contains(const VectorType& position) const
{
    return region::containsPosition(m_origin, m_size, position, N);
}

template <typename T, size_t N>
bool Region<T, N>::intersect(const Region& other) const
{
    return region::overlaps(m_origin, m_size, other.m_origin, other.m_size, N);
}

template <typename T, size_t N>
Region<T, N> Region<T, N>::intersection(const Region& other) const
{
    Region result;
    if (intersect(other))
        region::overlap(m_origin, m_size, other.m_origin, other.m_size, N, result.m_origin,
                        result.m_size);
    return result;
}

template <typename T, size_t N>
Region<T, N> Region<T, N>::extractSliceFromAxis(size_t dimension, T origin) const
{
    region::requireSliceArguments(m_size, N, dimension, origin);
    Region result(*this);
    result.m_origin[dimension] += origin;
    result.m_size[dimension] = 1;
    return result;
}

template <typename T, size_t N>
bool Region<T, N>::operator==(const Region& other) const
{
    return m_size == other.m_size && (isEmpty() || m_origin == other.m_origin);
}

template <typename T, size_t N>
std::string Region<T, N>::toString() const
{
    return fmt::format("origin={}, size={}", m_origin.toString(), m_size.toString());
}

template class Region<uint64_t, 2>;
template class Region<uint64_t, 3>;
template class Region<uint64_t, 4>;

} // namespace datalace
