#include <JZT/compressors/SoGzipDataCompressor.h>

#include <JZTP/JZTTypes.h>

#include <Quillon/SoDebugError.h>
#include <Quillon/SoZlib.h>

#include <cmath>

JZT_TYPE_SOURCE(SoGzipDataCompressor, "GzipDataCompressor", SoDataCompressor, SoDataCompressor)

namespace
{
constexpr int kZlibBufferError = -5; // Z_BUF_ERROR
} // namespace

SoGzipDataCompressor::SoGzipDataCompressor()
{
  setCompressionLevel(3);
  m_zlib = SoZlib::instance();
}

SoGzipDataCompressor::~SoGzipDataCompressor()
{
  SoZlib::finish();
  m_zlib = nullptr;
}

size_t SoGzipDataCompressor::allocateNeededSpace(size_t srcLen)
{
  // zlib's classic bound: 0.1 % more than the input plus 12 bytes.
  const float needed = static_cast<float>(srcLen) + std::ceil(static_cast<float>(srcLen) * 0.001f) + 12.f;
  const auto size = static_cast<size_t>(needed);
  allocateCompressedBuffer(size);
  return size;
}

size_t SoGzipDataCompressor::compress(void* src, size_t srcLen, const TileInfo&)
{
  const char* source = "SoGzipDataCompressor::compress";
  if (!m_zlib)
  {
    SoDebugError::post(source, "zlib is not available");
    return 0;
  }
  if (getCompressionLevel() > 9)
    setCompressionLevel(9);
  uLongf neededSize = allocateNeededSpace(srcLen);
  int code = kZlibBufferError;
  if (neededSize > 0)
    code = m_zlib->m_z_compress2(static_cast<Bytef*>(getCompressedBuffer()), &neededSize,
                                 static_cast<const Bytef*>(src), srcLen, static_cast<int>(getCompressionLevel()));
  if (code != 0)
    SoDebugError::post(source, "zlib returned error code: %d", code);
  return neededSize;
}

size_t SoGzipDataCompressor::uncompress(void* dest, size_t destLen, const TileInfo&)
{
  const char* source = "SoGzipDataCompressor::uncompress";
  if (!m_zlib)
  {
    SoDebugError::post(source, "zlib is not available");
    return 0;
  }
  uLongf finalLen = destLen;
  int code = kZlibBufferError;
  if (getSize() > 0)
    code = m_zlib->m_z_uncompress(static_cast<Bytef*>(dest), &finalLen,
                                  static_cast<const Bytef*>(getCompressedBuffer()), getSize());
  if (code != 0)
    SoDebugError::post(source, "zlib returned error code: %d", code);
  return finalLen;
}
