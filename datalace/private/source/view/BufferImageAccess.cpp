#include <datalace/view/BufferImageAccess.h>

#include <datalace/Exception.h>
#include <datalace/RegionCopier.h>

namespace datalace
{

namespace
{

void requireInside(const Indexer& indexer, const RegionXu64& region, const char* message)
{
    if (!RegionXu64::createFullRegion(indexer.shape()).contains(region))
        throw InvalidArgument(message);
}

} // namespace

size_t elementOffset(const Indexer& indexer, const VectorXu64& index, const char* message, bool strict)
{
    const VectorXu64& shape = indexer.shape();
    if (index.size() != shape.size())
        throw Error(message);
    bool allBeyond = index.size() != 0;
    for (size_t axis = 0; axis < index.size(); ++axis)
        allBeyond = allBeyond && (strict ? index[axis] > shape[axis] : index[axis] >= shape[axis]);
    if (allBeyond)
        throw Error(message);
    return indexer.byteOffset(index);
}

void readBufferRegion(const Indexer& indexer, const uint8_t* buffer, const RegionXu64& region, void* dst)
{
    requireInside(indexer, region, "Requested region is out of range");
    RegionCopier(indexer, region).copy(buffer, static_cast<uint8_t*>(dst));
}

void writeBufferRegion(const Indexer& indexer, uint8_t* buffer, const RegionXu64& region, const void* src)
{
    requireInside(indexer, region, "Written region is out of range");
    RegionCopier(region, indexer).copy(static_cast<const uint8_t*>(src), buffer);
}

void readAccessRegion(const Indexer& indexer, const std::shared_ptr<RandomAccess>& access, const RegionXu64& region,
                      void* dst)
{
    requireInside(indexer, region, "Requested region is out of range");
    RegionCopier(indexer, region).copy(access, static_cast<uint8_t*>(dst));
}

void writeAccessRegion(const Indexer& indexer, const std::shared_ptr<RandomAccess>& access,
                       const RegionXu64& region, const void* src)
{
    requireInside(indexer, region, "Written region is out of range");
    RegionCopier(region, indexer).copy(static_cast<const uint8_t*>(src), access);
}

} // namespace datalace
