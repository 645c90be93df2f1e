#include <datalace/storage/RandomAccessBridge.h>

#include <datalace/Exception.h>

#include <limits>

namespace datalace
{

namespace
{

std::shared_ptr<StreamAccess> seekableStream(std::shared_ptr<StreamAccess> stream)
{
    if (!stream)
        throw InvalidArgument("Input stream cannot be null");
    if (!stream->support(StreamAccessCapability::SEEK))
        throw InvalidArgument("Cannot construct a RandomAccess from an unseekable stream");
    return stream;
}

RandomAccessCapabilitySet bridgedCapabilities(const StreamAccess& stream)
{
    RandomAccessCapabilitySet capabilities;
    if (stream.support(StreamAccessCapability::READ))
        capabilities.add(RandomAccessCapability::READ);
    if (stream.support(StreamAccessCapability::WRITE))
        capabilities.add(RandomAccessCapability::WRITE);
    return capabilities;
}

} // namespace

RandomAccessBridge::RandomAccessBridge(std::shared_ptr<StreamAccess> stream)
    : m_stream(seekableStream(std::move(stream)))
    , m_capabilities(bridgedCapabilities(*m_stream))
{
}

size_t RandomAccessBridge::size() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_stream->seek(0, SeekOrigin::END);
    const size_t end = m_stream->tell();
    if (end != 0)
        return end;
    return m_stream->eof() ? 0 : std::numeric_limits<size_t>::max();
}

size_t RandomAccessBridge::read(size_t offset, size_t size, void* dst)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (offset >= this->size())
        throw Error("read not possible at given offset");
    m_stream->seek(static_cast<int64_t>(offset), SeekOrigin::BEGIN);
    return m_stream->read(size, dst);
}

size_t RandomAccessBridge::write(size_t offset, size_t size, const void* src)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (offset >= this->size())
        throw Error("write not possible at given offset");
    m_stream->seek(static_cast<int64_t>(offset), SeekOrigin::BEGIN);
    return m_stream->write(size, src);
}

} // namespace datalace
