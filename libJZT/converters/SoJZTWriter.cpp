#include <JZT/converters/SoJZTWriter.h>

#include <JZT/SoJZTTopoOctree.h>
#include <JZT/converters/SoConverterParameters.h>
#include <JZT/readers/SoVRJztFileReader.h>

#include <Quillon/SbFileHelper.h>
#include <Quillon/SoDebugError.h>

#include <string>
#include <vector>

SO_FIELDCONTAINER_SOURCE(SoJZTWriterReader);

void SoJZTWriterReader::initClass()
{
  if (classTypeId.isBad())
  {
    SO_FIELDCONTAINER_INIT_CLASS(SoJZTWriterReader, "JZTWriterReader", SoJZTReader);
  }
}

void SoJZTWriterReader::exitClass()
{
  SO_FIELDCONTAINER_EXIT_CLASS(SoJZTWriterReader);
}

SoJZTWriterReader::SoJZTWriterReader()
{
  SO_FIELDCONTAINER_CONSTRUCTOR(SoJZTWriterReader);
}

SoVolumeReader::ReadError SoJZTWriterReader::getDataChar(SbBox3f& size, SoDataSet::DataType& type, SbVec3i32& dim)
{
  size = m_size;
  type = m_type;
  dim = m_dim;
  return RD_NO_ERROR;
}

void SoJZTWriterReader::setDataChar(const SbBox3f& size, SoDataSet::DataType type, const SbVec3i32& dim)
{
  m_size = size;
  m_type = type;
  m_dim = dim;
}

SoJZTWriter::~SoJZTWriter()
{
  release();
}

void SoJZTWriter::release()
{
  if (m_converter && m_initiated)
    m_converter->finalizeFiles(SoConverter::CVT_ABORTED); // closes the files, keeps the completion state
  delete m_converter;
  m_converter = nullptr;
  if (m_reader)
    m_reader->unref();
  m_reader = nullptr;
  m_initiated = false;
}

bool SoJZTWriter::init(const SbString& filename)
{
  release();
  const SbString ext = SbFileHelper::getExtension(filename).lower();
  bool existing = false;
  if (SbFileHelper::isAccessible(filename, SbFileHelper::READ) && SbFileHelper::getFileSize(filename) > 0 &&
      (ext == "jzt" || ext == "lda"))
  {
    SoVRJztFileReader* reader = new SoVRJztFileReader;
    reader->setFilename(filename);
    m_reader = reader;
    existing = true;
  }
  else
  {
    SoJZTWriterReader::initClass();
    m_reader = new SoJZTWriterReader;
  }
  m_reader->ref();
  m_converter = new SoJZTWriterConverter;
  m_converter->setReader(m_reader);
  return existing;
}

int SoJZTWriter::initialize(const SbString& filename, const SbBox3f& size, const SbVec3i32& dimension,
                            SoDataSet::DataType dataType, int argc, char** argv)
{
  if (!init(filename))
    static_cast<SoJZTWriterReader*>(m_reader)->setDataChar(size, dataType, dimension);
  initiateConverter(filename, argc, argv);
  return m_retCode;
}

int SoJZTWriter::initialize(const SbString& filename, const SbBox3f& size, const SbVec3i32& dimension,
                            SoDataSet::DataType dataType, SoConverterParameters* parameters)
{
  if (!init(filename))
    static_cast<SoJZTWriterReader*>(m_reader)->setDataChar(size, dataType, dimension);
  if (!parameters)
  {
    SoDebugError::post("SoJZTWriter::initialize", "null parameters");
    m_retCode = SoConverter::CVT_INPUT_PARAMS_PROBLEM;
    return m_retCode;
  }
  parameters->setIsFromWriter(true);
  initiateConverter(filename, parameters);
  return m_retCode;
}

int SoJZTWriter::initialize(const SbString& filename, const SoDataSet& data, int argc, char** argv)
{
  return initialize(filename, data.extent.getValue(), data.getDimension(), data.getDataType(), argc, argv);
}

int SoJZTWriter::initialize(const SbString& filename, const SoDataSet& data, SoConverterParameters* parameters)
{
  return initialize(filename, data.extent.getValue(), data.getDimension(), data.getDataType(), parameters);
}

void SoJZTWriter::initiateConverter(const SbString& filename, int argc, char** argv)
{
  std::vector<std::string> args{"JZTWriter", filename.toStdString()};
  for (int i = 0; i < argc; ++i)
    args.emplace_back(argv[i]);
  std::vector<char*> list;
  for (std::string& a : args)
    list.push_back(a.data());
  m_retCode = m_converter->initializeFiles(static_cast<int>(list.size()), list.data());
  m_initiated = m_retCode == 0;
}

void SoJZTWriter::initiateConverter(const SbString& filename, SoConverterParameters* parameters)
{
  parameters->setHeaderFileName(filename);
  parameters->setInputFileName(filename);
  m_retCode = m_converter->initializeFiles(parameters);
  m_initiated = m_retCode == 0;
}

int SoJZTWriter::writeSubVolume(const SbBox3i32& subVolume, const void* data, bool doLowerResolution,
                                bool doOverlappingTiles)
{
  if (!m_initiated)
    return m_retCode;
  warnNoLowerResolution(doLowerResolution);
  return m_converter->writeSubVolume(subVolume, data, doLowerResolution, doOverlappingTiles);
}

int SoJZTWriter::writeSubVolume(const SbBox3i32& subVolume, SoBufferObject* data, bool doLowerResolution,
                                bool doOverlappingTiles)
{
  if (!m_initiated)
    return m_retCode;
  warnNoLowerResolution(doLowerResolution);
  return m_converter->writeSubVolume(subVolume, data, doLowerResolution, doOverlappingTiles);
}

int SoJZTWriter::writeTile(const SoJZTTileID& tileID, void* data)
{
  return m_initiated ? m_converter->writeTile(tileID, data) : m_retCode;
}

int SoJZTWriter::writeTile(const SoJZTTileID& tileID, SoBufferObject* data)
{
  return m_initiated ? m_converter->writeTile(tileID, data) : m_retCode;
}

void SoJZTWriter::warnNoLowerResolution(bool doLowerResolution)
{
  if (!doLowerResolution && !m_warning)
  {
    m_warning = true;
    SoDebugError::postWarning("SoJZTWriter::writeSubVolume",
                              "Warning : you set doLowerResolution to false. Tiles of resolution max-1 won't be generated "
                              "during this call. You still can generate tiles of low resolution by using JZTWRiter.finish(true). "
                              "Otherwise, no tile of low resolution will be generated.\n");
  }
}

SoJZTTileID SoJZTWriter::tileAt(const SbVec3i32& location, int resolution) const
{
  const SbVec3i32& dim = m_converter->getTopo()->getVolumeDimensions();
  for (int a = 0; a < 3; ++a)
    if (location[a] < 0 || location[a] >= dim[a])
      return SoJZTTileID(-1);
  return m_converter->getTopo()->getTileID(location, resolution);
}

int SoJZTWriter::writeTile(const SbVec3i32& location, void* data, int resolution)
{
  return m_initiated ? m_converter->writeTile(tileAt(location, resolution), data) : m_retCode;
}

int SoJZTWriter::writeTile(const SbVec3i32& location, SoBufferObject* data, int resolution)
{
  return m_initiated ? m_converter->writeTile(tileAt(location, resolution), data) : m_retCode;
}

int SoJZTWriter::finish(bool doMultiResolution)
{
  if (!m_initiated)
    return m_retCode;
  m_initiated = false;
  m_retCode = SoConverter::CVT_NOT_INITIALIZED;
  if (doMultiResolution)
  {
    const int r = m_converter->buildLevels(1, -1);
    if (r != 0)
      return r;
  }
  else if (!m_warning)
  {
    m_warning = true;
    SoDebugError::postWarning("SoJZTWriter::finish",
                              "Warning : if you use writeSubVolume with doLowerResolution set to false,\n"
                              "Warning: no low resolution tiles have been generated. So the rendering of the generated volume\n"
                              "Warning: may present some holes if whole volume does not fit into your main memory\n");
  }
  if (m_xmlCB)
    m_converter->setXmlCallback(m_xmlCB, m_xmlCBUserData);
  return m_converter->finalizeFiles(0);
}

void SoJZTWriter::setXmlCallback(void (*callback)(FILE*, void*), void* userData)
{
  m_xmlCB = callback;
  m_xmlCBUserData = userData;
}
