#pragma once

#include <datalace/DataType.h>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace datalace
{

// Owned, typed array of entries of one DataType (for example the colour table of an indexed
// image). Entries are packed back to back, each DataType::byteCount() bytes.
class LookUpTable
{
public:
    LookUpTable();
    // `count` entries, all bytes zero.
    LookUpTable(DataType dtype, size_t count);
    // `count` entries copied from `src`.
    LookUpTable(DataType dtype, const void* src, size_t count);
    LookUpTable(const LookUpTable& other);
    LookUpTable(LookUpTable&& other) noexcept;
    LookUpTable& operator=(const LookUpTable& other);
    LookUpTable& operator=(LookUpTable&& other) noexcept;
    ~LookUpTable();

    DataType dtype() const;
    size_t count() const;
    size_t bufferSize() const;
    uint8_t* buffer();
    const uint8_t* buffer() const;

    // Copies entries offset ... offset + count - 1 to `dst`; throws InvalidArgument when the
    // band does not lie within the table.
    void read(size_t offset, void* dst, size_t count) const;

private:
    struct Private;
    std::unique_ptr<Private> m_private;
};

} // namespace datalace
