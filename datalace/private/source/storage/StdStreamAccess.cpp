#include <datalace/storage/StdStreamAccess.h>

#include <datalace/Exception.h>

namespace datalace
{

namespace
{

std::ios_base::seekdir seekOriginToIosOrigin(SeekOrigin origin)
{
    switch (origin)
    {
    case SeekOrigin::BEGIN:
        return std::ios_base::beg;
    case SeekOrigin::CURRENT:
        return std::ios_base::cur;
    case SeekOrigin::END:
        return std::ios_base::end;
    }
    throw Error("Invalid seeking origin");
}

void checkSeek(const std::ios& stream)
{
    if (stream.fail())
        throw Error("Seeking at invalid position");
}

// A failed stream reports position -1, read as the largest size_t.
size_t toPosition(std::streampos position)
{
    return static_cast<size_t>(static_cast<std::streamoff>(position));
}

// Peeks once when the end flag is not yet set, so the end is seen before a read fails there.
bool endReached(std::istream& stream)
{
    if (!stream.eof())
        stream.peek();
    return stream.eof();
}

uint8_t peekByte(std::istream& stream)
{
    const auto c = stream.peek();
    if (c == std::istream::traits_type::eof())
        throw Error("impossible to peek when at EOF");
    return static_cast<uint8_t>(c);
}

size_t readBytes(std::istream& stream, size_t size, void* dst)
{
    stream.read(static_cast<char*>(dst), static_cast<std::streamsize>(size));
    return static_cast<size_t>(stream.gcount());
}

constexpr const char* kInputInvalid = "Invalid stream";
constexpr const char* kOutputInvalid = "output stream has an invalid state";
constexpr const char* kIoInvalid = "I/O stream has an invalid state";

} // namespace

template <typename Stream>
StdStreamAccessBase<Stream>::StdStreamAccessBase(std::shared_ptr<Stream> stream,
                                                 std::shared_ptr<DataStorage> storage,
                                                 const std::string& id, const char* invalidMessage)
    : m_stream(std::move(stream))
    , m_storage(std::move(storage))
    , m_id(id)
{
    if (!m_stream || m_stream->fail())
        throw InvalidArgument(invalidMessage);
}

template <typename Stream>
bool StdStreamAccessBase<Stream>::fail() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_stream->fail();
}

template class StdStreamAccessBase<std::istream>;
template class StdStreamAccessBase<std::ostream>;
template class StdStreamAccessBase<std::iostream>;

// Input

InputStdStreamAccess::InputStdStreamAccess(std::shared_ptr<std::istream> stream)
    : StdStreamAccessBase(std::move(stream), nullptr, "UNKNOWN", kInputInvalid)
{
}

InputStdStreamAccess::InputStdStreamAccess(std::shared_ptr<std::istream> stream,
                                           std::shared_ptr<DataStorage> storage, const std::string& id)
    : StdStreamAccessBase(std::move(stream), std::move(storage), id, kInputInvalid)
{
}

StreamAccessCapabilitySet InputStdStreamAccess::capabilities() const
{
    return StreamAccessCapability::READ_SEEK;
}

bool InputStdStreamAccess::eof() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return endReached(*m_stream);
}

size_t InputStdStreamAccess::read(size_t size, void* dst)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return readBytes(*m_stream, size, dst);
}

uint8_t InputStdStreamAccess::peek()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return peekByte(*m_stream);
}

size_t InputStdStreamAccess::tell()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return toPosition(m_stream->tellg());
}

void InputStdStreamAccess::seek(int64_t offset, SeekOrigin origin)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stream->clear();
    m_stream->seekg(offset, seekOriginToIosOrigin(origin));
    checkSeek(*m_stream);
}

// Output

OutputStdStreamAccess::OutputStdStreamAccess(std::shared_ptr<std::ostream> stream)
    : StdStreamAccessBase(std::move(stream), nullptr, "", kOutputInvalid)
{
}

OutputStdStreamAccess::OutputStdStreamAccess(std::shared_ptr<std::ostream> stream,
                                             std::shared_ptr<DataStorage> storage, const std::string& id)
    : StdStreamAccessBase(std::move(stream), std::move(storage), id, kOutputInvalid)
{
}

StreamAccessCapabilitySet OutputStdStreamAccess::capabilities() const
{
    return StreamAccessCapability::WRITE_SEEK;
}

size_t OutputStdStreamAccess::write(size_t size, const void* src)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stream->write(static_cast<const char*>(src), static_cast<std::streamsize>(size));
    return size;
}

void OutputStdStreamAccess::flush()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stream->flush();
}

size_t OutputStdStreamAccess::tell()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return toPosition(m_stream->tellp());
}

void OutputStdStreamAccess::seek(int64_t offset, SeekOrigin origin)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stream->clear();
    m_stream->seekp(offset, seekOriginToIosOrigin(origin));
    checkSeek(*m_stream);
}

// Input and output

IoStdStreamAccess::IoStdStreamAccess(std::shared_ptr<std::iostream> stream)
    : StdStreamAccessBase(std::move(stream), nullptr, "", kIoInvalid)
{
}

IoStdStreamAccess::IoStdStreamAccess(std::shared_ptr<std::iostream> stream,
                                     std::shared_ptr<DataStorage> storage, const std::string& id)
    : StdStreamAccessBase(std::move(stream), std::move(storage), id, kIoInvalid)
{
}

StreamAccessCapabilitySet IoStdStreamAccess::capabilities() const
{
    return StreamAccessCapabilitySet(StreamAccessCapability::READ_WRITE) | StreamAccessCapability::SEEK;
}

bool IoStdStreamAccess::eof() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return endReached(*m_stream);
}

size_t IoStdStreamAccess::read(size_t size, void* dst)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const size_t count = readBytes(*m_stream, size, dst);
    m_stream->seekp(m_stream->tellg());
    return count;
}

uint8_t IoStdStreamAccess::peek()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return peekByte(*m_stream);
}

size_t IoStdStreamAccess::write(size_t size, const void* src)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stream->write(static_cast<const char*>(src), static_cast<std::streamsize>(size));
    m_stream->flush();
    m_stream->seekg(m_stream->tellp());
    return size;
}

void IoStdStreamAccess::flush()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stream->flush();
}

size_t IoStdStreamAccess::tell()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return toPosition(m_stream->tellg());
}

void IoStdStreamAccess::seek(int64_t offset, SeekOrigin origin)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stream->clear();
    m_stream->seekg(offset, seekOriginToIosOrigin(origin));
    checkSeek(*m_stream);
    m_stream->seekp(m_stream->tellg());
}

} // namespace datalace
