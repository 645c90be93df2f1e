#pragma once

#include <datalace/RandomAccess.h>

#include <boost/thread/shared_mutex.hpp>

#include <cstdint>
#include <vector>

namespace datalace
{

// Random access owning a growable block of bytes. Reads share the lock, writes and resizes
// take it exclusively. Writes never grow the block.
class MemoryRandomAccessImpl : public RandomAccess
{
public:
    // `size` zero bytes.
    explicit MemoryRandomAccessImpl(size_t size);
    MemoryRandomAccessImpl(const MemoryRandomAccessImpl&) = delete;
    MemoryRandomAccessImpl& operator=(const MemoryRandomAccessImpl&) = delete;

    std::shared_ptr<DataStorage> storage() const override { return {}; }
    const std::string& resourceId() const override { return s_resourceId; }

    RandomAccessCapabilitySet capabilities() const override;
    size_t size() const override;
    // An offset at or past the end throws Error, even for 0 bytes.
    size_t read(size_t offset, size_t size, void* dst) override;
    // 0 bytes return 0 anywhere; otherwise an offset at or past the end throws Error.
    size_t write(size_t offset, size_t size, const void* src) override;
    // New bytes are zero; the address of buffer() may change.
    void resize(size_t newSize) override;
    void* buffer() override;
    const void* bufferReadOnly() const override;
    size_t bufferSize() override;

private:
    std::vector<uint8_t> m_internalBuffer;
    mutable boost::shared_mutex m_mutex;
    static const std::string s_resourceId;
};

} // namespace datalace
