#include <JZT/converters/SoBaseJZTConverter.h>

#include <JZT/SoVolumeHistogram.h>
#include <JZT/compressors/SoDataCompressor.h>
#include <JZT/converters/SoConverterParameters.h>
#include <JZT/readers/SoJZTReader.h>
#include <JZT/readers/SoVolumeReader.h>

#include <Quillon/SbDataType.h>
#include <Quillon/SoDebugError.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
double valueAt(SoDataSet::DataType type, const unsigned char* p)
{
  switch (type)
  {
  case SoDataSet::UNSIGNED_BYTE: return *p;
  case SoDataSet::UNSIGNED_SHORT: { uint16_t v; std::memcpy(&v, p, 2); return v; }
  case SoDataSet::UNSIGNED_INT32: { uint32_t v; std::memcpy(&v, p, 4); return v; }
  case SoDataSet::SIGNED_BYTE: return static_cast<signed char>(*p);
  case SoDataSet::SIGNED_SHORT: { int16_t v; std::memcpy(&v, p, 2); return v; }
  case SoDataSet::SIGNED_INT32: { int32_t v; std::memcpy(&v, p, 4); return v; }
  case SoDataSet::FLOAT: { float v; std::memcpy(&v, p, 4); return v; }
  case SoDataSet::DOUBLE: { double v; std::memcpy(&v, p, 8); return v; }
  }
  return 0.;
}
} // namespace

SoBaseJZTConverter::~SoBaseJZTConverter()
{
  if (m_reader)
    m_reader->unref();
}

SoVolumeReader* SoBaseJZTConverter::getReader(const SbString&, const SbString&)
{
  return nullptr;
}

SoVolumeReader* SoVolumeFileConverter::getReader(const SbString& inputFileName, const SbString&)
{
  return SoVolumeReader::getAppropriateReader(inputFileName);
}

void SoBaseJZTConverter::instanciateReader(SoConverter::ConverterError& error)
{
  m_reader = getReader(m_parameters->getInputFileName(), m_fileExt);
  if (m_reader)
  {
    m_reader->ref();
    error = CVT_NO_ERROR;
  }
  else
    error = CVT_FILE_EXT_UNKNOWN;
}

bool SoBaseJZTConverter::ensureReader()
{
  if (!m_reader)
  {
    ConverterError e;
    instanciateReader(e);
  }
  return m_reader != nullptr;
}

bool SoBaseJZTConverter::checkReadError(int result)
{
  if (result == SoVolumeReader::RD_NO_ERROR)
    return true;
  if (result == SoVolumeReader::RD_INVALID_DATA_ERROR)
    std::printf("\nReader error: Invalid data.  Exit.\n");
  else if (result == SoVolumeReader::RD_UNSUPPORTED_DATA_TYPE_ERROR)
    std::printf("\nReader error: Unsupported data type.  Exit.\n");
  else
    std::printf("\nReader error: %d.  Exit.\n", result);
  return false;
}

SbBox3f SoBaseJZTConverter::getSize(int& error)
{
  error = 0;
  if (!ensureReader())
  {
    error = 1;
    return SbBox3f();
  }
  SbBox3f size;
  SoDataSet::DataType type;
  SbVec3i32 dim;
  if (!checkReadError(m_reader->getDataChar(size, type, dim)))
    error = 1;
  return size;
}

SbVec3i32 SoBaseJZTConverter::getDimension(int& error)
{
  error = 0;
  if (!ensureReader())
  {
    error = 1;
    return SbVec3i32(0, 0, 0);
  }
  SbBox3f size;
  SoDataSet::DataType type;
  SbVec3i32 dim;
  if (!checkReadError(m_reader->getDataChar(size, type, dim)))
    error = 1;
  return dim;
}

std::vector<SoDataSet::DatumElement> SoBaseJZTConverter::getDatum(int& error)
{
  error = 0;
  if (!ensureReader())
  {
    error = 1;
    return {};
  }
  SbBox3f size;
  SoDataSet::DataType type = SoDataSet::UNSIGNED_BYTE;
  SbVec3i32 dim;
  m_reader->getDataChar(size, type, dim);
  m_isDataSigned = SoDataSet::isDataSigned(type);
  m_isDataFloat = SoDataSet::isDataFloat(type);
  m_dataType = type;
  getNumSignificantBits(m_numSigBits);
  return {SoDataSet::DatumElement{type, 1}};
}

bool SoBaseJZTConverter::getNumSignificantBits(int& numSigBits)
{
  if (!ensureReader())
    return false;
  numSigBits = m_reader->getNumSignificantBits();
  return true;
}

int SoBaseJZTConverter::getRange(double& rangeMin, double& rangeMax)
{
  int error = 0;
  const SbVec3i32 dim = getDimension(error);
  if (error)
    return error;
  const double undefined = m_parameters->getUndefinedValue();
  double mn = 1e30, mx = -1e30;
  // Rows are read in the delivered type, whatever it is.
  const SbDataType type(static_cast<SbDataType::DataType>(m_dataType));
  std::vector<unsigned char> row(size_t(dim[0]) * type.getSize(), 0);
  for (int sk = 1; sk <= 3; ++sk)
    for (int sj = 1; sj <= 3; ++sj)
    {
      const int k = dim[2] * sk / 4, j = dim[1] * sj / 4;
      m_reader->getSubSlice(SbBox2i32(SbVec2i32(0, j), SbVec2i32(dim[0] - 1, j)), k, row.data());
      for (int i = 0; i < dim[0]; ++i)
      {
        const double v = valueAt(m_dataType, row.data() + size_t(i) * type.getSize());
        if (v == undefined || std::isnan(v))
          continue;
        mn = std::min(mn, v);
        mx = std::max(mx, v);
      }
    }
  const double middle = (mn + mx) / 2, extent = mx - mn;
  rangeMin = middle - extent;
  rangeMax = middle + extent;
  return 0;
}

void SoBaseJZTConverter::getSubSlice(const SbBox2i32& subSlice, int sliceNumber, void* data)
{
  if (!ensureReader())
    return;
  if (!m_parameters || !m_parameters->isVerticalFlip())
  {
    m_reader->getSubSlice(subSlice, sliceNumber, data);
    return;
  }
  int error = 0;
  const int H = getDimension(error)[1];
  const SbVec2i32 mn = subSlice.getMin(), mx = subSlice.getMax();
  const int width = mx[0] - mn[0] + 1, height = mx[1] - mn[1] + 1;
  m_reader->getSubSlice(SbBox2i32(SbVec2i32(mn[0], H - 1 - mx[1]), SbVec2i32(mx[0], H - 1 - mn[1])), sliceNumber, data);
  const size_t rowBytes = size_t(width) * SbDataType(static_cast<SbDataType::DataType>(m_dataType)).getSize();
  std::vector<unsigned char> tmp(rowBytes);
  unsigned char* bytes = static_cast<unsigned char*>(data);
  for (int j = 0; j < height / 2; ++j)
  {
    std::memcpy(tmp.data(), bytes + size_t(j) * rowBytes, rowBytes);
    std::memcpy(bytes + size_t(j) * rowBytes, bytes + size_t(height - 1 - j) * rowBytes, rowBytes);
    std::memcpy(bytes + size_t(height - 1 - j) * rowBytes, tmp.data(), rowBytes);
  }
}

SoVolumeHistogram* SoBaseJZTConverter::getHistogram()
{
  SoVolumeHistogram* histogram = SoConverter::getHistogram();
  ensureReader();
  std::vector<int64_t> entries;
  if (m_reader && !m_parameters->isForUpdate() && !m_parameters->recomputeHistogram() && m_reader->getHistogram(entries))
  {
    histogram->set(entries);
    m_statFromSource = true;
  }
  return histogram;
}

std::vector<SbVec2d>& SoBaseJZTConverter::getTileMinMax(int numTiles)
{
  SoConverter::getTileMinMax(numTiles);
  if (ensureReader() && m_reader->hasPerTileMinMaxComputed())
    for (int i = 0; i < numTiles; ++i)
      m_tileMinMax[size_t(i)] = m_reader->getTileMinMax(i);
  return m_tileMinMax;
}

void SoBaseJZTConverter::closeInputFileHandles()
{
  if (m_reader)
    m_reader->closeAllHandles();
}

void SoBaseJZTConverter::endConversion()
{
  if (m_reader)
  {
    m_reader->unref();
    m_reader = nullptr;
  }
}

void SoBaseJZTConverter::adjustParameters()
{
  if (!m_reader)
    instanciateReader(m_statusAdjustParameters);
  if (!m_reader || m_parameters->isFromWriter())
    return;
  if (m_parameters->isRGBAModeDefault())
    m_parameters->setRGBAMode(m_reader->isRGBA() == TRUE);
  if (m_reader->getReaderType() != SoVolumeReader::JZT)
    return;
  SoJZTReader* jzt = static_cast<SoJZTReader*>(m_reader);
  SbVec3i32 tileDim;
  if (m_parameters->isTileDimDefault() && jzt->getTileSize(tileDim))
    m_parameters->setTileDim(tileDim);
  if (jzt->isDataSetBitSet())
    m_parameters->saveAsBitSet(true, 0.);
  const SoType compression = jzt->getCompressionType();
  if (!compression.isBad() && m_parameters->getCompressionName().isEmpty())
  {
    SoDataCompressor* c = static_cast<SoDataCompressor*>(compression.createInstance());
    if (c)
    {
      m_parameters->setCompressionName(c->getCompressionFormatName());
      m_parameters->setCompressionLevel(static_cast<int>(jzt->getCompressionLevel()));
      delete c;
    }
  }
  if (m_parameters->isForUpdate())
  {
    if (!jzt->hasHistogram())
      m_parameters->enableHistogram(false);
    if (jzt->hasUndefValue())
      m_parameters->setUndefinedValue(jzt->getUndefinedValue());
    if (jzt->hasDefaultValue())
      m_parameters->setDefaultValue(jzt->getDefaultValue());
    setOriginalFileName(jzt->getOriginalFilename());
  }
}

void SoBaseJZTConverter::handleCustomTags(FILE* fout)
{
  if (m_reader && m_reader->getReaderType() == SoVolumeReader::JZT)
    static_cast<SoJZTReader*>(m_reader)->saveCustomsTags(fout);
}

void SoBaseJZTConverter::outputHeader(FILE* fout)
{
  if (!m_reader)
    return;
  int bits = m_numSigBits;
  if (m_isDataSigned && m_stat && m_stat->getMinValue() >= 0)
    --bits;
  std::fprintf(fout, "  <NumSignificantBits>%d</NumSignificantBits>\n", bits);
  const SbVec3f mn = m_volumeSize.getMin(), mx = m_volumeSize.getMax();
  std::fprintf(fout, "  <CoordinateSystem system=\"\">\n    <Origin>%g %g %g</Origin>\n    <TotalExtent>\n"
                     "      <U>%g 0 0</U>\n      <V>0 %g 0</V>\n      <W>0 0 %g</W>\n    </TotalExtent>\n  </CoordinateSystem>\n",
               mn[0], mn[1], mn[2], mx[0] - mn[0], mx[1] - mn[1], mx[2] - mn[2]);
  if (m_stat && m_stat->getMaxValueD() >= m_stat->getMinValueD())
  {
    if (m_isDataFloat)
      std::fprintf(fout, "  <Min>%G</Min>\n  <Max>%G</Max>\n", m_stat->getMinValueD(), m_stat->getMaxValueD());
    else
      std::fprintf(fout, "  <Min>%ld</Min>\n  <Max>%ld</Max>\n", static_cast<long>(m_stat->getMinValue()),
                   static_cast<long>(m_stat->getMaxValue()));
    std::fprintf(fout, "  <Histogram>\n");
    const bool unsignedSmall = m_dataType == SoDataSet::UNSIGNED_BYTE || m_dataType == SoDataSet::UNSIGNED_SHORT;
    for (size_t e = 0; e < m_stat->getHistoSize(); ++e)
    {
      const int64_t n = m_stat->getNumValues(e);
      if (n == 0)
        continue;
      if (m_isDataFloat)
        std::fprintf(fout, "   <E>%llu</E><V>%G</V><N>%ld</N>\n", static_cast<unsigned long long>(e), m_stat->getValueD(e), static_cast<long>(n));
      else if (unsignedSmall)
        std::fprintf(fout, "   <V>%llu</V><N>%ld</N>\n", static_cast<unsigned long long>(e), static_cast<long>(n));
      else
        std::fprintf(fout, "   <E>%llu</E><V>%ld</V><N>%ld</N>\n", static_cast<unsigned long long>(e),
                     static_cast<long>(m_stat->getValue(e)), static_cast<long>(n));
    }
    std::fprintf(fout, "  </Histogram>\n");
  }
  if (m_reader->getCoordinateType() == SoVolumeReader::COORDINATES_RECTILINEAR)
  {
    std::fprintf(fout, "  <RectilinearCoordinates>\n");
    static const char* axes[3] = {"U", "V", "W"};
    for (int a = 0; a < 3; ++a)
    {
      std::fprintf(fout, "   <mapping axis=\"%s\">\n", axes[a]);
      const float* coords = m_reader->getRectilinearCoordinates(static_cast<SoVolumeReader::Axis>(a));
      for (int i = 0; coords && i < m_volumeDimension[a]; ++i)
        std::fprintf(fout, "    <map>%.15f</map>\n", double(coords[i]));
      std::fprintf(fout, "   </mapping>\n");
    }
    std::fprintf(fout, "  </RectilinearCoordinates>\n");
  }
}

bool SoBaseJZTConverter::getSourceRange(double& min, double& max)
{
  return m_reader && m_reader->getMinMax(min, max);
}

bool SoBaseJZTConverter::isSourceRGBA()
{
  return m_reader && m_reader->isRGBA();
}
