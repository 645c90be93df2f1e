// Tile output and input of SoConverter, the completion file and the closing of a run.
#include <JZT/converters/SoConverter.h>

#include <JZT/SoJZTTopoOctree.h>
#include <JZT/SoVolumeHistogram.h>
#include <JZT/compressors/SoDataCompressInfo.h>
#include <JZT/compressors/SoDataCompressor.h>
#include <JZT/converters/SoConverterParameters.h>
#include <JZTP/readers/SiBitFile.h>
#include <JZTP/readers/SiFileManage.h>

#include <Quillon/SoDebugError.h>
#include <Quillon/SoError.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
bool writeAt(void* fd, int64_t offset, const void* data, size_t n)
{
  return fd && SiFileManage::writeFileAt(fd, offset, data, n);
}

void readAt(void* fd, int64_t offset, void* data, size_t n)
{
  if (fd && SiFileManage::seekFile(fd, offset, SEEK_SET) == offset)
    SiFileManage::readFile(fd, data, n);
}

// A tile keeps whole bytes of bits: voxels past the last whole byte are not stored and read as 0.
void expandBits(const std::vector<unsigned char>& packed, unsigned char* out, size_t numVoxels)
{
  for (size_t i = 0; i < numVoxels; ++i)
    out[i] = (i / 8 < packed.size() && (packed[i / 8] & (0x80 >> (i % 8)))) ? 1 : 0;
}

SoDataCompressor::TileInfo makeTileInfo(const SbVec3i32& dims, SbDataType::DataType type, bool rgba)
{
  SoDataCompressor::TileInfo ti(dims, SbDataType(type));
  ti.isRGBA = rgba;
  return ti;
}
} // namespace

bool SoConverter::outputTile(int fileTileIndex, size_t dataSize, void* data, bool invertBytes)
{
  const int target = m_parameters->getTargetWordFormat();
  outputTileBefore(fileTileIndex, dataSize, data, target != m_currentWordFormat && !invertBytes);
  if (invertBytes && target != m_currentWordFormat)
    SiFileManage::swapBytesN(data, dataSize / size_t(m_dataSize), m_dataSize);

  std::vector<unsigned char> packed;
  const void* bytes = data;
  if (m_parameters->isSavedAsBitSet())
  {
    packed.assign(dataSize / 8, 0);
    const unsigned char* in = static_cast<const unsigned char*>(data);
    const double threshold = m_parameters->getBitSetThreshold();
    for (size_t i = 0; i < packed.size() * 8; ++i)
      if (static_cast<double>(in[i]) > threshold)
        packed[i / 8] |= static_cast<unsigned char>(0x80 >> (i % 8));
    dataSize /= 8;
    bytes = packed.data();
  }

  const int64_t offset = getSpecificOffset(true);
  bool ok = false;
  if (!m_jztCompressor)
    ok = writeAt(m_fout, int64_t(fileTileIndex) * int64_t(dataSize) + offset, bytes, dataSize);
  else
  {
    if (m_lastWrittenCompressInfo->getFileIDOffset() == -1)
    {
      m_lastWrittenCompressInfo->setFileIDOffset(m_sizeOfTileIndex + offset + SiFileManage::getFileSize(m_fout));
      m_lastWrittenCompressInfo->setCompressedSize(0);
      m_lastWrittenCompressInfo->setCrc32(0);
    }
    const int64_t tileOffset = m_lastWrittenCompressInfo->getFileIDOffset() + m_lastWrittenCompressInfo->getCompressedSize();
    SoDataCompressor::TileInfo ti = makeTileInfo(m_parameters->getTileDim(), static_cast<SbDataType::DataType>(m_datum[0].type), isSourceRGBA());
    double mn, mx;
    if (getSourceRange(mn, mx))
      ti.range.setValue(mn, mx);
    const size_t compressed = m_jztCompressor->compress(const_cast<void*>(bytes), dataSize, ti);
    if (compressed == 0)
    {
      SoDebugError::post("outputTile", "JZT Compressor could not compress tile.");
      abortConversion();
      m_abort = true;
      return false;
    }
    const int64_t rounded = (int64_t(compressed) + 511) / 512 * 512;
    SoDataCompressInfo record;
    record.setFileIDOffset(tileOffset);
    record.setCompressedSize(rounded);
    record.setCrc32(static_cast<int64_t>(getCrc32(const_cast<void*>(bytes), dataSize, &ti)));
    // Each tile takes whole 512-byte blocks: the compressed bytes, then zeros up to the block end.
    static const unsigned char zeros[512] = {};
    ok = writeAt(m_fout, tileOffset, m_jztCompressor->getCompressedBuffer(), compressed) &&
         writeAt(m_fout, tileOffset + int64_t(compressed), zeros, size_t(rounded) - compressed);
    const int64_t fields[3] = {record.getFileIDOffset(), record.getCompressedSize(), record.getCrc32()};
    ok = ok && writeAt(m_fout, int64_t(fileTileIndex) * 24 + offset, fields, sizeof(fields));
    if (ok)
      *m_lastWrittenCompressInfo = record;
  }
  if (!ok)
  {
    // A tile that is not on disk must not be marked complete: the run stops.
    if (!m_writeFailed)
      SoError::post("SoConverter: cannot write tile %d to %s", fileTileIndex, m_parameters->getDataFileName().getString());
    m_writeFailed = true;
    m_abort = true;
  }
  return ok;
}

size_t SoConverter::getCrc32(void* data, size_t dataSize, const void* tileInfo)
{
  if (!m_parameters->isCrcCheckDone())
    return static_cast<size_t>(-1);
  if (m_jztCompressor->isLossless())
    return SoDataCompressor::crc32(data, dataSize);
  std::vector<unsigned char> back(dataSize);
  m_jztCompressor->uncompress(back.data(), dataSize, *static_cast<const SoDataCompressor::TileInfo*>(tileInfo));
  return SoDataCompressor::crc32(back.data(), dataSize);
}

int SoConverter::inputTile(int fileTileIndex, size_t dataSize, void* data, bool invertBytes)
{
  const int64_t offset = getSpecificOffset(true);
  const bool bitSet = m_parameters->isSavedAsBitSet();
  if (m_jztCompressor)
  {
    int64_t fields[3] = {0, 0, 0};
    readAt(m_fout, int64_t(fileTileIndex) * 24 + offset, fields, sizeof(fields));
    // A resumed run reads back records it did not write in this run: they must lie in the file.
    if (fields[1] > 0 && !SiFileManage::isWithinFile(fields[0], fields[1], SiFileManage::getFileSize(m_fout)))
    {
      SoDebugError::post("SoConverter::inputTile", "The compression record of tile %d lies outside the data file",
                         fileTileIndex);
      fields[1] = 0;
    }
    if (fields[1] > 0)
    {
      std::vector<unsigned char> stream(static_cast<size_t>(fields[1]));
      readAt(m_fout, fields[0], stream.data(), stream.size());
      void* cbuf = m_jztCompressor->allocateCompressedBuffer(stream.size());
      std::memcpy(cbuf, stream.data(), stream.size());
      SoDataCompressor::TileInfo ti = makeTileInfo(m_parameters->getTileDim(), static_cast<SbDataType::DataType>(m_datum[0].type), isSourceRGBA());
      if (m_parameters->isInputDataRangeSpecified())
      {
        double mn, mx;
        m_parameters->getInputRangeMinMax(mn, mx);
        ti.range.setValue(mn, mx);
      }
      if (bitSet)
      {
        std::vector<unsigned char> packed(dataSize / 8);
        m_jztCompressor->uncompress(packed.data(), packed.size(), ti);
        expandBits(packed, static_cast<unsigned char*>(data), dataSize);
      }
      else
        m_jztCompressor->uncompress(data, dataSize, ti);
    }
  }
  else if (bitSet)
  {
    std::vector<unsigned char> packed(dataSize / 8);
    readAt(m_fout, int64_t(fileTileIndex) * int64_t(packed.size()) + offset, packed.data(), packed.size());
    expandBits(packed, static_cast<unsigned char*>(data), dataSize);
  }
  else
    readAt(m_fout, int64_t(fileTileIndex) * int64_t(dataSize) + offset, data, dataSize);
  if (invertBytes && m_parameters->getTargetWordFormat() != m_currentWordFormat)
    SiFileManage::swapBytesN(data, dataSize / size_t(m_dataSize), m_dataSize);
  return 0;
}

int SoConverter::updateFileCompletion(std::vector<int>& fileIDs)
{
  const bool savedVerbose = SiFileManage::isVerbose();
  SiFileManage::setVerbose(false);
  const SbString header = m_parameters->getHeaderFileName();
  SiFileManage::copyFile(header, header + ".bck");
  SiFileManage::copyFile(m_fileCompletion, m_fileCompletion + ".bck");
  SiFileManage::setVerbose(savedVerbose);
  for (int id : fileIDs)
    writeTileComplete(id, false);
  if (!fileIDs.empty())
    buildHeader(header, false);
  return 0;
}

void SoConverter::writeTileComplete(int fileID, bool writeHeader)
{
  m_bitFile->writeBit(fileID, true);
  if (writeHeader)
    buildHeader(m_parameters->getHeaderFileName(), false);
}

int SoConverter::initializeFiles(int argc, char** argv)
{
  m_fromInitializeFiles = true;
  return convert(argc, argv);
}

int SoConverter::initializeFiles(SoConverterParameters* parameters)
{
  m_fromInitializeFiles = true;
  return convert(parameters);
}

int SoConverter::finalizeFiles(int retCode)
{
  if (m_fout)
  {
    updateDataFile();
    m_compressedFilesize = SiFileManage::getFileSize(m_fout);
    SiFileManage::closeFile(m_fout);
    m_fout = nullptr;
  }
  const SbString header = m_parameters->getHeaderFileName();
  if (m_bitFile)
  {
    m_bitFile->setCurrentTimeStep(0);
    std::vector<bool> bits;
    const bool done = m_bitFile->get(bits);
    if (retCode != CVT_ABORTED)
    {
      buildHeader(header, done);
      const bool savedVerbose = SiFileManage::isVerbose();
      SiFileManage::setVerbose(false);
      SiFileManage::removeFile(header + ".bck");
      SiFileManage::removeFile(m_fileCompletion + ".bck");
      SiFileManage::setVerbose(savedVerbose);
    }
    delete m_bitFile;
    m_bitFile = nullptr;
    if (retCode != CVT_ABORTED && done)
      SiFileManage::removeFile(m_fileCompletion);
  }
  if (m_parameters->isVerbose())
  {
    switch (retCode)
    {
    case 0:
      printCompressionInfos();
      std::printf("Done.\n");
      break;
    case CVT_CANT_CREATE_DATA_FILE:
      std::printf("\nCan't create %s. Exit.\n", m_parameters->getDataFileName().getString());
      break;
    case CVT_ABORTED:
      std::printf("\nAborted.\n");
      break;
    case CVT_NOT_ENOUGH_DISK_SPACE:
      std::printf("\nCan't create %s. No enough disk space. Exit.\n", m_parameters->getDataFileName().getString());
      break;
    default:
      break;
    }
  }
  endConversion();
  printTime();
  delete m_stat;
  m_stat = nullptr;
  return retCode;
}
