#include <Clustra/remote/SoMemoryBufferCompression.h>

#include <Quillon/SoBZlib.h>
#include <Quillon/SoError.h>
#include <Quillon/SoZlib.h>

#include <cstring>

SoMemoryBufferCompression::SoMemoryBufferCompression()
{
  if (!SoZlib::instance())
    SoError::post("ZLib compression: not available\n");
  if (!SoBZlib::instance())
    SoError::post("BZLib compression: not available\n");
}

SoMemoryBufferCompression::~SoMemoryBufferCompression()
{
  SoBZlib::finish();
  SoZlib::finish();
}

void SoMemoryBufferCompression::setSource(SoMemoryBuffer* src, unsigned long offset, unsigned long size)
{
  if (!src || src->getSize() < size_t(offset) + size)
  {
    SoError::post("setSource : offset+size greater than memory available\n");
    return;
  }
  m_srcBuf = src;
  m_srcOffset = offset;
  m_srcSize = size;
}

void SoMemoryBufferCompression::setDestination(SoMemoryBuffer* dst, unsigned long offset)
{
  if (!dst || dst->getSize() < offset)
  {
    SoError::post("setDestination : offset+size greater than memory available\n");
    return;
  }
  m_dstBuf = dst;
  m_dstOffset = offset;
}

int SoMemoryBufferCompression::compress(CompressionMode mode)
{
  if (!m_srcBuf || !m_dstBuf)
  {
    SoError::post("compress : source or destination not set\n");
    return -1;
  }
  m_dstBuf->setSize(m_srcSize + m_dstOffset, 1);
  char* dst = m_dstBuf->getPointer() + m_dstOffset;
  char* src = m_srcBuf->getPointer() + m_srcOffset;
  int size = static_cast<int>(m_srcSize);
  int error = 0;
  SoZlib* zlib = SoZlib::instance();
  SoBZlib* bzlib = SoBZlib::instance();
  if (mode == ZLIB && zlib)
  {
    uLongf n = m_srcSize;
    error = zlib->m_z_compress2(reinterpret_cast<Bytef*>(dst), &n, reinterpret_cast<const Bytef*>(src), m_srcSize, 3);
    size = static_cast<int>(n);
  }
  else if (mode == BZIP2 && bzlib)
  {
    unsigned int n = static_cast<unsigned int>(m_srcSize);
    error = bzlib->m_BZ2_bzBuffToBuffCompress(dst, &n, src, static_cast<unsigned int>(m_srcSize), 3, 0, 30) != 0 ? 1 : 0;
    size = static_cast<int>(n);
  }
  else if ((mode == ZLIB && !zlib) || (mode == BZIP2 && !bzlib))
    error = 1;
  else if (m_srcSize > 0) // an empty buffer may have no memory at all
    std::memcpy(dst, src, m_srcSize);
  SoBZlib::finish();
  SoZlib::finish();
  if (error != 0)
    SoError::post("Compression error ret=%d\n", error);
  return size;
}

int SoMemoryBufferCompression::uncompress(CompressionMode mode)
{
  if (!m_srcBuf || !m_dstBuf)
  {
    SoError::post("compress : source or destination not set\n");
    return -1;
  }
  char* dst = m_dstBuf->getPointer() + m_dstOffset;
  char* src = m_srcBuf->getPointer() + m_srcOffset;
  const size_t room = m_dstBuf->getSize() - m_dstOffset;
  int size = static_cast<int>(m_srcSize);
  int error = 0;
  SoZlib* zlib = SoZlib::instance();
  SoBZlib* bzlib = SoBZlib::instance();
  if (mode == ZLIB && zlib)
  {
    uLongf n = room;
    error = zlib->m_z_uncompress(reinterpret_cast<Bytef*>(dst), &n, reinterpret_cast<const Bytef*>(src), m_srcSize);
    size = static_cast<int>(n);
  }
  else if (mode == BZIP2 && bzlib)
  {
    unsigned int n = static_cast<unsigned int>(room);
    error = bzlib->m_BZ2_bzBuffToBuffDecompress(dst, &n, src, static_cast<unsigned int>(m_srcSize), 0, 0) != 0 ? 1 : 0;
    size = static_cast<int>(n);
  }
  else if ((mode == ZLIB && !zlib) || (mode == BZIP2 && !bzlib))
    error = 1;
  else if (m_srcSize <= room)
  {
    if (m_srcSize > 0)
      std::memcpy(dst, src, m_srcSize);
  }
  else
    error = 1; // a copy past the destination's end is refused
  SoBZlib::finish();
  SoZlib::finish();
  if (error != 0)
  {
    // A failed decompression delivers nothing: its output is not data.
    SoError::post("Compression error ret=%d\n", error);
    return -1;
  }
  return size;
}
