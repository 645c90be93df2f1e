#pragma once
// Lossless tile compressor "gzip": one zlib stream (RFC 1950, as compress2 writes it) per tile,
// through the core's zlib loader. Default level 3; levels above 9 become 9.
// Run-time type "GzipDataCompressor" under "DataCompressor".

#include <JZT/compressors/SoDataCompressor.h>

class SoZlib;

class SoGzipDataCompressor : public SoDataCompressor
{
public:
  SoGzipDataCompressor();
  ~SoGzipDataCompressor() override;

  static SoType getClassTypeId();
  SoType getTypeId() const override;
  static void initClass();
  static void exitClass();

  // Returns the length of the stream at the start of the compressed-data buffer; errors are
  // posted as "zlib returned error code: %d".
  size_t compress(void* src, size_t srcLen, const TileInfo& tileInfo) override;
  // The whole compressed-data buffer is the input (padding after the stream is ignored).
  size_t uncompress(void* dest, size_t destLen, const TileInfo& tileInfo) override;
  SbString getCompressionFormatName() const override { return "gzip"; }
  bool isLossless() const override { return true; }

private:
  size_t allocateNeededSpace(size_t srcLen);

  SoZlib* m_zlib = nullptr; // not owned; released by SoZlib::finish()
};
