#include <datalace/RegionX.h>

#include <datalace/CheckedArithmetic.h>
#include <datalace/Exception.h>
#include <datalace/RegionAlgorithms.h>

#include <fmt/format.h>

namespace datalace
{

namespace
{

const char* const kIncompatibleRegion = "Region doesn't have compatible dimension";

} // namespace

template <typename T>
RegionX<T>::RegionX(size_t dimension)
    : m_origin(dimension == 0 ? throw InvalidArgument("Region needs at least one dimension")
                              : VectorType::createUniform(dimension, 0))
    , m_size(VectorType::createUniform(dimension, 0))
{
}

template <typename T>
RegionX<T>::RegionX(const VectorType& origin, const SizeType& size)
    : m_origin(origin.size() != size.size()
                   ? throw InvalidArgument("Region origin and size have different dimensions")
                   : origin)
    , m_size(size)
{
}

template <typename T>
RegionX<T> RegionX<T>::fromIndex(const VectorType& index)
{
    return RegionX(index, VectorType::createUniform(index.size(), 1));
}

template <typename T>
RegionX<T> RegionX<T>::createFullRegion(const SizeType& size)
{
    return RegionX(VectorType::createUniform(size.size(), 0), size);
}

template <typename T>
size_t RegionX<T>::dimensionCount() const
{
    return m_origin.size();
}

template <typename T>
typename RegionX<T>::VectorType RegionX<T>::min() const
{
    return m_origin;
}

template <typename T>
typename RegionX<T>::VectorType RegionX<T>::max() const
{
    return region::lastPosition(m_origin, m_size, dimensionCount());
}

template <typename T>
size_t RegionX<T>::elementCount() const
{
    return checked::product(m_size);
}

template <typename T>
bool RegionX<T>::isEmpty() const
{
    return region::hasEmptyAxis(m_size, dimensionCount());
}

template <typename T>
bool RegionX<T>::contains(const RegionX& other) const
{
    if (other.dimensionCount() != dimensionCount())
        throw InvalidArgument(kIncompatibleRegion);
    return region::containsBox(m_origin, m_size, other.m_origin, other.m_size, dimensionCount());
}

template <typename T>
bool RegionX<T>::contains(const VectorType& position) const
{
    if (position.size() != dimensionCount())
        throw InvalidArgument("position doesn't have compatible dimension");
    return region::containsPosition(m_origin, m_size, position, dimensionCount());
}

template <typename T>
bool RegionX<T>::intersect(const RegionX& other) const
{
    if (other.dimensionCount() != dimensionCount())
        throw InvalidArgument(kIncompatibleRegion);
    return region::overlaps(m_origin, m_size, other.m_origin, other.m_size, dimensionCount());
}

template <typename T>
RegionX<T> RegionX<T>::intersection(const RegionX& other) const
{
    if (!intersect(other))
        return RegionX(dimensionCount());
    RegionX result(*this);
    region::overlap(m_origin, m_size, other.m_origin, other.m_size, dimensionCount(),
                    result.m_origin, result.m_size);
    return result;
}

template <typename T>
RegionX<T> RegionX<T>::extractSliceFromAxis(size_t dimension, T origin) const
{
    region::requireSliceArguments(m_size, dimensionCount(), dimension, origin);
    RegionX result(*this);
    result.m_origin[dimension] += origin;
    result.m_size[dimension] = 1;
    return result;
}

template <typename T>
bool RegionX<T>::operator==(const RegionX& other) const
{
    return m_origin == other.m_origin && m_size == other.m_size;
}

template <typename T>
bool RegionX<T>::operator!=(const RegionX& other) const
{
    return !(*this == other);
}

template <typename T>
std::string RegionX<T>::toString() const
{
    return fmt::format("origin={}, size={}", m_origin.toString(), m_size.toString());
}

template class RegionX<uint64_t>;

} // namespace datalace
