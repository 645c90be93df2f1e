#pragma once

#include <datalace/DataAccess.h>
#include <datalace/FlagSet.h>

#include <cstddef>
#include <string>

namespace datalace
{

enum class RandomAccessCapability : int
{
    READ = 1,
    WRITE = 2,
    RESIZE = 4,
    MEMORY_ACCESS = 8, // one contiguous block: buffer, bufferReadOnly, bufferSize
    READ_WRITE = 3,
    WRITE_RESIZE = 6,
};

using RandomAccessCapabilitySet = FlagSet<RandomAccessCapability>;

// Access addressed by byte offset. Operations an implementation does not provide throw
// NotImplemented with their name; callers test capabilities first.
class RandomAccess : public DataAccess
{
public:
    virtual RandomAccessCapabilitySet capabilities() const = 0;
    // Number of addressable bytes; pure, with a base definition throwing NotImplemented.
    virtual size_t size() const = 0;
    // Bytes copied into dst; fewer than asked only at the end of the data.
    virtual size_t read(size_t offset, size_t size, void* dst);
    virtual size_t write(size_t offset, size_t size, const void* src);
    virtual void resize(size_t newSize);
    virtual void* buffer();
    virtual const void* bufferReadOnly() const;
    virtual size_t bufferSize();

    bool support(RandomAccessCapabilitySet flags) const { return capabilities().has(flags); }
    // "(READ|WRITE): size=4096".
    std::string toString() const;
};

} // namespace datalace
