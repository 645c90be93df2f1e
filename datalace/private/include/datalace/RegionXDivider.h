#pragma once

#include <datalace/RegionX.h>

#include <cstddef>
#include <memory>
#include <vector>

namespace datalace
{

// Cuts a region into chunks of at most a given number of elements, listed with dimension 0
// varying fastest. Chunks at the far border of the region are clipped to it.
template <typename T>
class RegionXDivider
{
public:
    using ValueType = std::shared_ptr<RegionX<T>>;
    using Iterator = ValueType*;
    using ConstIterator = const ValueType*;

    // Throws InvalidArgument for a zero bound, an empty region or a region whose far end
    // does not fit in T.
    RegionXDivider(const RegionX<T>& regionToDivide, size_t maxElementCountByChunk);
    // Copies share the chunk objects.
    RegionXDivider(const RegionXDivider& other);
    RegionXDivider(RegionXDivider&& other) noexcept;
    RegionXDivider& operator=(const RegionXDivider& other);
    RegionXDivider& operator=(RegionXDivider&& other) noexcept;
    ~RegionXDivider();

    Iterator begin();
    Iterator end();
    ConstIterator begin() const;
    ConstIterator end() const;

    size_t chunkCount() const;
    // Elements of a full chunk; clipped chunks hold fewer.
    size_t elementCountByChunk() const;

private:
    struct Private;
    std::unique_ptr<Private> m_private;
};

extern template class RegionXDivider<uint64_t>;

} // namespace datalace
