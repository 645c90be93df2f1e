#include <datalace/InternalRegionCopier.h>
#include <datalace/RegionCopier.h>

#include <datalace/CheckedArithmetic.h>
#include <datalace/Exception.h>
#include <datalace/InternalLogger.h>

#include <fmt/format.h>

#include <cstring>
#include <vector>

namespace datalace
{

namespace
{

constexpr const char* kEmptyType = "Indexer built with deprecated constructor cannot be used with this method";

bool untyped(const Indexer& indexer)
{
    return indexer.dtype().id() == 0;
}

// The region [origin, origin + size) must lie inside `indexer`'s shape: a copier never
// reaches outside either buffer.
void checkInside(const Indexer& indexer, const VectorXu64& origin, const VectorXu64& size, const char* side)
{
    indexer.byteOffset(origin); // "Invalid index ..." for an origin outside the shape
    for (size_t axis = 0; axis < size.size(); ++axis)
        if (checked::add(origin[axis], size[axis]) > indexer.shape(axis))
            throw InvalidArgument(fmt::format("Region of size {0} at {1} exceeds the {2} shape {3}", size.toString(),
                                              origin.toString(), side, indexer.shape().toString()));
}

Indexer packed(const VectorXu64& size, DataType type)
{
    return Indexer(size, type);
}

// An indexer without a data type takes `type`, its byte strides derived from its element
// strides.
Indexer fallbackIndexer(const Indexer& indexer, DataType type)
{
    if (!untyped(indexer))
        return indexer;
    DATALACE_LOG_WARN("Indexer has unknown data type, using fallback data type {0}", type.toString());
    VectorXu64 byteStride(indexer.dimensionCount());
    for (size_t axis = 0; axis < byteStride.size(); ++axis)
        byteStride[axis] = checked::multiply(indexer.stride(axis), type.byteCount());
    return Indexer(indexer.shape(), type, byteStride, indexer.layout());
}

} // namespace

// ---- Internal copier ------------------------------------------------------------------------

InternalRegionCopier::InternalRegionCopier(const Indexer& src, const Indexer& dst, const VectorXu64& srcOrigin,
                                           const VectorXu64& dstOrigin, const VectorXu64& regionSize)
    : m_srcIndexer(src)
    , m_dstIndexer(dst)
    , m_srcOrigin(srcOrigin)
    , m_dstOrigin(dstOrigin)
    , m_regionSize(regionSize)
    , m_dataType(src.dtype())
{
    if (src.dtype() != dst.dtype())
        throw InvalidArgument("Source and destination indexers must have the same data type");
    const size_t axes = regionSize.size();
    if (src.dimensionCount() != axes || dst.dimensionCount() != axes || srcOrigin.size() != axes ||
        dstOrigin.size() != axes)
        throw InvalidArgument("Indexers, origins and region size must have the same dimension count");
    checkInside(src, srcOrigin, regionSize, "source");
    checkInside(dst, dstOrigin, regionSize, "destination");

    m_elementSize = m_dataType.byteCount();
    m_elementCount = checked::product(regionSize);
    checked::multiply(m_elementCount, m_elementSize);
    m_sameLayout = src.layout() == dst.layout();
    m_canFastCopy = src.isContinuous() && dst.isContinuous();
    for (size_t rank = 0; m_canFastCopy && rank + 1 < axes; ++rank)
    {
        const size_t axis = src.layout(rank);
        m_canFastCopy = regionSize[axis] == src.shape(axis) && regionSize[axis] == dst.shape(axis);
    }
}

InternalRegionCopier::InternalRegionCopier(const Indexer& src, const RegionXu64& srcRegion)
    : InternalRegionCopier(src, packed(srcRegion.size(), src.dtype()), srcRegion.origin(),
                           VectorXu64::createUniform(srcRegion.size().size(), 0), srcRegion.size())
{
}

InternalRegionCopier::InternalRegionCopier(const RegionXu64& dstRegion, const Indexer& dst)
    : InternalRegionCopier(packed(dstRegion.size(), dst.dtype()), dst,
                           VectorXu64::createUniform(dstRegion.size().size(), 0), dstRegion.origin(),
                           dstRegion.size())
{
}

VectorXu64 InternalRegionCopier::shifted(const VectorXu64& index, const VectorXu64& origin) const
{
    VectorXu64 result(index.size());
    for (size_t axis = 0; axis < index.size(); ++axis)
        result[axis] = index[axis] + origin[axis];
    return result;
}

void InternalRegionCopier::copy(const uint8_t* src, uint8_t* dst) const
{
    const size_t axes = m_regionSize.size();
    if (axes == 0)
    {
        std::memmove(dst, src, m_elementSize);
        return;
    }
    if (!m_sameLayout)
    {
        walkElements(axes - 1, VectorXu64::createUniform(axes, 0), src, dst);
        return;
    }
    const uint8_t* s = src + m_srcIndexer.byteOffset(m_srcOrigin);
    uint8_t* d = dst + m_dstIndexer.byteOffset(m_dstOrigin);
    if (m_canFastCopy)
    {
        if (m_elementCount != 0)
            std::memmove(d, s, m_elementCount * m_elementSize);
        return;
    }
    copyRuns(axes - 1, s, d);
}

void InternalRegionCopier::copyRuns(size_t rank, const uint8_t* src, uint8_t* dst) const
{
    const size_t axis = m_srcIndexer.layout(rank);
    const uint64_t count = m_regionSize[axis];
    const uint64_t srcStride = m_srcIndexer.byteStride(axis);
    const uint64_t dstStride = m_dstIndexer.byteStride(axis);
    if (rank > 0)
    {
        for (uint64_t i = 0; i < count; ++i, src += srcStride, dst += dstStride)
            copyRuns(rank - 1, src, dst);
        return;
    }
    if (srcStride == m_elementSize && dstStride == m_elementSize)
    {
        if (count != 0)
            std::memmove(dst, src, count * m_elementSize);
        return;
    }
    for (uint64_t i = 0; i < count; ++i, src += srcStride, dst += dstStride)
        std::memmove(dst, src, m_elementSize);
}

void InternalRegionCopier::walkElements(size_t rank, VectorXu64 index, const uint8_t* src, uint8_t* dst) const
{
    const size_t axis = m_srcIndexer.layout(rank);
    for (uint64_t i = 0; i < m_regionSize[axis]; ++i, ++index[axis])
    {
        if (rank > 0)
        {
            walkElements(rank - 1, index, src, dst);
            continue;
        }
        const size_t srcOffset = m_srcIndexer.byteOffset(shifted(index, m_srcOrigin));
        const size_t dstOffset = m_dstIndexer.byteOffset(shifted(index, m_dstOrigin));
        std::memmove(dst + dstOffset, src + srcOffset, m_elementSize);
    }
}

void InternalRegionCopier::copy(const std::shared_ptr<RandomAccess>& src, uint8_t* dst) const
{
    const size_t axes = m_regionSize.size();
    if (axes == 0)
    {
        src->read(0, m_elementSize, dst);
        return;
    }
    if (!m_sameLayout)
    {
        readWalk(axes - 1, VectorXu64::createUniform(axes, 0), *src, dst);
        return;
    }
    const uint64_t srcOffset = m_srcIndexer.byteOffset(m_srcOrigin);
    uint8_t* d = dst + m_dstIndexer.byteOffset(m_dstOrigin);
    if (m_canFastCopy)
    {
        src->read(srcOffset, m_elementCount * m_elementSize, d);
        return;
    }
    readRuns(axes - 1, srcOffset, d, *src);
}

void InternalRegionCopier::readRuns(size_t rank, uint64_t srcOffset, uint8_t* dst, RandomAccess& src) const
{
    const size_t axis = m_srcIndexer.layout(rank);
    const uint64_t count = m_regionSize[axis];
    if (rank > 0)
    {
        for (uint64_t i = 0; i < count; ++i)
            readRuns(rank - 1, srcOffset + i * m_srcIndexer.byteStride(axis), dst + i * m_dstIndexer.byteStride(axis),
                     src);
        return;
    }
    if (count != 0)
        src.read(srcOffset, count * m_elementSize, dst);
}

void InternalRegionCopier::readWalk(size_t rank, VectorXu64 index, RandomAccess& src, uint8_t* dst) const
{
    const size_t axis = m_srcIndexer.layout(rank);
    const uint64_t count = m_regionSize[axis];
    if (rank > 0)
    {
        for (uint64_t i = 0; i < count; ++i, ++index[axis])
            readWalk(rank - 1, index, src, dst);
        return;
    }
    if (count == 0)
        return;
    std::vector<uint8_t> run(count * m_elementSize, 0);
    src.read(m_srcIndexer.byteOffset(shifted(index, m_srcOrigin)), run.size(), run.data());
    for (uint64_t i = 0; i < count; ++i, ++index[axis])
        std::memcpy(dst + m_dstIndexer.byteOffset(shifted(index, m_dstOrigin)), run.data() + i * m_elementSize,
                    m_elementSize);
}

void InternalRegionCopier::copy(const uint8_t* src, const std::shared_ptr<RandomAccess>& dst) const
{
    const size_t axes = m_regionSize.size();
    if (axes == 0)
    {
        dst->write(0, m_elementSize, src);
        return;
    }
    if (!m_sameLayout)
    {
        writeWalk(axes - 1, VectorXu64::createUniform(axes, 0), src, *dst);
        return;
    }
    const uint8_t* s = src + m_srcIndexer.byteOffset(m_srcOrigin);
    const uint64_t dstOffset = m_dstIndexer.byteOffset(m_dstOrigin);
    if (m_canFastCopy)
    {
        dst->write(dstOffset, m_elementCount * m_elementSize, s);
        return;
    }
    writeRuns(axes - 1, s, dstOffset, *dst);
}

void InternalRegionCopier::writeRuns(size_t rank, const uint8_t* src, uint64_t dstOffset, RandomAccess& dst) const
{
    const size_t axis = m_dstIndexer.layout(rank);
    const uint64_t count = m_regionSize[axis];
    if (rank > 0)
    {
        for (uint64_t i = 0; i < count; ++i)
            writeRuns(rank - 1, src + i * m_srcIndexer.byteStride(axis), dstOffset + i * m_dstIndexer.byteStride(axis),
                      dst);
        return;
    }
    if (count != 0)
        dst.write(dstOffset, count * m_elementSize, src);
}

void InternalRegionCopier::writeWalk(size_t rank, VectorXu64 index, const uint8_t* src, RandomAccess& dst) const
{
    const size_t axis = m_dstIndexer.layout(rank);
    const uint64_t count = m_regionSize[axis];
    if (rank > 0)
    {
        for (uint64_t i = 0; i < count; ++i, ++index[axis])
            writeWalk(rank - 1, index, src, dst);
        return;
    }
    if (count == 0)
        return;
    std::vector<uint8_t> run(count * m_elementSize, 0);
    const uint64_t dstOffset = m_dstIndexer.byteOffset(shifted(index, m_dstOrigin));
    for (uint64_t i = 0; i < count; ++i, ++index[axis])
        std::memcpy(run.data() + i * m_elementSize, src + m_srcIndexer.byteOffset(shifted(index, m_srcOrigin)),
                    m_elementSize);
    dst.write(dstOffset, run.size(), run.data());
}

// ---- Public copier --------------------------------------------------------------------------

RegionCopier::RegionCopier(const Indexer& src, const Indexer& dst, const VectorXu64& srcOrigin,
                           const VectorXu64& dstOrigin, const VectorXu64& regionSize, DataType type)
    : m_impl(std::make_unique<InternalRegionCopier>(fallbackIndexer(src, type), fallbackIndexer(dst, type), srcOrigin,
                                                    dstOrigin, regionSize))
{
}

RegionCopier::RegionCopier(const Indexer& src, const RegionXu64& srcRegion, DataType type)
    : m_impl(std::make_unique<InternalRegionCopier>(fallbackIndexer(src, type), srcRegion))
{
}

RegionCopier::RegionCopier(const RegionXu64& dstRegion, const Indexer& dst, DataType type)
    : m_impl(std::make_unique<InternalRegionCopier>(dstRegion, fallbackIndexer(dst, type)))
{
}

RegionCopier::RegionCopier(const Indexer& src, const Indexer& dst, const VectorXu64& srcOrigin,
                           const VectorXu64& dstOrigin, const VectorXu64& regionSize)
    : m_impl(std::make_unique<InternalRegionCopier>(src, dst, srcOrigin, dstOrigin, regionSize))
{
    if (untyped(src))
        throw InvalidArgument("Source indexer built with deprecated constructor cannot be used with this method");
}

RegionCopier::RegionCopier(const Indexer& src, const RegionXu64& srcRegion)
    : m_impl(std::make_unique<InternalRegionCopier>(src, srcRegion))
{
    if (untyped(src))
        throw InvalidArgument(kEmptyType);
}

RegionCopier::RegionCopier(const RegionXu64& dstRegion, const Indexer& dst)
    : m_impl(std::make_unique<InternalRegionCopier>(dstRegion, dst))
{
    if (untyped(dst))
        throw InvalidArgument(kEmptyType);
}

RegionCopier::RegionCopier(const RegionCopier& other)
    : m_impl(other.m_impl ? std::make_unique<InternalRegionCopier>(*other.m_impl) : nullptr)
{
}

RegionCopier& RegionCopier::operator=(const RegionCopier& other)
{
    if (this != &other && other.m_impl)
        m_impl = std::make_unique<InternalRegionCopier>(*other.m_impl);
    return *this;
}

RegionCopier::~RegionCopier() = default;

void RegionCopier::copy(const uint8_t* src, uint8_t* dst) const
{
    m_impl->copy(src, dst);
}

void RegionCopier::copy(std::shared_ptr<RandomAccess> src, uint8_t* dst) const
{
    m_impl->copy(src, dst);
}

void RegionCopier::copy(const uint8_t* src, std::shared_ptr<RandomAccess> dst) const
{
    m_impl->copy(src, dst);
}

} // namespace datalace
