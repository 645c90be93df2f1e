#include <JZT/readers/SoVolumeReader.h>

#include <JZTP/readers/SiFileManage.h>

#include <Quillon/SbFileHelper.h>
#include <Quillon/SoCpuBufferObject.h>
#include <Quillon/SoDebugError.h>

#include <cassert>
#include <cfloat>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

SO_FIELDCONTAINER_ABSTRACT_SOURCE(SoVolumeReader);

namespace
{
// Lower-cased extension -> reader type, in the core's string order.
struct ExtensionRegistry
{
  std::mutex mutex;
  std::map<std::string, SoType> map;

  static ExtensionRegistry& get()
  {
    static ExtensionRegistry registry;
    return registry;
  }
};

std::string boxText(const SbBox3f& box)
{
  const SbVec3f& lo = box.getMin();
  const SbVec3f& hi = box.getMax();
  char text[256];
  std::snprintf(text, sizeof text, "%g %g %g %g %g %g", lo[0], lo[1], lo[2], hi[0], hi[1], hi[2]);
  return text;
}
} // namespace

void SoVolumeReader::initClass()
{
  SbThreadMutex& mutex = getClassMutex();
  mutex.lock();
  if (classTypeId.isBad())
  {
    if (SoFieldContainer::getClassTypeId().isBad())
    {
      SoDebugError::post("SoVolumeReader::initClass", "SoVolumeReader initialized before parent class SoFieldContainer\n");
      SoFieldContainer::initClass();
    }
    classTypeId = SoType::createType(SoFieldContainer::getClassTypeId(), "VolumeReader");
    parentFieldData = SoFieldContainer::getFieldDataPtr();
  }
  mutex.unlock();
}

void SoVolumeReader::exitClass()
{
  const char* source = "SoVolumeReader::exitClass";
  {
    ExtensionRegistry& registry = ExtensionRegistry::get();
    std::lock_guard<std::mutex> lock(registry.mutex);
    if (!registry.map.empty())
    {
      SoDebugError::post(source, "Some SoVolumeReader::unregisterVolumeReaderExtensions calls are missing");
      for (const auto& entry : registry.map)
        SoDebugError::post(source, "class %s did not SoVolumeReader::unregisterVolumeReaderExtensions",
                           entry.second.getName().getString());
      registry.map.clear();
    }
  }
  SbThreadMutex& mutex = getClassMutex();
  mutex.lock();
  const SbName name = classTypeId.getName();
  if (!classTypeId.isBad() && SoType::removeType(name))
  {
    classTypeId = SoType::badType();
    delete fieldData;
    fieldData = nullptr;
    parentFieldData = nullptr;
    firstInstance = true;
  }
  else
    SoDebugError::post(source,
                       "Unable to remove type (%s) for this class. Check exitClass() method is implemented and is "
                       "called only once.\n",
                       name.getString());
  mutex.unlock();
}

SoVolumeReader::SoVolumeReader()
  : m_fmmMutex(std::make_unique<SbThreadMutex>()), m_fileMutex(std::make_unique<SbThreadMutex>())
{
  QLN__CONTAINER_CONSTRUCTOR(SoVolumeReader, "node", "SoVolumeReader::SoVolumeReader");
  SO_FIELDCONTAINER_ADD_FIELD(isRetilingSupported, (TRUE));
}

SoVolumeReader::~SoVolumeReader()
{
  releaseFile();
}

void SoVolumeReader::releaseFile()
{
  if (m_filehandle)
    SiFileManage::closeFile(m_filehandle);
  m_filehandle = nullptr;
  m_fmmdata.clear();
  m_fmmdata.shrink_to_fit();
  m_filesize = 0;
  m_ignoredFile = FALSE;
}

int SoVolumeReader::setFilename(const SbString& filename)
{
  releaseFile();
  m_headerRead = FALSE;
  if (filename.isEmpty())
    return RD_FILE_NOT_FOUND_ERROR;
  void* handle = SiFileManage::openFile(filename, "r", false);
  if (!handle)
    return RD_FILE_NOT_FOUND_ERROR;
  m_filehandle = handle;
  m_filesize = SiFileManage::getFileSize(handle);
  if (isJZTReader())
  {
    // The multi-resolution readers open their header and data files themselves.
    SiFileManage::closeFile(m_filehandle);
    m_filehandle = nullptr;
  }
  m_filename = filename;
  return RD_NO_ERROR;
}

unsigned char* SoVolumeReader::getBuffer(int64_t offset, unsigned int size)
{
  if (!m_filehandle)
    return nullptr;
  if (m_fmmdata.size() != size)
    m_fmmdata.assign(size, 0);
  SiFileManage::seekFile(m_filehandle, offset, SEEK_SET);
  const int64_t got = size == 0 ? 0 : SiFileManage::readFile(m_filehandle, m_fmmdata.data(), size);
  return got == static_cast<int64_t>(size) ? m_fmmdata.data() : nullptr;
}

bool SoVolumeReader::registerVolumeReaderExtension(const SbString& fileExtension, const SoType& readerType)
{
  const char* source = "SoVolumeReader::registerVolumeReaderExtension";
  const SbString key = fileExtension.lower();
  if (key.getString()[0] == '.')
    SoDebugError::post(source, "extension should be passed without the . character");
  ExtensionRegistry& registry = ExtensionRegistry::get();
  std::lock_guard<std::mutex> lock(registry.mutex);
  auto found = registry.map.find(key.getString());
  if (found != registry.map.end())
  {
    SoDebugError::post(source, "SoVolumeReader type %s is already associated to extension %s",
                       found->second.getName().getString(), fileExtension.getString());
    return false;
  }
  registry.map.emplace(key.getString(), readerType);
  return true;
}

bool SoVolumeReader::unregisterVolumeReaderExtensions(const SoType& readerType)
{
  ExtensionRegistry& registry = ExtensionRegistry::get();
  int removed = 0;
  {
    std::lock_guard<std::mutex> lock(registry.mutex);
    for (auto it = registry.map.begin(); it != registry.map.end();)
      if (it->second == readerType)
      {
        it = registry.map.erase(it);
        ++removed;
      }
      else
        ++it;
  }
  if (removed == 0)
    SoDebugError::post("SoVolumeReader::unregisterVolumeReaderExtensions",
                       "no file association found for SoVolumeReader type %s", readerType.getName().getString());
  return removed > 0;
}

SoVolumeReader* SoVolumeReader::getAppropriateReader(const SbString& filename)
{
  const SbString extension = SbFileHelper::getExtension(filename).lower();
  SoType type;
  {
    ExtensionRegistry& registry = ExtensionRegistry::get();
    std::lock_guard<std::mutex> lock(registry.mutex);
    auto found = registry.map.find(extension.getString());
    if (found == registry.map.end())
      return nullptr;
    type = found->second;
  }
  if (!type.canCreateInstance())
    return nullptr;
  auto* reader = static_cast<SoVolumeReader*>(type.createInstance());
  if (!reader)
    return nullptr;
  if (reader->setFilename(filename) == RD_NO_ERROR)
    return reader;
  reader->ref();
  reader->unref();
  return nullptr;
}

SbBool SoVolumeReader::setOutputDataType(SbBool, SoDataSet::DataType)
{
  return FALSE;
}

SbBool SoVolumeReader::setInputDataRange(SbBool, double, double)
{
  return TRUE;
}

SbBool SoVolumeReader::getTileSize(SbVec3i32&)
{
  return FALSE;
}

SbBool SoVolumeReader::readXTraceInTile(int, unsigned char*&, const SbBox3i32&, const SbVec2i32&)
{
  return FALSE;
}

SbBool SoVolumeReader::readYSliceInTile(int, unsigned char*&, const SbBox3i32&, const uint32_t&)
{
  return FALSE;
}

SbBool SoVolumeReader::readXSliceInTile(int, unsigned char*&, const SbBox3i32&, const uint32_t&)
{
  return FALSE;
}

SbBool SoVolumeReader::getMinMax(int64_t&, int64_t&)
{
  return FALSE;
}

SbBool SoVolumeReader::getMinMax(double&, double&)
{
  return FALSE;
}

SbBool SoVolumeReader::getMinMax(int&, int&)
{
  return FALSE;
}

SbBool SoVolumeReader::getHistogram(std::vector<int64_t>&)
{
  return FALSE;
}

SbBool SoVolumeReader::setDirectCoordSysAutoDetection(SbBool)
{
  return FALSE;
}

SbBool SoVolumeReader::setDirectCoorSys(SbBool)
{
  return FALSE;
}

SbVec2d SoVolumeReader::getTileMinMax(int) const
{
  return SbVec2d(DBL_MAX, -DBL_MAX);
}

SoVolumeWriter* SoVolumeReader::getConfiguredWriter()
{
  SoDebugError::post("SoVolumeReader::getCompatibleWriter", "Cannot create a compatible writer for %s",
                     getTypeId().getName().getString());
  return nullptr;
}

SbBool SoVolumeReader::readTile(int, unsigned char*&, const SbBox3i32&)
{
  return FALSE;
}

SoBufferObject* SoVolumeReader::readTile(int index, const SbBox3i32& tilePosition)
{
  SbVec3i32 tileSize(0, 0, 0);
  getTileSize(tileSize);
  auto* buffer = new SoCpuBufferObject;
  buffer->setSize(size_t(tileSize[0]) * size_t(tileSize[1]) * size_t(tileSize[2]) * size_t(getDataSize()));
  if (auto* data = static_cast<unsigned char*>(buffer->map(SoBufferObject::SET)))
  {
    readTile(index, data, tilePosition);
    buffer->unmap();
  }
  return buffer;
}

SbBool SoVolumeReader::readTile(int index, SoBufferObject* bufferObject, const SbBox3i32& tilePosition)
{
  if (!bufferObject)
    return FALSE;
  auto* data = static_cast<unsigned char*>(bufferObject->map(SoBufferObject::SET));
  if (!data)
    return FALSE;
  const SbBool result = readTile(index, data, tilePosition);
  bufferObject->unmap();
  return result;
}

SbBool SoVolumeReader::readZSliceInTile(int index, unsigned char*& buffer, const SbBox3i32&,
                                        const uint32_t& slicePosition)
{
  SbVec3i32 tileSize(0, 0, 0);
  getTileSize(tileSize);
  if (tileSize[2] <= 0 || slicePosition >= static_cast<uint32_t>(tileSize[2]))
    return FALSE;
  const size_t sliceBytes = size_t(tileSize[0]) * size_t(tileSize[1]) * size_t(getDataSize());
  std::vector<unsigned char> block(sliceBytes * size_t(tileSize[2]));
  unsigned char* data = block.data();
  if (!readTile(index, data, SbBox3i32()))
    return FALSE;
  std::memcpy(buffer, block.data() + size_t(slicePosition) * sliceBytes, sliceBytes);
  return TRUE;
}

void SoVolumeReader::getSubSlice(const SbBox2i32&, int, void*)
{
  SoDebugError::postWarningOnce("SoVolumeReader::getSubSlice",
                                "getSubSlice() has not been implemented.\nThe data is not organized in tiles so an "
                                "access by slice is requested.\nOne of the getSubSlice() methods must be implemented.");
}

void SoVolumeReader::getSubSlice(const SbBox2i32& subSlice, int sliceNumber, SoBufferObject* bufferObject)
{
  if (void* data = bufferObject ? bufferObject->map(SoBufferObject::SET) : nullptr)
  {
    getSubSlice(subSlice, sliceNumber, data);
    bufferObject->unmap();
  }
}

SoVolumeReader::ReadError SoVolumeReader::getDataChar(SbBox3f& size, std::vector<SoDataSet::DatumElement>& datum,
                                                      SbVec3i32& dim)
{
  SoDataSet::DataType type = SoDataSet::UNSIGNED_BYTE;
  getDataChar(size, type, dim);
  datum.assign(1, SoDataSet::DatumElement{type, 1});
  return RD_NO_ERROR;
}

int SoVolumeReader::getNumBytesPerDatum()
{
  if (m_bytesPerVoxel != 0)
    return m_bytesPerVoxel;
  for (const SoDataSet::DatumElement& element : m_datum)
    m_bytesPerVoxel += element.num * SoDataSet::dataSize(element.type);
  return m_bytesPerVoxel;
}

int SoVolumeReader::getDataSize()
{
  if (const int bytes = getNumBytesPerDatum())
    return bytes;
  SbBox3f extent;
  SoDataSet::DataType type = SoDataSet::UNSIGNED_BYTE;
  SbVec3i32 dim;
  getDataChar(extent, type, dim);
  return SoDataSet::dataSize(type);
}

bool SoVolumeReader::hasPerTileMinMaxComputed()
{
  if (isDataConverted() && !m_hasPerTileMinMaxComputed)
    m_hasPerTileMinMaxComputed = getTileMinMax(0) != SbVec2d(DBL_MAX, -DBL_MAX);
  return m_hasPerTileMinMaxComputed;
}

namespace
{
int nextPowerOfTwo(int value)
{
  int p = 1;
  while (p < value)
    p <<= 1;
  return p;
}
} // namespace

SbVec3i32 SoVolumeReader::getNumVoxels(const SbVec3i32& realSize, const SbVec3i32& subsamplingLevel)
{
  SbVec3i32 result;
  for (int i = 0; i < 3; ++i)
    result[i] = subsamplingLevel[i] < 1 ? realSize[i] : nextPowerOfTwo(realSize[i]) / (1 << subsamplingLevel[i]);
  return result;
}

SbVec3i32 SoVolumeReader::getSizeToAllocate(const SbVec3i32& realSize, const SbVec3i32& subsamplingLevel)
{
  SbVec3i32 result;
  for (int i = 0; i < 3; ++i)
    result[i] = nextPowerOfTwo(realSize[i]) >> subsamplingLevel[i];
  return result;
}

const float* SoVolumeReader::getRectilinearCoordinates(Axis axis) const
{
  assert(axis >= X && axis <= Z);
  const std::vector<float>& list = m_rectilinearCoordinates[axis];
  return list.empty() ? nullptr : list.data();
}

void SoVolumeReader::setRectilinearCoordinates(const float* x, const float* y, const float* z)
{
  SbBox3f extent;
  SoDataSet::DataType type;
  SbVec3i32 dim;
  if (getDataChar(extent, type, dim) != RD_NO_ERROR)
    return;
  m_coordinateType = COORDINATES_RECTILINEAR;
  const float* lists[3] = {x, y, z};
  for (int axis = 0; axis < 3; ++axis)
    m_rectilinearCoordinates[axis].assign(lists[axis], lists[axis] + std::max(0, dim[axis]));
}

void SoVolumeReader::swapBytes(int* intPtr, int sizeBytes)
{
  auto* bytes = reinterpret_cast<unsigned char*>(intPtr);
  for (int w = 0; w < sizeBytes / 4; ++w)
  {
    unsigned char* word = bytes + 4 * w;
    const uint32_t value = (uint32_t(word[0]) << 24) | (uint32_t(word[1]) << 16) | (uint32_t(word[2]) << 8) | word[3];
    std::memcpy(word, &value, 4);
  }
}

void SoVolumeReader::swapBytesN(void* buffer, int numElements, int numBytesPerElement)
{
  SiFileManage::swapBytesN(buffer, static_cast<size_t>(std::max(0, numElements)), numBytesPerElement);
}

int SoVolumeReader::bytesToInt(const unsigned char* ptr, int sizeBytes)
{
  if (sizeBytes > 4)
    return 0;
  uint32_t value = 0;
  for (int i = 0; i < sizeBytes; ++i)
    value = (value << 8) | ptr[i];
  return static_cast<int>(value);
}

SbBool SoVolumeReader::isValidFloat(float val)
{
  uint32_t bits;
  std::memcpy(&bits, &val, 4);
  const uint32_t exponent = (bits >> 23) & 0xFF;
  const uint32_t mantissa = bits & 0x7FFFFF;
  return !(exponent == 0xFF || (exponent == 0 && mantissa != 0));
}

SbBox3f SoVolumeReader::adjustFlatExtent(const SbString& fileName, const SbBox3f& extent, const SbVec3i32& dim)
{
  if (extent.hasVolume())
    return extent;
  SbVec3f lo = extent.getMin(), hi = extent.getMax();
  float voxel[3];
  float reference = FLT_MAX;
  int flatAxes = 0;
  for (int a = 0; a < 3; ++a)
  {
    voxel[a] = dim[a] != 0 ? (hi[a] - lo[a]) / float(dim[a]) : 0.f;
    if (voxel[a] > 0.f && voxel[a] < reference)
      reference = voxel[a];
    if (hi[a] - lo[a] <= 0.f)
      ++flatAxes;
  }
  for (int a = 0; a < 3; ++a)
    if (voxel[a] < reference)
      hi[a] = lo[a] + float(dim[a]) * reference;
  const SbBox3f result(lo, hi);
  if (flatAxes >= 2)
    SoDebugError::postWarning("SoVolumeReader::adjustFlatExtent", "%s",
                              ("Extent defined in " + std::string(fileName.getString()) + ": (" + boxText(extent) +
                               ") is empty. (" + boxText(result) + ") will be used instead")
                                .c_str());
  return result;
}
