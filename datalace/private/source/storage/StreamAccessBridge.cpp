#include <datalace/storage/StreamAccessBridge.h>

#include <datalace/Exception.h>

namespace datalace
{

namespace
{

std::shared_ptr<RandomAccess> nonNull(std::shared_ptr<RandomAccess> randomAccess)
{
    if (!randomAccess)
        throw InvalidArgument("Input randomAccess cannot be null");
    return randomAccess;
}

StreamAccessCapabilitySet bridgedCapabilities(const RandomAccess& randomAccess)
{
    StreamAccessCapabilitySet capabilities(StreamAccessCapability::SEEK);
    if (randomAccess.support(RandomAccessCapability::READ))
        capabilities.add(StreamAccessCapability::READ);
    if (randomAccess.support(RandomAccessCapability::WRITE))
        capabilities.add(StreamAccessCapability::WRITE);
    return capabilities;
}

} // namespace

StreamAccessBridge::StreamAccessBridge(std::shared_ptr<RandomAccess> randomAccess)
    : m_size(nonNull(randomAccess)->size())
    , m_randomAccess(std::move(randomAccess))
    , m_capabilities(bridgedCapabilities(*m_randomAccess))
{
}

size_t StreamAccessBridge::read(size_t size, void* dst)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    const size_t position = m_cursor.load();
    if (position >= m_randomAccess->size())
        return 0;
    const size_t count = m_randomAccess->read(position, size, dst);
    m_cursor.store(position + count);
    return count;
}

uint8_t StreamAccessBridge::peek()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    uint8_t value = 0;
    if (m_randomAccess->read(m_cursor.load(), 1, &value) != 1)
        throw Error("impossible to peek when at EOF");
    return value;
}

size_t StreamAccessBridge::write(size_t size, const void* src)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    const size_t position = m_cursor.load();
    const size_t count = m_randomAccess->write(position, size, src);
    m_cursor.store(position + count);
    return count;
}

void StreamAccessBridge::seek(int64_t offset, SeekOrigin origin)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    const auto step = static_cast<size_t>(offset);
    switch (origin)
    {
    case SeekOrigin::BEGIN:
        m_cursor.store(step);
        return;
    case SeekOrigin::CURRENT:
        m_cursor.store(m_cursor.load() + step);
        return;
    case SeekOrigin::END:
        m_cursor.store(m_size + step);
        return;
    }
    throw Error("Unsupported origin");
}

} // namespace datalace
