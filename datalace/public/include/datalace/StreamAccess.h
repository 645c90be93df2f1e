#pragma once

#include <datalace/DataAccess.h>
#include <datalace/FlagSet.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace datalace
{

enum class StreamAccessCapability : int
{
    READ = 1,          // read, peek
    WRITE = 2,         // write, flush
    SEEK = 4,          // seek
    MEMORY_ACCESS = 8, // buffer, bufferReadOnly, bufferSize
    READ_WRITE = 3,
    READ_SEEK = 5,
    WRITE_SEEK = 6,
};

using StreamAccessCapabilitySet = FlagSet<StreamAccessCapability>;

enum class SeekOrigin : int
{
    BEGIN = 1,
    CURRENT = 2,
    END = 3,
};

// Sequential access with a current position. Operations an implementation does not provide
// throw NotImplemented with their name; callers test capabilities first.
class StreamAccess : public DataAccess
{
public:
    virtual StreamAccessCapabilitySet capabilities() const = 0;
    // False at the end, else false when failed (fail() is not asked at the end).
    virtual bool good() const;
    // Pure, with base definitions throwing NotImplemented for qualified calls.
    virtual bool eof() const = 0;
    virtual bool fail() const = 0;
    // Bytes read into dst and consumed; fewer than asked at the end of the data.
    virtual size_t read(size_t size, void* dst);
    // The next byte, position unchanged.
    virtual uint8_t peek();
    virtual size_t write(size_t size, const void* src);
    virtual void flush();
    virtual size_t tell();
    virtual void seek(int64_t offset, SeekOrigin origin);
    virtual void* buffer();
    virtual const void* bufferReadOnly() const;
    virtual size_t bufferSize();
    // Ends a stream whose end must be confirmed by its peer (an upload); throws when the peer
    // refuses what was written. Does nothing for the other streams.
    virtual void close();

    bool support(StreamAccessCapabilitySet flags) const { return capabilities().has(flags); }
    // "(READ|WRITE|SEEK|MEMORY_ACCESS): pos=5, size=10", or without size when not in memory.
    std::string toString() const;
};

} // namespace datalace
