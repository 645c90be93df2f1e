#include <JZT/tiles/SoCpuBufferUniform.h>

#include <JZTP/IntegerConversion.h>
#include <JZTP/JZTTypes.h>

#include <Quillon/SoDebugError.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

JZT_TYPE_SOURCE(SoCpuBufferUniform, "CpuBufferUniform", SoCpuBufferObject, SoBufferObject)

namespace
{
// The value converted as a tile of 'type' stores it: truncated toward zero and wrapped to the
// width for integers, rounded to single precision for FLOAT.
void storeValue(double value, SbDataType type, unsigned char* dest)
{
  const int64_t asInt = jzt::truncateToInt64(value);
  switch (type.getType())
  {
  case SbDataType::UNSIGNED_SHORT:
  case SbDataType::SIGNED_SHORT:
  {
    const auto v = static_cast<uint16_t>(asInt);
    std::memcpy(dest, &v, sizeof v);
    break;
  }
  case SbDataType::UNSIGNED_INT32:
  case SbDataType::SIGNED_INT32:
  {
    const auto v = static_cast<uint32_t>(asInt);
    std::memcpy(dest, &v, sizeof v);
    break;
  }
  case SbDataType::FLOAT:
  {
    const auto v = static_cast<float>(value);
    std::memcpy(dest, &v, sizeof v);
    break;
  }
  case SbDataType::DOUBLE:
    std::memcpy(dest, &value, sizeof value);
    break;
  default:
    dest[0] = static_cast<unsigned char>(asInt);
    break;
  }
}
} // namespace

SoCpuBufferUniform::SoCpuBufferUniform(double value, SbDataType type)
{
  setValue(value, type);
}

void SoCpuBufferUniform::setValue(const double& value, const SbDataType& type)
{
  // NaN never equals itself, so a NaN value always drops the materialised data.
  if (type != m_type || !(value == m_value))
    invalidateCache();
  m_realSize = type.getSize();
  m_value = value;
  m_dMin = m_dMax = value;
  m_type = type;
  setSize(std::max(static_cast<size_t>(type.getSize()), getSize()));
  m_bMinMaxIsSet = true;
}

bool SoCpuBufferUniform::getMinMax(double& min, double& max)
{
  if (!m_bMinMaxIsSet)
    return false;
  min = max = m_value;
  return true;
}

void SoCpuBufferUniform::memset(void* value, size_t valueSize, size_t offset, size_t count)
{
  if (offset != 0 || count != getSize() || valueSize != m_type.getSize())
  {
    SoDebugError::post("virtual void SoCpuBufferUniformImpl::memset(void*, size_t, size_t, size_t)", "Invalid parameters");
    return;
  }
  setValue(m_type.cast<double>(value), m_type);
}

void SoCpuBufferUniform::memcpy(SoBufferObject* source, size_t destOffset, size_t sourceOffset, size_t copySize)
{
  auto* uniform = (source && source->isOfType(getClassTypeId())) ? static_cast<SoCpuBufferUniform*>(source) : nullptr;
  if (!uniform || destOffset != 0 || sourceOffset != 0 || copySize != getSize() || copySize != uniform->getSize())
  {
    SoDebugError::post("virtual void SoCpuBufferUniformImpl::memcpy(SoBufferObject*, size_t, size_t, size_t)",
                       "Invalid parameters");
    return;
  }
  setValue(uniform->m_value, uniform->m_type);
}

SoBufferObject* SoCpuBufferUniform::clone()
{
  auto* copy = new SoCpuBufferUniform(m_value, m_type);
  copy->setSize(getSize());
  return copy;
}

bool SoCpuBufferUniform::fillMaterializedBuffer(SoCpuBufferObject* buffer)
{
  const size_t size = getSize();
  if (!buffer->setSize(size))
  {
    SoDebugError::post("SoCpuBufferUniform::map", "Memory allocation failed");
    return false;
  }
  if (size == 0)
    return true;
  auto* data = static_cast<unsigned char*>(buffer->map(SET));
  const unsigned valueSize = m_type.getSize();
  if (valueSize == 1)
    std::memset(data, static_cast<unsigned char>(jzt::truncateToInt64(m_value)), size);
  else
  {
    unsigned char pattern[8];
    storeValue(m_value, m_type, pattern);
    SoCpuBufferObject::memcpyPtr2Ptr(data, pattern, valueSize, size);
  }
  buffer->unmap();
  return true;
}
