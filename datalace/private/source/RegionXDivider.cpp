#include <datalace/RegionXDivider.h>

#include <datalace/CheckedArithmetic.h>
#include <datalace/Exception.h>

#include <limits>

namespace datalace
{

template <typename T>
struct RegionXDivider<T>::Private
{
    const RegionX<T> m_region;
    std::vector<std::shared_ptr<RegionX<T>>> m_listChunkRegions;
    size_t m_chunkElementCount = 0;

    // The box's extent cut at the largest coordinate, so that its last position does not
    // wrap around to 0 (the region itself always ends below that coordinate).
    static VectorX<T> withinCoordinateRange(const VectorX<T>& origin, const VectorX<T>& size)
    {
        VectorX<T> result(size);
        for (size_t d = 0; d < size.size(); ++d)
            if (size[d] - 1 > std::numeric_limits<T>::max() - origin[d])
                result[d] = std::numeric_limits<T>::max() - origin[d] + 1;
        return result;
    }

    // Chunks of the box at `origin` of `size`, walking `dimension` and every lower one.
    void divideRegionForDimension(VectorX<T> origin, const VectorX<T>& size, size_t dimension)
    {
        for (;;)
        {
            const RegionX<T> box(origin, withinCoordinateRange(origin, size));
            if (!box.intersect(m_region))
                return;
            if (dimension > 0)
                divideRegionForDimension(origin, size, dimension - 1);
            else if (m_region.contains(box))
                m_listChunkRegions.push_back(std::make_shared<RegionX<T>>(box));
            else
                m_listChunkRegions.push_back(
                    std::make_shared<RegionX<T>>(m_region.intersection(box)));
            // Past the largest coordinate there is nothing left of the region.
            if (size[dimension] > std::numeric_limits<T>::max() - origin[dimension])
                return;
            origin[dimension] += size[dimension];
        }
    }
};

namespace
{

// The walk steps past the region's far end on every axis, so that end must be representable;
// an empty axis or a zero bound would divide by zero below.
template <typename T>
void requireDivisible(const RegionX<T>& region, size_t maxElementCountByChunk)
{
    if (maxElementCountByChunk == 0)
        throw InvalidArgument("Chunk element count must be greater than 0");
    if (region.dimensionCount() == 0 || region.isEmpty())
        throw InvalidArgument("Region to divide must not be empty");
    for (size_t d = 0; d < region.dimensionCount(); ++d)
        if (region.size()[d] > std::numeric_limits<T>::max() - region.origin()[d])
            throw InvalidArgument("Region to divide exceeds the coordinate range");
}

// Whole extents of the leading dimensions while they fit, then as many layers of the next
// as still fit, 1 in every later dimension.
template <typename T>
VectorX<T> chunkShape(const VectorX<T>& size, size_t maxElementCountByChunk)
{
    VectorX<T> shape = VectorX<T>::createUniform(size.size(), 1);
    uint64_t remaining = maxElementCountByChunk;
    uint64_t sizeFrame = 1;
    for (size_t d = 0; d < size.size(); ++d)
    {
        uint64_t product;
        // A frame beyond 64 bits is certainly beyond the bound.
        const bool overflow = __builtin_mul_overflow(sizeFrame, uint64_t(size[d]), &product);
        if (overflow || maxElementCountByChunk < product)
        {
            shape[d] = remaining;
            break;
        }
        sizeFrame = product;
        shape[d] = size[d];
        remaining = maxElementCountByChunk / sizeFrame;
    }
    return shape;
}

} // namespace

template <typename T>
RegionXDivider<T>::RegionXDivider(const RegionX<T>& regionToDivide, size_t maxElementCountByChunk)
{
    requireDivisible(regionToDivide, maxElementCountByChunk);
    m_private.reset(new Private{regionToDivide, {}, 0});
    const VectorX<T> shape = chunkShape(regionToDivide.size(), maxElementCountByChunk);
    m_private->m_chunkElementCount = checked::product(shape);
    m_private->divideRegionForDimension(regionToDivide.origin(), shape,
                                        regionToDivide.dimensionCount() - 1);
}

template <typename T>
RegionXDivider<T>::RegionXDivider(const RegionXDivider& other)
    : m_private(std::make_unique<Private>(*other.m_private))
{
}

template <typename T>
RegionXDivider<T>::RegionXDivider(RegionXDivider&& other) noexcept = default;

template <typename T>
RegionXDivider<T>& RegionXDivider<T>::operator=(const RegionXDivider& other)
{
    if (&other != this)
        m_private = std::make_unique<Private>(*other.m_private);
    return *this;
}

template <typename T>
RegionXDivider<T>& RegionXDivider<T>::operator=(RegionXDivider&& other) noexcept = default;

template <typename T>
RegionXDivider<T>::~RegionXDivider() = default;

template <typename T>
typename RegionXDivider<T>::Iterator RegionXDivider<T>::begin()
{
    return m_private->m_listChunkRegions.data();
}

template <typename T>
typename RegionXDivider<T>::Iterator RegionXDivider<T>::end()
{
    return begin() + m_private->m_listChunkRegions.size();
}

template <typename T>
typename RegionXDivider<T>::ConstIterator RegionXDivider<T>::begin() const
{
    return m_private->m_listChunkRegions.data();
}

template <typename T>
typename RegionXDivider<T>::ConstIterator RegionXDivider<T>::end() const
{
    return begin() + m_private->m_listChunkRegions.size();
}

template <typename T>
size_t RegionXDivider<T>::chunkCount() const
{
    return m_private->m_listChunkRegions.size();
}

template <typename T>
size_t RegionXDivider<T>::elementCountByChunk() const
{
    return m_private->m_chunkElementCount;
}

template class RegionXDivider<uint64_t>;

} // namespace datalace
