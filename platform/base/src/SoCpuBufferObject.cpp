#include <Quillon/SoCpuBufferObject.h>

#include <Quillon/SoDebugError.h>
#include <Quillon/SoMemoryError.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace
{
SoType g_cpuBufferObjectType;
} // namespace

void SoCpuBufferObject::initClass()
{
  if (g_cpuBufferObjectType.isBad())
    g_cpuBufferObjectType = SoType::createType(SoBufferObject::getClassTypeId(), "CpuBufferObject",
                                               [] { return static_cast<void*>(static_cast<SoBufferObject*>(new SoCpuBufferObject)); });
}

void SoCpuBufferObject::exitClass()
{
  SoType::removeType("CpuBufferObject");
  g_cpuBufferObjectType = SoType::badType();
}

SoType SoCpuBufferObject::getClassTypeId()
{
  initClass();
  return g_cpuBufferObjectType;
}

SoType SoCpuBufferObject::getTypeId() const
{
  return getClassTypeId();
}

SoCpuBufferObject::SoCpuBufferObject() = default;

SoCpuBufferObject::SoCpuBufferObject(void* buffer, size_t size)
{
  setBuffer(buffer, size);
}

SoCpuBufferObject::~SoCpuBufferObject()
{
  // A target destroyed while it shows a buffer gives the mapping back first.
  if (SoBufferObject* source = getMappedBufferObject())
    source->unmap(this);
  if (m_ownsData)
    std::free(m_data);
}

bool SoCpuBufferObject::storageMayChange(const char* source) const
{
  if (m_mapCount.load() > 0)
  {
    SoDebugError::post(source, "The buffer is mapped: its storage cannot change before unmap()");
    return false;
  }
  if (m_showsSource)
  {
    SoDebugError::post(source, "The buffer is the mapping of another buffer: its storage cannot change");
    return false;
  }
  return true;
}

void SoCpuBufferObject::releaseStorage()
{
  if (m_ownsData)
    std::free(m_data);
  m_data = nullptr;
  m_size = 0;
  m_ownsData = false;
  m_showsSource = false;
}

void SoCpuBufferObject::setBuffer(void* buffer, size_t size)
{
  if (!storageMayChange("SoCpuBufferObject::setBuffer"))
    return;
  releaseStorage();
  m_data = static_cast<unsigned char*>(buffer);
  m_size = buffer ? size : 0;
}

bool SoCpuBufferObject::setSize(size_t size)
{
  if (size == m_size)
    return true;
  if (!storageMayChange("SoCpuBufferObject::setSize"))
    return false;
  if (size == 0)
  {
    releaseStorage();
    return true;
  }
  unsigned char* data = nullptr;
  if (m_ownsData)
  {
    data = static_cast<unsigned char*>(std::realloc(m_data, size));
  }
  else if ((data = static_cast<unsigned char*>(std::malloc(size))) != nullptr && m_data)
  {
    // Leaves the caller's memory to the caller: its bytes are copied, never freed.
    std::memcpy(data, m_data, std::min(size, m_size));
  }
  if (!data)
  {
    SoMemoryError::post("SoCpuBufferObject::setSize");
    return false;
  }
  if (size > m_size)
    std::memset(data + m_size, 0, size - m_size);
  m_data = data;
  m_size = size;
  m_ownsData = true;
  return true;
}

size_t SoCpuBufferObject::getSize() const
{
  return m_size;
}

void* SoCpuBufferObject::map(AccessMode, size_t offset, size_t count)
{
  if (!resolveRange("SoCpuBufferObject::map", m_size, offset, count) || !m_data)
    return nullptr;
  ++m_mapCount;
  return m_data + offset;
}

void SoCpuBufferObject::unmap()
{
  int count = m_mapCount.load();
  do
  {
    if (count == 0)
    {
      SoDebugError::post("SoCpuBufferObject::unmap", "The unmap function was called more that the map one!");
      return;
    }
  } while (!m_mapCount.compare_exchange_weak(count, count - 1));
}

void SoCpuBufferObject::map(SoCpuBufferObject* target, AccessMode accessMode, size_t startPosition, size_t mappingSize)
{
  map(static_cast<SoBufferObject*>(target), accessMode, startPosition, mappingSize);
}

void SoCpuBufferObject::unmap(SoCpuBufferObject* target)
{
  unmap(static_cast<SoBufferObject*>(target));
}

bool SoCpuBufferObject::mapFrom(SoBufferObject* source, AccessMode accessMode, size_t start, size_t size)
{
  auto* cpuSource = dynamic_cast<SoCpuBufferObject*>(source);
  if (!cpuSource)
    return SoBufferObject::mapFrom(source, accessMode, start, size);
  if (!storageMayChange("SoCpuBufferObject::map"))
    return false;
  // Shows the source's memory itself, mapped for as long as this buffer shows it.
  void* data = size ? cpuSource->map(accessMode, start, size) : nullptr;
  if (size && !data)
    return false;
  releaseStorage();
  m_data = static_cast<unsigned char*>(data);
  m_size = size;
  m_showsSource = data != nullptr;
  return true;
}

bool SoCpuBufferObject::unmapFrom(SoBufferObject* source)
{
  if (!m_showsSource)
    return SoBufferObject::unmapFrom(source);
  m_showsSource = false;
  releaseStorage();
  source->unmap();
  return true;
}

SoBufferObject* SoCpuBufferObject::createInstance() const
{
  return new SoCpuBufferObject;
}

void SoCpuBufferObject::clearInstance()
{
  if (storageMayChange("SoCpuBufferObject::clearInstance"))
    releaseStorage();
}

void SoCpuBufferObject::memcpyPtr2Ptr(void* dest, const void* pattern, size_t patternSize, size_t destSize)
{
  if (!dest || !pattern || patternSize == 0 || destSize == 0)
    return;
  auto* out = static_cast<unsigned char*>(dest);
  const size_t first = std::min(patternSize, destSize);
  std::memcpy(out, pattern, first);
  // Doubles the filled part each round: few large copies instead of one per repeat.
  size_t filled = first;
  while (filled < destSize)
  {
    const size_t chunk = std::min(filled, destSize - filled);
    std::memcpy(out + filled, out, chunk);
    filled += chunk;
  }
}
