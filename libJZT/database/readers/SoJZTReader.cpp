#include <JZT/readers/SoJZTReader.h>

#include <JZT/SoJZTTopoOctree.h>
#include <JZT/compressors/SoDataCompressor.h>
#include <JZT/compressors/SoGzipDataCompressor.h>
#include <JZT/compressors/SoJpegDataCompressor.h>
#include <JZT/tiles/SoCpuBufferBasicProperty.h>
#include <JZT/tiles/SoCpuBufferBitSet.h>
#include <JZT/tiles/SoCpuBufferCompressed.h>
#include <JZT/tiles/SoCpuBufferUniform.h>
#include <JZT/writers/SoVRJztFileWriter.h>

#include <JZTP/readers/SiBitFile.h>
#include <JZTP/readers/SiFileManage.h>
#include <JZTP/readers/SoSimplexNoise.h>

#include <Quillon/SbFileHelper.h>
#include <Quillon/SbThreadAutoLock.h>
#include <Quillon/SoDebugError.h>
#include <Quillon/SoLists.h>
#include <Quillon/SoMemoryError.h>
#include <Quillon/SoPreferences.h>
#include <Quillon/SoZlib.h>
#include <Quillon/algorithms/SoConversion.h>

#include <tinyxml.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>
#include <new>
#include <type_traits>

SO_FIELDCONTAINER_SOURCE(SoJZTReader);

SoJZTReader::DebugBorderMode SoJZTReader::s_debugBorders = SoJZTReader::NORMAL_BORDERS;

struct SoJZTReader::Descriptor
{
  ~Descriptor()
  {
    SiFileManage::closeFile(file);
    delete compressor;
  }
  void* file = nullptr;
  std::unique_ptr<SiBitFile> completion;
  std::thread::id threadID;
  SoDataCompressor* compressor = nullptr;
};

namespace
{
const char* const kHeaderEnd = "</VolumeInformation>";

bool uniformTilesEnabled()
{
  static std::once_flag once;
  static bool enabled = true;
  std::call_once(once, [] { enabled = SoPreferences::getBool("JZT_ENABLE_UNIFORM_TILES", TRUE) != FALSE; });
  return enabled;
}

bool typeFromName(const char* name, SoDataSet::DataType& type)
{
  static const std::pair<const char*, SoDataSet::DataType> names[] = {
    {"byte", SoDataSet::UNSIGNED_BYTE},         {"short", SoDataSet::UNSIGNED_SHORT},
    {"integer32", SoDataSet::UNSIGNED_INT32},   {"signed_byte", SoDataSet::SIGNED_BYTE},
    {"signed_short", SoDataSet::SIGNED_SHORT}, {"signed_integer32", SoDataSet::SIGNED_INT32},
    {"float", SoDataSet::FLOAT}};
  for (const auto& [text, value] : names)
    if (name && std::strcmp(name, text) == 0)
    {
      type = value;
      return true;
    }
  return false;
}

const char* textOf(TiXmlElement* element)
{
  if (!element)
    return nullptr;
  const TiXmlNode* child = element->FirstChild();
  return (child && child->ToText()) ? child->Value() : nullptr;
}

int intChild(TiXmlElement* parent, const char* name, int fallback)
{
  TiXmlElement* child = parent ? parent->FirstChildElement(name) : nullptr;
  const char* text = textOf(child);
  return text ? std::atoi(text) : fallback;
}

bool parseDouble(const char* text, double& value)
{
  if (!text)
    return false;
  char* end = nullptr;
  value = std::strtod(text, &end);
  while (end && (*end == ' ' || *end == '\n' || *end == '\t' || *end == '\r'))
    ++end;
  return end != text && end && *end == '\0';
}

// Standard Base64; characters outside the alphabet (white space) are skipped.
std::vector<unsigned char> decodeBase64(const char* text)
{
  std::vector<unsigned char> out;
  unsigned buffer = 0;
  int bits = 0;
  for (const char* c = text; c && *c && *c != '='; ++c)
  {
    int v;
    if (*c >= 'A' && *c <= 'Z')
      v = *c - 'A';
    else if (*c >= 'a' && *c <= 'z')
      v = *c - 'a' + 26;
    else if (*c >= '0' && *c <= '9')
      v = *c - '0' + 52;
    else if (*c == '+')
      v = 62;
    else if (*c == '/')
      v = 63;
    else
      continue;
    buffer = (buffer << 6) | unsigned(v);
    bits += 6;
    if (bits >= 8)
    {
      bits -= 8;
      out.push_back(static_cast<unsigned char>(buffer >> bits));
    }
  }
  return out;
}

bool readWholeFile(const SbString& name, std::string& content)
{
  void* file = SiFileManage::openFile(name, "r");
  if (!file)
    return false;
  content.assign(static_cast<size_t>(SiFileManage::getFileSize(file)), '\0');
  const int64_t got = content.empty() ? 0 : SiFileManage::readFile(file, &content[0], content.size());
  SiFileManage::closeFile(file);
  return got == static_cast<int64_t>(content.size());
}

// Every data item counts at least one value, and a voxel's bytes fit an int.
bool datumSizeUsable(const std::vector<SoDataSet::DatumElement>& datum)
{
  int64_t bytes = 0;
  for (const SoDataSet::DatumElement& element : datum)
  {
    if (element.num <= 0)
      return false;
    bytes += int64_t(element.num) * SoDataSet::dataSize(element.type);
    if (bytes > std::numeric_limits<int>::max())
      return false;
  }
  return true;
}

// A zeroed tile; false (a memory error posted) when a tile of that size cannot be allocated.
bool assignTile(std::vector<unsigned char>& bytes, size_t size)
{
  try
  {
    bytes.assign(size, 0);
    return true;
  }
  catch (const std::bad_alloc&)
  {
    SoMemoryError::post("SoJZTReader tile");
    bytes.clear();
    return false;
  }
}

int nextPow2(int v)
{
  int p = 1;
  while (p < v)
    p <<= 1;
  return p;
}
} // namespace

const char* SbXmlTag::getName() const
{
  return m_element ? m_element->Value() : nullptr;
}

const char* SbXmlTag::getText() const
{
  return textOf(m_element);
}

SbXmlTag SbXmlTag::getFirstChildTag() const
{
  return SbXmlTag(m_element ? m_element->FirstChildElement() : nullptr);
}

SbXmlTag SbXmlTag::getNextSiblingTag() const
{
  return SbXmlTag(m_element ? m_element->NextSiblingElement() : nullptr);
}

void SoJZTReader::initClass()
{
  if (!classTypeId.isBad())
    return;
  if (SoVolumeReader::getClassTypeId().isBad())
  {
    SoDebugError::post("SoJZTReader::initClass", "SoJZTReader initialized before parent class SoVolumeReader\n");
    SoVolumeReader::initClass();
  }
  SO_FIELDCONTAINER_INIT_CLASS(SoJZTReader, "JZTReader", SoVolumeReader);
}

void SoJZTReader::exitClass()
{
  SO_FIELDCONTAINER_EXIT_CLASS(SoJZTReader);
}

SoJZTReader::SoJZTReader()
  : m_size(SbVec3f(-1, -1, -1), SbVec3f(1, 1, 1)),
    m_undefValue(std::numeric_limits<double>::quiet_NaN()),
    m_jztFileMutex(std::make_unique<SbThreadMutex>()),
    m_headerMutex(std::make_unique<SbThreadMutex>())
{
  SO_FIELDCONTAINER_CONSTRUCTOR(SoJZTReader);
  m_dataConverted = TRUE;
  m_littleEndian = SiFileManage::getMachineWordFormat() == 1;
  m_useCrc32 = SoPreferences::getBool("JZT_COMPRESS_CHECK_CRC32", FALSE) != FALSE;
  const int borders = SoPreferences::getInt("JZT_DEBUG_BORDERS", 0);
  s_debugBorders = (borders == MARK_BORDERS || borders == ONLY_BORDERS) ? DebugBorderMode(borders) : NORMAL_BORDERS;
}

SoJZTReader::~SoJZTReader()
{
  closeAllHandles();
}

int SoJZTReader::setFilename(const SbString& filename)
{
  closeAllHandles();
  m_headerReady = false;
  return SoVolumeReader::setFilename(filename);
}

SbString SoJZTReader::resolveName(const char* name, bool mustExist) const
{
  const SbString given(name ? name : "");
  const bool hasSeparator = std::strchr(given.getString(), '/') || std::strchr(given.getString(), '\\');
  const auto readable = [](const SbString& path) { return SbFileHelper::isAccessible(path, SbFileHelper::READ); };
  if (hasSeparator && readable(given))
    return given;
  const SbString directory = SbFileHelper::getDirName(m_filename);
  if (!mustExist)
    return hasSeparator ? given : (directory.isEmpty() ? given : directory + given);
  if (!hasSeparator && !directory.isEmpty() && readable(directory + given))
    return directory + given;
  if (readable(given))
    return given;
  return SbString();
}

bool SoJZTReader::ensureHeader()
{
  if (m_headerReady.load(std::memory_order_acquire))
    return true;
  SbThreadAutoLock lock(m_headerMutex.get());
  int error = 0;
  const bool read = readXmlHeader(error);
  m_headerReady.store(read, std::memory_order_release);
  return read;
}

bool SoJZTReader::readXmlHeader(int& errorCode)
{
  errorCode = 0;
  if (m_headerRead)
    return true;
  const auto fail = [&](int code) {
    errorCode = code;
    m_lastError = code;
    return false;
  };
  if (m_filename.isEmpty() || !SbFileHelper::isAccessible(m_filename, SbFileHelper::READ))
    return fail(JZT_FILE_NOT_FOUND);
  std::string content;
  if (!readWholeFile(m_filename, content))
    return fail(JZT_FILE_NOT_FOUND);
  if (content.empty())
    return fail(JZT_XML_ROOT_START_TAG_NOT_FOUND);
  const size_t end = content.find(kHeaderEnd);
  if (end == std::string::npos)
    return fail(JZT_XML_ROOT_START_TAG_NOT_FOUND);
  content.resize(end + std::strlen(kHeaderEnd));

  TiXmlBase::SetCondenseWhiteSpace(false);
  auto document = std::make_unique<TiXmlDocument>();
  document->Parse(content.c_str());
  if (document->Error())
  {
    SoDebugError::post("SoJZTReader::readXmlHeader", "SoJZTFileReader: XML Parsing Error");
    return fail(JZT_XML_PARSING_ERROR);
  }
  TiXmlElement* root = document->RootElement();
  if (!root || std::strcmp(root->Value(), "VolumeInformation") != 0)
    return fail(JZT_XML_ROOT_END_TAG_NOT_FOUND);
  m_xmlDoc = std::move(document);
  m_xmlRoot = root;
  const auto sizeTagMissing = [&] {
    SoDebugError::post("SoJZTReader::readXmlHeader", "SoJZTFileReader: \"Size\" tag not found (volume dimensions)");
    return fail(JZT_SIZE_TAG_MISSING);
  };

  TiXmlElement* tileSize = root->FirstChildElement("TileSize");
  if (!tileSize)
    return sizeTagMissing();
  const SbVec3i32 tile(intChild(tileSize, "U", 0), intChild(tileSize, "V", 0), intChild(tileSize, "W", 0));

  TiXmlElement* dataType = root->FirstChildElement("DataType");
  if (!dataType)
    return sizeTagMissing();
  m_datum.clear();
  m_bytesPerVoxel = 0;
  if (const char* text = textOf(dataType))
  {
    SoDataSet::DataType type = SoDataSet::UNSIGNED_BYTE;
    if (!typeFromName(text, type))
      SoDebugError::postWarning("SoJZTReader::readXmlHeader", "Unknown data type %s", text);
    m_datum.push_back({type, 1});
  }
  else
  {
    SoDataSet::DataType type = SoDataSet::UNSIGNED_BYTE;
    int count = 1, children = 0;
    for (TiXmlElement* child = dataType->FirstChildElement(); child; child = child->NextSiblingElement())
    {
      if (std::strcmp(child->Value(), "Type") == 0)
        typeFromName(textOf(child), type);
      else if (std::strcmp(child->Value(), "Num") == 0 && textOf(child))
        count = std::atoi(textOf(child));
      if (++children % 2 == 0)
        m_datum.push_back({type, count});
    }
  }

  bool rgba = false;
  if (TiXmlElement* color = root->FirstChildElement("DataColorType"))
  {
    const char* text = textOf(color);
    rgba = text && std::strcmp(text, "RGBA") == 0;
    if (!rgba)
      SoDebugError::postWarning("SoJZTReader::readXmlHeader", "Unknown data color type %s", text ? text : "");
  }
  setRGBA(rgba);

  TiXmlElement* size = root->FirstChildElement("Size");
  if (!size)
    return sizeTagMissing();
  const SbVec3i32 dim(intChild(size, "U", 0), intChild(size, "V", 0), intChild(size, "W", 0));

  m_hasDefaultValue = false;
  m_defaultValue = 0.;
  if (TiXmlElement* defaultValue = root->FirstChildElement("DefaultValue"))
    m_hasDefaultValue = parseDouble(textOf(defaultValue), m_defaultValue);
  m_border = intChild(root, "Border", 0);
  m_cell8to1 = intChild(root, "Cell8to1", 0);
  m_compression = intChild(root, "Compression", 0);

  m_tileSize = tile;
  m_dim = dim;
  const float longest = float(std::max({dim[0], dim[1], dim[2], 1}));
  const SbVec3f half(float(dim[0]) / longest, float(dim[1]) / longest, float(dim[2]) / longest);
  m_size = adjustFlatExtent(m_filename, SbBox3f(-half, half), dim);

  if (const char* original = textOf(root->FirstChildElement("OriginalFile")))
    m_originalFile = original;

  // Sizes that would make every tile computation meaningless are refused here.
  if (m_border < 0 || !datumSizeUsable(m_datum))
    return sizeTagMissing();
  SoJZTTopoOctree topology;
  topology.commonInit(dim, tile, m_border);
  m_numFileIds = topology.getNumFileIDs();
  if (!topology.isInitialized() || m_numFileIds <= 0 || tile[0] <= 0 || tile[1] <= 0 || tile[2] <= 0)
    return sizeTagMissing();

  m_makeFakeData = 0;
  m_fakeDataNoise = false;
  if (TiXmlElement* fake = root->FirstChildElement("FakeData"))
  {
    m_makeFakeData = 1;
    m_levelMax = -1;
    int octaves = 1;
    if (fake->QueryIntAttribute("NumOctaves", &octaves) == TIXML_SUCCESS)
      m_fakeDataNumOctaves = unsigned(std::min(16, std::max(1, octaves))); // at least one, bounded cost
    double persistence = 1.;
    if (fake->QueryDoubleAttribute("Persistence", &persistence) == TIXML_SUCCESS)
      m_fakeDataPersistence = float(persistence);
    const char* kind = fake->Attribute("Type");
    m_fakeDataNoise = kind && std::strcmp(kind, "Perlin") == 0;
    if (m_topoOctree.isEmpty())
      m_topoOctree.init(dim, tile, m_border);
  }

  m_hasCompletionFile = false;
  if (const char* completion = textOf(root->FirstChildElement("CompletionFilename")))
  {
    m_completionFileName = resolveName(completion, false);
    m_hasCompletionFile = SbFileHelper::isAccessible(m_completionFileName, SbFileHelper::READ);
    if (!m_hasCompletionFile)
      errorCode = JZT_COMPLETION_FILE_NOT_FOUND;
  }

  m_compressType = SoType::badType();
  m_compressLevel = 0;
  m_numTileInfos = 0;
  if (TiXmlElement* compression = root->FirstChildElement("TileCompression"))
  {
    const char* name = textOf(compression->FirstChildElement("Compressor"));
    const SoType type = SoType::fromName(name ? name : "");
    if (!type.isBad() && type.isDerivedFrom(SoDataCompressor::getClassTypeId()) && type.canCreateInstance())
      m_compressType = type;
    else
      SoDebugError::post("SoJZTReader::readXmlHeader", "SoJZTReader: Unknown compression %s.", name ? name : "");
    m_compressLevel = static_cast<size_t>(std::max(0, intChild(compression, "Level", 0)));
    m_numTileInfos = static_cast<size_t>(std::max(0, intChild(compression, "NumTileInfos", 0)));
  }

  m_hasAlternateFile = false;
  const char* dataFile = m_makeFakeData ? nullptr : textOf(root->FirstChildElement("DataFilename"));
  if (dataFile)
  {
    m_alternateFileName = resolveName(dataFile, true);
    if (m_alternateFileName.isEmpty())
      return fail(JZT_ALTERNATE_FILE_NOT_FOUND);
    m_hasAlternateFile = true;
  }
  else
    m_alternateFileName = m_filename;

  if (const char* wordFormat = textOf(root->FirstChildElement("WordFormat")))
    m_littleEndian = std::strcmp(wordFormat, "LittleEndian") == 0;
  else
    m_littleEndian = SiFileManage::getMachineWordFormat() == 1;
  m_bIsBitSetDataSet = intChild(root, "BitSet", 0) != 0;

  // Cached before the header is published, so that reading threads never fill it.
  m_bytesPerVoxel = 0;
  SoVolumeReader::getNumBytesPerDatum();
  if (const int hook = handleHeader(root))
    return fail(hook);

  m_tileMinMax.clear();
  if (TiXmlElement* minMax = root->FirstChildElement("TileMinMax"))
    readTileMinMax(minMax);

  m_hasUndefValue = false;
  m_undefValue = std::numeric_limits<double>::quiet_NaN();
  if (TiXmlElement* undefined = root->FirstChildElement("UndefinedValue"))
  {
    double value = 0.;
    if (parseDouble(textOf(undefined), value))
    {
      m_undefValue = value;
      m_hasUndefValue = true;
    }
    else
      SoDebugError::postWarning("SoJZTReader::extractUndefValue", "Bad undefined value format: %s",
                                textOf(undefined) ? textOf(undefined) : "");
  }

  {
    void* data = SiFileManage::openFile(m_alternateFileName, "r");
    m_dataFileSize = SiFileManage::getFileSize(data);
    SiFileManage::closeFile(data);
  }
  m_compressInfos.clear();
  m_compressInfosLoaded = false;
  m_lastError = errorCode;
  m_headerRead = TRUE;
  return true;
}

bool SoJZTReader::readTileMinMax(TiXmlElement* element)
{
  int uncompressedSize = 0;
  element->QueryIntAttribute("UncompressedSize", &uncompressedSize);
  const size_t expected = 16 * static_cast<size_t>(m_numFileIds);
  if (uncompressedSize < 0 || static_cast<size_t>(uncompressedSize) != expected)
  {
    SoDebugError::postWarning("SoJZTReader::readTileMinMax",
                              "TileMinMax holds %d bytes, not the %zu of the tiles: the table is ignored",
                              uncompressedSize, expected);
    return false;
  }
  const std::vector<unsigned char> compressed = decodeBase64(textOf(element));
  std::unique_ptr<SoDataCompressor> gzip(SoDataCompressorFactory::getJZTCompressor("gzip"));
  if (!gzip || compressed.empty())
    return false;
  std::memcpy(gzip->allocateCompressedBuffer(compressed.size()), compressed.data(), compressed.size());
  std::vector<SbVec2d> table(static_cast<size_t>(m_numFileIds));
  std::vector<double> values(2 * table.size());
  const size_t produced = gzip->uncompress(values.data(), expected, SoDataCompressor::TileInfo());
  if (produced != expected)
  {
    SoDebugError::postWarning("SoJZTReader::readTileMinMax", "TileMinMax is corrupt: the table is ignored");
    return false;
  }
  for (size_t f = 0; f < table.size(); ++f)
    table[f].setValue(values[2 * f], values[2 * f + 1]);
  m_tileMinMax = std::move(table);
  return true;
}

SoVolumeReader::ReadError SoJZTReader::getDataChar(SbBox3f& size, SoDataSet::DataType& type, SbVec3i32& dim)
{
  const bool ok = ensureHeader();
  size = m_size;
  dim = m_dim;
  if (!m_datum.empty())
    type = m_datum.front().type;
  return ok ? RD_NO_ERROR : RD_UNKNOWN_ERROR;
}

SbBox3f SoJZTReader::getSize()
{
  return ensureHeader() ? m_size : SbBox3f(SbVec3f(0, 0, 0), SbVec3f(0, 0, 0));
}

SbVec3i32 SoJZTReader::getDimension()
{
  return ensureHeader() ? m_dim : SbVec3i32(0, 0, 0);
}

SbBool SoJZTReader::getTileSize(SbVec3i32& size)
{
  if (!ensureHeader())
    return FALSE;
  size = m_tileSize;
  return TRUE;
}

bool SoJZTReader::isLittleEndian()
{
  return ensureHeader() && m_littleEndian;
}

int SoJZTReader::getBorderFlag()
{
  return ensureHeader() ? m_border : -1;
}

double SoJZTReader::getUndefinedValue()
{
  return ensureHeader() ? m_undefValue : std::numeric_limits<double>::quiet_NaN();
}

double SoJZTReader::getDefaultValue()
{
  return ensureHeader() ? m_defaultValue : 0.;
}

bool SoJZTReader::hasUndefValue()
{
  return ensureHeader() && m_hasUndefValue;
}

bool SoJZTReader::hasDefaultValue()
{
  return ensureHeader() && m_hasDefaultValue;
}

bool SoJZTReader::isDataSetBitSet()
{
  return ensureHeader() && m_bIsBitSetDataSet;
}

bool SoJZTReader::useCRC32()
{
  return ensureHeader() && m_useCrc32;
}

SoType SoJZTReader::getCompressionType()
{
  return ensureHeader() ? m_compressType : SoType::badType();
}

size_t SoJZTReader::getCompressionLevel()
{
  return ensureHeader() ? m_compressLevel : 0;
}

std::vector<SoDataSet::DatumElement> SoJZTReader::getDatumDescription()
{
  ensureHeader();
  return m_datum;
}

SbXmlTag SoJZTReader::getXmlTag(const char* name)
{
  return SbXmlTag((ensureHeader() && m_xmlRoot) ? m_xmlRoot->FirstChildElement(name) : nullptr);
}

bool SoJZTReader::hasPerTileMinMax()
{
  return ensureHeader() && !m_tileMinMax.empty();
}

int SoJZTReader::getNumFileIds()
{
  return ensureHeader() ? m_numFileIds : 0;
}

int SoJZTReader::getNumBytesPerDatum()
{
  if (ensureHeader())
    return m_bytesPerVoxel;
  return SoVolumeReader::getNumBytesPerDatum();
}

SbBool SoJZTReader::getMinMax(int&, int&)
{
  return FALSE;
}

SbBool SoJZTReader::getMinMax(int64_t&, int64_t&)
{
  return FALSE;
}

SbBool SoJZTReader::getMinMax(double&, double&)
{
  return FALSE;
}

SbVec2d SoJZTReader::getTileMinMax(int fileId) const
{
  if (uniformTilesEnabled() && fileId >= 0 && static_cast<size_t>(fileId) < m_tileMinMax.size())
    return m_tileMinMax[static_cast<size_t>(fileId)];
  if (uniformTilesEnabled() && m_tileMinMax.empty() && m_makeFakeData && !m_fakeDataNoise && fileId >= 0 &&
      fileId < m_numFileIds)
  {
    const double value = const_cast<SoJZTReader*>(this)->getFakeValueBasedOnTopoOctree(fileId);
    return SbVec2d(value, value);
  }
  return SoVolumeReader::getTileMinMax(fileId);
}

void SoJZTReader::reloadTileMinMax()
{
  std::string content;
  if (!readWholeFile(m_filename, content))
    return;
  const size_t end = content.find(kHeaderEnd);
  if (end == std::string::npos)
    return;
  content.resize(end + std::strlen(kHeaderEnd));
  TiXmlDocument document;
  document.Parse(content.c_str());
  if (TiXmlElement* root = document.RootElement())
    if (TiXmlElement* minMax = root->FirstChildElement("TileMinMax"))
      readTileMinMax(minMax);
  SbThreadAutoLock lock(m_jztFileMutex.get());
  m_compressInfos.clear();
  m_compressInfosLoaded = false;
}

void SoJZTReader::closeAllHandles()
{
  SbThreadAutoLock lock(m_jztFileMutex.get());
  m_descriptors.clear();
}

void SoJZTReader::restoreAllHandles()
{
  if (!m_headerDirty)
    return;
  m_headerDirty = false;
  m_headerRead = FALSE;
  m_headerReady = false;
  ensureHeader();
}

SoJZTReader::Descriptor* SoJZTReader::getDescriptor()
{
  const std::thread::id self = std::this_thread::get_id();
  SbThreadAutoLock lock(m_jztFileMutex.get());
  for (const auto& descriptor : m_descriptors)
    if (descriptor->threadID == self)
      return descriptor->file ? descriptor.get() : nullptr;
  auto descriptor = std::make_unique<Descriptor>();
  descriptor->threadID = self;
  descriptor->file = SiFileManage::openFile(m_alternateFileName, "r");
  if (m_hasCompletionFile)
  {
    descriptor->completion = std::make_unique<SiBitFile>(m_completionFileName, "r");
    descriptor->completion->setNumBitsPerTimeStep(m_numFileIds);
  }
  if (!m_compressType.isBad())
    descriptor->compressor = static_cast<SoDataCompressor*>(m_compressType.createInstance());
  m_descriptors.push_back(std::move(descriptor));
  return m_descriptors.back()->file ? m_descriptors.back().get() : nullptr;
}

bool SoJZTReader::getOffsetAndSize(Descriptor& descriptor, int fileId, int64_t& offset, int64_t& size)
{
  const char* source = "SoJZTReader::getOffsetAndSize";
  {
    SbThreadAutoLock lock(m_jztFileMutex.get());
    if (!m_compressInfosLoaded)
    {
      m_compressInfosLoaded = true;
      const int64_t tableStart = getSpecificOffset(true);
      const int64_t region = static_cast<int64_t>(SoDataCompressInfo::getTableRegionSize(m_numTileInfos));
      if (m_numTileInfos == 0 || tableStart < 0 || tableStart + int64_t(m_numTileInfos) * 24 > m_dataFileSize)
        SoDebugError::post(source, "The compression table of %zu records does not fit the data file", m_numTileInfos);
      else
      {
        SiFileManage::seekFile(descriptor.file, tableStart, SEEK_SET);
        std::vector<unsigned char> bytes(static_cast<size_t>(region), 0);
        SiFileManage::readFile(descriptor.file, bytes.data(), bytes.size());
        std::unique_ptr<SoDataCompressInfo[]> records(SoDataCompressInfo::readFromBuffer(bytes.data(), m_numTileInfos));
        m_compressInfos.assign(records.get(), records.get() + m_numTileInfos);
      }
    }
  }
  if (fileId < 0 || static_cast<size_t>(fileId) >= m_compressInfos.size())
  {
    SoDebugError::post(source, "No compression record for tile %d", fileId);
    return false;
  }
  const SoDataCompressInfo& record = m_compressInfos[static_cast<size_t>(fileId)];
  offset = record.getFileIDOffset();
  size = record.getCompressedSize();
  if (size <= 0 || !SiFileManage::isWithinFile(offset, size, m_dataFileSize))
  {
    SoDebugError::post(source, "The compression record of tile %d lies outside the data file", fileId);
    return false;
  }
  return true;
}

const unsigned char* SoJZTReader::getHoleData()
{
  SbThreadAutoLock lock(m_jztFileMutex.get());
  if (m_hole.empty() && !assignTile(m_hole, tileBytes(false)))
    return nullptr;
  return m_hole.data();
}

size_t SoJZTReader::tileBytes(bool pow2) const
{
  size_t bytes = static_cast<size_t>(m_bytesPerVoxel ? m_bytesPerVoxel : 1);
  for (int a = 0; a < 3; ++a)
    bytes *= static_cast<size_t>(pow2 ? nextPow2(m_tileSize[a]) : m_tileSize[a]);
  return bytes;
}

SoBufferObject* SoJZTReader::uniformTile(double value) const
{
  auto* uniform = new SoCpuBufferUniform(value, SbDataType(static_cast<SbDataType::DataType>(m_datum.front().type)));
  uniform->setSize(tileBytes(m_forcePow2TileDim));
  return uniform;
}

bool SoJZTReader::tileIsNeverWritten(Descriptor& descriptor, int fileId)
{
  return descriptor.completion && descriptor.completion->isOpen() && !descriptor.completion->readBit(fileId);
}

bool SoJZTReader::seekToStoredTile(Descriptor& descriptor, int fileId, int64_t offset, int64_t stored,
                                   const char* source)
{
  if (!SiFileManage::isWithinFile(offset, stored, m_dataFileSize))
  {
    SoDebugError::post(source, "Tile %d lies beyond the end of the data file", fileId);
    return false;
  }
  SiFileManage::seekFile(descriptor.file, offset, SEEK_SET);
  return true;
}

SoDataCompressor::TileInfo SoJZTReader::compressorTileInfo()
{
  SbBox3f extent;
  SoDataSet::DataType type = m_datum.front().type;
  SbVec3i32 dim;
  getDataChar(extent, type, dim);
  SoDataCompressor::TileInfo info(m_tileSize, SbDataType(static_cast<SbDataType::DataType>(type)));
  info.isRGBA = isRGBA() != FALSE;
  return info;
}

bool SoJZTReader::tileIsUniform(int fileId, double& value) const
{
  if (!uniformTilesEnabled() || m_tileMinMax.empty() || m_hasUndefValue)
    return false;
  const SbVec2d& range = m_tileMinMax[static_cast<size_t>(fileId)];
  value = range[0];
  return range[0] == range[1];
}

bool SoJZTReader::needsDecodedTiles()
{
  // Swapped or CRC-checked compressed tiles are decoded at once, so that every policy delivers
  // the same checked voxels.
  const bool swap = m_littleEndian != (SiFileManage::getMachineWordFormat() == 1);
  if (m_compression != 0)
    return true; // the older layout is only decoded by the byte-pointer read
  return !m_compressType.isBad() && (m_useCrc32 || (swap && getNumBytesPerDatum() > 1));
}

void SoJZTReader::fillWithDefault(unsigned char* buffer, size_t bytes) const
{
  const SoDataSet::DataType type = m_datum.front().type;
  const size_t valueSize = static_cast<size_t>(SoDataSet::dataSize(type));
  unsigned char value[8] = {};
  SbDataType(static_cast<SbDataType::DataType>(type)).cast(m_defaultValue, value);
  SoCpuBufferObject::memcpyPtr2Ptr(buffer, value, valueSize, bytes);
}

SoBufferObject* SoJZTReader::readTile(int fileId, const SbBox3i32& tilePosition)
{
  const char* source = "SoJZTReader::readTile";
  if (!ensureHeader() || m_datum.empty() || fileId < 0 || fileId >= m_numFileIds)
    return nullptr;
  getNumBytesPerDatum();
  const size_t size = tileBytes(m_forcePow2TileDim);
  if (m_bIsBitSetDataSet && m_tileCachePolicy.exchange(SoJZTResourceParameters::NONE) != SoJZTResourceParameters::NONE)
  {
    SoDebugError::postInfo(source, "Bitset DataSets only supported with tileCachePolicy set to NONE.\n");
    SoDebugError::postInfo(source, "tileCachePolicy forced to NONE\n");
  }
  if (m_makeFakeData)
  {
    if (!m_fakeDataNoise)
      return uniformTile(getFakeValue(fakeTileBox(fileId, tilePosition)));
    auto* buffer = new SoCpuBufferBasicProperty;
    buffer->setSize(size);
    unsigned char* data = static_cast<unsigned char*>(buffer->map(SoBufferObject::SET));
    getFakeData(fileId, data, tilePosition);
    buffer->unmap();
    return buffer;
  }
  Descriptor* descriptor = getDescriptor();
  if (!descriptor)
    return nullptr;
  if (tileIsNeverWritten(*descriptor, fileId))
    return uniformTile(m_defaultValue);
  double uniformValue = 0.;
  if (tileIsUniform(fileId, uniformValue))
    return uniformTile(uniformValue);

  const bool lowResolution = !tilePosition.isEmpty() &&
                             int64_t(tilePosition.getMax()[0]) - tilePosition.getMin()[0] + 1 > m_tileSize[0];
  const SoJZTResourceParameters::TileCachePolicy policy = m_tileCachePolicy;
  const bool cached = policy == SoJZTResourceParameters::ALL ||
                      (policy == SoJZTResourceParameters::LOWRES_ONLY && lowResolution) ||
                      (!m_bIsBitSetDataSet && needsDecodedTiles());
  if (cached)
  {
    auto* buffer = new SoCpuBufferObject;
    buffer->setSize(size);
    auto* data = static_cast<unsigned char*>(buffer->map(SoBufferObject::SET));
    const bool ok = data && readTile(fileId, data, tilePosition);
    if (data)
      buffer->unmap();
    if (!ok)
    {
      buffer->ref();
      buffer->unref();
      return nullptr;
    }
    return buffer;
  }

  const bool compressed = !m_compressType.isBad();
  const SbVec2d range = m_tileMinMax.empty() ? SbVec2d(0, 0) : m_tileMinMax[static_cast<size_t>(fileId)];
  int64_t offset = int64_t(fileId) * int64_t(tileBytes(false));
  int64_t stored = int64_t(tileBytes(false));
  if (compressed && !getOffsetAndSize(*descriptor, fileId, offset, stored))
    return nullptr;
  if (getSpecificOffset(true) != 0 && !isSpecificHeaderRead())
    readSpecificHeader(descriptor->file);
  if (m_bIsBitSetDataSet && !compressed)
  {
    offset /= 8;
    stored /= 8;
  }
  if (!seekToStoredTile(*descriptor, fileId, offset, stored, source))
    return nullptr;

  SoCpuBufferObject* result = nullptr;
  if (compressed)
  {
    auto* compressor = static_cast<SoDataCompressor*>(m_compressType.createInstance());
    void* target = compressor->allocateCompressedBuffer(static_cast<size_t>(stored));
    if (SiFileManage::readFile(descriptor->file, target, static_cast<size_t>(stored)) != stored)
    {
      delete compressor;
      SoDebugError::post(source, "Tile %d: short read", fileId);
      return nullptr;
    }
    const SoDataCompressor::TileInfo info = compressorTileInfo();
    const size_t packedSize = m_bIsBitSetDataSet ? size / 8 : size;
    if (m_useCrc32)
    {
      // CRC-checked tiles are decoded now: a corrupt tile is an error, not data.
      auto* checked = new SoCpuBufferBasicProperty;
      checked->setSize(packedSize);
      auto* data = static_cast<unsigned char*>(checked->map(SoBufferObject::SET));
      const size_t produced = compressor->uncompress(data, packedSize, info);
      const int64_t crc = m_compressInfos[static_cast<size_t>(fileId)].getCrc32();
      const bool ok = produced == packedSize &&
                      (crc == -1 || static_cast<int64_t>(SoDataCompressor::crc32(data, packedSize)) == crc);
      checked->unmap();
      delete compressor;
      if (crc == -1)
        SoDebugError::post(source, "Crc32 check is enabled but the jzt file has not been created with the -C "
                                   "option.Integrity check can't be done.");
      if (!ok)
      {
        SoDebugError::post(source, "Crc32 check failed. Data for tile %d are corrupted.", fileId);
        checked->ref();
        checked->unref();
        return nullptr;
      }
      if (!m_tileMinMax.empty())
        checked->setMinMax(range[0], range[1]);
      result = checked;
    }
    else
    {
      auto* buffer = new SoCpuBufferCompressed(compressor, info);
      buffer->setSize(packedSize);
      if (!m_tileMinMax.empty())
        buffer->setMinMax(range[0], range[1]);
      result = buffer;
    }
  }
  else
  {
    auto* buffer = new SoCpuBufferBasicProperty;
    buffer->setSize(m_bIsBitSetDataSet ? size / 8 : size);
    auto* data = static_cast<unsigned char*>(buffer->map(SoBufferObject::SET));
    const bool ok = SiFileManage::readFile(descriptor->file, data, static_cast<size_t>(stored)) == stored;
    if (ok && !m_bIsBitSetDataSet)
    {
      const size_t voxel = static_cast<size_t>(getNumBytesPerDatum());
      if (m_littleEndian != (SiFileManage::getMachineWordFormat() == 1))
        SiFileManage::swapBytesN(data, static_cast<size_t>(stored) / voxel, static_cast<int>(voxel));
      // Power-of-two depth: the last slice repeats.
      const size_t sliceBytes = size_t(m_tileSize[0]) * size_t(m_tileSize[1]) * voxel;
      const int depth = m_forcePow2TileDim ? nextPow2(m_tileSize[2]) : m_tileSize[2];
      if (m_forcePow2TileDim)
        for (int z = m_tileSize[2]; z < depth; ++z)
          std::memcpy(data + size_t(z) * sliceBytes, data + size_t(m_tileSize[2] - 1) * sliceBytes, sliceBytes);
    }
    buffer->unmap();
    if (!ok)
    {
      buffer->ref();
      buffer->unref();
      SoDebugError::post(source, "Tile %d: short read", fileId);
      return nullptr;
    }
    if (!m_tileMinMax.empty())
      buffer->setMinMax(range[0], range[1]);
    result = buffer;
  }
  if (m_bIsBitSetDataSet)
    return new SoCpuBufferBitSet(result);
  return result;
}

SbBool SoJZTReader::readTile(int fileId, unsigned char*& buffer, const SbBox3i32& tilePosition)
{
  const char* source = "SoJZTReader::readTile";
  if (!ensureHeader() || m_datum.empty() || fileId < 0 || fileId >= m_numFileIds || !buffer)
    return FALSE;
  const size_t length = tileBytes(false);
  if (m_makeFakeData)
    return getNumBytesPerDatum() == 96 ? getFakeDataGeom(fileId, buffer, tilePosition)
                                       : getFakeData(fileId, buffer, tilePosition);
  Descriptor* descriptor = getDescriptor();
  if (!descriptor)
    return FALSE;
  const bool older = m_compression != 0;
  const bool compressed = !older && !m_compressType.isBad() && descriptor->compressor;
  int64_t offset = int64_t(fileId) * int64_t(length);
  int64_t stored = int64_t(length);
  if (older && !oldGetOffsetAndSize(fileId, offset, stored))
    return FALSE;
  if (compressed && !getOffsetAndSize(*descriptor, fileId, offset, stored))
    return FALSE;
  if (tileIsNeverWritten(*descriptor, fileId))
  {
    fillWithDefault(buffer, length); // the default value, as under every policy
    return TRUE;
  }
  if (getSpecificOffset(true) != 0 && !isSpecificHeaderRead())
    readSpecificHeader(descriptor->file);
  if (m_bIsBitSetDataSet && !compressed && !older)
  {
    offset /= 8;
    stored /= 8;
  }
  if (!seekToStoredTile(*descriptor, fileId, offset, stored, source))
    return FALSE;
  if (older)
  {
    // The stored bytes are one zlib stream of the tile (the core's memory-buffer decompression).
    std::vector<unsigned char> packed(static_cast<size_t>(stored));
    SoZlib* zlib = SoZlib::instance();
    uLongf produced = length;
    const bool ok = zlib && SiFileManage::readFile(descriptor->file, packed.data(), packed.size()) == stored &&
                    zlib->m_z_uncompress(buffer, &produced, packed.data(), packed.size()) == 0 && produced == length;
    SoZlib::finish();
    if (!ok)
    {
      SoDebugError::post(source, "Tile %d: decompression failed", fileId);
      return FALSE;
    }
  }
  else if (compressed)
  {
    const SoDataCompressor::TileInfo info = compressorTileInfo();
    SoDataCompressor& compressor = *descriptor->compressor;
    void* target = compressor.allocateCompressedBuffer(static_cast<size_t>(stored));
    if (SiFileManage::readFile(descriptor->file, target, static_cast<size_t>(stored)) != stored)
    {
      SoDebugError::post(source, "Tile %d: short read", fileId);
      return FALSE;
    }
    const size_t packed = m_bIsBitSetDataSet ? length / 8 : length;
    std::vector<unsigned char> bits(m_bIsBitSetDataSet ? packed : 0);
    unsigned char* destination = m_bIsBitSetDataSet ? bits.data() : buffer;
    if (compressor.uncompress(destination, packed, info) != packed)
    {
      SoDebugError::post(source, "Tile %d: decompression failed", fileId);
      return FALSE;
    }
    if (m_useCrc32)
    {
      const int64_t crc = m_compressInfos[static_cast<size_t>(fileId)].getCrc32();
      if (crc == -1)
        SoDebugError::post(source, "Crc32 check is enabled but the jzt file has not been created with the -C "
                                   "option.Integrity check can't be done.");
      else if (static_cast<int64_t>(SoDataCompressor::crc32(destination, packed)) != crc)
      {
        SoDebugError::post(source, "Crc32 check failed. Data for tile %d are corrupted.", fileId);
        return FALSE;
      }
    }
    if (m_bIsBitSetDataSet)
      SoConversion::convertBitSetToByteStd(bits.data(), buffer, static_cast<unsigned long>(packed));
  }
  else if (m_bIsBitSetDataSet)
  {
    std::vector<unsigned char> bits(static_cast<size_t>(stored));
    if (SiFileManage::readFile(descriptor->file, bits.data(), bits.size()) != stored)
      return FALSE;
    SoConversion::convertBitSetToByteStd(bits.data(), buffer, static_cast<unsigned long>(bits.size()));
  }
  else if (SiFileManage::readFile(descriptor->file, buffer, length) != static_cast<int64_t>(length))
  {
    SoDebugError::post(source, "Tile %d: short read", fileId);
    return FALSE;
  }
  const int voxel = getNumBytesPerDatum();
  if (m_littleEndian != (SiFileManage::getMachineWordFormat() == 1))
    SiFileManage::swapBytesN(buffer, length / size_t(voxel), voxel);
  applyBorderDebug(buffer);
  return TRUE;
}

void SoJZTReader::applyBorderDebug(unsigned char* buffer) const
{
  if (s_debugBorders == NORMAL_BORDERS)
    return;
  const int b = m_border;
  const size_t voxel = static_cast<size_t>(m_bytesPerVoxel ? m_bytesPerVoxel : 1);
  const SbVec3i32& t = m_tileSize;
  for (int k = 0; k < t[2]; ++k)
    for (int j = 0; j < t[1]; ++j)
      for (int i = 0; i < t[0]; ++i)
      {
        unsigned char* v = buffer + (size_t(i) + size_t(t[0]) * (size_t(j) + size_t(t[1]) * size_t(k))) * voxel;
        const bool high = i >= t[0] - b || j >= t[1] - b || k >= t[2] - b;
        const bool low = i < b || j < b || k < b;
        if (s_debugBorders == MARK_BORDERS)
        {
          if (low)
            std::memset(v, std::min({i, j, k}) & 0xFF, voxel);
          else if (high)
            std::memset(v, std::max({i, j, k}) & 0xFF, voxel);
        }
        else if (!low && !high)
          std::memset(v, 0, voxel);
      }
}

bool SoJZTReader::readTileBytes(int fileId, std::vector<unsigned char>& tile)
{
  if (!ensureHeader())
    return false;
  getNumBytesPerDatum();
  // Stored tiles of a plain data file lie within it: a larger tile is not allocated.
  const bool plain = !m_makeFakeData && m_compression == 0 && m_compressType.isBad();
  const size_t stored = m_bIsBitSetDataSet ? tileBytes(false) / 8 : tileBytes(false);
  if (plain && stored > static_cast<size_t>(std::max<int64_t>(0, m_dataFileSize)))
  {
    SoDebugError::post("SoJZTReader::readTile", "Tile %d lies beyond the end of the data file", fileId);
    return false;
  }
  if (!assignTile(tile, tileBytes(false)))
    return false;
  unsigned char* data = tile.data();
  return readTile(fileId, data, SbBox3i32()) != FALSE;
}

SbBool SoJZTReader::readZSliceInTile(int fileId, unsigned char*& buffer, const SbBox3i32&, const uint32_t& slice)
{
  std::vector<unsigned char> tile;
  if (fileId < 0 || !readTileBytes(fileId, tile))
    return FALSE;
  const size_t sliceBytes = size_t(m_tileSize[0]) * size_t(m_tileSize[1]) * size_t(getNumBytesPerDatum());
  std::memcpy(buffer, tile.data() + (slice % uint32_t(m_tileSize[2])) * sliceBytes, sliceBytes);
  return TRUE;
}

SbBool SoJZTReader::readXSliceInTile(int fileId, unsigned char*& buffer, const SbBox3i32&, const uint32_t& slice)
{
  std::vector<unsigned char> tile;
  if (fileId < 0 || !readTileBytes(fileId, tile) || slice >= uint32_t(m_tileSize[0]))
    return FALSE;
  const size_t voxel = size_t(getNumBytesPerDatum());
  unsigned char* out = buffer;
  for (int z = 0; z < m_tileSize[2]; ++z)
    for (int y = 0; y < m_tileSize[1]; ++y, out += voxel)
      std::memcpy(out, tile.data() + (size_t(slice) + size_t(m_tileSize[0]) * (size_t(y) + size_t(m_tileSize[1]) * z)) * voxel,
                  voxel);
  return TRUE;
}

SbBool SoJZTReader::readXTraceInTile(int fileId, unsigned char*& buffer, const SbBox3i32&, const SbVec2i32& trace)
{
  std::vector<unsigned char> tile;
  if (fileId < 0 || !readTileBytes(fileId, tile))
    return FALSE;
  const int rows = std::max(1, m_tileSize[1] - m_border);
  const size_t y = size_t(((trace[1] % rows) + rows) % rows), z = size_t(((trace[0] % m_tileSize[2]) + m_tileSize[2]) % m_tileSize[2]);
  const size_t voxel = size_t(getNumBytesPerDatum());
  const size_t rowBytes = size_t(m_tileSize[0]) * voxel;
  std::memcpy(buffer, tile.data() + (y * size_t(m_tileSize[0]) + z * size_t(m_tileSize[0]) * size_t(m_tileSize[1])) * voxel,
              rowBytes);
  return TRUE;
}

SbBool SoJZTReader::readYSliceInTile(int fileId, unsigned char*& buffer, const SbBox3i32& tilePosition,
                                     const uint32_t& slice)
{
  if (!ensureHeader())
    return FALSE;
  const size_t rowBytes = size_t(m_tileSize[0]) * size_t(getNumBytesPerDatum());
  for (int z = 0; z < m_tileSize[2]; ++z)
  {
    unsigned char* row = buffer + size_t(z) * rowBytes;
    if (!readXTraceInTile(fileId, row, tilePosition, SbVec2i32(z, int(slice))))
      return FALSE;
  }
  return TRUE;
}

SbBox3i32 SoJZTReader::fakeTileBox(int fileId, const SbBox3i32& tileBox)
{
  if (!tileBox.isEmpty() || m_topoOctree.isEmpty())
    return tileBox;
  return m_topoOctree.getTilePos(m_topoOctree.getTileID(fileId));
}

int SoJZTReader::fakeLevelMax()
{
  if (const int known = m_levelMax.load(); known >= 0)
    return known;
  const int largest = std::max({m_dim[0], m_dim[1], m_dim[2]});
  const int64_t step = std::max(1, m_tileSize[0] - m_border);
  int level = 0;
  while (level < 30 && m_border + (int64_t(1) << level) * step < largest)
    ++level;
  const int count = level == 0 ? 1 : level;
  m_levelMax = count; // one whole store: concurrent first calls store the same value
  return count;
}

double SoJZTReader::levelValue(int level, int levelCount)
{
  SbBox3f extent;
  SoDataSet::DataType type = SoDataSet::UNSIGNED_BYTE;
  SbVec3i32 dim;
  getDataChar(extent, type, dim);
  if (type == SoDataSet::UNSIGNED_BYTE)
    return double(int64_t(std::floor(double(level) * 254. / double(levelCount) + 1.01)) % 256);
  if (type == SoDataSet::FLOAT)
  {
    double min = 0., max = 1.; // the range when the header reports none
    getMinMax(min, max);
    if (level >= levelCount)
      return max;
    return level > 0 ? double(level) * (max - min) / double(levelCount) : min;
  }
  return 0.;
}

double SoJZTReader::getFakeValue(const SbBox3i32& tileBox)
{
  if (!ensureHeader() || tileBox.isEmpty())
    return 0.;
  const int levelMax = fakeLevelMax();
  const int64_t ex = int64_t(tileBox.getMax()[0]) - tileBox.getMin()[0] + 1;
  const int64_t ey = int64_t(tileBox.getMax()[1]) - tileBox.getMin()[1] + 1;
  const int64_t ez = int64_t(tileBox.getMax()[2]) - tileBox.getMin()[2] + 1;
  int64_t f = ex / std::max(1, m_tileSize[0] - m_border);
  if (ey > ex)
    f = ey / std::max(1, m_tileSize[1]);
  if (ez > std::max(ex, ey))
    f = ez / std::max(1, m_tileSize[2]);
  int p = 0;
  while ((int64_t(1) << p) < f)
    ++p;
  return levelValue(levelMax - p, levelMax);
}

double SoJZTReader::getFakeValueBasedOnTopoOctree(int fileId)
{
  if (!ensureHeader() || m_topoOctree.isEmpty() || fileId < 0 || fileId >= m_topoOctree.getNumFileIDs())
    return 0.;
  const int count = m_topoOctree.getLevelMax() + 1;
  const int level = m_topoOctree.level(m_topoOctree.getTileID(fileId)) + 1;
  return levelValue(level, count);
}

template <typename T>
void SoJZTReader::getFakeDataNoise(void* buffer, const SbBox3i32& tileBox)
{
  const SbVec3f& emin = m_size.getMin();
  const SbVec3f& emax = m_size.getMax();
  float step[3], voxel[3];
  for (int a = 0; a < 3; ++a)
  {
    step[a] = float(tileBox.getMax()[a] - tileBox.getMin()[a]) / float(m_tileSize[a]);
    voxel[a] = (emax[a] - emin[a]) / float(std::max(1, m_dim[a]));
  }
  float amplitudeSum = 0.f;
  for (unsigned o = 0; o < m_fakeDataNumOctaves; ++o)
    amplitudeSum += std::pow(m_fakeDataPersistence, float(o));
  auto* out = static_cast<T*>(buffer);
  for (int z = 0; z < m_tileSize[2]; ++z)
    for (int y = 0; y < m_tileSize[1]; ++y)
      for (int x = 0; x < m_tileSize[0]; ++x)
      {
        const int index[3] = {x, y, z};
        double position[3];
        for (int a = 0; a < 3; ++a)
          position[a] = double((float(index[a]) * step[a] + float(tileBox.getMin()[a])) * voxel[a] + emin[a]);
        float total = 0.f;
        for (unsigned o = 0; o < m_fakeDataNumOctaves; ++o)
        {
          const double frequency = double(1u << o);
          total += float(SoSimplexNoise::noise(position[0] * frequency, position[1] * frequency,
                                               position[2] * frequency)) *
                   std::pow(m_fakeDataPersistence, float(o));
        }
        const float n = std::min(1.f, std::max(0.f, 0.5f * (total + amplitudeSum) / amplitudeSum));
        if constexpr (std::is_floating_point_v<T>)
          *out++ = T(n);
        else
        {
          const double lo = double(std::numeric_limits<T>::min()), hi = double(std::numeric_limits<T>::max());
          *out++ = T(std::trunc(lo + (hi - lo) * double(n)));
        }
      }
}

bool SoJZTReader::getFakeData(int fileId, unsigned char*& buffer, const SbBox3i32& tileBox)
{
  if (!ensureHeader() || m_datum.empty())
    return false;
  const SbBox3i32 box = fakeTileBox(fileId, tileBox);
  const SoDataSet::DataType type = m_datum.front().type;
  const size_t samples = size_t(m_tileSize[0]) * size_t(m_tileSize[1]) * size_t(m_tileSize[2]);
  if (!m_fakeDataNoise)
  {
    const double value = getFakeValue(box);
    if (type == SoDataSet::UNSIGNED_BYTE)
      std::memset(buffer, int(value), samples);
    else if (type == SoDataSet::FLOAT)
      std::fill(reinterpret_cast<float*>(buffer), reinterpret_cast<float*>(buffer) + samples, float(value));
    return true;
  }
  switch (type)
  {
  case SoDataSet::UNSIGNED_BYTE: getFakeDataNoise<uint8_t>(buffer, box); break;
  case SoDataSet::UNSIGNED_SHORT: getFakeDataNoise<uint16_t>(buffer, box); break;
  case SoDataSet::UNSIGNED_INT32: getFakeDataNoise<uint32_t>(buffer, box); break;
  case SoDataSet::SIGNED_BYTE: getFakeDataNoise<int8_t>(buffer, box); break;
  case SoDataSet::SIGNED_SHORT: getFakeDataNoise<int16_t>(buffer, box); break;
  case SoDataSet::SIGNED_INT32: getFakeDataNoise<int32_t>(buffer, box); break;
  case SoDataSet::FLOAT: getFakeDataNoise<float>(buffer, box); break;
  case SoDataSet::DOUBLE: getFakeDataNoise<double>(buffer, box); break;
  }
  return true;
}

bool SoJZTReader::getFakeDataGeom(int fileId, unsigned char*& buffer, const SbBox3i32& tileBox)
{
  const SbBox3i32 box = fakeTileBox(fileId, tileBox);
  if (box.isEmpty())
    return false;
  const int ex = box.getMax()[0] - box.getMin()[0] + 1, ey = box.getMax()[1] - box.getMin()[1] + 1,
            ez = box.getMax()[2] - box.getMin()[2] + 1;
  const SbBox3f extent = getSize();
  const SbVec3i32 dim = getDimension();
  float voxel[3], start[3];
  for (int a = 0; a < 3; ++a)
  {
    voxel[a] = (extent.getMax()[a] - extent.getMin()[a]) / float(std::max(1, dim[a]));
    start[a] = float(box.getMin()[a]) * voxel[a] + extent.getMin()[a];
  }
  const int q = std::max(1, ex / std::max(1, m_tileSize[0]));
  auto* out = reinterpret_cast<float*>(buffer);
  const size_t capacity = size_t(m_tileSize[0]) * size_t(m_tileSize[1]) * size_t(m_tileSize[2]) * 24;
  size_t written = 0;
  for (int z = 0; z < ez; z += q)
    for (int y = 0; y < ey; y += q)
      for (int x = 0; x < ex && written + 24 <= capacity; x += q)
        for (int corner = 0; corner < 8; ++corner)
        {
          out[written++] = float(x + ((corner & 1) ? q : 0)) * voxel[0] + start[0];
          out[written++] = float(y + ((corner & 2) ? q : 0)) * voxel[1] + start[1];
          out[written++] = float(z + ((corner & 4) ? q : 0)) * voxel[2] + start[2];
        }
  return true;
}

bool SoJZTReader::oldGetOffsetAndSize(int fileId, int64_t& offset, int64_t& size)
{
  {
    SbThreadAutoLock lock(m_jztFileMutex.get());
    if (!m_compressionIndexLoaded)
    {
      m_compressionIndexLoaded = true;
      const SbString indexName = m_alternateFileName + ".idx";
      if (void* file = SiFileManage::openFile(indexName, "r"))
      {
        m_compressionIndexArray.resize(static_cast<size_t>(SiFileManage::getFileSize(file)) / 4);
        if (!m_compressionIndexArray.empty() &&
            SiFileManage::readFile(file, m_compressionIndexArray.data(), m_compressionIndexArray.size() * 4) !=
              int64_t(m_compressionIndexArray.size() * 4))
          m_compressionIndexArray.clear();
        SiFileManage::closeFile(file);
      }
    }
  }
  offset = size = 0;
  if (fileId < 0 || static_cast<size_t>(fileId) >= m_compressionIndexArray.size())
  {
    SoDebugError::post("SoJZTReader::oldGetOffsetAndSize", "SoJZTReader: out of bound index request %d", fileId);
    return false;
  }
  offset = fileId == 0 ? 0 : int64_t(m_compressionIndexArray[size_t(fileId) - 1]) * 512;
  size = int64_t(m_compressionIndexArray[size_t(fileId)]) * 512 - offset;
  return size > 0;
}

SoVolumeWriter* SoJZTReader::getConfiguredWriter()
{
  SoVRJztFileWriter* writer = new SoVRJztFileWriter;
  SbBox3f size;
  SoDataSet::DataType type = SoDataSet::UNSIGNED_BYTE;
  SbVec3i32 dim(0, 0, 0);
  getDataChar(size, type, dim);
  writer->extent.setValue(size);
  writer->dimension.setValue(dim);
  writer->dataType.setValue(type);
  SbVec3i32 tile;
  if (getTileSize(tile))
    writer->tileDimension.setValue(tile);
  writer->coordinateType.setValue(getCoordinateType());
  if (getCoordinateType() == COORDINATES_RECTILINEAR)
  {
    SoMFFloat* fields[3] = {&writer->coordinatesX, &writer->coordinatesY, &writer->coordinatesZ};
    for (int a = 0; a < 3; ++a)
      if (const float* c = getRectilinearCoordinates(static_cast<Axis>(a)))
        fields[a]->setValues(0, dim[a], c);
  }
  double mn = 0, mx = 0;
  if (getMinMax(mn, mx))
    writer->inputDataRange.setValue(mn, mx);
  writer->originalFilename.setValue(getOriginalFilename());
  writer->isRGBA.setValue(isRGBA());
  writer->headerFilename.setValue(getFilename());
  writer->enableHistogram.setValue(TRUE);
  const SoType compression = getCompressionType();
  if (!compression.isBad() && compression == SoGzipDataCompressor::getClassTypeId())
  {
    writer->compressionName.setValue("gzip");
    writer->compressionLevel.setValue(static_cast<int>(getCompressionLevel()));
  }
  else if (!compression.isBad() && compression == SoJpegDataCompressor::getClassTypeId())
  {
    writer->compressionName.setValue("jpeg");
    writer->compressionLevel.setValue(static_cast<int>(getCompressionLevel()));
  }
  writer->crcCheck.setValue(useCRC32());
  writer->defaultValue.setValue(getDefaultValue());
  writer->undefinedValue.setValue(getUndefinedValue());
  if (getBorderFlag() > 0)
    SoDebugError::postWarning("SoJZTReader::getConfiguredWriter",
                              "Volume have borders. Borders will not be taken in account during writing.\n"
                              "       If you try to edit the original volume, it will be corrupted.");
  return writer;
}
