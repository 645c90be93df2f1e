#pragma once
// Type of one numeric component. The code packs the layout: size = 2^(code & 3) bytes,
// bit 2 = signed integer, bit 3 = floating point (FLOAT and DOUBLE count as signed).

#include <Quillon/SbBase.h>
#include <Quillon/SbString.h>

#include <cstring>

class SbDataType
{
public:
  enum DataType
  {
    UNSIGNED_BYTE = 0,
    UNSIGNED_SHORT = 1,
    UNSIGNED_INT32 = 2,
    SIGNED_BYTE = 4,
    SIGNED_SHORT = 5,
    SIGNED_INT32 = 6,
    FLOAT = 10,
    DOUBLE = 11,
    UNKNOWN = 65535
  };

  SbDataType() : m_type(UNSIGNED_BYTE) {}
  SbDataType(DataType type) : m_type(type) {}
  // From the type name ("UNSIGNED_BYTE", ..., "DOUBLE"); UNKNOWN for any other text.
  explicit SbDataType(const SbString& name);

  DataType getType() const { return m_type; }
  operator DataType() const { return m_type; }

  // Bytes of one value; 0 for UNKNOWN.
  unsigned int getSize() const;
  unsigned int getNumBits() const { return getSize() * 8; }
  bool isSigned() const;
  bool isInteger() const;
  bool isFloat() const { return !isInteger() && m_type != UNKNOWN; }

  // Name of the type as in the enumeration ("FLOAT"); "UNKNOWN" for any other code.
  SbString getString() const;

  // Lowest and highest representable values (for FLOAT/DOUBLE: -max and max).
  double getMin() const;
  double getMax() const;

  // Integer values mapped to [0, 1] (unsigned) or [-1, 1] (signed) by dividing by the
  // type's maximum (signed results below -1 become -1); floating point values are
  // returned unchanged.
  double normalize(double value) const;

  // The value of this type stored at 'data', converted to T.
  template <typename T> T cast(const void* data) const;

  // 'value' converted to this type and stored at 'dest' (getSize() bytes); integer targets
  // are clamped to their range and rounded toward zero.
  void cast(double value, void* dest) const;
  // 'value' converted to this type and back (clamped and truncated for integer types).
  double cast(double value) const;

  friend bool operator==(const SbDataType& a, const SbDataType& b) { return a.m_type == b.m_type; }
  friend bool operator!=(const SbDataType& a, const SbDataType& b) { return a.m_type != b.m_type; }
  friend bool operator==(const SbDataType& a, DataType b) { return a.m_type == b; }
  friend bool operator!=(const SbDataType& a, DataType b) { return a.m_type != b; }
  friend bool operator==(DataType a, const SbDataType& b) { return a == b.m_type; }
  friend bool operator!=(DataType a, const SbDataType& b) { return a != b.m_type; }

private:
  template <typename S> static S load(const void* data)
  {
    S v;
    std::memcpy(&v, data, sizeof(S)); // data may be unaligned
    return v;
  }

  DataType m_type;
};

template <typename T> T SbDataType::cast(const void* data) const
{
  switch (m_type)
  {
  case UNSIGNED_BYTE: return static_cast<T>(load<uint8_t>(data));
  case UNSIGNED_SHORT: return static_cast<T>(load<uint16_t>(data));
  case UNSIGNED_INT32: return static_cast<T>(load<uint32_t>(data));
  case SIGNED_BYTE: return static_cast<T>(load<int8_t>(data));
  case SIGNED_SHORT: return static_cast<T>(load<int16_t>(data));
  case SIGNED_INT32: return static_cast<T>(load<int32_t>(data));
  case FLOAT: return static_cast<T>(load<float>(data));
  case DOUBLE: return static_cast<T>(load<double>(data));
  default: return T(0);
  }
}
