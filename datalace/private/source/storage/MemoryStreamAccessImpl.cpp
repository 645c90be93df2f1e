#include <datalace/storage/MemoryStreamAccessImpl.h>

#include <datalace/CheckedArithmetic.h>
#include <datalace/Exception.h>

#include <algorithm>
#include <mutex>
#include <shared_mutex>

namespace datalace
{

namespace
{

constexpr const char* kBeforeBeginning =
    "An attempt was made to move the position before the beginning of the stream.";

// Magnitude of a negative offset without overflowing on INT64_MIN.
uint64_t magnitude(int64_t offset)
{
    return uint64_t(0) - static_cast<uint64_t>(offset);
}

} // namespace

const std::string MemoryStreamAccessImpl::s_resourceId;

MemoryStreamAccessImpl::MemoryStreamAccessImpl(std::shared_ptr<RandomAccess> storage, size_t streamSize)
    : m_storage(std::move(storage))
    , m_streamSize(streamSize)
{
    if (!m_storage)
        throw InvalidArgument("Input randomAccess cannot be null");
}

StreamAccessCapabilitySet MemoryStreamAccessImpl::capabilities() const
{
    return StreamAccessCapabilitySet(StreamAccessCapability::READ_WRITE) |
           StreamAccessCapability::SEEK | StreamAccessCapability::MEMORY_ACCESS;
}

bool MemoryStreamAccessImpl::eof() const
{
    return m_cursor.load() == m_streamSize.load();
}

size_t MemoryStreamAccessImpl::read(size_t size, void* dst)
{
    std::shared_lock<boost::shared_mutex> lock(m_mutex);
    const size_t storageSize = m_storage->size();
    // Concurrent readers each claim their own range, so every read starts where the
    // previous one ended.
    size_t position = m_cursor.load();
    size_t count = 0;
    do
    {
        if (storageSize < position)
            throw Error("Cannot read data out of bounds");
        count = std::min(size, storageSize - position);
    } while (!m_cursor.compare_exchange_weak(position, position + count));
    if (count == 0)
        return 0;
    try
    {
        return m_storage->read(position, count, dst);
    }
    catch (...)
    {
        m_cursor.fetch_sub(count);
        throw;
    }
}

uint8_t MemoryStreamAccessImpl::peek()
{
    std::shared_lock<boost::shared_mutex> lock(m_mutex);
    const size_t position = m_cursor.load();
    if (position >= m_streamSize.load())
        throw Error("impossible to peek when at EOF");
    uint8_t value = 0;
    if (m_storage->read(position, 1, &value) != 1)
        throw Error("impossible to peek when at EOF");
    return value;
}

size_t MemoryStreamAccessImpl::write(size_t size, const void* src)
{
    std::unique_lock<boost::shared_mutex> lock(m_mutex);
    const size_t position = m_cursor.load();
    const size_t end = checked::add(position, size);
    if (m_storage->size() < end)
        m_storage->resize(end);
    m_storage->write(position, size, src);
    m_cursor.store(end);
    if (m_streamSize.load() < end)
        m_streamSize.store(end);
    return size;
}

size_t MemoryStreamAccessImpl::tell()
{
    std::unique_lock<boost::shared_mutex> lock(m_mutex);
    return m_cursor.load();
}

void MemoryStreamAccessImpl::seek(int64_t offset, SeekOrigin origin)
{
    std::unique_lock<boost::shared_mutex> lock(m_mutex);
    size_t base = 0;
    switch (origin)
    {
    case SeekOrigin::BEGIN:
        base = 0;
        break;
    case SeekOrigin::CURRENT:
        base = m_cursor.load();
        break;
    case SeekOrigin::END:
        base = m_streamSize.load();
        break;
    default:
        throw Error("Unsupported origin");
    }
    if (offset < 0)
    {
        if (magnitude(offset) > base)
            throw Error(kBeforeBeginning);
        m_cursor.store(base - magnitude(offset));
    }
    else
    {
        m_cursor.store(checked::add(base, static_cast<uint64_t>(offset)));
    }
}

void* MemoryStreamAccessImpl::buffer()
{
    return m_storage->buffer();
}

const void* MemoryStreamAccessImpl::bufferReadOnly() const
{
    return m_storage->bufferReadOnly();
}

size_t MemoryStreamAccessImpl::bufferSize()
{
    return m_streamSize.load();
}

} // namespace datalace
