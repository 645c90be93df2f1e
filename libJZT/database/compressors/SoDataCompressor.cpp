#include <JZT/compressors/SoDataCompressor.h>

#include <JZTP/JZTTypes.h>

#include <Quillon/SoLists.h>
#include <Quillon/SoZlib.h>

#include <algorithm>
#include <cfloat>
#include <limits>

namespace
{
SoType s_dataCompressorType;

SbVec2d defaultRange(SbDataType type)
{
  switch (type.getType())
  {
  case SbDataType::UNSIGNED_BYTE: return SbVec2d(0., 255.);
  case SbDataType::UNSIGNED_SHORT: return SbVec2d(0., 65535.);
  case SbDataType::UNSIGNED_INT32: return SbVec2d(0., 4294967295.);
  case SbDataType::SIGNED_BYTE: return SbVec2d(-128., 127.);
  case SbDataType::SIGNED_SHORT: return SbVec2d(-32768., 32767.);
  case SbDataType::SIGNED_INT32: return SbVec2d(-2147483648., 2147483647.);
  case SbDataType::FLOAT: return SbVec2d(-FLT_MAX, FLT_MAX);
  default: return SbVec2d(-DBL_MAX, DBL_MAX);
  }
}

// Walks the registered compressor types, creating one instance of each.
template <class Visit>
void forEachCompressor(Visit visit)
{
  SoTypeList types;
  SoType::getAllDerivedFrom(SoDataCompressor::getClassTypeId(), types);
  for (int i = 0; i < types.getLength(); ++i)
  {
    if (types[i] == SoDataCompressor::getClassTypeId())
      continue;
    auto* compressor = static_cast<SoDataCompressor*>(types[i].createInstance());
    if (compressor && visit(compressor))
      return;
  }
}
} // namespace

SoDataCompressor::TileInfo::TileInfo() : TileInfo(SbVec3i32(0, 0, 0), SbDataType::FLOAT) {}

SoDataCompressor::TileInfo::TileInfo(const SbVec3i32& d, const SbDataType& type)
  : TileInfo(d, type, defaultRange(type))
{
}

SoDataCompressor::TileInfo::TileInfo(const SbVec3i32& d, const SbDataType& type, const SbVec2d& r)
  : dims(d), dataType(type.getType()), range(r), isRGBA(false)
{
}

void SoDataCompressor::initClass()
{
  if (SoTypedObject::getClassTypeId().isBad())
    SoTypedObject::initClass();
  jzt::registerType(s_dataCompressorType, SoTypedObject::getClassTypeId(), "DataCompressor", nullptr);
}

void SoDataCompressor::exitClass()
{
  jzt::unregisterType(s_dataCompressorType, "DataCompressor");
}

SoType SoDataCompressor::getClassTypeId()
{
  return s_dataCompressorType;
}

SoDataCompressor::~SoDataCompressor() = default;

void* SoDataCompressor::allocateCompressedBuffer(size_t size)
{
  m_size = size;
  m_compressedBuffer.resize(size);
  return size == 0 ? nullptr : m_compressedBuffer.data();
}

unsigned char* SoDataCompressor::appendCompressedBytes(size_t count)
{
  const size_t start = m_compressedBuffer.size();
  m_compressedBuffer.resize(start + count, 0);
  m_size = m_compressedBuffer.size();
  return m_compressedBuffer.data() + start;
}

SoDataCompressor* SoDataCompressor::getAppropriateCompressor(const SbString& name)
{
  return SoDataCompressorFactory::getJZTCompressor(name);
}

SbStringList SoDataCompressor::getAvailableCompressors()
{
  std::vector<SbString> names;
  SoDataCompressorFactory::getRegisteredCompressorsNames(names);
  SbStringList list;
  for (const SbString& name : names)
    list.append(new SbString(name));
  return list;
}

size_t SoDataCompressor::crc32(const void* buf, size_t len)
{
  SoZlib* zlib = SoZlib::instance();
  size_t result = 0;
  if (zlib)
  {
    uLong crc = zlib->m_z_crc32(0, nullptr, 0);
    // zlib takes 32-bit lengths: long buffers go in chunks.
    const auto* bytes = static_cast<const Bytef*>(buf);
    for (size_t done = 0; done < len;)
    {
      const size_t chunk = std::min<size_t>(len - done, std::numeric_limits<uInt>::max());
      crc = zlib->m_z_crc32(crc, bytes + done, static_cast<uInt>(chunk));
      done += chunk;
    }
    result = crc;
  }
  SoZlib::finish();
  return result;
}

SoDataCompressor* SoDataCompressorFactory::getJZTCompressor(const SbString& name)
{
  SoDataCompressor* found = nullptr;
  forEachCompressor([&](SoDataCompressor* compressor) {
    if (compressor->getCompressionFormatName() == name)
    {
      found = compressor;
      return true;
    }
    delete compressor;
    return false;
  });
  return found;
}

void SoDataCompressorFactory::getRegisteredCompressorsNames(std::vector<SbString>& names)
{
  forEachCompressor([&](SoDataCompressor* compressor) {
    names.push_back(compressor->getCompressionFormatName());
    delete compressor;
    return false;
  });
}
