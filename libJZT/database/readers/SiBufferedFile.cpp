#include <JZTP/readers/SiBufferedFile.h>
#include <JZTP/readers/SiFileManage.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ios>
#include <system_error>

SiBufferedFile::SiBufferedFile(void* handle, size_t capacityMiB)
  : m_buffer(capacityMiB << 20, 0), m_bufferCapacity(capacityMiB << 20), m_fileD(handle)
{
  seekFile(0, SEEK_SET);
}

size_t SiBufferedFile::refill(int64_t position)
{
  SiFileManage::seekFile(m_fileD, position, SEEK_SET);
  const int64_t got = SiFileManage::readFile(m_fileD, m_buffer.data(), m_bufferCapacity);
  return got > 0 ? static_cast<size_t>(got) : 0;
}

size_t SiBufferedFile::readBytes(void* data, size_t n)
{
  if (m_bufferCapacity == 0)
  {
    const int64_t got = SiFileManage::readFile(m_fileD, data, n);
    return got > 0 ? static_cast<size_t>(got) : 0;
  }
  auto* out = static_cast<unsigned char*>(data);
  if (n < m_bufferCapacity)
  {
    const int64_t current = tell();
    if (current + static_cast<int64_t>(n) > m_bufferEndPos)
    {
      const size_t got = refill(current);
      m_bufferBeginPos = current;
      m_bufferPos = 0;
      m_bufferEndPos = current + static_cast<int64_t>(got);
      if (got < n)
        throw std::ios_base::failure("Reading file fails", std::make_error_code(std::io_errc::stream));
    }
    std::memcpy(out, m_buffer.data() + m_bufferPos, n);
    m_bufferPos += n;
    return n;
  }
  // Large reads: what is buffered first, then refills from where the buffer ends.
  size_t delivered = static_cast<size_t>(std::max<int64_t>(0, m_bufferEndPos - tell()));
  delivered = std::min(delivered, n);
  std::memcpy(out, m_buffer.data() + m_bufferPos, delivered);
  m_bufferPos += delivered;
  while (delivered < n)
  {
    const size_t got = refill(m_bufferEndPos);
    m_bufferBeginPos = m_bufferEndPos;
    m_bufferEndPos += static_cast<int64_t>(got);
    m_bufferPos = 0;
    if (got == 0)
      break;
    const size_t take = std::min(got, n - delivered);
    std::memcpy(out + delivered, m_buffer.data(), take);
    delivered += take;
    m_bufferPos = take;
  }
  return delivered;
}

int64_t SiBufferedFile::seekFile(int64_t position, int whence)
{
  if (whence == SEEK_CUR)
    position += tell();
  else if (whence == SEEK_END)
    position += SiFileManage::getFileSize(m_fileD);
  if (position >= m_bufferBeginPos && position < m_bufferEndPos)
  {
    m_bufferPos = static_cast<size_t>(position - m_bufferBeginPos);
    return position;
  }
  m_bufferBeginPos = m_bufferEndPos = position;
  m_bufferPos = 0;
  return SiFileManage::seekFile(m_fileD, position, SEEK_SET);
}

std::ostream& operator<<(std::ostream& out, const SiBufferedFile& file)
{
  out.write(reinterpret_cast<const char*>(file.m_buffer.data()),
            static_cast<std::streamsize>(file.m_bufferEndPos - file.m_bufferBeginPos));
  return out;
}
