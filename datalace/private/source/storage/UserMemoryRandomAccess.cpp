#include <datalace/storage/UserMemoryRandomAccess.h>

#include <datalace/Exception.h>
#include <datalace/storage/OffsetRandomAccess.h>

#include <cstring>
#include <mutex>
#include <shared_mutex>

namespace datalace
{

const std::string UserMemoryRandomAccess::s_resourceId;

UserMemoryRandomAccess::UserMemoryRandomAccess(size_t size, void* buffer)
    : m_size(size)
    , m_buffer(static_cast<uint8_t*>(buffer))
{
    if (size == 0 && buffer != nullptr)
        throw InvalidArgument("Empty size specified whereas buffer is not null.");
    if (size != 0 && buffer == nullptr)
        throw InvalidArgument("Null buffer specified.");
}

RandomAccessCapabilitySet UserMemoryRandomAccess::capabilities() const
{
    return RandomAccessCapabilitySet(RandomAccessCapability::READ_WRITE) |
           RandomAccessCapability::MEMORY_ACCESS;
}

size_t UserMemoryRandomAccess::size() const
{
    return m_size;
}

size_t UserMemoryRandomAccess::read(size_t offset, size_t size, void* dst)
{
    std::shared_lock<boost::shared_mutex> lock(m_mutex);
    // The caller's block ends at m_size: nothing outside it is touched.
    if (!windowFits(offset, size, m_size))
        throw Error("read not possible at given offset");
    if (size != 0)
        std::memcpy(dst, m_buffer + offset, size);
    return size;
}

size_t UserMemoryRandomAccess::write(size_t offset, size_t size, const void* src)
{
    std::unique_lock<boost::shared_mutex> lock(m_mutex);
    if (!windowFits(offset, size, m_size))
        throw Error("write not possible at given offset");
    if (size != 0)
        std::memcpy(m_buffer + offset, src, size);
    return size;
}

void* UserMemoryRandomAccess::buffer()
{
    return m_buffer;
}

const void* UserMemoryRandomAccess::bufferReadOnly() const
{
    return m_buffer;
}

size_t UserMemoryRandomAccess::bufferSize()
{
    return m_size;
}

} // namespace datalace
