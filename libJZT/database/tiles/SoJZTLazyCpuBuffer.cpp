#include <JZT/tiles/SoJZTLazyCpuBuffer.h>

#include <limits>

SoJZTLazyCpuBuffer::~SoJZTLazyCpuBuffer()
{
  invalidateCache();
}

bool SoJZTLazyCpuBuffer::setSize(size_t size)
{
  return SoBufferObject::setSize(size);
}

size_t SoJZTLazyCpuBuffer::getSize() const
{
  return SoBufferObject::getSize();
}

SoCpuBufferObject* SoJZTLazyCpuBuffer::createCachedBuffer()
{
  lockBuffer();
  SoCpuBufferObject* result = m_internalPtrRef;
  if (result)
    ++m_internalPtrRefCount;
  else
  {
    auto* fresh = new SoCpuBufferObject;
    fresh->ref();
    if (fillMaterializedBuffer(fresh))
    {
      m_mappingId = 0;
      m_internalPtrRef = fresh;
      m_internalPtrRefCount = 1;
      result = fresh;
    }
    else
      fresh->unref();
  }
  unlockBuffer();
  return result;
}

void* SoJZTLazyCpuBuffer::map(AccessMode accessMode, size_t offset, size_t count)
{
  if (!checkAccessMode(accessMode))
    return nullptr;
  SoCpuBufferObject* materialized = createCachedBuffer();
  if (!materialized)
    return nullptr;
  void* data = materialized->map(accessMode, offset, count);
  if (!data)
    releaseUse(); // an empty tile or a refused range: no mapping to end
  return data;
}

void SoJZTLazyCpuBuffer::releaseUse()
{
  lockBuffer();
  if (m_internalPtrRef && --m_internalPtrRefCount == 0)
  {
    m_internalPtrRef->unref();
    m_internalPtrRef = nullptr;
  }
  unlockBuffer();
}

void SoJZTLazyCpuBuffer::unmap()
{
  unmap(static_cast<SoBufferObject*>(nullptr));
}

void SoJZTLazyCpuBuffer::map(SoBufferObject* target, AccessMode accessMode, size_t startPosition, size_t mappingSize)
{
  if (!checkAccessMode(accessMode))
    return;
  if (SoCpuBufferObject* materialized = createCachedBuffer())
    materialized->map(target, accessMode, startPosition, mappingSize);
}

void SoJZTLazyCpuBuffer::unmap(SoBufferObject* target)
{
  lockBuffer();
  internalUnmap(target);
  unlockBuffer();
}

void SoJZTLazyCpuBuffer::map(SoCpuBufferObject* target, AccessMode accessMode, size_t startPosition, size_t mappingSize)
{
  map(static_cast<SoBufferObject*>(target), accessMode, startPosition, mappingSize);
}

void SoJZTLazyCpuBuffer::unmap(SoCpuBufferObject* target)
{
  unmap(static_cast<SoBufferObject*>(target));
}

void SoJZTLazyCpuBuffer::prefetchBuffer()
{
  if (map(READ_ONLY, 0, std::numeric_limits<size_t>::max()))
    unmap();
}
