#pragma once

#include <datalace/RandomAccess.h>
#include <datalace/StreamAccess.h>

#include <boost/thread/shared_mutex.hpp>

#include <atomic>
#include <memory>

namespace datalace
{

// Stream with its own position over a random access that it grows when a write runs past
// the end. The logical length (eof, peek, bufferSize, seeks from END) is kept apart from the
// storage's size, which bounds reads.
class MemoryStreamAccessImpl : public StreamAccess
{
public:
    MemoryStreamAccessImpl(std::shared_ptr<RandomAccess> storage, size_t streamSize);
    MemoryStreamAccessImpl(const MemoryStreamAccessImpl&) = delete;
    MemoryStreamAccessImpl& operator=(const MemoryStreamAccessImpl&) = delete;

    std::shared_ptr<DataStorage> storage() const override { return {}; }
    const std::string& resourceId() const override { return s_resourceId; }

    StreamAccessCapabilitySet capabilities() const override;
    bool eof() const override;
    bool fail() const override { return false; }
    size_t read(size_t size, void* dst) override;
    uint8_t peek() override;
    size_t write(size_t size, const void* src) override;
    void flush() override {}
    size_t tell() override;
    // A position past the end is allowed; before the beginning throws Error.
    void seek(int64_t offset, SeekOrigin origin) override;
    void* buffer() override;
    const void* bufferReadOnly() const override;
    // The logical length.
    size_t bufferSize() override;

private:
    std::shared_ptr<RandomAccess> m_storage;
    mutable boost::shared_mutex m_mutex;
    std::atomic<size_t> m_cursor{0};
    std::atomic<size_t> m_streamSize;
    static const std::string s_resourceId;
};

} // namespace datalace
