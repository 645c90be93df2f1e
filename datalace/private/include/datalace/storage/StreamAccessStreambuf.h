#pragma once

#include <datalace/StreamAccess.h>

#include <iostream>
#include <memory>
#include <streambuf>

namespace datalace
{

// A standard stream buffer over a seekable stream access. It keeps no characters: every
// character operation becomes an access call.
class StreamAccessStreambuf : public std::streambuf
{
public:
    // Throws InvalidArgument for an empty access or one without SEEK.
    explicit StreamAccessStreambuf(std::shared_ptr<StreamAccess> stream);

protected:
    pos_type seekoff(off_type off, std::ios_base::seekdir dir, std::ios_base::openmode which) override;
    pos_type seekpos(pos_type pos, std::ios_base::openmode which) override;
    std::streamsize showmanyc() override;
    std::streamsize xsgetn(char_type* s, std::streamsize n) override;
    int_type underflow() override;
    int_type uflow() override;
    std::streamsize xsputn(const char_type* s, std::streamsize n) override;
    int_type overflow(int_type c) override;

private:
    std::shared_ptr<StreamAccess> m_stream;
};

class ReadStreamAccessStreambuf : public std::istream
{
public:
    explicit ReadStreamAccessStreambuf(std::shared_ptr<StreamAccess> stream);

private:
    StreamAccessStreambuf m_streambuf;
};

class WriteStreamAccessWrapper : public std::ostream
{
public:
    explicit WriteStreamAccessWrapper(std::shared_ptr<StreamAccess> stream);

private:
    StreamAccessStreambuf m_streambuf;
};

class ReadWriteStreamAccessWrapper : public std::iostream
{
public:
    explicit ReadWriteStreamAccessWrapper(std::shared_ptr<StreamAccess> stream);

private:
    StreamAccessStreambuf m_streambuf;
};

} // namespace datalace
