#include <JZT/compressors/SoJpegDataCompressor.h>

#include <JZTP/JZTTypes.h>

#include <Quillon/SoDebugError.h>
#include <Quillon/SoLibJpeg.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>

JZT_TYPE_SOURCE(SoJpegDataCompressor, "JpegDataCompressor", SoDataCompressor, SoDataCompressor)

namespace
{
constexpr int kMaxRows = 65500;
constexpr int kLibJpegVersion = 62;

struct jpeg_jzt_comp_destination_mgr
{
  jpeg_destination_mgr pub;
  std::vector<unsigned char>* output;
};

struct jpeg_jzt_decomp_destination_mgr
{
  jpeg_source_mgr pub;
  SoJpegDataCompressor* jpegComp; // unused when decoding
};

struct jpeg_jzt_comp_error_mgr
{
  jpeg_error_mgr pub;
  std::jmp_buf setjmp_buffer;
};

void jpeg_jzt_comp_error_exit(j_common_ptr cinfo)
{
  std::fputs("JPEG error: ", stderr);
  (*cinfo->err->output_message)(cinfo);
  std::longjmp(reinterpret_cast<jpeg_jzt_comp_error_mgr*>(cinfo->err)->setjmp_buffer, 1);
}

void initDestination(j_compress_ptr) {}
void termDestination(j_compress_ptr) {}

// Called whenever the free space is used up (after every byte): one more spare byte.
boolean emptyOutputBuffer(j_compress_ptr cinfo)
{
  auto* dest = reinterpret_cast<jpeg_jzt_comp_destination_mgr*>(cinfo->dest);
  dest->output->push_back(0);
  dest->pub.next_output_byte = &dest->output->back();
  dest->pub.free_in_buffer = 1;
  return TRUE;
}

void initSource(j_decompress_ptr) {}
void termSource(j_decompress_ptr) {}

// The whole batch is given at once: running past its end ends the image, so the decoder never
// reads outside the batch's bytes.
boolean fillInputBuffer(j_decompress_ptr cinfo)
{
  static const JOCTET endOfImage[2] = {0xFF, JPEG_EOI};
  cinfo->src->next_input_byte = endOfImage;
  cinfo->src->bytes_in_buffer = 2;
  return TRUE;
}

void skipInputData(j_decompress_ptr cinfo, long numBytes)
{
  if (numBytes <= 0)
    return;
  if (static_cast<size_t>(numBytes) > cinfo->src->bytes_in_buffer)
  {
    fillInputBuffer(cinfo);
    return;
  }
  cinfo->src->next_input_byte += numBytes;
  cinfo->src->bytes_in_buffer -= static_cast<size_t>(numBytes);
}
} // namespace

SoJpegDataCompressor::SoJpegDataCompressor()
{
  m_jpeg = SoLibJpeg::instance();
  setCompressionLevel(85);
}

SoJpegDataCompressor::~SoJpegDataCompressor()
{
  SoLibJpeg::finish();
}

int SoJpegDataCompressor::slicesPerBatch(int height)
{
  return height > 0 ? kMaxRows / height : 0;
}

bool SoJpegDataCompressor::checkTile(const TileInfo& tileInfo, const char* source) const
{
  if (!m_jpeg)
  {
    SoDebugError::post(source, "libjpeg is not available");
    return false;
  }
  const SbVec3i32& d = tileInfo.dims;
  if (d[0] <= 0 || d[1] <= 0 || d[2] <= 0 || d[0] > kMaxRows || d[1] > kMaxRows)
  {
    SoDebugError::post(source, "Invalid tile dimensions %d x %d x %d for JPEG compression", d[0], d[1], d[2]);
    return false;
  }
  return true;
}

void SoJpegDataCompressor::writeBatchSize(unsigned char* dest, uint64_t size)
{
  for (int i = 0; i < 8; ++i)
    dest[i] = static_cast<unsigned char>(size >> (8 * i));
}

uint64_t SoJpegDataCompressor::readBatchSize(const unsigned char* src)
{
  uint64_t size = 0;
  for (int i = 0; i < 8; ++i)
    size |= static_cast<uint64_t>(src[i]) << (8 * i);
  return size;
}

size_t SoJpegDataCompressor::compress(void* src, size_t srcLen, const TileInfo& tileInfo)
{
  const char* source = "SoJpegDataCompressor::compress";
  std::vector<unsigned char>& output = compressedBytes();
  output.clear();
  allocateCompressedBuffer(0);
  if (!checkTile(tileInfo, source))
    return 0;
  const SbVec3i32& d = tileInfo.dims;
  const size_t sliceSize = size_t(d[0]) * size_t(d[1]) * SbDataType(tileInfo.dataType).getSize();
  if (srcLen < sliceSize * size_t(d[2]))
  {
    SoDebugError::post(source, "The source holds %zu bytes, less than the tile", srcLen);
    return 0;
  }
  const int perBatch = slicesPerBatch(d[1]);
  const int remainder = d[2] % perBatch;
  const int numBatches = d[2] / perBatch + (remainder > 0 ? 1 : 0);

  output.reserve(srcLen / 4);
  TileInfo batchInfo = tileInfo;
  batchInfo.dims[2] = perBatch;
  const auto* slices = static_cast<const unsigned char*>(src);
  bool failed = false;
  for (int batch = 0; batch < numBatches; ++batch)
  {
    if (batch == numBatches - 1 && remainder > 0)
      batchInfo.dims[2] = remainder;
    const size_t sizePosition = output.size();
    if (numBatches > 1)
      appendCompressedBytes(8);
    const size_t batchSize = compressBatch(slices, batchInfo);
    failed = failed || batchSize == 0;
    if (numBatches > 1)
      writeBatchSize(output.data() + sizePosition, batchSize);
    slices += sliceSize * size_t(batchInfo.dims[2]);
  }
  allocateCompressedBuffer(output.size());
  return failed ? 0 : output.size();
}

size_t SoJpegDataCompressor::compressBatch(const unsigned char* src, const TileInfo& tileInfo)
{
  if (tileInfo.dataType != SbDataType::UNSIGNED_BYTE)
    throw SoDataCompressorBadTypeException("This compression works only on unsigned 8 bits data type.");

  std::vector<unsigned char>& output = compressedBytes();
  jpeg_compress_struct cinfo;
  jpeg_jzt_comp_error_mgr jerr;
  jpeg_jzt_comp_destination_mgr dest;
  std::memset(&cinfo, 0, sizeof cinfo);
  std::memset(&jerr, 0, sizeof jerr);
  std::memset(&dest, 0, sizeof dest);
  const size_t start = output.size();

  cinfo.err = m_jpeg->m_jpeg_std_error(&jerr.pub);
  jerr.pub.error_exit = &jpeg_jzt_comp_error_exit;
  if (setjmp(jerr.setjmp_buffer))
  {
    m_jpeg->m_jpeg_destroy_compress(&cinfo);
    return 0;
  }
  m_jpeg->m_jpeg_CreateCompress(&cinfo, kLibJpegVersion, sizeof cinfo);
  dest.output = &output;
  dest.pub.init_destination = &initDestination;
  dest.pub.empty_output_buffer = &emptyOutputBuffer;
  dest.pub.term_destination = &termDestination;
  cinfo.dest = &dest.pub;
  output.push_back(0);
  dest.pub.next_output_byte = &output.back();
  dest.pub.free_in_buffer = 1;

  const int width = tileInfo.dims[0];
  cinfo.image_width = static_cast<JDIMENSION>(width);
  cinfo.image_height = static_cast<JDIMENSION>(tileInfo.dims[1] * tileInfo.dims[2]);
  cinfo.input_components = 1;
  cinfo.in_color_space = JCS_GRAYSCALE;
  m_jpeg->m_jpeg_set_defaults(&cinfo);
  m_jpeg->m_jpeg_set_quality(&cinfo, static_cast<int>(getCompressionLevel()), TRUE);
  m_jpeg->m_jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height)
  {
    JSAMPROW row = const_cast<JSAMPROW>(src + size_t(cinfo.next_scanline) * size_t(width));
    m_jpeg->m_jpeg_write_scanlines(&cinfo, &row, 1);
  }
  m_jpeg->m_jpeg_finish_compress(&cinfo);
  m_jpeg->m_jpeg_destroy_compress(&cinfo);
  return output.size() - start;
}

size_t SoJpegDataCompressor::uncompress(void* dest, size_t destLen, const TileInfo& tileInfo)
{
  const char* source = "SoJpegDataCompressor::uncompress";
  if (!checkTile(tileInfo, source))
    return 0;
  const int perBatch = slicesPerBatch(tileInfo.dims[1]);
  const int numBatches = tileInfo.dims[2] / perBatch + (tileInfo.dims[2] % perBatch > 0 ? 1 : 0);
  const auto* data = static_cast<const unsigned char*>(getCompressedBuffer());
  const size_t size = getSize();
  auto* out = static_cast<unsigned char*>(dest);
  size_t position = 0, produced = 0;
  for (int batch = 0; batch < numBatches; ++batch)
  {
    size_t batchLength = size - position;
    if (numBatches > 1)
    {
      if (size - position < 8 || readBatchSize(data + position) > size - position - 8)
      {
        SoDebugError::post(source, "Batch %d of the compressed tile is truncated", batch);
        return 0;
      }
      batchLength = readBatchSize(data + position);
      position += 8;
    }
    const size_t decoded = uncompressBatch(out + produced, destLen - produced, data + position, batchLength);
    if (decoded == 0)
      return 0; // a failed batch: nothing after it would land where it belongs
    produced += decoded;
    position += batchLength;
  }
  return produced;
}

size_t SoJpegDataCompressor::uncompressBatch(unsigned char* dest, size_t destLen, const unsigned char* src,
                                             size_t srcLen)
{
  if (srcLen == 0)
    return 0;
  jpeg_decompress_struct cinfo;
  jpeg_jzt_comp_error_mgr jerr;
  jpeg_jzt_decomp_destination_mgr source;
  std::memset(&cinfo, 0, sizeof cinfo);
  std::memset(&jerr, 0, sizeof jerr);
  std::memset(&source, 0, sizeof source);

  cinfo.err = m_jpeg->m_jpeg_std_error(&jerr.pub);
  jerr.pub.error_exit = &jpeg_jzt_comp_error_exit;
  if (setjmp(jerr.setjmp_buffer))
  {
    m_jpeg->m_jpeg_destroy_decompress(&cinfo);
    return 0;
  }
  m_jpeg->m_jpeg_CreateDecompress(&cinfo, kLibJpegVersion, sizeof cinfo);
  source.pub.init_source = &initSource;
  source.pub.fill_input_buffer = &fillInputBuffer;
  source.pub.skip_input_data = &skipInputData;
  source.pub.resync_to_restart = m_jpeg->m_jpeg_resync_to_restart;
  source.pub.term_source = &termSource;
  source.pub.next_input_byte = src;
  source.pub.bytes_in_buffer = srcLen;
  cinfo.src = &source.pub;

  m_jpeg->m_jpeg_read_header(&cinfo, TRUE);
  m_jpeg->m_jpeg_start_decompress(&cinfo);
  const size_t rowSize = size_t(cinfo.output_width) * size_t(cinfo.output_components);
  const size_t imageSize = rowSize * cinfo.output_height;
  if (imageSize > destLen)
  {
    SoDebugError::post("SoJpegDataCompressor::uncompress",
                       "The decoded image needs %zu bytes, more than the %zu left in the destination", imageSize,
                       destLen);
    m_jpeg->m_jpeg_destroy_decompress(&cinfo);
    return 0;
  }
  while (cinfo.output_scanline < cinfo.output_height)
  {
    JSAMPROW row = dest + size_t(cinfo.output_scanline) * rowSize;
    m_jpeg->m_jpeg_read_scanlines(&cinfo, &row, 1);
  }
  m_jpeg->m_jpeg_finish_decompress(&cinfo);
  m_jpeg->m_jpeg_destroy_decompress(&cinfo);
  return imageSize;
}
