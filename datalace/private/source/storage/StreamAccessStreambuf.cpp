#include <datalace/storage/StreamAccessStreambuf.h>

#include <datalace/Exception.h>

#include <algorithm>

namespace datalace
{

namespace
{

std::shared_ptr<StreamAccess> seekable(std::shared_ptr<StreamAccess> stream)
{
    if (!stream)
        throw InvalidArgument("Input stream cannot be null");
    if (!stream->support(StreamAccessCapability::SEEK))
        throw InvalidArgument("A standard stream needs a seekable stream access");
    return stream;
}

} // namespace

StreamAccessStreambuf::StreamAccessStreambuf(std::shared_ptr<StreamAccess> stream)
    : m_stream(seekable(std::move(stream)))
{
}

StreamAccessStreambuf::pos_type StreamAccessStreambuf::seekoff(off_type off, std::ios_base::seekdir dir,
                                                               std::ios_base::openmode)
{
    if (dir == std::ios_base::beg)
        m_stream->seek(off, SeekOrigin::BEGIN);
    else if (dir == std::ios_base::cur)
        m_stream->seek(off, SeekOrigin::CURRENT);
    else if (dir == std::ios_base::end)
        m_stream->seek(off, SeekOrigin::END);
    return static_cast<off_type>(m_stream->tell());
}

StreamAccessStreambuf::pos_type StreamAccessStreambuf::seekpos(pos_type pos, std::ios_base::openmode)
{
    m_stream->seek(static_cast<off_type>(pos), SeekOrigin::BEGIN);
    return pos;
}

std::streamsize StreamAccessStreambuf::showmanyc()
{
    const size_t position = m_stream->tell();
    seekoff(0, std::ios_base::end, std::ios_base::in);
    const size_t end = m_stream->tell();
    m_stream->seek(static_cast<int64_t>(position), SeekOrigin::BEGIN);
    return static_cast<std::streamsize>(end - position);
}

std::streamsize StreamAccessStreambuf::xsgetn(char_type* s, std::streamsize n)
{
    const std::streamsize count = std::min(n, showmanyc());
    if (count <= 0)
        return 0;
    return static_cast<std::streamsize>(m_stream->read(static_cast<size_t>(count), s));
}

StreamAccessStreambuf::int_type StreamAccessStreambuf::underflow()
{
    if (m_stream->eof())
        return traits_type::eof();
    uint8_t byte = 0;
    if (m_stream->read(1, &byte) != 1)
        return traits_type::eof();
    m_stream->seek(-1, SeekOrigin::CURRENT);
    return traits_type::to_int_type(static_cast<char_type>(byte));
}

StreamAccessStreambuf::int_type StreamAccessStreambuf::uflow()
{
    if (m_stream->eof())
        return traits_type::eof();
    uint8_t byte = 0;
    if (m_stream->read(1, &byte) != 1)
        return traits_type::eof();
    return traits_type::to_int_type(static_cast<char_type>(byte));
}

std::streamsize StreamAccessStreambuf::xsputn(const char_type* s, std::streamsize n)
{
    return static_cast<std::streamsize>(m_stream->write(static_cast<size_t>(n), s));
}

StreamAccessStreambuf::int_type StreamAccessStreambuf::overflow(int_type c)
{
    if (traits_type::eq_int_type(c, traits_type::eof()))
        return traits_type::not_eof(c);
    const char_type byte = traits_type::to_char_type(c);
    return m_stream->write(1, &byte) == 1 ? c : traits_type::eof();
}

ReadStreamAccessStreambuf::ReadStreamAccessStreambuf(std::shared_ptr<StreamAccess> stream)
    : std::istream(&m_streambuf)
    , m_streambuf(std::move(stream))
{
}

WriteStreamAccessWrapper::WriteStreamAccessWrapper(std::shared_ptr<StreamAccess> stream)
    : std::ostream(&m_streambuf)
    , m_streambuf(std::move(stream))
{
}

ReadWriteStreamAccessWrapper::ReadWriteStreamAccessWrapper(std::shared_ptr<StreamAccess> stream)
    : std::iostream(&m_streambuf)
    , m_streambuf(std::move(stream))
{
}

} // namespace datalace
