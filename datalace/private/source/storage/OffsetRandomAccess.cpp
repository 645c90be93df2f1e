#include <datalace/storage/OffsetRandomAccess.h>

#include <datalace/Exception.h>

#include <fmt/format.h>

namespace datalace
{

std::string windowOutOfRangeMessage(size_t offset, size_t size, size_t total)
{
    return fmt::format("offset ({0}) plus size ({1}) is greater than random access size ({2})", offset, size,
                       total);
}

namespace
{

std::shared_ptr<RandomAccess> readableSource(std::shared_ptr<RandomAccess> src, size_t offset, size_t size)
{
    if (!src)
        throw InvalidArgument("Input randomAccess cannot be null");
    if (!src->support(RandomAccessCapability::READ))
        throw InvalidArgument("Input RandomAccess needs to have READ capability");
    const size_t sourceSize = src->size();
    if (!windowFits(offset, size, sourceSize))
        throw InvalidArgument(windowOutOfRangeMessage(offset, size, sourceSize));
    return src;
}

} // namespace

OffsetRandomAccess::OffsetRandomAccess(std::shared_ptr<RandomAccess> src, size_t offset, size_t size)
    : m_src(readableSource(std::move(src), offset, size))
    , m_offset(offset)
    , m_size(size)
{
}

RandomAccessCapabilitySet OffsetRandomAccess::capabilities() const
{
    return m_src->capabilities() & RandomAccessCapability::READ;
}

size_t OffsetRandomAccess::read(size_t offset, size_t size, void* dst)
{
    if (!windowFits(offset, size, m_size))
        throw Error(windowOutOfRangeMessage(offset, size, m_size));
    return m_src->read(m_offset + offset, size, dst);
}

} // namespace datalace
