#include <datalace/LookUpTable.h>

#include <datalace/CheckedArithmetic.h>
#include <datalace/Exception.h>

#include <cstring>
#include <vector>

namespace datalace
{

struct LookUpTable::Private
{
    DataType dtype;
    size_t count;
    std::vector<uint8_t> buffer;
};

namespace
{

// A byte size that wrapped would leave a buffer smaller than `count` entries.
size_t tableBytes(DataType dtype, size_t count)
{
    return checked::multiply(count, dtype.byteCount());
}

} // namespace

LookUpTable::LookUpTable()
    : m_private(new Private{DataType(), 0, {}})
{
}

LookUpTable::LookUpTable(DataType dtype, size_t count)
    : m_private(new Private{dtype, count, std::vector<uint8_t>(tableBytes(dtype, count), 0)})
{
}

LookUpTable::LookUpTable(DataType dtype, const void* src, size_t count)
    : LookUpTable(dtype, count)
{
    if (!m_private->buffer.empty())
        std::memcpy(m_private->buffer.data(), src, m_private->buffer.size());
}

LookUpTable::LookUpTable(const LookUpTable& other)
    : m_private(std::make_unique<Private>(*other.m_private))
{
}

LookUpTable::LookUpTable(LookUpTable&& other) noexcept = default;

LookUpTable& LookUpTable::operator=(const LookUpTable& other)
{
    if (&other == this)
        return *this;
    if (m_private)
        *m_private = *other.m_private;
    else
        m_private = std::make_unique<Private>(*other.m_private);
    return *this;
}

LookUpTable& LookUpTable::operator=(LookUpTable&& other) noexcept
{
    if (&other != this)
        m_private = std::move(other.m_private);
    return *this;
}

LookUpTable::~LookUpTable() = default;

DataType LookUpTable::dtype() const
{
    return m_private->dtype;
}

size_t LookUpTable::count() const
{
    return m_private->count;
}

size_t LookUpTable::bufferSize() const
{
    return m_private->buffer.size();
}

uint8_t* LookUpTable::buffer()
{
    return m_private->buffer.data();
}

const uint8_t* LookUpTable::buffer() const
{
    return m_private->buffer.data();
}

void LookUpTable::read(size_t offset, void* dst, size_t count) const
{
    const Private& p = *m_private;
    if (offset > p.count || count > p.count - offset)
        throw InvalidArgument("The band of data to read is out of bounds.");
    const size_t entrySize = p.dtype.byteCount();
    const size_t bytes = count * entrySize;
    if (bytes != 0)
        std::memcpy(dst, p.buffer.data() + offset * entrySize, bytes);
}

} // namespace datalace
