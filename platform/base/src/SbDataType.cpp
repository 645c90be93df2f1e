#include <Quillon/SbDataType.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

namespace
{
struct TypeInfo
{
  SbDataType::DataType type;
  const char* name;
  double min;
  double max;
};

const TypeInfo kTypes[] = {
  {SbDataType::UNSIGNED_BYTE, "UNSIGNED_BYTE", 0.0, double(std::numeric_limits<uint8_t>::max())},
  {SbDataType::UNSIGNED_SHORT, "UNSIGNED_SHORT", 0.0, double(std::numeric_limits<uint16_t>::max())},
  {SbDataType::UNSIGNED_INT32, "UNSIGNED_INT32", 0.0, double(std::numeric_limits<uint32_t>::max())},
  {SbDataType::SIGNED_BYTE, "SIGNED_BYTE", double(std::numeric_limits<int8_t>::min()), double(std::numeric_limits<int8_t>::max())},
  {SbDataType::SIGNED_SHORT, "SIGNED_SHORT", double(std::numeric_limits<int16_t>::min()), double(std::numeric_limits<int16_t>::max())},
  {SbDataType::SIGNED_INT32, "SIGNED_INT32", double(std::numeric_limits<int32_t>::min()), double(std::numeric_limits<int32_t>::max())},
  {SbDataType::FLOAT, "FLOAT", -double(std::numeric_limits<float>::max()), double(std::numeric_limits<float>::max())},
  {SbDataType::DOUBLE, "DOUBLE", -std::numeric_limits<double>::max(), std::numeric_limits<double>::max()},
};

const TypeInfo* findInfo(SbDataType::DataType type)
{
  for (const TypeInfo& info : kTypes)
    if (info.type == type)
      return &info;
  return nullptr;
}

template <typename T> void storeClamped(double value, void* dest)
{
  T v;
  if (std::is_integral<T>::value)
  {
    // Out-of-range and NaN conversions to integers are undefined: clamp first.
    if (std::isnan(value))
      value = 0.0;
    value = std::fmin(std::fmax(value, double(std::numeric_limits<T>::lowest())), double(std::numeric_limits<T>::max()));
    v = static_cast<T>(value);
  }
  else
    v = static_cast<T>(value);
  std::memcpy(dest, &v, sizeof(T));
}
} // namespace

SbDataType::SbDataType(const SbString& name)
  : m_type(UNKNOWN)
{
  for (const TypeInfo& info : kTypes)
    if (name == info.name)
      m_type = info.type;
}

unsigned int SbDataType::getSize() const
{
  return findInfo(m_type) ? 1u << (static_cast<unsigned>(m_type) & 3u) : 0u;
}

bool SbDataType::isSigned() const
{
  // Floating point types hold negative values too, whatever bit 2 says.
  return findInfo(m_type) && (static_cast<unsigned>(m_type) & (4u | 8u)) != 0;
}

bool SbDataType::isInteger() const
{
  return findInfo(m_type) && (static_cast<unsigned>(m_type) & 8u) == 0;
}

SbString SbDataType::getString() const
{
  const TypeInfo* info = findInfo(m_type);
  return SbString(info ? info->name : "UNKNOWN");
}

double SbDataType::getMin() const
{
  const TypeInfo* info = findInfo(m_type);
  return info ? info->min : 0.0;
}

double SbDataType::getMax() const
{
  const TypeInfo* info = findInfo(m_type);
  return info ? info->max : 0.0;
}

double SbDataType::normalize(double value) const
{
  if (!isInteger())
    return value;
  // Signed values follow the usual GPU rule: the most negative value maps to -1 like its
  // neighbour, so 0 stays 0 and the range is symmetric.
  const double n = value / getMax();
  return isSigned() ? std::fmax(n, -1.0) : n;
}

void SbDataType::cast(double value, void* dest) const
{
  switch (m_type)
  {
  case UNSIGNED_BYTE: storeClamped<uint8_t>(value, dest); break;
  case UNSIGNED_SHORT: storeClamped<uint16_t>(value, dest); break;
  case UNSIGNED_INT32: storeClamped<uint32_t>(value, dest); break;
  case SIGNED_BYTE: storeClamped<int8_t>(value, dest); break;
  case SIGNED_SHORT: storeClamped<int16_t>(value, dest); break;
  case SIGNED_INT32: storeClamped<int32_t>(value, dest); break;
  case FLOAT: storeClamped<float>(value, dest); break;
  case DOUBLE: storeClamped<double>(value, dest); break;
  default: break;
  }
}

double SbDataType::cast(double value) const
{
  if (findInfo(m_type) == nullptr)
    return value;
  unsigned char bytes[sizeof(double)];
  cast(value, bytes);
  return cast<double>(bytes);
}
