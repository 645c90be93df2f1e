#include <JZT/writers/SoVRJztFileWriter.h>

#include <JZT/converters/SoConverterParameters.h>

#include <Quillon/SoDebugError.h>

#include <cmath>
#include <limits>
#include <memory>
#include <sstream>

SO_FIELDCONTAINER_SOURCE(SoVRJztFileWriter);

namespace
{
// Text of a double as a default output stream writes it (six significant digits).
std::string text(double v)
{
  std::ostringstream s;
  s << v;
  return s.str();
}
} // namespace

void SoVRJztFileWriter::initClass()
{
  SbThreadMutex& mutex = getClassMutex();
  mutex.lock();
  if (classTypeId.isBad())
  {
    if (SoVolumeWriter::getClassTypeId().isBad())
    {
      SoDebugError::post("SoVRJztFileWriter::initClass", "SoVRJztFileWriter initialized before parent class SoVolumeWriter\n");
      SoVolumeWriter::initClass();
    }
    SO_FIELDCONTAINER_INIT_CLASS(SoVRJztFileWriter, "VRJztFileWriter", SoVolumeWriter);
  }
  mutex.unlock();
}

void SoVRJztFileWriter::exitClass()
{
  if (!SoType::removeType(classTypeId.getName()))
    SoDebugError::post("SoVRJztFileWriter::exitClass",
                       "Unable to remove type (%s) for this class. Check exitClass() method is implemented and is called only once.\n",
                       classTypeId.getName().getString());
  SO_FIELDCONTAINER_EXIT_CLASS(SoVRJztFileWriter);
}

SoVRJztFileWriter::SoVRJztFileWriter()
{
  SO_FIELDCONTAINER_CONSTRUCTOR(SoVRJztFileWriter);
  SO_FIELDCONTAINER_ADD_FIELD(headerFilename, (""));
  SO_FIELDCONTAINER_ADD_FIELD(dataFilename, (""));
  SO_FIELDCONTAINER_ADD_FIELD(originalFilename, (""));
  SO_FIELDCONTAINER_ADD_FIELD(tileDimension, (SbVec3i32(64, 64, 64)));
  SO_FIELDCONTAINER_ADD_FIELD(doMultiResolution, (TRUE));
  SO_FIELDCONTAINER_ADD_FIELD(lowResAlgorithm, (0));
  SO_FIELDCONTAINER_ADD_FIELD(saveAsBitSet, (FALSE));
  SO_FIELDCONTAINER_ADD_FIELD(bitSetThreashold, (0.));
  SO_FIELDCONTAINER_ADD_FIELD(isRGBA, (FALSE));
  SO_FIELDCONTAINER_ADD_FIELD(enableHistogram, (TRUE));
  SO_FIELDCONTAINER_ADD_FIELD(enableTileMinMax, (FALSE));
  SO_FIELDCONTAINER_ADD_FIELD(undefinedValue, (std::numeric_limits<double>::quiet_NaN()));
  SO_FIELDCONTAINER_ADD_FIELD(defaultValue, (0.));
  SO_FIELDCONTAINER_ADD_FIELD(compressionName, (""));
  SO_FIELDCONTAINER_ADD_FIELD(compressionLevel, (-1));
  SO_FIELDCONTAINER_ADD_FIELD(headerOnly, (FALSE));
  SO_FIELDCONTAINER_ADD_FIELD(verbose, (FALSE));
  SO_FIELDCONTAINER_ADD_FIELD(crcCheck, (FALSE));
  SO_FIELDCONTAINER_ADD_FIELD(inputDataRange, (SbVec2d(1, -1)));
  SO_FIELDCONTAINER_ADD_FIELD(coordinateType, (COORDINATES_UNIFORM));
  SO_FIELDCONTAINER_ADD_FIELD(coordinatesX, (0.f));
  SO_FIELDCONTAINER_ADD_FIELD(coordinatesY, (0.f));
  SO_FIELDCONTAINER_ADD_FIELD(coordinatesZ, (0.f));
  SO_FIELDCONTAINER_ADD_FIELD(forceAlwaysUpdateLowRes, (FALSE));
  SO_FIELDCONTAINER_DEFINE_ENUM_VALUE(CoordinateType, COORDINATES_UNIFORM);
  SO_FIELDCONTAINER_DEFINE_ENUM_VALUE(CoordinateType, COORDINATES_RECTILINEAR);
  SO_FIELDCONTAINER_SET_SF_ENUM_TYPE(coordinateType, CoordinateType);
  m_jztWriter.disableWarning(true);
}

void SoVRJztFileWriter::buildOptionList()
{
  std::vector<std::string>& o = m_writerParameters;
  o.clear();
  o.insert(o.end(), {"-t", std::to_string(tileDimension.getValue()[0])});
  if (!verbose.getValue())
    o.push_back("-q");
  if (headerOnly.getValue())
    o.push_back("-h");
  o.insert(o.end(), {"-w", wordFormat.getValue() != WF_BIG_ENDIAN ? "L" : "B"});
  const std::string compression = compressionName.getValue().toStdString();
  if (!compression.empty())
  {
    o.insert(o.end(), {"-c", compression, "-l"});
    const int level = compressionLevel.getValue();
    if (level == -1 && compression == "gzip")
      o.push_back("3");
    else if (level == -1 && compression == "jpeg")
      o.push_back("85");
    else
      o.push_back(std::to_string(level));
  }
  if (!enableHistogram.getValue())
    o.push_back("-noHistogram");
  if (enableTileMinMax.getValue())
    o.push_back("-noHistogramForceTileMinMax");
  const SbVec2d range = inputDataRange.getValue();
  if (range[0] <= range[1])
    o.insert(o.end(), {"-r", text(range[0]), text(range[1])});
  if (isRGBA.getValue())
    o.push_back("-rgba");
  if (!std::isnan(undefinedValue.getValue()))
    o.insert(o.end(), {"-u", text(undefinedValue.getValue())});
  if (defaultValue.getValue() != 0.)
    o.insert(o.end(), {"-v", text(defaultValue.getValue())});
  if (saveAsBitSet.getValue())
    o.insert(o.end(), {"-B", text(bitSetThreashold.getValue())});
  if (crcCheck.getValue())
    o.push_back("-C");
  if (doMultiResolution.getValue())
    o.insert(o.end(), {"-s", std::to_string(lowResAlgorithm.getValue())});
  if (forceAlwaysUpdateLowRes.getValue())
    o.push_back("-e");
}

SbBool SoVRJztFileWriter::initialize()
{
  buildOptionList();
  std::vector<std::string> copy{"VRJztFileWriter"};
  copy.insert(copy.end(), m_writerParameters.begin(), m_writerParameters.end());
  if (enableHistogram.getValue())
    copy.push_back("-histogram");
  std::vector<char*> argv;
  for (std::string& a : copy)
    argv.push_back(a.data());
  std::unique_ptr<SoConverterParameters> parameters(SoConverterParameters::create(int(argv.size()), argv.data()));
  if (!parameters)
  {
    m_isInitialized = false;
    return FALSE;
  }
  parameters->setTileDim(tileDimension.getValue());
  // The programmatic writer's converter uses the parameters until the next initialize.
  const int r = m_jztWriter.initialize(headerFilename.getValue(), extent.getValue(), dimension.getValue(),
                                       static_cast<SoDataSet::DataType>(dataType.getValue()), parameters.get());
  m_parameters = std::move(parameters);
  m_isInitialized = r == 0;
  return m_isInitialized ? TRUE : FALSE;
}

SbBool SoVRJztFileWriter::closeAllHandles()
{
  return m_jztWriter.finish(false) == 0 ? TRUE : FALSE;
}

SbBool SoVRJztFileWriter::restoreAllHandles()
{
  std::vector<std::string> copy = m_writerParameters;
  std::vector<char*> argv;
  for (std::string& a : copy)
    argv.push_back(a.data());
  return m_jztWriter.initialize(headerFilename.getValue(), extent.getValue(), dimension.getValue(),
                                static_cast<SoDataSet::DataType>(dataType.getValue()), int(argv.size()), argv.data()) == 0
           ? TRUE
           : FALSE;
}

SbBool SoVRJztFileWriter::writeTile(const SoJZTTileID& tileId, SoBufferObject* buffer)
{
  if (!m_isInitialized)
  {
    SoDebugError::post("SoVRJztFileWriter::writeTile", "writer is not initialized.");
    return FALSE;
  }
  m_jztWriter.writeTile(tileId, buffer);
  return TRUE;
}

SbBool SoVRJztFileWriter::finish()
{
  if (m_jztWriter.finish(doMultiResolution.getValue() != FALSE) != 0)
    return FALSE;
  m_isInitialized = false;
  return TRUE;
}

void SoVRJztFileWriter::notify(SoNotList* list)
{
  if (m_isInitialized)
    SoDebugError::post("SoVRJztFileWriter::notify", "Forbidden modification of initialized writer.");
  SoVolumeWriter::notify(list);
}
