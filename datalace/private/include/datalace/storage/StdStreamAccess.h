#pragma once

#include <datalace/StreamAccess.h>

#include <istream>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>

namespace datalace
{

// What the accesses over a caller's standard stream share. Every stream operation holds
// m_mutex; it does not protect the stream against its other users.
template <typename Stream>
class StdStreamAccessBase : public StreamAccess
{
public:
    std::shared_ptr<Stream> stream() const { return m_stream; }
    std::shared_ptr<DataStorage> storage() const override { return m_storage; }
    const std::string& resourceId() const override { return m_id; }
    bool fail() const override;

protected:
    // Throws InvalidArgument(invalidMessage) for an empty or failed stream.
    StdStreamAccessBase(std::shared_ptr<Stream> stream, std::shared_ptr<DataStorage> storage,
                        const std::string& id, const char* invalidMessage);

    std::shared_ptr<Stream> m_stream;
    std::shared_ptr<DataStorage> m_storage;
    std::string m_id;
    mutable std::mutex m_mutex;
};

// Reads a std::istream. A read reaching the end returns the shorter count and leaves the
// stream failed until the next seek.
class InputStdStreamAccess : public StdStreamAccessBase<std::istream>
{
public:
    // Resource id "UNKNOWN", no storage.
    explicit InputStdStreamAccess(std::shared_ptr<std::istream> stream);
    InputStdStreamAccess(std::shared_ptr<std::istream> stream, std::shared_ptr<DataStorage> storage,
                         const std::string& id);

    StreamAccessCapabilitySet capabilities() const override;
    // True as soon as no byte follows (found by peeking).
    bool eof() const override;
    size_t read(size_t size, void* dst) override;
    uint8_t peek() override;
    // The largest value while the stream is failed.
    size_t tell() override;
    void seek(int64_t offset, SeekOrigin origin) override;
};

// Writes a std::ostream; a failed write shows only through fail().
class OutputStdStreamAccess : public StdStreamAccessBase<std::ostream>
{
public:
    explicit OutputStdStreamAccess(std::shared_ptr<std::ostream> stream);
    OutputStdStreamAccess(std::shared_ptr<std::ostream> stream, std::shared_ptr<DataStorage> storage,
                          const std::string& id);

    StreamAccessCapabilitySet capabilities() const override;
    bool good() const override { return true; }
    bool eof() const override { return false; }
    size_t write(size_t size, const void* src) override;
    void flush() override;
    size_t tell() override;
    void seek(int64_t offset, SeekOrigin origin) override;
};

// Reads and writes a std::iostream with one position: get and put positions move together.
class IoStdStreamAccess : public StdStreamAccessBase<std::iostream>
{
public:
    explicit IoStdStreamAccess(std::shared_ptr<std::iostream> stream);
    IoStdStreamAccess(std::shared_ptr<std::iostream> stream, std::shared_ptr<DataStorage> storage,
                      const std::string& id);

    StreamAccessCapabilitySet capabilities() const override;
    bool eof() const override;
    size_t read(size_t size, void* dst) override;
    uint8_t peek() override;
    size_t write(size_t size, const void* src) override;
    void flush() override;
    size_t tell() override;
    void seek(int64_t offset, SeekOrigin origin) override;
};

} // namespace datalace
