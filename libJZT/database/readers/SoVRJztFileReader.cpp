#include <JZT/readers/SoVRJztFileReader.h>

#include <JZT/SoJZTTopoOctree.h>

#include <Quillon/SbDataType.h>
#include <Quillon/SoCpuBufferObject.h>
#include <Quillon/SoDebugError.h>

#include <tinyxml.h>

#include <algorithm>
#include <cfloat>
#include <cstdio>
#include <cstring>
#include <limits>

SO_FIELDCONTAINER_SOURCE(SoVRJztFileReader);

namespace
{
const char* elementText(TiXmlElement* element)
{
  const TiXmlNode* child = element ? element->FirstChild() : nullptr;
  return (child && child->ToText()) ? child->Value() : nullptr;
}

bool readVector(TiXmlElement* element, double v[3])
{
  const char* text = elementText(element);
  return text && std::sscanf(text, "%lf %lf %lf", &v[0], &v[1], &v[2]) == 3;
}
} // namespace

void SoVRJztFileReader::initClass()
{
  SbThreadMutex& mutex = getClassMutex();
  mutex.lock();
  if (classTypeId.isBad())
  {
    if (SoJZTReader::getClassTypeId().isBad())
    {
      SoDebugError::post("SoVRJztFileReader::initClass", "SoVRJztFileReader initialized before parent class SoJZTReader\n");
      SoJZTReader::initClass();
    }
    SO_FIELDCONTAINER_INIT_CLASS(SoVRJztFileReader, "VRJztFileReader", SoJZTReader);
    registerVolumeReaderExtension("jzt", classTypeId);
    registerVolumeReaderExtension("lda", classTypeId);
  }
  mutex.unlock();
}

void SoVRJztFileReader::exitClass()
{
  unregisterVolumeReaderExtensions(classTypeId);
  SO_FIELDCONTAINER_EXIT_CLASS(SoVRJztFileReader);
}

SoVRJztFileReader::SoVRJztFileReader()
  : m_dataMin(std::numeric_limits<int64_t>::max()),
    m_dataMax(std::numeric_limits<int64_t>::min()),
    m_dataMinD(DBL_MAX),
    m_dataMaxD(-DBL_MIN),
    jztKnownTags{"OriginalFile", "WordFormat",     "Size",          "TileSize",           "Border",
                 "TileCompression", "DataType",   "DataFilename",  "NumSignificantBits", "CoordinateSystem",
                 "Min",          "Max",            "Histogram",     "BitSet",             "TileMinMax",
                 "UndefinedValue", "DefaultValue", "CompletionFilename"}
{
  SO_FIELDCONTAINER_CONSTRUCTOR(SoVRJztFileReader);
}

int SoVRJztFileReader::handleHeader(TiXmlElement* root)
{
  const char* source = "SoVRJztFileReader";
  double u[3] = {1, 0, 0}, v[3] = {0, 1, 0}, w[3] = {0, 0, 1}, origin[3] = {-0.5, -0.5, -0.5};
  if (TiXmlElement* system = root->FirstChildElement("CoordinateSystem"))
  {
    if (TiXmlElement* extent = system->FirstChildElement("TotalExtent"))
      for (TiXmlElement* axis = extent->FirstChildElement(); axis; axis = axis->NextSiblingElement())
      {
        const std::string name = axis->Value();
        if (name == "U" || name == "V" || name == "W")
          readVector(axis, name == "U" ? u : (name == "V" ? v : w));
      }
    readVector(system->FirstChildElement("Origin"), origin);
  }
  const SbVec3f low(static_cast<float>(origin[0]), static_cast<float>(origin[1]), static_cast<float>(origin[2]));
  const SbVec3f high(float(origin[0] + u[0]), float(origin[1] + v[1]), float(origin[2] + w[2]));
  const SbBox3f extent(low, high);
  m_size = adjustFlatExtent(m_filename, extent, m_dim);

  if (!m_datum.empty())
  {
    m_type = m_datum.front().type;
    m_bytesPerVoxel = SoDataSet::dataSize(m_type);
    m_isDataSigned = SoDataSet::isDataSigned(m_type);
    m_isDataFloat = SoDataSet::isDataFloat(m_type);
  }
  if (m_makeFakeData && m_type != SoDataSet::UNSIGNED_BYTE && m_type != SoDataSet::FLOAT)
    SoDebugError::postWarning(source, "Sorry, simulated data feature only implemented for BYTE and FLOAT data");

  if (const char* text = elementText(root->FirstChildElement("NumSignificantBits")))
    m_numSignificantBits = std::atoi(text);
  if (const char* text = elementText(root->FirstChildElement("Min")))
  {
    if (m_isDataFloat)
      m_dataMinD = std::strtod(text, nullptr);
    else
      m_dataMin = std::strtoll(text, nullptr, 10);
  }
  if (const char* text = elementText(root->FirstChildElement("Max")))
  {
    if (m_isDataFloat)
      m_dataMaxD = std::strtod(text, nullptr);
    else
      m_dataMax = std::strtoll(text, nullptr, 10);
  }

  if (TiXmlElement* histogram = root->FirstChildElement("Histogram"))
  {
    m_entries.clear();
    m_numVoxels.clear();
    m_valuesD.clear();
    m_values.clear();
    bool entriesSeen = false;
    for (TiXmlElement* child = histogram->FirstChildElement(); child; child = child->NextSiblingElement())
    {
      const char* text = elementText(child);
      if (!text)
        continue;
      const std::string name = child->Value();
      if (name == "E")
      {
        m_entries.push_back(std::atoi(text));
        entriesSeen = true;
      }
      else if (name == "V" && m_isDataFloat)
        m_valuesD.push_back(std::strtod(text, nullptr));
      else if (name == "V")
      {
        m_values.push_back(std::strtoll(text, nullptr, 10));
        if (!entriesSeen)
          m_entries.push_back(static_cast<int>(m_values.back()));
      }
      else if (name == "N")
        m_numVoxels.push_back(std::strtoll(text, nullptr, 10));
    }
  }

  if (TiXmlElement* rectilinear = root->FirstChildElement("RectilinearCoordinates"))
  {
    bool given[3] = {false, false, false};
    int mappings = 0;
    for (TiXmlElement* mapping = rectilinear->FirstChildElement("mapping"); mapping && mappings < 3;
         mapping = mapping->NextSiblingElement("mapping"), ++mappings)
    {
      const char* axisName = mapping->Attribute("axis");
      const int axis = !axisName ? -1 : (std::strcmp(axisName, "U") == 0 ? 0 : std::strcmp(axisName, "V") == 0 ? 1 : std::strcmp(axisName, "W") == 0 ? 2 : -1);
      if (axis < 0)
      {
        SoDebugError::postWarning(source, "Bad rectilinear coordinates specifications");
        continue;
      }
      std::vector<float>& list = m_rectilinearCoordinates[axis];
      list.clear();
      for (TiXmlElement* value = mapping->FirstChildElement(); value; value = value->NextSiblingElement())
        list.push_back(elementText(value) ? std::strtof(elementText(value), nullptr) : 0.f);
      if (static_cast<int>(list.size()) != m_dim[axis])
        SoDebugError::postWarning(source, "Rectilinear coordinates size does not match data size");
      else
        given[axis] = true;
    }
    if (given[0] && given[1] && given[2])
      m_coordinateType = COORDINATES_RECTILINEAR;
  }
  return 0;
}

SoVolumeReader::ReadError SoVRJztFileReader::getDataChar(SbBox3f& size, SoDataSet::DataType& type, SbVec3i32& dim)
{
  const bool read = ensureHeader();
  if (!m_changeFormat)
    m_typeOut = m_type;
  size = m_size;
  type = m_typeOut;
  dim = read ? m_dim : SbVec3i32(0, 0, 0);
  return read ? RD_NO_ERROR : RD_FILE_NOT_FOUND_ERROR;
}

SbBool SoVRJztFileReader::setOutputDataType(SbBool doChange, SoDataSet::DataType type)
{
  m_changeFormat = doChange == 1;
  m_typeOut = type;
  return TRUE;
}

bool SoVRJztFileReader::rangeRead() const
{
  if (m_isDataFloat)
    return !(m_dataMinD == DBL_MAX && m_dataMaxD == -DBL_MIN);
  return !(m_dataMin == std::numeric_limits<int64_t>::max() && m_dataMax == std::numeric_limits<int64_t>::min());
}

SbBool SoVRJztFileReader::getMinMax(double& min, double& max)
{
  if (!ensureHeader() || !rangeRead())
    return FALSE;
  min = m_isDataFloat ? m_dataMinD : double(m_dataMin);
  max = m_isDataFloat ? m_dataMaxD : double(m_dataMax);
  return TRUE;
}

SbBool SoVRJztFileReader::getMinMax(int64_t& min, int64_t& max)
{
  if (!ensureHeader() || !rangeRead())
    return FALSE;
  min = m_isDataFloat ? int64_t(m_dataMinD) : m_dataMin;
  max = m_isDataFloat ? int64_t(m_dataMaxD) : m_dataMax;
  return TRUE;
}

SbBool SoVRJztFileReader::getMinMax(int& min, int& max)
{
  int64_t lo, hi;
  if (!getMinMax(lo, hi))
    return FALSE;
  min = static_cast<int>(lo);
  max = static_cast<int>(hi);
  return TRUE;
}

SbBool SoVRJztFileReader::getHistogram(std::vector<int64_t>& histogram)
{
  if (!ensureHeader() || m_entries.empty())
    return FALSE;
  const int length = getNumBytesPerDatum() == 1 ? 256 : 65536;
  histogram.clear();
  size_t j = 0;
  for (int i = 0; i < length; ++i)
    if (j < m_entries.size() && m_entries[j] == i)
      histogram.push_back(j < m_numVoxels.size() ? m_numVoxels[j++] : (++j, 0));
    else
      histogram.push_back(0);
  return TRUE;
}

SbBool SoVRJztFileReader::getHistogramAndValues(std::vector<int64_t>& histogram, std::vector<double>& values)
{
  if (!ensureHeader())
    return FALSE;
  const int length = getNumBytesPerDatum() == 1 ? 256 : 65536;
  histogram.clear();
  size_t j = 0, k = 0;
  bool matched = false;
  for (int i = 0; i < length; ++i)
  {
    if (j < m_entries.size() && m_entries[j] == i)
    {
      histogram.push_back(j < m_numVoxels.size() ? m_numVoxels[j] : 0);
      ++j;
      const size_t available = m_isDataFloat ? m_valuesD.size() : m_values.size();
      values.push_back(k < available ? (m_isDataFloat ? m_valuesD[k] : double(m_values[k])) : 0.);
      ++k;
      matched = true;
    }
    else
    {
      histogram.push_back(0);
      values.push_back(0.);
    }
  }
  return matched;
}

void SoVRJztFileReader::getSubSlice(const SbBox2i32& subSlice, int sliceNumber, void* data)
{
  if (!ensureHeader())
    return;
  const SbVec3i32 dim = getDimension();
  SbVec3i32 tile;
  getTileSize(tile);
  const int border = std::max(0, getBorderFlag());
  SoJZTTopoOctree topo;
  topo.init(dim, tile, border);
  const SbVec3i32 step(tile[0] - border, tile[1] - border, tile[2] - border);
  if (step[0] <= 0 || step[1] <= 0 || !topo.isInitialized())
    return;
  const size_t sliceVoxels = size_t(tile[0]) * size_t(tile[1]);
  const size_t inBytes = size_t(SoDataSet::dataSize(m_type));
  std::vector<unsigned char> tileSlice(sliceVoxels * inBytes);
  const bool converting = m_changeFormat && m_typeOut != m_type;
  std::vector<unsigned char> converted(converting ? sliceVoxels * size_t(SoDataSet::dataSize(m_typeOut)) : 0);
  const size_t outBytes = converting ? size_t(SoDataSet::dataSize(m_typeOut)) : inBytes;
  unsigned char fill[8] = {};
  SbDataType(static_cast<SbDataType::DataType>(m_type)).cast(hasUndefValue() ? getUndefinedValue() : 0., fill);

  int layer = 0, inTileSlice = sliceNumber;
  if (step[2] > 0)
  {
    const int layers = (dim[2] - border - 1) / step[2] + 1;
    layer = std::min(sliceNumber / step[2], layers - 1);
    inTileSlice = sliceNumber - step[2] * layer;
  }
  const SbVec2i32& lo = subSlice.getMin();
  const SbVec2i32& hi = subSlice.getMax();
  const size_t rowWidth = size_t(hi[0] - lo[0] + 1);
  auto* out = static_cast<unsigned char*>(data);
  for (int y = (lo[1] / step[1]) * step[1]; y <= hi[1]; y += step[1])
    for (int x = (lo[0] / step[0]) * step[0]; x <= hi[0]; x += step[0])
    {
      const int offX = x < lo[0] ? lo[0] - x : 0, offY = y < lo[1] ? lo[1] - y : 0;
      const int width = std::min(hi[0], x + tile[0] - 1) - x - offX + 1;
      const int height = std::min(hi[1], y + tile[1] - 1) - y - offY + 1;
      SoCpuBufferObject::memcpyPtr2Ptr(tileSlice.data(), fill, inBytes, tileSlice.size());
      const int fileId = topo.getFileID(topo.getTileID(SbVec3i32(x, y, sliceNumber), 0));
      unsigned char* slicePtr = tileSlice.data();
      if (fileId >= 0)
        readZSliceInTile(fileId, slicePtr, SbBox3i32(), uint32_t(inTileSlice));
      const unsigned char* source = tileSlice.data();
      if (converting)
      {
        convert(m_type, tileSlice.data(), m_typeOut, converted.data(), sliceVoxels, TRUE);
        source = converted.data();
      }
      for (int r = 0; r < height; ++r)
        std::memcpy(out + (size_t(x + offX - lo[0]) + size_t(y + offY + r - lo[1]) * rowWidth) * outBytes,
                    source + (size_t(offY + r) * size_t(tile[0]) + size_t(offX)) * outBytes, size_t(width) * outBytes);
    }
}

bool SoVRJztFileReader::isTagCustom(const SbString& tag) const
{
  return jztKnownTags.count(tag.getString()) == 0;
}

void SoVRJztFileReader::saveCustomsTags(FILE* header)
{
  TiXmlElement* root = getXmlTag("Size").exist() ? getXmlTag("Size").element()->Parent()->ToElement() : nullptr;
  if (!root || !header)
    return;
  for (TiXmlElement* child = root->FirstChildElement(); child; child = child->NextSiblingElement())
    if (isTagCustom(child->Value()))
    {
      child->Print(header, 1);
      std::fputc('\n', header);
    }
}
