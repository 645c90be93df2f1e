#include <JZT/tiles/SoBufferPropertiesInterface.h>

#include <Quillon/SoCpuBufferObject.h>
#include <Quillon/SoDebugError.h>

#include <cmath>

SoBufferPropertiesInterface::~SoBufferPropertiesInterface()
{
  invalidateCache();
}

void SoBufferPropertiesInterface::invalidateCache()
{
  // The core keeps no buffer object cache: only the internally held buffer exists.
  if (m_internalPtrRef)
  {
    m_internalPtrRef->unref();
    m_internalPtrRef = nullptr;
  }
  m_mappingId = 0;
}

bool SoBufferPropertiesInterface::checkAccessMode(SoBufferObject::AccessMode accessMode)
{
  if (accessMode == SoBufferObject::READ_ONLY)
    return true;
  SoDebugError::post("::map", "SoBufferObject::READ_ONLY is the only access mode supported by this kind of buffer !");
  return false;
}

void SoBufferPropertiesInterface::internalUnmap(SoBufferObject* bufferObject)
{
  const char* source = "void SoBufferPropertiesInterface::internalUnmap(SoBufferObject*)";
  if (!m_internalPtrRef && bufferObject)
  {
    if (bufferObject->getRefCount() > 1)
    {
      SoDebugError::post(source, "Cannot unmap buffer. Not in cache or map two times without unmap.");
      return;
    }
    if (bufferObject->getRefCount() == 1)
      bufferObject->unref();
    return;
  }
  SoCpuBufferObject* materialized = m_internalPtrRef;
  if (!materialized)
    return;
  --m_internalPtrRefCount;
  if (bufferObject && bufferObject->getMappedBufferObject() != materialized)
  {
    SoDebugError::post("SoBufferPropertiesInterface::unmap", "Cannot unmap the buffer because it was not a mapping of this!");
    return;
  }
  if (bufferObject)
    materialized->unmap(bufferObject);
  else
    materialized->unmap();
  if (m_internalPtrRefCount == 0)
  {
    m_internalPtrRef->unref();
    m_internalPtrRef = nullptr;
  }
}

void SoBufferPropertiesInterface::storeMinMax(const char* source, double min, double max)
{
  m_bMinMaxIsSet = !std::isnan(min) && !std::isnan(max) && max >= min;
  if (!m_bMinMaxIsSet)
  {
    SoDebugError::postWarning(source, "Invalid min/max values min > max");
    return;
  }
  m_dMin = min;
  m_dMax = max;
}

bool SoBufferPropertiesInterface::readMinMax(double& min, double& max) const
{
  if (!m_bMinMaxIsSet)
    return false;
  min = m_dMin;
  max = m_dMax;
  return true;
}
