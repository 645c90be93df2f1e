#pragma once

#include <datalace/DataType.h>
#include <datalace/Indexer.h>
#include <datalace/RandomAccess.h>
#include <datalace/RegionX.h>
#include <datalace/VectorX.h>

#include <cstdint>
#include <memory>

namespace datalace
{

class InternalRegionCopier;

// Moves a box of samples between two buffers described by indexers (any layouts), or between
// a buffer and a random access. Both regions are checked against their shapes when the copier
// is built, so a copy never reaches outside either buffer.
class RegionCopier
{
public:
    // Indexers without a data type take `type` (a warning is logged).
    RegionCopier(const Indexer& src, const Indexer& dst, const VectorXu64& srcOrigin, const VectorXu64& dstOrigin,
                 const VectorXu64& regionSize, DataType type);
    RegionCopier(const Indexer& src, const RegionXu64& srcRegion, DataType type);
    RegionCopier(const RegionXu64& dstRegion, const Indexer& dst, DataType type);
    // These need indexers with a data type.
    RegionCopier(const Indexer& src, const Indexer& dst, const VectorXu64& srcOrigin, const VectorXu64& dstOrigin,
                 const VectorXu64& regionSize);
    // The region of `src` to a packed block, or a packed block into the region of `dst`.
    RegionCopier(const Indexer& src, const RegionXu64& srcRegion);
    RegionCopier(const RegionXu64& dstRegion, const Indexer& dst);
    RegionCopier(const RegionCopier& other);
    RegionCopier& operator=(const RegionCopier& other);
    ~RegionCopier();

    // Pointers and byte 0 of the random accesses are the samples with index zero.
    void copy(const uint8_t* src, uint8_t* dst) const;
    void copy(std::shared_ptr<RandomAccess> src, uint8_t* dst) const;
    void copy(const uint8_t* src, std::shared_ptr<RandomAccess> dst) const;

private:
    std::unique_ptr<InternalRegionCopier> m_impl;
};

} // namespace datalace
