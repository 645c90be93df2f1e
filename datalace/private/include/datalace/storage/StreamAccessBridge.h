#pragma once

#include <datalace/RandomAccess.h>
#include <datalace/StreamAccess.h>

#include <atomic>
#include <memory>
#include <mutex>

namespace datalace
{

// A random access seen as a stream with a position of its own. The length reported by eof,
// good and seeks from END is taken once at construction; reads follow the live size.
class StreamAccessBridge : public StreamAccess
{
public:
    // Throws InvalidArgument for an empty access.
    explicit StreamAccessBridge(std::shared_ptr<RandomAccess> randomAccess);

    std::shared_ptr<DataStorage> storage() const override { return m_randomAccess->storage(); }
    const std::string& resourceId() const override { return m_randomAccess->resourceId(); }
    StreamAccessCapabilitySet capabilities() const override { return m_capabilities; }
    bool good() const override { return m_cursor.load() < m_size; }
    bool eof() const override { return m_cursor.load() == m_size; }
    bool fail() const override { return false; }
    size_t read(size_t size, void* dst) override;
    uint8_t peek() override;
    size_t write(size_t size, const void* src) override;
    void flush() override {}
    size_t tell() override { return m_cursor.load(); }
    // Unchecked: a position below 0 wraps to a very large one, where reads return 0.
    void seek(int64_t offset, SeekOrigin origin) override;

private:
    size_t m_size;
    std::atomic<size_t> m_cursor{0};
    std::shared_ptr<RandomAccess> m_randomAccess;
    std::recursive_mutex m_mutex;
    StreamAccessCapabilitySet m_capabilities;
};

} // namespace datalace
