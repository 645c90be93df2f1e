#include <JZT/converters/SoConverterParameters.h>

#include <JZT/compressors/SoDataCompressor.h>
#include <JZTP/readers/SiFileManage.h>
#include <JZT/readers/SoJZTReader.h>

#include <Quillon/SbFileHelper.h>
#include <Quillon/SoDebugError.h>
#include <Quillon/SoError.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>

const char* SoConverterParameters::m_dataTypeStr[12] = {
  "8 bits unsigned integer per cell", "16 bits unsigned integer per cell", "32 bits unsigned integer per cell",
  "64 bits unsigned integer per cell", "8 bits signed integer per cell", "16 bits signed integer per cell",
  "32 bits signed integer per cell", "64 bits signed integer per cell", "", "", "32 bits float per cell",
  "64 bits float per cell"};
const char* SoConverterParameters::m_dataTypeXml[12] = {
  "byte", "short", "integer32", "integer64", "signed_byte", "signed_short", "signed_integer32", "signed_integer64",
  "", "", "float", "float64"};

namespace
{
SbString cutExtension(const SbString& name)
{
  const SbString ext = SbFileHelper::getExtension(name);
  if (ext.isEmpty())
    return name;
  return name.left(name.getLength() - ext.getLength() - 1);
}

bool hasDirectory(const SbString& name)
{
  return name.contains('/') || name.contains('\\');
}

// "-" followed by a letter or by nothing starts an option; "-5" is an argument.
bool looksLikeOption(const SbString& s)
{
  if (s.getLength() == 0 || s.getString()[0] != '-')
    return false;
  return s.getLength() == 1 || std::isalpha(static_cast<unsigned char>(s.getString()[1]));
}
} // namespace

SoConverterParameters::SoConverterParameters()
  : m_targetWordFormat(SiFileManage::getMachineWordFormat()),
    m_undefValue(std::numeric_limits<double>::quiet_NaN()),
    m_tileDim(SoJZTReader::getDefaultTileDim())
{
}

void SoConverterParameters::buildOutputFileName()
{
  if (m_headerFileName.isEmpty())
  {
    const bool lda = m_bFromWriter && SbFileHelper::getExtension(m_inputFileName) == "lda";
    m_headerFileName = cutExtension(m_inputFileName) + (lda ? ".lda" : ".jzt");
  }
  const SbString dir = SbFileHelper::getDirName(m_headerFileName);
  if (m_dataSectionFileName.isEmpty())
  {
    m_dataSectionFileName = cutExtension(SbFileHelper::getBaseName(m_headerFileName)) + ".dat";
    m_dataFileName = dir + m_dataSectionFileName;
  }
  else if (hasDirectory(m_dataSectionFileName))
    m_dataFileName = m_dataSectionFileName;
  else
    m_dataFileName = dir + m_dataSectionFileName;
}

void SoConverterParameters::setInputFileName(const SbString& name)
{
  m_inputFileName = name;
  buildOutputFileName();
}

void SoConverterParameters::setHeaderFileName(const SbString& name)
{
  m_headerFileName = name;
  m_dataSectionFileName.makeEmpty();
  m_dataFileName.makeEmpty();
  buildOutputFileName();
}

void SoConverterParameters::setDataFileName(const SbString& name)
{
  m_dataFileName = name;
  m_dataSectionFileName = hasDirectory(name) ? name : SbFileHelper::getBaseName(name);
}

bool SoConverterParameters::setMaxMemory(int mb)
{
  if (mb < 0)
    return false;
  m_memSize = mb < 4095 ? mb : 4095;
  return true;
}

bool SoConverterParameters::setOutputDataFormat(const SbString& format)
{
  static const struct
  {
    const char* name;
    SoDataSet::DataType type;
  } formats[] = {{"u8", SoDataSet::UNSIGNED_BYTE}, {"u16", SoDataSet::UNSIGNED_SHORT},
                 {"u32", SoDataSet::UNSIGNED_INT32}, {"s8", SoDataSet::SIGNED_BYTE},
                 {"s16", SoDataSet::SIGNED_SHORT},   {"s32", SoDataSet::SIGNED_INT32},
                 {"f", SoDataSet::FLOAT}};
  for (const auto& f : formats)
    if (format == f.name)
      return setOutputDataFormat(f.type);
  m_outputDataTypeSpecified = false;
  return false;
}

bool SoConverterParameters::setOutputDataFormat(const SoDataSet::DataType& type)
{
  m_dataTypeOut = type;
  m_outputDataTypeSpecified = true;
  return true;
}

bool SoConverterParameters::setTargetWordFormat(int format)
{
  if (format != 0 && format != 1)
    return false;
  m_targetWordFormat = format;
  return true;
}

bool SoConverterParameters::setInputRangeMinMax(double min, double max)
{
  m_dataRangeInMin = min;
  m_dataRangeInMax = max;
  m_inputDataRangeSpecified = true;
  return true;
}

void SoConverterParameters::getInputRangeMinMax(double& min, double& max) const
{
  min = m_dataRangeInMin;
  max = m_dataRangeInMax;
}

bool SoConverterParameters::setCompressionName(const SbString& name)
{
  std::unique_ptr<SoDataCompressor> compressor(SoDataCompressorFactory::getJZTCompressor(name));
  if (!compressor)
    return false;
  m_compressionName = name;
  return true;
}

void SoConverterParameters::setCompressionLevel(int level)
{
  m_compressionLevel = level;
  m_useDefaultCompLevel = false;
}

bool SoConverterParameters::setLowResAlgorithm(int n)
{
  if (n < 0)
    return false;
  if (n == 0)
    m_sampleType = DECIMATION;
  else
  {
    m_sampleType = AVERAGE;
    m_pondCoeff = n;
  }
  return true;
}

void SoConverterParameters::setTileDim(const SbVec3i32& dim)
{
  m_tileDim = dim;
  m_isTileDimDefaultValue = false;
}

void SoConverterParameters::setRGBAMode(bool on)
{
  m_RGBAMode = on;
  m_isRGBAModeDefault = false;
}

void SoConverterParameters::saveAsBitSet(bool on, double threshold)
{
  m_savedAsBitSet = on;
  if (on)
    m_bitsetThreshold = threshold;
}

SoConverterParameters* SoConverterParameters::create(int argc, char** argv)
{
  std::vector<SbString> copies;
  copies.reserve(static_cast<size_t>(argc > 0 ? argc : 0));
  for (int i = 0; i < argc; ++i)
    copies.emplace_back(argv[i]);
  SbStringList list;
  for (SbString& s : copies)
    list.append(&s);
  return create(list);
}

SoConverterParameters* SoConverterParameters::create(const SbStringList& arguments)
{
  std::unique_ptr<SoConverterParameters> p(new SoConverterParameters);
  const int n = arguments.getLength();
  auto arg = [&](int i) -> const SbString& { return *arguments[i]; };
  if (n > 0 && arg(0) == "JZTWriter")
    p->setIsFromWriter(true);
  bool compressionAccepted = false;

  for (int i = 1; i < n; ++i)
  {
    const SbString& e = arg(i);
    if (e.getLength() == 0 || e.getString()[0] != '-')
    {
      p->m_inputFileName = e;
      continue;
    }
    const char letter = e.getLength() > 1 ? e.getString()[1] : '\0';
    const bool hasRequired = i + 1 < n && !looksLikeOption(arg(i + 1));
    const bool hasOptional = i + 1 < n && (arg(i + 1).getLength() == 0 || arg(i + 1).getString()[0] != '-');
    auto missing = [&]() {
      SoError::post("SoConverterParameters: missing argument for option -%c", letter);
      return nullptr;
    };
    switch (letter)
    {
    case 'B':
      p->saveAsBitSet(true, 0.);
      if (hasOptional)
        p->saveAsBitSet(true, arg(++i).toDouble());
      break;
    case 'b':
      if (hasOptional)
        ++i;
      SoDebugError::postWarning("SoConverterParameters: -b option is deprecated", "border value will be ignored");
      break;
    case 'C':
      if (!compressionAccepted)
      {
        SoError::post("SoConverterParameters: option -C specified while option -c is not specified.");
        return nullptr;
      }
      p->setCrcCheck(true);
      break;
    case 'c':
      if (!hasRequired)
        return missing();
      if (p->setCompressionName(arg(++i)))
        compressionAccepted = true;
      break;
    case 'e':
      p->setIsForEditing(true);
      break;
    case 'f':
      if (!hasRequired)
        return missing();
      if (!p->setOutputDataFormat(arg(++i)))
      {
        SoError::post("SoConverterParameters: incorrect argument '%s' for option -f", arg(i).getString());
        return nullptr;
      }
      break;
    case 'h':
      if (e == "-histogram")
        p->enableRecomputeHistogram(true);
      else
        p->setOutputHeaderOnly(true);
      break;
    case 'l':
      if (!compressionAccepted)
      {
        SoError::post("SoConverterParameters: option -l specified while option -c is not specified.");
        return nullptr;
      }
      if (!hasRequired)
        return missing();
      p->setCompressionLevel(arg(++i).toInt());
      break;
    case 'm':
      if (!hasRequired)
        return missing();
      p->setMaxMemory(arg(++i).toInt());
      break;
    case 'n':
      if (e == "-noHistogram")
      {
        p->enableHistogram(false);
        p->enableTileMinMax(false);
      }
      else if (e == "-noHistogramForceTileMinMax")
      {
        p->enableHistogram(false);
        p->enableTileMinMax(true);
      }
      break;
    case 'O':
      if (hasOptional)
        p->setDataFileName(arg(++i));
      break;
    case 'o':
      if (!hasRequired)
        return missing();
      p->m_headerFileName = arg(++i);
      p->m_dataSectionFileName.makeEmpty();
      p->m_dataFileName.makeEmpty();
      break;
    case 'q':
      p->setVerbose(false);
      break;
    case 'r':
      if (e == "-rgba")
        p->setRGBAMode(true);
      else
      {
        if (!hasRequired || i + 2 >= n || looksLikeOption(arg(i + 2)))
          return missing();
        const double mn = arg(i + 1).toFloat();
        const double mx = arg(i + 2).toFloat();
        i += 2;
        p->setInputRangeMinMax(mn, mx);
      }
      break;
    case 's':
      if (!hasRequired)
        return missing();
      if (!p->setLowResAlgorithm(arg(++i).toInt()))
      {
        SoError::post("SoConverterParameters: incorrect value '%s' for option -s", arg(i).getString());
        return nullptr;
      }
      break;
    case 't':
    {
      if (!hasRequired)
        return missing();
      bool ok = false;
      const int t = arg(++i).toInt(&ok);
      // A tile needs at least one voxel per axis.
      if (!ok || t <= 0)
      {
        SoError::post("SoConverterParameters: incorrect value '%s' for option -t", arg(i).getString());
        return nullptr;
      }
      p->setTileDim(t);
      break;
    }
    case 'u':
      if (e == "-update")
        p->doUpdate(true);
      else
      {
        if (!hasRequired)
          return missing();
        bool ok = false;
        const double v = arg(++i).toDouble(&ok);
        if (!ok)
        {
          SoError::post("SoConverterParameters: option -u specified with bad value.");
          return nullptr;
        }
        p->setUndefinedValue(v);
      }
      break;
    case 'v':
      if (e == "-verticalFlip")
        p->setVerticalFlip(true);
      else
      {
        if (!hasRequired)
          return missing();
        p->setDefaultValue(arg(++i).toDouble());
      }
      break;
    case 'w':
    {
      if (!hasRequired)
        return missing();
      const char c = arg(++i).getString()[0];
      if (c == 'B')
        p->setTargetWordFormat(0);
      else if (c == 'L')
        p->setTargetWordFormat(1);
      else
      {
        SoError::post("SoConverterParameters: incorrect argument '%s' for option -w", arg(i).getString());
        return nullptr;
      }
      break;
    }
    default:
      SoError::post("SoConverterParameters: invalid option -%c", letter);
      return nullptr;
    }
  }
  p->buildOutputFileName();
  return p.release();
}
