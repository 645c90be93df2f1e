#pragma once
// Lossy tile compressor "jpeg" for unsigned 8-bit tiles, through the core's libjpeg loader.
// The tile's Z slices are stacked into baseline grayscale images of at most 65500 rows:
// S = 65500 / Y slices per batch. One batch is stored alone; several batches are each preceded
// by their 8-byte little-endian size. Each batch is a JPEG stream followed by one byte 0.
// Default level (quality) 85. Run-time type "JpegDataCompressor" under "DataCompressor".
//
// Other data types throw SoDataCompressorBadTypeException. A tile with a zero extent, an X or
// Y extent above 65500, or a batch that libjpeg fails on makes compress() and uncompress()
// return 0; uncompress() never writes past 'destLen'.

#include <JZT/compressors/SoDataCompressor.h>

class SoLibJpeg;

class SoJpegDataCompressor : public SoDataCompressor
{
public:
  SoJpegDataCompressor();
  ~SoJpegDataCompressor() override;

  static SoType getClassTypeId();
  SoType getTypeId() const override;
  static void initClass();
  static void exitClass();

  size_t compress(void* src, size_t srcLen, const TileInfo& tileInfo) override;
  size_t uncompress(void* dest, size_t destLen, const TileInfo& tileInfo) override;
  SbString getCompressionFormatName() const override { return "jpeg"; }
  bool isLossless() const override { return false; }

  // Slices per batch for a tile of 'height' rows per slice (0 when no slice fits).
  static int slicesPerBatch(int height);

private:
  // Appends one batch; its byte count, 0 when libjpeg failed.
  size_t compressBatch(const unsigned char* src, const TileInfo& tileInfo);
  // Decodes one batch into at most 'destLen' bytes; the bytes written, 0 on failure.
  size_t uncompressBatch(unsigned char* dest, size_t destLen, const unsigned char* src, size_t srcLen);
  static void writeBatchSize(unsigned char* dest, uint64_t size);
  static uint64_t readBatchSize(const unsigned char* src);
  bool checkTile(const TileInfo& tileInfo, const char* source) const;

  SoLibJpeg* m_jpeg = nullptr; // not owned; released by SoLibJpeg::finish()
};
