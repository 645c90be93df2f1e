#include <Quillon/SoBufferObject.h>

#include <Quillon/SoCpuBufferObject.h>
#include <Quillon/SoDebugError.h>

#include <Quillon/SbThreadMutex.h>

#include <cstring>

struct SoBufferObject::Impl
{
  size_t size = 0;
  SoDeviceContext* context = nullptr;
  SbThreadMutex lock{true};

  // The buffer this one is a mapping of.
  SoBufferObject* mappedSource = nullptr;
  AccessMode mappedAccess = READ_ONLY;
  size_t mappedStart = 0;
  size_t mappedSize = 0;
};

namespace
{
SoType g_bufferObjectType;
} // namespace

void SoBufferObject::initClass()
{
  if (!g_bufferObjectType.isBad())
    return;
  if (SoTypedObject::getClassTypeId().isBad())
    SoTypedObject::initClass();
  g_bufferObjectType = SoType::createType(SoTypedObject::getClassTypeId(), "BufferObject");
}

void SoBufferObject::exitClass()
{
  SoType::removeType("BufferObject");
  g_bufferObjectType = SoType::badType();
}

SoType SoBufferObject::getClassTypeId()
{
  initClass();
  return g_bufferObjectType;
}

SoType SoBufferObject::getTypeId() const
{
  return getClassTypeId();
}

SoBufferObject::SoBufferObject() : m_impl(new Impl) {}

SoBufferObject::~SoBufferObject() = default;

bool SoBufferObject::setSize(size_t size)
{
  m_impl->size = size;
  return true;
}

size_t SoBufferObject::getSize() const
{
  return m_impl->size;
}

bool SoBufferObject::resolveRange(const char* source, size_t size, size_t offset, size_t& count)
{
  if (offset <= size && count == SO_BUFFER_SIZE_ALL)
    count = size - offset;
  if (offset > size || count > size - offset)
  {
    SoDebugError::post(source, "Invalid range the offset+count cannot be larger than the size!");
    return false;
  }
  return true;
}

bool SoBufferObject::checkCopyConditions(size_t sourceSize, size_t sourceOffset, size_t targetSize, size_t destOffset,
                                         size_t copySize)
{
  return sourceOffset <= sourceSize && copySize <= sourceSize - sourceOffset && destOffset <= targetSize &&
         copySize <= targetSize - destOffset;
}

void SoBufferObject::map(SoBufferObject* target, AccessMode accessMode, size_t startPosition, size_t mappingSize)
{
  const char* source = "SoBufferObject::map";
  if (!target || target == this)
  {
    SoDebugError::post(source, "Invalid target buffer");
    return;
  }
  if (target->m_impl->mappedSource)
  {
    SoDebugError::post(source, "The target buffer is already the mapping of a buffer");
    return;
  }
  if (!resolveRange(source, getSize(), startPosition, mappingSize))
    return;
  if (!target->mapFrom(this, accessMode, startPosition, mappingSize))
  {
    SoDebugError::post(source, "The buffer cannot be mapped into the target buffer");
    return;
  }
  Impl& t = *target->m_impl;
  t.mappedSource = this;
  t.mappedAccess = accessMode;
  t.mappedStart = startPosition;
  t.mappedSize = mappingSize;
}

void SoBufferObject::unmap(SoBufferObject* target)
{
  if (!target || target->m_impl->mappedSource != this)
  {
    SoDebugError::post("SoBufferObject::unmap", "The target buffer is not a mapping of this buffer");
    return;
  }
  target->unmapFrom(this);
  target->m_impl->mappedSource = nullptr;
}

bool SoBufferObject::mapFrom(SoBufferObject* source, AccessMode accessMode, size_t start, size_t size)
{
  if (!setSize(size))
    return false;
  if (accessMode == SET || size == 0)
    return true;
  bool copied = false;
  if (void* dst = map(SET))
  {
    if (const void* src = source->map(READ_ONLY, start, size))
    {
      std::memcpy(dst, src, size);
      source->unmap();
      copied = true;
    }
    unmap();
  }
  return copied;
}

bool SoBufferObject::unmapFrom(SoBufferObject* source)
{
  const Impl& m = *m_impl;
  bool copied = m.mappedAccess == READ_ONLY || m.mappedSize == 0;
  if (!copied)
  {
    if (const void* src = map(READ_ONLY))
    {
      if (void* dst = source->map(SET, m.mappedStart, m.mappedSize))
      {
        std::memcpy(dst, src, m.mappedSize);
        source->unmap();
        copied = true;
      }
      unmap();
    }
  }
  clearInstance();
  return copied;
}

void SoBufferObject::memcpy(SoBufferObject* source, size_t destOffset, size_t sourceOffset, size_t copySize)
{
  const char* where = "SoBufferObject::memcpy";
  if (!source)
  {
    SoDebugError::post(where, "Invalid argument!");
    return;
  }
  const size_t sourceSize = source->getSize();
  if (copySize == SO_BUFFER_SIZE_ALL && sourceOffset <= sourceSize)
    copySize = sourceSize - sourceOffset;
  if (!checkCopyConditions(sourceSize, sourceOffset, getSize(), destOffset, copySize))
  {
    SoDebugError::post(where, "Invalid argument!");
    return;
  }
  if (copySize == 0)
    return;
  const void* src = source->map(READ_ONLY, sourceOffset, copySize);
  if (!src)
    return;
  // A copy within one buffer maps it twice; memmove keeps overlapping ranges right.
  if (void* dst = map(source == this ? READ_WRITE : SET, destOffset, copySize))
  {
    std::memmove(dst, src, copySize);
    unmap();
  }
  source->unmap();
}

void SoBufferObject::memset(void* value, size_t valueSize, size_t offset, size_t count)
{
  const char* where = "SoBufferObject::memset";
  const size_t size = getSize();
  if (!value || valueSize == 0 || offset > size)
  {
    SoDebugError::post(where, "Invalid argument!");
    return;
  }
  const size_t fitting = (size - offset) / valueSize;
  if (count == SO_BUFFER_SIZE_ALL)
    count = fitting;
  if (count > fitting)
  {
    SoDebugError::post(where, "Invalid argument!");
    return;
  }
  if (count == 0)
    return;
  const size_t bytes = count * valueSize;
  if (void* dst = map(SET, offset, bytes))
  {
    SoCpuBufferObject::memcpyPtr2Ptr(dst, value, valueSize, bytes);
    unmap();
  }
}

void SoBufferObject::copyToCpuBuffer(SoCpuBufferObject* target, size_t destOffset, size_t sourceOffset,
                                     size_t copySize)
{
  if (!target)
  {
    SoDebugError::post("SoBufferObject::copyToCpuBuffer", "Invalid argument!");
    return;
  }
  target->memcpy(this, destOffset, sourceOffset, copySize);
}

SoBufferObject* SoBufferObject::clone()
{
  SoBufferObject* copy = createInstance();
  if (copy && copy->setSize(getSize()))
    copy->memcpy(this);
  return copy;
}

SoBufferObject* SoBufferObject::getMappedBufferObject() const
{
  return m_impl->mappedSource;
}

SoBufferObject::AccessMode SoBufferObject::getMappedBufferObjectAccessMode() const
{
  return m_impl->mappedAccess;
}

size_t SoBufferObject::getMappedBufferObjectPosition() const
{
  return m_impl->mappedStart;
}

size_t SoBufferObject::getMappedBufferObjectSize() const
{
  return m_impl->mappedSize;
}

void SoBufferObject::lockBuffer()
{
  m_impl->lock.lock();
}

void SoBufferObject::unlockBuffer()
{
  m_impl->lock.unlock();
}

void SoBufferObject::setDeviceContext(SoDeviceContext* context)
{
  m_impl->context = context;
}

SoDeviceContext* SoBufferObject::getContext() const
{
  return m_impl->context;
}

SoCpuBufferObjectCache* SoBufferObject::getBufferObjectCache()
{
  return nullptr;
}
