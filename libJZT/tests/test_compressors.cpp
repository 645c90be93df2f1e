// Compressor base, factory and table; gzip against zlib itself; JPEG batches against libjpeg.
#include <JZT/compressors/SoDataCompressInfo.h>
#include <JZT/compressors/SoGzipDataCompressor.h>
#include <JZT/compressors/SoJpegDataCompressor.h>

#include <JZTP/readers/SiFileManage.h>

#include "JztTestUtils.h"

#include <Quillon/SbFileHelper.h>
#include <Quillon/SoLibJpeg.h>
#include <Quillon/SoZlib.h>

#include <cfloat>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>

#include <jpeglib.h>
#include <zlib.h>

using qln::jzt::test::ErrorCapture;

namespace
{
std::vector<unsigned char> makeTile(size_t size, int kind)
{
  std::vector<unsigned char> tile(size);
  std::mt19937 random(1234);
  for (size_t i = 0; i < size; ++i)
    switch (kind)
    {
    case 0: tile[i] = 0; break;
    case 1: tile[i] = static_cast<unsigned char>(i * 7 / 64); break;
    default: tile[i] = static_cast<unsigned char>(random()); break;
    }
  return tile;
}

class Compressors : public qln::jzt::test::JztModuleTest
{
};

TEST_F(Compressors, FactoryFindsCompressorsByFormatName)
{
  std::unique_ptr<SoDataCompressor> gzip(SoDataCompressorFactory::getJZTCompressor("gzip"));
  ASSERT_NE(gzip, nullptr);
  EXPECT_EQ(gzip->getTypeId(), SoGzipDataCompressor::getClassTypeId());
  EXPECT_EQ(gzip->getCompressionLevel(), 3u);
  EXPECT_TRUE(gzip->isLossless());
  std::unique_ptr<SoDataCompressor> jpeg(SoDataCompressor::getAppropriateCompressor("jpeg"));
  ASSERT_NE(jpeg, nullptr);
  EXPECT_EQ(jpeg->getCompressionLevel(), 85u);
  EXPECT_FALSE(jpeg->isLossless());
  for (const char* unknown : {"GZIP", "GzipDataCompressor", "bzip2", ""})
    EXPECT_EQ(SoDataCompressorFactory::getJZTCompressor(unknown), nullptr) << unknown;

  std::vector<SbString> names{"first"};
  SoDataCompressorFactory::getRegisteredCompressorsNames(names);
  EXPECT_EQ(names, (std::vector<SbString>{"first", "gzip", "jpeg"}));
  SbStringList available = SoDataCompressor::getAvailableCompressors();
  ASSERT_EQ(available.getLength(), 2);
  for (int i = 0; i < available.getLength(); ++i)
    delete available[i];

  EXPECT_STREQ(SoJpegDataCompressor::getClassTypeId().getName().getString(), "JpegDataCompressor");
  EXPECT_EQ(SoGzipDataCompressor::getClassTypeId().getParent(), SoDataCompressor::getClassTypeId());
  EXPECT_FALSE(SoDataCompressor::getClassTypeId().canCreateInstance());
}

TEST_F(Compressors, TileInfoDefaultRangesAndBuffer)
{
  const struct
  {
    SbDataType type;
    double min, max;
  } ranges[] = {{SbDataType::UNSIGNED_BYTE, 0, 255},       {SbDataType::SIGNED_SHORT, -32768, 32767},
                {SbDataType::UNSIGNED_INT32, 0, 4294967295.}, {SbDataType::SIGNED_INT32, -2147483648., 2147483647.},
                {SbDataType::FLOAT, -FLT_MAX, FLT_MAX},     {SbDataType::DOUBLE, -DBL_MAX, DBL_MAX}};
  for (const auto& r : ranges)
  {
    SoDataCompressor::TileInfo info(SbVec3i32(64, 64, 64), r.type);
    EXPECT_EQ(info.range[0], r.min);
    EXPECT_EQ(info.range[1], r.max);
    EXPECT_FALSE(info.isRGBA);
  }
  EXPECT_EQ(SoDataCompressor::TileInfo().dataType, SbDataType::FLOAT);

  SoGzipDataCompressor gzip;
  EXPECT_NE(gzip.allocateCompressedBuffer(100), nullptr);
  EXPECT_EQ(gzip.allocateCompressedBuffer(0), nullptr);
  EXPECT_EQ(gzip.getSize(), 0u);
}

TEST_F(Compressors, Crc32IsZlibs)
{
  EXPECT_EQ(SoDataCompressor::crc32(nullptr, 0), 0u);
  for (int kind = 0; kind < 3; ++kind)
  {
    const std::vector<unsigned char> data = makeTile(100000 + kind, kind);
    EXPECT_EQ(SoDataCompressor::crc32(data.data(), data.size()),
              ::crc32(::crc32(0, nullptr, 0), data.data(), static_cast<uInt>(data.size())));
  }
}

TEST_F(Compressors, GzipRoundTripsTilesAsZlibStreams)
{
  const struct
  {
    size_t size;
    int kind;
    size_t level;
  } tiles[] = {{64 * 64 * 64, 0, 3}, {64 * 64 * 64, 1, 3}, {64 * 64 * 64, 2, 3}, {32 * 32 * 32 * 2, 1, 9},
               {1000, 2, 0},         {1, 1, 6}};
  for (const auto& t : tiles)
  {
    const std::vector<unsigned char> tile = makeTile(t.size, t.kind);
    SoGzipDataCompressor gzip;
    gzip.setCompressionLevel(t.level);
    const size_t stored = gzip.compress(const_cast<unsigned char*>(tile.data()), tile.size(), {});
    ASSERT_GT(stored, 0u);
    const std::vector<unsigned char> stream(static_cast<unsigned char*>(gzip.getCompressedBuffer()),
                                            static_cast<unsigned char*>(gzip.getCompressedBuffer()) + stored);

    // zlib's own uncompress accepts the stream.
    std::vector<unsigned char> byZlib(tile.size());
    uLongf zlibLen = byZlib.size();
    ASSERT_EQ(::uncompress(byZlib.data(), &zlibLen, stream.data(), stream.size()), Z_OK);
    EXPECT_EQ(byZlib, tile);

    // A fresh compressor decompresses the stream padded to a multiple of 512.
    SoGzipDataCompressor reader;
    const size_t padded = (stored + 511) / 512 * 512;
    auto* input = static_cast<unsigned char*>(reader.allocateCompressedBuffer(padded));
    std::memcpy(input, stream.data(), stored);
    std::memset(input + stored, 0, padded - stored);
    std::vector<unsigned char> back(tile.size());
    EXPECT_EQ(reader.uncompress(back.data(), back.size(), {}), tile.size());
    EXPECT_EQ(back, tile);
  }
}

TEST_F(Compressors, GzipSizesLevelsAndErrors)
{
  ErrorCapture errors;
  SoGzipDataCompressor gzip;
  gzip.setCompressionLevel(12);
  std::vector<unsigned char> tile = makeTile(262144, 1);
  gzip.compress(tile.data(), tile.size(), {});
  EXPECT_EQ(gzip.getCompressionLevel(), 9u);
  EXPECT_EQ(gzip.getSize(), 262419u); // 262144 + 263 + 12

  const size_t empty = gzip.compress(tile.data(), 0, {});
  EXPECT_EQ(gzip.getSize(), 12u);
  EXPECT_GT(empty, 0u);
  EXPECT_TRUE(errors.posts.empty());

  const size_t stored = gzip.compress(tile.data(), tile.size(), {});
  gzip.allocateCompressedBuffer(stored);
  std::vector<unsigned char> small(1000);
  EXPECT_EQ(gzip.uncompress(small.data(), small.size(), {}), 1000u);
  EXPECT_TRUE(errors.has("SoGzipDataCompressor::uncompress", "zlib returned error code: -5"));
  EXPECT_TRUE(std::equal(small.begin(), small.end(), tile.begin()));

  errors.posts.clear();
  SoGzipDataCompressor fresh;
  EXPECT_EQ(fresh.uncompress(small.data(), small.size(), {}), small.size());
  EXPECT_TRUE(errors.has("SoGzipDataCompressor::uncompress", "zlib returned error code: -5"));
}

// Decodes one JPEG stream with libjpeg called directly.
std::vector<unsigned char> decodeWithLibJpeg(const unsigned char* data, size_t size, int& width, int& height)
{
  jpeg_decompress_struct cinfo;
  jpeg_error_mgr jerr;
  cinfo.err = jpeg_std_error(&jerr);
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
  jpeg_read_header(&cinfo, TRUE);
  jpeg_start_decompress(&cinfo);
  width = static_cast<int>(cinfo.output_width);
  height = static_cast<int>(cinfo.output_height);
  std::vector<unsigned char> pixels(size_t(width) * size_t(height));
  while (cinfo.output_scanline < cinfo.output_height)
  {
    JSAMPROW row = pixels.data() + size_t(cinfo.output_scanline) * size_t(width);
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return pixels;
}

// A smooth volume, which JPEG keeps within a few grey levels.
std::vector<unsigned char> smoothTile(int x, int y, int z)
{
  std::vector<unsigned char> tile(size_t(x) * size_t(y) * size_t(z));
  for (int k = 0; k < z; ++k)
    for (int j = 0; j < y; ++j)
      for (int i = 0; i < x; ++i)
        tile[size_t(i) + size_t(x) * (size_t(j) + size_t(y) * size_t(k))] =
          static_cast<unsigned char>(128 + 60 * std::sin(i * 0.05) * std::cos(j * 0.04 + k * 0.03));
  return tile;
}

int maxError(const unsigned char* a, const unsigned char* b, size_t n)
{
  int worst = 0;
  for (size_t i = 0; i < n; ++i)
    worst = std::max(worst, std::abs(int(a[i]) - int(b[i])));
  return worst;
}

TEST_F(Compressors, JpegStoresLargeTilesAsPrefixedBatches)
{
  const int n = 256;
  std::vector<unsigned char> tile = smoothTile(n, n, n);
  SoJpegDataCompressor jpeg;
  const SoDataCompressor::TileInfo info(SbVec3i32(n, n, n), SbDataType::UNSIGNED_BYTE);
  const size_t stored = jpeg.compress(tile.data(), tile.size(), info);
  ASSERT_GT(stored, 0u);
  const auto* bytes = static_cast<const unsigned char*>(jpeg.getCompressedBuffer());

  // Two batches: 255 slices (256 x 65280) then 1 slice (256 x 256), each after its size.
  const int expectedHeights[] = {255 * n, n};
  size_t position = 0;
  size_t slice = 0;
  for (int batch = 0; batch < 2; ++batch)
  {
    ASSERT_LE(position + 8, stored);
    uint64_t size = 0;
    for (int i = 0; i < 8; ++i)
      size |= uint64_t(bytes[position + size_t(i)]) << (8 * i);
    position += 8;
    ASSERT_LE(position + size, stored);
    EXPECT_EQ(bytes[position + size - 1], 0); // the spare byte after the stream
    EXPECT_EQ(bytes[position + size - 2], 0xD9); // end-of-image marker
    int width = 0, height = 0;
    const std::vector<unsigned char> image = decodeWithLibJpeg(bytes + position, size, width, height);
    EXPECT_EQ(width, n);
    EXPECT_EQ(height, expectedHeights[batch]);
    EXPECT_LE(maxError(image.data(), tile.data() + slice * n * n, image.size()), 8) << "batch " << batch;
    slice += size_t(height / n);
    position += size;
  }
  EXPECT_EQ(position, stored);

  std::vector<unsigned char> back(tile.size());
  EXPECT_EQ(jpeg.uncompress(back.data(), back.size(), info), tile.size());
  EXPECT_LE(maxError(back.data(), tile.data(), tile.size()), 8);
}

TEST_F(Compressors, JpegBatchLayout)
{
  EXPECT_EQ(SoJpegDataCompressor::slicesPerBatch(64), 1023);
  EXPECT_EQ(SoJpegDataCompressor::slicesPerBatch(512), 127);

  // A 64^3 tile is one 64 x 4096 image without prefix; padding to 512 changes nothing.
  std::vector<unsigned char> tile = smoothTile(64, 64, 64);
  SoJpegDataCompressor jpeg;
  const SoDataCompressor::TileInfo info(SbVec3i32(64, 64, 64), SbDataType::UNSIGNED_BYTE);
  const size_t stored = jpeg.compress(tile.data(), tile.size(), info);
  const auto* bytes = static_cast<const unsigned char*>(jpeg.getCompressedBuffer());
  EXPECT_EQ(bytes[0], 0xFF);
  EXPECT_EQ(bytes[1], 0xD8); // a JPEG stream from the first byte
  int width = 0, height = 0;
  decodeWithLibJpeg(bytes, stored, width, height);
  EXPECT_EQ(width, 64);
  EXPECT_EQ(height, 4096);

  SoJpegDataCompressor reader;
  const size_t padded = (stored + 511) / 512 * 512;
  auto* input = static_cast<unsigned char*>(reader.allocateCompressedBuffer(padded));
  std::memcpy(input, bytes, stored);
  std::memset(input + stored, 0, padded - stored);
  std::vector<unsigned char> back(tile.size());
  EXPECT_EQ(reader.uncompress(back.data(), back.size(), info), tile.size());
  EXPECT_LE(maxError(back.data(), tile.data(), tile.size()), 8);

  // Z a multiple of the batch: 64 x 256 x 255 holds exactly one full batch of 255 slices.
  std::vector<unsigned char> flat = smoothTile(64, 256, 255);
  const SoDataCompressor::TileInfo flatInfo(SbVec3i32(64, 256, 255), SbDataType::UNSIGNED_BYTE);
  const size_t flatStored = jpeg.compress(flat.data(), flat.size(), flatInfo);
  decodeWithLibJpeg(static_cast<const unsigned char*>(jpeg.getCompressedBuffer()), flatStored, width, height);
  EXPECT_EQ(height, 256 * 255);
}

TEST_F(Compressors, JpegRefusesOtherTypesAndBadTiles)
{
  SoJpegDataCompressor jpeg;
  std::vector<unsigned char> tile(64 * 64 * 64 * 2);
  try
  {
    jpeg.compress(tile.data(), tile.size(), SoDataCompressor::TileInfo(SbVec3i32(64, 64, 64), SbDataType::UNSIGNED_SHORT));
    FAIL() << "no exception";
  }
  catch (const SoDataCompressorBadTypeException& e)
  {
    EXPECT_STREQ(e.what(), "This compression works only on unsigned 8 bits data type.");
  }

  ErrorCapture errors;
  for (const SbVec3i32& dims : {SbVec3i32(64, 0, 64), SbVec3i32(0, 64, 64), SbVec3i32(64, 65501, 1)})
  {
    EXPECT_EQ(jpeg.compress(tile.data(), tile.size(), SoDataCompressor::TileInfo(dims, SbDataType::UNSIGNED_BYTE)), 0u);
    EXPECT_EQ(jpeg.uncompress(tile.data(), tile.size(), SoDataCompressor::TileInfo(dims, SbDataType::UNSIGNED_BYTE)), 0u);
  }
  EXPECT_FALSE(errors.posts.empty());
}

TEST_F(Compressors, JpegDecodingHonoursTheDestinationAndReportsFailedBatches)
{
  const int n = 256;
  std::vector<unsigned char> tile = smoothTile(n, n, n);
  const SoDataCompressor::TileInfo info(SbVec3i32(n, n, n), SbDataType::UNSIGNED_BYTE);
  SoJpegDataCompressor jpeg;
  const size_t stored = jpeg.compress(tile.data(), tile.size(), info);
  const std::vector<unsigned char> good(static_cast<unsigned char*>(jpeg.getCompressedBuffer()),
                                        static_cast<unsigned char*>(jpeg.getCompressedBuffer()) + stored);
  ErrorCapture errors;

  // A destination one slice short: nothing is written past it and the result is a failure.
  {
    SoJpegDataCompressor reader;
    std::memcpy(reader.allocateCompressedBuffer(stored), good.data(), stored);
    std::vector<unsigned char> dest(tile.size() + 16, 0xAB);
    EXPECT_EQ(reader.uncompress(dest.data(), tile.size() - size_t(n) * n, info), 0u);
    for (size_t i = tile.size() - size_t(n) * n; i < dest.size(); ++i)
      ASSERT_EQ(dest[i], 0xAB) << i;
  }
  // A corrupt first batch: failure, not the size of the second batch.
  {
    std::vector<unsigned char> corrupt = good;
    std::memset(corrupt.data() + 8, 0x11, 64); // over the first stream's markers
    SoJpegDataCompressor reader;
    std::memcpy(reader.allocateCompressedBuffer(stored), corrupt.data(), stored);
    std::vector<unsigned char> dest(tile.size());
    EXPECT_EQ(reader.uncompress(dest.data(), dest.size(), info), 0u);
  }
  // A batch size pointing past the data.
  {
    std::vector<unsigned char> truncated(good.begin(), good.begin() + 1000);
    SoJpegDataCompressor reader;
    std::memcpy(reader.allocateCompressedBuffer(truncated.size()), truncated.data(), truncated.size());
    std::vector<unsigned char> dest(tile.size());
    EXPECT_EQ(reader.uncompress(dest.data(), dest.size(), info), 0u);
  }
}

class CompressInfoFile : public Compressors
{
protected:
  void SetUp() override { m_path = SbFileHelper::getTempFilename("/tmp", "jzt_table_"); }
  void TearDown() override { SiFileManage::removeFile(m_path); }
  SbString m_path;
};

TEST_F(CompressInfoFile, RecordsRoundTripAndTheTableIsReadAsRoundedRegion)
{
  void* fd = SiFileManage::openFile(m_path, "r+b");
  ASSERT_NE(fd, nullptr);
  std::vector<unsigned char> swapped, plain;
  for (bool swap : {false, true})
  {
    SoDataCompressInfo record;
    record.setFileIDOffset(0x0102030405060708LL);
    record.setCompressedSize(512);
    record.setCrc32(-1);
    SiFileManage::seekFile(fd, swap ? 24 : 0, SEEK_SET);
    record.writeToFile(fd, swap);
  }
  std::vector<unsigned char> both(48);
  SiFileManage::seekFile(fd, 0, SEEK_SET);
  SiFileManage::readFile(fd, both.data(), both.size());
  EXPECT_TRUE(std::equal(both.begin(), both.begin() + 24, both.begin() + 24)); // swapping leaves 8-byte values

  // 64 records written one by one, then read in one rounded read.
  for (int i = 0; i < 64; ++i)
  {
    SoDataCompressInfo record;
    record.setFileIDOffset(1536 + 512 * i);
    record.setCompressedSize(512);
    record.setCrc32(i);
    SiFileManage::seekFile(fd, i * 24, SEEK_SET);
    record.writeToFile(fd, false);
  }
  const struct
  {
    size_t records, region;
  } reads[] = {{1, 512}, {21, 512}, {22, 1024}, {64, 1536}};
  for (const auto& r : reads)
  {
    EXPECT_EQ(SoDataCompressInfo::getTableRegionSize(r.records), r.region);
    SiFileManage::seekFile(fd, 0, SEEK_SET);
    std::unique_ptr<SoDataCompressInfo[]> table(SoDataCompressInfo::readFromFile(fd, r.records));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(SiFileManage::seekFile(fd, 0, SEEK_CUR), static_cast<int64_t>(r.region)) << r.records;
    EXPECT_EQ(table[r.records - 1].getCrc32(), static_cast<int64_t>(r.records - 1));
    EXPECT_EQ(table[r.records - 1].getFileIDOffset(), static_cast<int64_t>(1536 + 512 * (r.records - 1)));
  }
  // Past the end of the file records come back zero.
  SiFileManage::seekFile(fd, 63 * 24, SEEK_SET);
  std::unique_ptr<SoDataCompressInfo[]> tail(SoDataCompressInfo::readFromFile(fd, 3));
  EXPECT_EQ(tail[0].getCrc32(), 63);
  EXPECT_EQ(tail[1].getCompressedSize(), 0);

  ErrorCapture errors;
  EXPECT_EQ(SoDataCompressInfo::readFromFile(fd, 0), nullptr);
  EXPECT_FALSE(errors.posts.empty());
  SiFileManage::closeFile(fd);
}
} // namespace

namespace
{
TEST_F(Compressors, WithoutTheLibrariesCompressorsReportAndReturnZero)
{
  ErrorCapture errors;
  SoZlib::setLibraryName("libqln_missing_z.so.1");
  SoLibJpeg::setLibraryName("libqln_missing_jpeg.so.62");
  {
    SoGzipDataCompressor gzip;
    SoJpegDataCompressor jpeg;
    std::vector<unsigned char> tile(4096, 7);
    const SoDataCompressor::TileInfo info(SbVec3i32(16, 16, 16), SbDataType::UNSIGNED_BYTE);
    EXPECT_EQ(gzip.compress(tile.data(), tile.size(), info), 0u);
    EXPECT_EQ(gzip.uncompress(tile.data(), tile.size(), info), 0u);
    EXPECT_EQ(jpeg.compress(tile.data(), tile.size(), info), 0u);
    EXPECT_EQ(jpeg.uncompress(tile.data(), tile.size(), info), 0u);
    EXPECT_EQ(SoDataCompressor::crc32(tile.data(), tile.size()), 0u);
  }
  SoZlib::setLibraryName("libz.so.1");
  SoLibJpeg::setLibraryName("libjpeg.so.62");
  EXPECT_TRUE(errors.has("SoGzipDataCompressor::compress", "zlib is not available"));
  EXPECT_TRUE(errors.has("SoJpegDataCompressor::compress", "libjpeg is not available"));
  EXPECT_TRUE(errors.has("SoZlib::instance", "Unable to load zlib (libqln_missing_z.so.1)"));
}
} // namespace
