#include <datalace/storage/MemoryRandomAccessImpl.h>

#include <datalace/Exception.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <shared_mutex>

namespace datalace
{

const std::string MemoryRandomAccessImpl::s_resourceId;

MemoryRandomAccessImpl::MemoryRandomAccessImpl(size_t size)
    : m_internalBuffer(size, 0)
{
}

RandomAccessCapabilitySet MemoryRandomAccessImpl::capabilities() const
{
    return RandomAccessCapabilitySet(RandomAccessCapability::READ_WRITE) |
           RandomAccessCapability::RESIZE | RandomAccessCapability::MEMORY_ACCESS;
}

size_t MemoryRandomAccessImpl::size() const
{
    return m_internalBuffer.size();
}

size_t MemoryRandomAccessImpl::read(size_t offset, size_t size, void* dst)
{
    std::shared_lock<boost::shared_mutex> lock(m_mutex);
    const size_t length = m_internalBuffer.size();
    if (offset >= length)
        throw Error("read not possible at given offset");
    const size_t count = std::min(size, length - offset);
    std::memcpy(dst, m_internalBuffer.data() + offset, count);
    return count;
}

size_t MemoryRandomAccessImpl::write(size_t offset, size_t size, const void* src)
{
    std::unique_lock<boost::shared_mutex> lock(m_mutex);
    if (size == 0)
        return 0;
    const size_t length = m_internalBuffer.size();
    if (offset >= length)
        throw Error("write not possible at given offset");
    const size_t count = std::min(size, length - offset);
    std::memcpy(m_internalBuffer.data() + offset, src, count);
    return count;
}

void MemoryRandomAccessImpl::resize(size_t newSize)
{
    std::unique_lock<boost::shared_mutex> lock(m_mutex);
    m_internalBuffer.resize(newSize, 0);
}

void* MemoryRandomAccessImpl::buffer()
{
    return m_internalBuffer.data();
}

const void* MemoryRandomAccessImpl::bufferReadOnly() const
{
    return m_internalBuffer.data();
}

size_t MemoryRandomAccessImpl::bufferSize()
{
    return m_internalBuffer.size();
}

} // namespace datalace
