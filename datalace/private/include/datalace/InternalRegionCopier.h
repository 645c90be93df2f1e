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

// Box copy between two indexer-described buffers, or a buffer and a random access. The path
// (one block, one move per contiguous run, or element by element for differing layouts) is
// chosen once at construction.
class InternalRegionCopier
{
public:
    // Throws InvalidArgument for differing data types or dimension counts, and for a region
    // that does not lie inside either shape.
    InternalRegionCopier(const Indexer& src, const Indexer& dst, const VectorXu64& srcOrigin,
                         const VectorXu64& dstOrigin, const VectorXu64& regionSize);
    // The region of `src` to a packed block of the region's size.
    InternalRegionCopier(const Indexer& src, const RegionXu64& srcRegion);
    // A packed block of the region's size into the region of `dst`.
    InternalRegionCopier(const RegionXu64& dstRegion, const Indexer& dst);

    void copy(const uint8_t* src, uint8_t* dst) const;
    // The random access is read, or written, in whole runs along its fastest axis, which must
    // be packed.
    void copy(const std::shared_ptr<RandomAccess>& src, uint8_t* dst) const;
    void copy(const uint8_t* src, const std::shared_ptr<RandomAccess>& dst) const;

private:
    void copyRuns(size_t rank, const uint8_t* src, uint8_t* dst) const;
    void walkElements(size_t rank, VectorXu64 index, const uint8_t* src, uint8_t* dst) const;
    void readRuns(size_t rank, uint64_t srcOffset, uint8_t* dst, RandomAccess& src) const;
    void writeRuns(size_t rank, const uint8_t* src, uint64_t dstOffset, RandomAccess& dst) const;
    void readWalk(size_t rank, VectorXu64 index, RandomAccess& src, uint8_t* dst) const;
    void writeWalk(size_t rank, VectorXu64 index, const uint8_t* src, RandomAccess& dst) const;
    VectorXu64 shifted(const VectorXu64& index, const VectorXu64& origin) const;

    Indexer m_srcIndexer;
    Indexer m_dstIndexer;
    VectorXu64 m_srcOrigin;
    VectorXu64 m_dstOrigin;
    VectorXu64 m_regionSize;
    DataType m_dataType;
    bool m_canFastCopy = false;
    bool m_sameLayout = false;
    size_t m_elementSize = 1;
    uint64_t m_elementCount = 0;
};

} // namespace datalace
