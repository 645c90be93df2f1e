#pragma once

#include <datalace/RandomAccess.h>

#include <memory>
#include <string>

namespace datalace
{

// [offset, offset + size) lies inside `total` bytes (no wrap-around).
inline bool windowFits(size_t offset, size_t size, size_t total)
{
    return offset <= total && size <= total - offset;
}

// "offset (..) plus size (..) is greater than random access size (..)".
std::string windowOutOfRangeMessage(size_t offset, size_t size, size_t total);

// Read-only window [offset, offset + size) of a readable random access, addressed from 0.
// Relies on the source's own locking.
class OffsetRandomAccess : public RandomAccess
{
public:
    // Throws InvalidArgument for an empty or unreadable source or a window outside it.
    OffsetRandomAccess(std::shared_ptr<RandomAccess> src, size_t offset, size_t size);

    std::shared_ptr<DataStorage> storage() const override { return m_src->storage(); }
    const std::string& resourceId() const override { return m_src->resourceId(); }
    // READ while the source reads, else nothing.
    RandomAccessCapabilitySet capabilities() const override;
    size_t size() const override { return m_size; }
    size_t read(size_t offset, size_t size, void* dst) override;

private:
    std::shared_ptr<RandomAccess> m_src;
    size_t m_offset;
    size_t m_size;
};

} // namespace datalace
