#include <JZT/converters/SoConverter.h>

#include <JZT/SoJZTTopoOctree.h>
#include <JZT/SoVolumeHistogram.h>
#include <JZT/compressors/SoDataCompressInfo.h>
#include <JZT/compressors/SoDataCompressor.h>
#include <JZT/converters/SoConverterParameters.h>
#include <JZT/readers/SoJZTReader.h>
#include <JZT/readers/SoVolumeReader.h>
#include <JZTP/converters/SiLevelTileCache.h>
#include <JZTP/converters/SoConverterPerfStep.h>
#include <JZTP/readers/SiBitFile.h>
#include <JZTP/readers/SiFileManage.h>

#include <Quillon/SbFileHelper.h>
#include <Quillon/SoDebugError.h>
#include <Quillon/SoError.h>
#include <Quillon/SoLocalCpuBufferObject.h>
#include <Quillon/SoPerfCounterManager.h>
#include <Quillon/SoPreferences.h>

#include <sys/statvfs.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <memory>

const char* SoConverter::m_dataTypeStr[12] = {
  "8 bits unsigned integer per cell", "16 bits unsigned integer per cell", "32 bits unsigned integer per cell",
  "64 bits unsigned integer per cell", "8 bits signed integer per cell", "16 bits signed integer per cell",
  "32 bits signed integer per cell", "64 bits signed integer per cell", "", "", "32 bits float per cell",
  "64 bits float per cell"};
const char* SoConverter::m_dataTypeXml[12] = {
  "byte", "short", "integer32", "integer64", "signed_byte", "signed_short", "signed_integer32", "signed_integer64",
  "", "", "float", "float64"};

namespace
{
bool s_doFastUpdate = true;
constexpr double kMarkerMin = std::numeric_limits<double>::max();

// Types whose header name the multi-resolution reader reads back.
bool isStorableType(SoDataSet::DataType type)
{
  switch (type)
  {
  case SoDataSet::UNSIGNED_BYTE:
  case SoDataSet::UNSIGNED_SHORT:
  case SoDataSet::UNSIGNED_INT32:
  case SoDataSet::SIGNED_BYTE:
  case SoDataSet::SIGNED_SHORT:
  case SoDataSet::SIGNED_INT32:
  case SoDataSet::FLOAT:
    return true;
  default:
    return false;
  }
}

SbString groupedDigits(int64_t value)
{
  const std::string digits = std::to_string(value);
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i)
  {
    out += digits[i];
    if ((digits.size() - 1 - i) % 3 == 0)
      out += ' ';
  }
  return SbString(out);
}

std::string base64(const unsigned char* bytes, size_t n)
{
  static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((n + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 2 < n; i += 3)
  {
    const unsigned v = (unsigned(bytes[i]) << 16) | (unsigned(bytes[i + 1]) << 8) | bytes[i + 2];
    for (int s = 18; s >= 0; s -= 6)
      out += alphabet[(v >> s) & 63];
  }
  if (i < n)
  {
    unsigned v = unsigned(bytes[i]) << 16;
    if (i + 1 < n)
      v |= unsigned(bytes[i + 1]) << 8;
    out += alphabet[(v >> 18) & 63];
    out += alphabet[(v >> 12) & 63];
    out += (i + 1 < n) ? alphabet[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

} // namespace

SoConverter::SoConverter()
  : m_JZTTopo(new SoJZTTopoOctree), m_levelTiles(new SiLevelTileCache), m_nextLevelTiles(new SiLevelTileCache),
    m_perfManager(SoPerfCounterManager::getInstance())
{
}

SoConverter::~SoConverter()
{
  delete m_JZTTopo;
  delete m_levelTiles;
  delete m_nextLevelTiles;
  std::free(m_slabBuffer);
  delete m_jztCompressor;
  delete m_lastWrittenCompressInfo;
  delete m_bitFile;
  delete m_stat;
  if (m_fout)
    SiFileManage::closeFile(m_fout);
  if (!m_userDefinedParameters)
    delete m_parameters;
}

void SoConverter::setXmlCallback(void (*callback)(FILE*, void*), void* userData)
{
  m_xmlCB = callback;
  m_xmlCBUserData = userData;
}

// ---------------------------------------------------------------------------------------------
// Run

int SoConverter::convert(int argc, char** argv)
{
  return convertParsed(SoConverterParameters::create(argc, argv));
}

int SoConverter::convert(const SbStringList& arguments)
{
  return convertParsed(SoConverterParameters::create(arguments));
}

int SoConverter::convertParsed(SoConverterParameters* parsed)
{
  if (!parsed)
  {
    usage();
    return CVT_INPUT_PARAMS_PROBLEM;
  }
  if (!m_userDefinedParameters)
    delete m_parameters;
  m_parameters = parsed;
  m_userDefinedParameters = false;
  return convert(static_cast<SoConverterParameters*>(nullptr));
}

int SoConverter::convert(SoConverterParameters* parameters)
{
  if (!m_parameters && !parameters)
  {
    usage();
    return CVT_INPUT_PARAMS_PROBLEM;
  }
  if (parameters)
  {
    if (!m_userDefinedParameters)
      delete m_parameters;
    m_parameters = parameters;
    m_userDefinedParameters = true;
  }
  // The header must never overwrite the source, whoever built the parameters.
  if (!m_parameters->isFromWriter() && !m_parameters->getInputFileName().isEmpty() &&
      m_parameters->getInputFileName() == m_parameters->getHeaderFileName())
  {
    SoError::post("Misconfiguration detected. The destination file will be the same as source file. \n"
                  "                    Please provide an valid output file using option -o to avoid lost of original data\n");
    return CVT_INPUT_PARAMS_PROBLEM;
  }

  startConversion();
  const ConverterError initResult = init();
  if (initResult < 0)
    return initResult;
  lookUpCounters();

  const bool verbose = m_parameters->isVerbose();
  const bool savedVerbose = SiFileManage::isVerbose();
  const SbString header = m_parameters->getHeaderFileName();
  int code = CVT_NO_ERROR;
  try
  {
    bool newOutput = !SbFileHelper::isAccessible(header, SbFileHelper::READ_WRITE);
    if (!m_parameters->getOutputHeaderOnly())
    {
      if (verbose)
        std::printf(" allocating disk space...\n");
      if (newOutput)
      {
        {
          SoConverterPerfStep allocation(m_counters.diskAllocationTime);
          SiFileManage::truncateFile(m_fout, 0);
          if (!reserveDiskSpace())
            throw static_cast<int>(CVT_NOT_ENOUGH_DISK_SPACE);
        }
        printTime();
      }
    }
    SiFileManage::setVerbose(false);
    const int64_t headerSize = SbFileHelper::getFileSize(header) > 0 ? SbFileHelper::getFileSize(header) : 0;
    const int64_t complSize = SbFileHelper::getFileSize(m_fileCompletion) > 0 ? SbFileHelper::getFileSize(m_fileCompletion) : 0;
    const bool outputExisted = !newOutput || m_parameters->getOutputHeaderOnly();
    if (!m_bComplFileAlreadyExists && outputExisted && m_parameters->isForEditing())
      m_bitFile->reset(true);
    if (m_bComplFileAlreadyExists && newOutput && !m_parameters->getOutputHeaderOnly())
    {
      m_bitFile->reset(false);
      SoDebugError::post("int SoConverter::convert(SoConverterParameters*)",
                         "Completion .fcp file exist but .jzt file not. Completion information will be ignored.\n");
    }
    if (headerSize == 0 || complSize == 0)
    {
      const ConverterError r = buildHeader(header, false);
      if (r != CVT_NO_ERROR)
        throw static_cast<int>(r);
    }
    SiFileManage::setVerbose(savedVerbose);
    if (m_fromInitializeFiles)
      return CVT_NO_ERROR;

    buildLevelMax();
    if (m_writeFailed)
      throw static_cast<int>(CVT_NOT_ENOUGH_DISK_SPACE);
    if (m_abort)
      throw static_cast<int>(CVT_ABORTED);
    printTime();

    if (m_numSigBits == 0 && m_stat)
      m_numSigBits = static_cast<int>(m_stat->getNumSignificantBits());
    if (verbose)
    {
      std::printf("\n");
      if (m_stat)
      {
        if (m_isDataFloat)
          std::printf(" stat min value: %G\n stat max value: %G\n", m_stat->getMinValueD(), m_stat->getMaxValueD());
        else
          std::printf(" stat min value: %ld\n stat max value: %ld\n", static_cast<long>(m_stat->getMinValue()),
                      static_cast<long>(m_stat->getMaxValue()));
      }
      const bool signedOut = (m_parameters->getOutputDataFormat() & 4) != 0;
      std::printf(" num sig. bits:  %d\n\n",
                  m_numSigBits - ((m_stat && m_stat->getMinValue() >= 0 && signedOut) ? 1 : 0));
      std::printf("Building header...");
    }
    const ConverterError r = buildHeader(header, false);
    if (verbose)
      std::printf("done.\n");
    if (r != CVT_NO_ERROR)
      throw static_cast<int>(r);
    if (!m_parameters->getOutputHeaderOnly() && m_levelMax > 1)
    {
      const int rl = buildLevels(2, -1);
      if (m_writeFailed)
        throw static_cast<int>(CVT_NOT_ENOUGH_DISK_SPACE);
      if (rl != 0)
        throw rl;
    }
  }
  catch (int failure)
  {
    SiFileManage::setVerbose(savedVerbose);
    code = failure;
    if (failure == CVT_ABORTED)
      abortConversion();
  }
  catch (const SoDataCompressorException& e)
  {
    SiFileManage::setVerbose(savedVerbose);
    abortConversion();
    SoError::post("Compression error: %s", e.what());
    code = CVT_ABORTED;
  }
  releaseLevelTiles();
  if (!m_fromInitializeFiles)
    code = finalizeFiles(code);
  return code != 0 ? code : initResult;
}

void SoConverter::lookUpCounters()
{
  m_counters = RunCounters();
  if (!m_perfManager)
    return;
  auto counter = [this](const char* name) -> SoPerfAccumCounter* {
    auto* c = dynamic_cast<SoPerfAccumCounter*>(m_perfManager->getCounter(name));
    return c && c->isEnabled() ? c : nullptr;
  };
  m_counters.diskAllocationTime = counter("JZTCONVERTER_DISK_ALLOCATION_TIME");
  m_counters.readSourceTime = counter("JZTCONVERTER_READ_SOURCE_FILE_TIME");
  m_counters.readSourceBytes = counter("JZTCONVERTER_READ_SOURCE_FILE_BYTES");
  m_counters.readDestTime = counter("JZTCONVERTER_READ_DEST_FILE_TIME");
  m_counters.readDestBytes = counter("JZTCONVERTER_READ_DEST_FILE_BYTES");
  m_counters.computeTime = counter("JZTCONVERTER_COMPUTE_TILES_TIME");
  m_counters.writeTime = counter("JZTCONVERTER_WRITE_TILES_TIME");
  m_counters.writeBytes = counter("JZTCONVERTER_WRITE_TILES_BYTES");
  m_counters.ioReadBytes = counter("PC_IO_READ_BYTES");
  m_counters.ioWriteBytes = counter("PC_IO_WRITE_BYTES");
}

bool SoConverter::reserveDiskSpace()
{
  // The free space is checked without writing: a file reserved by writing its end would be
  // sparse and prove nothing, and volumes smaller than the reserved block would fail.
  SbString dir = SbFileHelper::getDirName(m_parameters->getDataFileName());
  if (dir.isEmpty())
    dir = ".";
  struct statvfs fs{};
  if (::statvfs(dir.getString(), &fs) != 0)
    return false;
  const unsigned long long available = static_cast<unsigned long long>(fs.f_bavail) * fs.f_frsize;
  return available >= static_cast<unsigned long long>(m_filesize);
}

SoConverter::ConverterError SoConverter::init()
{
  if (m_parameters->getInputFileName().isEmpty() && !m_parameters->getInputVolume())
    return CVT_INPUT_PARAMS_PROBLEM;
  m_currentWordFormat = SiFileManage::getMachineWordFormat();
  s_doFastUpdate = SoPreferences::getBool("JZT_CONVERTER_FAST_UPDATE", true);
  m_fileCompletionName.makeEmpty();
  delete m_jztCompressor;
  m_jztCompressor = nullptr;
  m_thinDataSet = false;
  m_abort = false;
  m_writeFailed = false;
  m_fileExt = SbFileHelper::getExtension(m_parameters->getInputFileName());
  const bool verbose = m_parameters->isVerbose();

  adjustParameters();

  if (!m_parameters->getCompressionName().isEmpty())
  {
    m_jztCompressor = SoDataCompressorFactory::getJZTCompressor(m_parameters->getCompressionName());
    if (!m_jztCompressor)
    {
      std::printf("\n Unknown compression type %s. Available compressors: \n", m_parameters->getCompressionName().getString());
      std::vector<SbString> names;
      SoDataCompressorFactory::getRegisteredCompressorsNames(names);
      for (const SbString& n : names)
      {
        std::unique_ptr<SoDataCompressor> c(SoDataCompressorFactory::getJZTCompressor(n));
        if (c)
          std::printf("\t-%s %s\n", n.getString(), c->isLossless() ? "(lossless)" : "(lossy)");
      }
      return CVT_INPUT_PARAMS_PROBLEM;
    }
    delete m_lastWrittenCompressInfo;
    m_lastWrittenCompressInfo = new SoDataCompressInfo;
    m_lastWrittenCompressInfo->setFileIDOffset(-1);
    if (!m_parameters->useDefaultCompLvl())
      m_jztCompressor->setCompressionLevel(static_cast<size_t>(m_parameters->getCompressionLevel()));
  }

  if (verbose)
  {
    std::printf("\nconvert\n\n");
    std::printf(" input filename: %s\n", m_parameters->getInputFileName().getString());
    std::printf(" output filename: %s\n", m_parameters->getHeaderFileName().getString());
    std::printf(" data filename: %s\n", m_parameters->getDataSectionFileName().getString());
    std::printf(" data file location: %s\n", m_parameters->getDataFileName().getString());
    std::printf(" tile size: %d\n", m_parameters->getTileDim()[0]);
    std::printf(" memory: %d MB\n", m_parameters->getMaxMemory());
    std::printf(" current machine word format: %s Endian\n", m_currentWordFormat == 1 ? "Little" : "Big");
    std::printf(" target machine word format: %s Endian\n", m_parameters->getTargetWordFormat() == 1 ? "Little" : "Big");
    if (m_parameters->isOutputDataTypeSpecified())
    {
      std::printf(" output data format: %s\n", m_dataTypeStr[m_parameters->getOutputDataFormat()]);
      if (m_parameters->isInputDataRangeSpecified())
      {
        double mn, mx;
        m_parameters->getInputRangeMinMax(mn, mx);
        std::printf(" input data range: [%g,%g]\n", mn, mx);
      }
    }
    std::printf(" compression type: %s\n", m_jztCompressor ? m_jztCompressor->getCompressionFormatName().getString() : "None");
    if (m_jztCompressor)
    {
      std::printf(" compression level: %llu ", static_cast<unsigned long long>(m_jztCompressor->getCompressionLevel()));
      if (m_parameters->useDefaultCompLvl())
        std::printf("(Default)");
      std::printf("\n");
    }
    std::printf(" Downsampling algorithm: ");
    if (m_parameters->getLowResAlgorithm() == SoConverterParameters::DECIMATION)
      std::printf(" DECIMATION\n");
    else
      std::printf(" AVERAGE (ponderation set to %i)\n", m_parameters->getPondCoef());
    if (m_parameters->isVerticalFlip())
      std::printf(" Vertical Flip: Enabled\n");
  }

  int error = 0;
  m_volumeSize = getSize(error);
  if (error)
    return CVT_CANT_READ_INPUT_FILE;
  m_datum = getDatum(error);
  if (error || m_datum.empty())
    return CVT_CANT_READ_INPUT_FILE;
  m_volumeDimension = getDimension(error);
  if (error)
    return CVT_CANT_READ_INPUT_FILE;

  m_dataSize = 0;
  for (const auto& d : m_datum)
    m_dataSize += d.num * SoDataSet::dataSize(d.type);
  if (m_datum.size() != 1 || m_datum[0].num != 1 || !isStorableType(m_datum[0].type))
  {
    // The header can only name a type that the multi-resolution reader reads back.
    SoError::post("SoConverter: the source's data type cannot be stored in a multi-resolution file");
    return CVT_INPUT_PARAMS_PROBLEM;
  }

  SbVec3i32 tileDim = m_parameters->getTileDim();
  m_thinDataSet = m_volumeDimension[2] < tileDim[2];
  if (m_thinDataSet)
  {
    tileDim[2] = m_volumeDimension[2];
    m_parameters->setTileDim(tileDim);
  }
  if (verbose)
  {
    std::printf(" volume dimension: %dx%dx%d\n", m_volumeDimension[0], m_volumeDimension[1], m_volumeDimension[2]);
    const SbVec3f mn = m_volumeSize.getMin(), mx = m_volumeSize.getMax();
    std::printf(" volume size: %g %g %g, %g %g %g\n", mn[0], mn[1], mn[2], mx[0], mx[1], mx[2]);
    std::printf(" input data format: %s\n", m_dataTypeStr[m_datum[0].type]);
  }

  m_tileSize = uint64_t(tileDim[0]) * uint64_t(tileDim[1]) * uint64_t(tileDim[2]) * uint64_t(m_dataSize);
  m_JZTTopo->init(m_volumeDimension, tileDim, 0);

  if (!m_parameters->isOutputDataTypeSpecified())
    m_parameters->setOutputDataFormat(m_datum[0].type);
  const bool typesAgree = m_parameters->getOutputDataFormat() == m_datum[0].type;
  if (m_numSigBits == 0 || !typesAgree)
  {
    const int bits = SoDataSet::dataSize(m_parameters->getOutputDataFormat()) * 8;
    if (!typesAgree && m_numSigBits != 0)
      SoDebugError::postWarning("SoConverter::ConverterError SoConverter::init()",
                                "Due to difference between input data type and output data type\n"
                                "                                              number of significant bits has been reset to %i ( = size of data type * 8 )\n",
                                bits);
    m_numSigBits = bits;
  }

  delete m_stat;
  m_stat = nullptr;
  m_statFromSource = false;
  if (m_parameters->isHistogramEnabled())
  {
    m_stat = getHistogram();
    m_stat->setUndefinedValue(m_parameters->getUndefinedValue());
    if (m_parameters->getOutputDataFormat() == SoDataSet::FLOAT)
    {
      double mn, mx;
      if (m_parameters->isInputDataRangeSpecified())
      {
        m_parameters->getInputRangeMinMax(mn, mx);
        m_stat->setInputValueRange(mn, mx);
      }
      else if (getRange(mn, mx) == 0)
        m_stat->setInputValueRange(mn, mx);
    }
  }

  m_numTilesToGenerate = m_JZTTopo->getNumFileIDs();
  m_numTilesGenerated = 0;
  m_progress = 0.f;
  m_tileMinMax.clear();
  if (m_parameters->isTileMinMaxEnabled())
    getTileMinMax(m_numTilesToGenerate);
  closeInputFileHandles();

  const SbString header = m_parameters->getHeaderFileName();
  const SbString ext = SbFileHelper::getExtension(header);
  m_fileCompletion = (ext.isEmpty() ? header : header.left(header.getLength() - ext.getLength() - 1)) + ".fcp";
  m_fileCompletionName = SbFileHelper::getBaseName(m_fileCompletion);
  m_bComplFileAlreadyExists = SbFileHelper::isAccessible(m_fileCompletion, SbFileHelper::READ);
  delete m_bitFile;
  m_bitFile = new SiBitFile(m_fileCompletion, "r+b");
  m_bitFile->setNumBitsPerTimeStep(m_numTilesToGenerate);

  int octreeSize = tileDim[0];
  const int maxDim = std::max(m_volumeDimension[0], std::max(m_volumeDimension[1], m_volumeDimension[2]));
  while (octreeSize < maxDim)
    octreeSize *= 2;
  m_levelMax = m_JZTTopo->getLevelMax();

  m_filesize = static_cast<int64_t>(m_numTilesToGenerate) * static_cast<int64_t>(m_tileSize);
  if (m_parameters->isSavedAsBitSet())
    m_filesize = (m_filesize + 7) / 8;
  m_filesize += getSpecificOffset(true);
  m_sizeOfTileIndex = 0;
  if (m_jztCompressor)
  {
    m_sizeOfTileIndex = static_cast<int64_t>(SoDataCompressInfo::getTableRegionSize(static_cast<size_t>(m_numTilesToGenerate)));
    m_filesize += m_sizeOfTileIndex;
  }
  if (verbose)
  {
    std::printf("\n octree size: %d\n octree level: %d\n octree #tiles: %ld\n octree #not empty tiles: %d\n\n",
                octreeSize, m_levelMax, static_cast<long>(m_JZTTopo->getSumTilesAtDepth(m_levelMax)),
                m_numTilesToGenerate);
    std::printf(" expected uncompressed data file size: %sbytes\n\n", groupedDigits(m_filesize).getString());
    printTime();
  }

  if (m_fout)
  {
    SiFileManage::closeFile(m_fout);
    m_fout = nullptr;
  }
  if (!m_parameters->getOutputHeaderOnly())
  {
    m_fout = SiFileManage::openFile(m_parameters->getDataFileName(), "r+b");
    if (!m_fout)
      return CVT_CANT_CREATE_DATA_FILE;
  }
  return m_statusAdjustParameters;
}

void SoConverter::usage()
{
  std::printf("\nusage: convert inputFilename [-q] [-t tiledim] [-b [n]] [-o filename] [-O [filename]] [-m memsize] "
              "[-h] [-w B|L] [-f u8|u16|u32|s8|s16|s32|f [-r min max]] [-c compfmt [-l complvl] [-C]] [-D [-P [port]]] "
              "[-u value] [-rgba] [-noHistogram]\n");
  auto entry = [](const char* option, std::initializer_list<const char*> texts) {
    bool first = true;
    for (const char* t : texts)
    {
      if (first)
        std::printf("       %-14s%s\n", option, t);
      else
        std::printf("                     %s\n", t);
      first = false;
    }
  };
  entry("-q", {"quiet mode."});
  entry("-t tiledim", {"dimension of tiles. Must be a power of two.", "Default is 64 meaning 64x64x64."});
  entry("-o filename", {"name of created xml header jzt file.", "default is inputFilename with extension jzt."});
  entry("-O filename", {"name of the file containing the data.", "in this case, the output filename specified by -o option",
                        "contains the file header only.", "if filename is ommited, the default filename is the same",
                        "as the output filename specified by the -o option", "with extension .dat instead."});
  entry("-m memsize", {"maximum size of memory to use in MB.", "default is 512 MB."});
  entry("-h", {"ouput the header only."});
  entry("-w wordfmt", {"indicates the target machine word format is Big Endian (B)", "or Little Endian (L)."});
  std::printf("                     default is the current machine word format: %s Endian.\n",
              SiFileManage::getMachineWordFormat() == 1 ? "Little" : "Big");
  entry("-f datafmt", {"indicates the output data format with * = 8,16,32,", "u*:unsigned integer, s*:signed integer, f:float. ",
                       "if the output data format is float, the values are mapped", "to the range [0-1].",
                       "default is the input data format."});
  entry("-r min max", {"indicates the input data range to map to the new data format", "specified by the -f option.",
                       "if not specified, and input type is float and ouput type is integer,",
                       "the values are simply cast into the output data type."});
  entry("-rgba", {"Indicate RGBA color data"});
  entry("-noHistogram", {"Disable Histogram computation."});
  entry("-c compfmt", {"Compression format. Available formats are:"});
  std::vector<SbString> names;
  SoDataCompressorFactory::getRegisteredCompressorsNames(names);
  for (const SbString& n : names)
  {
    std::unique_ptr<SoDataCompressor> c(SoDataCompressorFactory::getJZTCompressor(n));
    if (c)
      std::printf("                                             * %s (%s)\n", n.getString(), c->isLossless() ? "lossless" : "lossy");
  }
  std::printf("%s\n", "       -l complvl    Compression level. The meaning of this parameter is \n                     dependent of type of compression used:");
  std::printf("%s\n", "                     -For gzip, it must be between 0 and 9: 0 gives no \n                      compression, 9 gives best compression but slower speed.\n                      Default is 3.");
  std::printf("%s\n", "                     -For jpeg, it must be between 0 and 100: 0 gives best \n                      compression but destroys a lot of data, 100 gives \n                      minimum compression and minimum data alteration.\n                      Default is 85.");
  std::printf("%s\n", "       -C            When compression is on, add a data integrity check on\n                      all tiles. No check is added by default.");
  std::printf("%s\n", "       -s [0..n]     Specify the algorithm used to build\n                     low resolution tiles. Available option are :\n                     0 to use decimation algorithm\n                     n to use average algorithm and give a ponderation coefficient of n\n                     to the selected voxel \n                     If not specified, the decimation algorithm is used by default");
}

void SoConverter::printTime()
{
  if (!m_parameters || !m_parameters->isVerbose())
    return;
  const time_t now = std::time(nullptr);
  const tm* t = std::localtime(&now);
  std::printf("\r%.2d:%.2d:%.2d%30s\n", t->tm_hour, t->tm_min, t->tm_sec, "");
}

void SoConverter::printCompressionInfos()
{
  if (!m_parameters->isVerbose() || !m_jztCompressor || m_compressedFilesize <= 0 || m_filesize <= 0)
    return;
  float ratio = 100.f * (1.f - static_cast<float>(m_compressedFilesize) / static_cast<float>(m_filesize));
  if (ratio < 0.f)
    ratio = 0.f;
  std::printf("\n compressed data file size: %sbytes (compression ratio: %.1f%%)\n\n",
              groupedDigits(m_compressedFilesize).getString(), ratio);
}

void SoConverter::checkProgress()
{
  const float fraction = m_numTilesToGenerate > 0 ? static_cast<float>(m_numTilesGenerated) / static_cast<float>(m_numTilesToGenerate) : 1.f;
  if (fraction - m_progress >= 0.001f)
  {
    m_progress = fraction;
    if (m_parameters->isVerbose())
      std::printf("%4.1f%% done\r", 100. * m_progress);
    std::fflush(stdout);
  }
  if (progress(m_numTilesGenerated, m_numTilesToGenerate) == CVT_ABORT)
    m_abort = true;
}

void SoConverter::abortConversion()
{
  endConversion();
}

bool SoConverter::isFastUpdate()
{
  if (!s_doFastUpdate || !m_parameters || !m_parameters->isForUpdate() || m_parameters->isSavedAsBitSet() || !m_reader)
    return false;
  // Tiles are copied by file id: the source's tiles must be the output's in all three sizes.
  SbVec3i32 readerTile = SoJZTReader::getDefaultTileDim();
  m_reader->getTileSize(readerTile);
  return readerTile == m_parameters->getTileDim() && m_reader->isJZTReader();
}

SoVolumeHistogram* SoConverter::getHistogram()
{
  return new SoVolumeHistogram(SbDataType(static_cast<SbDataType::DataType>(m_datum[0].type)));
}

std::vector<SbVec2d>& SoConverter::getTileMinMax(int numTiles)
{
  m_tileMinMax.assign(static_cast<size_t>(numTiles), SbVec2d(kMarkerMin, -kMarkerMin));
  return m_tileMinMax;
}

SbDataType SoConverter::volumeDataType() const
{
  return SbDataType(static_cast<SbDataType::DataType>(m_datum.empty() ? 0 : m_datum[0].type));
}

bool SoConverter::isRGBA() const
{
  return m_parameters && m_parameters->isRGBAMode();
}

// ---------------------------------------------------------------------------------------------
// Header

void SoConverter::outputDataType(FILE* fout)
{
  std::fprintf(fout, "  <DataType>%s</DataType>\n", m_dataTypeXml[m_datum[0].type]);
}

SoConverter::ConverterError SoConverter::buildHeader(const SbString& headerFileName, bool conversionDone)
{
  FILE* f = std::fopen(headerFileName.getString(), "wb");
  if (!f)
  {
    if (m_parameters->isVerbose())
      std::printf("\nCan't create %s. Exit.\n", headerFileName.getString());
    return CVT_CANT_CREATE_HEADER_FILE;
  }
  std::fprintf(f, "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<VolumeInformation>\n");
  if (conversionDone && m_xmlCB)
    m_xmlCB(f, m_xmlCBUserData);
  handleCustomTags(f);
  const time_t now = std::time(nullptr);
  const tm* t = std::localtime(&now);
  std::fprintf(f, "  <Converter>\n    <Version>%i</Version>\n    <Date>%i-%i-%i</Date>\n  </Converter>\n", 2026100,
               t->tm_mon + 1, t->tm_mday, t->tm_year + 1900);
  std::fprintf(f, "  <OriginalFile>%s</OriginalFile>\n", getOriginalFilename().isEmpty() ? m_parameters->getInputFileName().getString() : getOriginalFilename().getString());
  const SbVec3i32 tile = m_parameters->getTileDim();
  if (m_dataSize > 1)
    std::fprintf(f, "  <WordFormat>%s</WordFormat>\n", m_parameters->getTargetWordFormat() == 1 ? "LittleEndian" : "BigEndian");
  std::fprintf(f, "  <Size>\n    <U>%d</U>\n    <V>%d</V>\n    <W>%d</W>\n  </Size>\n", m_volumeDimension[0],
               m_volumeDimension[1], m_volumeDimension[2]);
  std::fprintf(f, "  <TileSize>\n    <U>%d</U>\n    <V>%d</V>\n    <W>%d</W>\n  </TileSize>\n", tile[0], tile[1], tile[2]);
  if (m_parameters->isSavedAsBitSet())
    std::fprintf(f, "  <BitSet>1</BitSet>\n");
  if (m_jztCompressor)
    std::fprintf(f, "  <TileCompression>\n    <Compressor>%s</Compressor>\n    <Level>%d</Level>\n    <NumTileInfos>%d</NumTileInfos>\n  </TileCompression>\n",
                 m_jztCompressor->getTypeId().getName().getString(), static_cast<int>(m_jztCompressor->getCompressionLevel()),
                 m_numTilesToGenerate);
  outputDataType(f);
  if (isRGBA())
    std::fprintf(f, "  <DataColorType>RGBA</DataColorType>\n");
  std::fprintf(f, "  <DataFilename>%s</DataFilename>\n", m_parameters->getDataSectionFileName().getString());
  if (!conversionDone)
    std::fprintf(f, "  <CompletionFilename>%s</CompletionFilename>\n", m_fileCompletionName.getString());
  outputHeader(f);
  const double undef = m_parameters->getUndefinedValue();
  if (!std::isnan(undef))
    std::fprintf(f, "  <UndefinedValue>%.17g</UndefinedValue>\n", undef); // reads back exactly
  const double def = m_parameters->getDefaultValue();
  if (def != 0.)
  {
    if (m_isDataFloat)
      std::fprintf(f, "  <DefaultValue>%G</DefaultValue>\n", def);
    else
      std::fprintf(f, "  <DefaultValue>%d</DefaultValue>\n", static_cast<int>(def));
  }
  const int result = outputMinMaxInfos(f);
  std::fprintf(f, "</VolumeInformation>\n");
  std::fclose(f);

  if (conversionDone && m_stat)
  {
    int64_t sum = 0;
    for (size_t i = 0; i < m_stat->getHistoSize(); ++i)
      sum += m_stat->getNumValues(i);
    const int64_t voxels = int64_t(m_volumeDimension[0]) * m_volumeDimension[1] * m_volumeDimension[2];
    if (sum > 0 && sum != voxels)
      SoDebugError::postWarning("SoConverter::ConverterError SoConverter::buildHeader(const SbString&, bool)",
                                "number of values in Histogram (%ld) is different from number of values in dataset (%ld).",
                                static_cast<long>(sum), static_cast<long>(voxels));
  }
  return static_cast<ConverterError>(result);
}

int SoConverter::outputMinMaxInfos(FILE* fout)
{
  if (m_tileMinMax.empty())
    return CVT_NO_ERROR;
  computeLowResMinMax(SoJZTTileID(0));
  std::unique_ptr<SoDataCompressor> gzip(SoDataCompressorFactory::getJZTCompressor("gzip"));
  if (!gzip)
  {
    SoDebugError::post("SoConverter", "zlib not found!");
    return CVT_CANT_CREATE_HEADER_FILE;
  }
  gzip->setCompressionLevel(9);
  std::vector<unsigned char> raw(m_tileMinMax.size() * 16);
  for (size_t i = 0; i < m_tileMinMax.size(); ++i)
  {
    const double pair[2] = {m_tileMinMax[i][0], m_tileMinMax[i][1]};
    std::memcpy(&raw[i * 16], pair, 16);
  }
  const size_t n = gzip->compress(raw.data(), raw.size(), SoDataCompressor::TileInfo());
  const std::string text = base64(static_cast<const unsigned char*>(gzip->getCompressedBuffer()), n);
  std::fprintf(fout, "  <TileMinMax UncompressedSize=\"%d\">\n  %s\n  </TileMinMax>\n", static_cast<int>(raw.size()), text.c_str());
  return CVT_NO_ERROR;
}

void SoConverter::computeLowResMinMax(const SoJZTTileID& tileId)
{
  const int64_t id = tileId.getID();
  if (m_levelMax == 0 || m_JZTTopo->level(id) >= m_levelMax)
    return;
  double mn = kMarkerMin, mx = -kMarkerMin;
  for (int64_t c = 8 * id + 1; c <= 8 * id + 8; ++c)
  {
    const int f = m_JZTTopo->getFileID(SoJZTTileID(c));
    if (f < 0)
      continue;
    computeLowResMinMax(SoJZTTileID(c));
    mn = std::min(m_tileMinMax[size_t(f)][0], mn);
    mx = std::max(m_tileMinMax[size_t(f)][1], mx);
  }
  const int self = m_JZTTopo->getFileID(tileId);
  if (self >= 0)
    m_tileMinMax[size_t(self)].setValue(mn, mx);
}
