#pragma once
// Compresses or decompresses a byte range of one memory buffer into another with zlib or bzip2
// (loaded at run time), or copies it. Source and destination are borrowed.

#include <Clustra/remote/SoMemoryBuffer.h>

class SoMemoryBufferCompression
{
public:
  enum CompressionMode
  {
    NONE = 0,
    ZLIB = 1,
    BZIP2 = 2,
    PBZIP2 = 3 // copied, as NONE
  };

  SoMemoryBufferCompression();
  virtual ~SoMemoryBufferCompression();
  SoMemoryBufferCompression(const SoMemoryBufferCompression&) = delete;
  SoMemoryBufferCompression& operator=(const SoMemoryBufferCompression&) = delete;

  // Refused (posted, previous source kept) when the range does not fit the buffer.
  virtual void setSource(SoMemoryBuffer* src, unsigned long offset, unsigned long size);
  // Refused (posted, previous destination kept) when the offset lies past the buffer.
  virtual void setDestination(SoMemoryBuffer* dst, unsigned long offset);

  // The compressed size (the destination is resized to hold at most the source's size), or -1
  // without source or destination.
  int compress(CompressionMode mode);
  // The decompressed size, written from the destination offset to the destination's end; -1
  // without source or destination or when the data do not decompress.
  int uncompress(CompressionMode mode);

private:
  SoMemoryBuffer* m_srcBuf = nullptr;
  unsigned long m_srcOffset = 0;
  unsigned long m_srcSize = 0;
  SoMemoryBuffer* m_dstBuf = nullptr;
  unsigned long m_dstOffset = 0;
  unsigned long m_dstSize = 0;
};
