#pragma once
#include <Quillon/SoInput.h>
#include <Quillon/SoOutput.h>
#include <Quillon/fields/SoFieldValueIO.h>
#include <Quillon/fields/SoMField.h>
#include <Quillon/fields/SoSField.h>
#include <Quillon/fields/SoSubFieldContainer.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <type_traits>
#include <vector>

namespace quillon
{
// Registration shared by the field class templates.
SoType registerFieldType(SoType parent, const char* name, SoType::instantiationMethod factory);
}

// Single-value field over a value type T; Derived is the concrete field class.
template <typename T, typename Derived, typename IO = SoFieldIO<T>>
class SoSFieldT : public SoSField
{
public:
  using ValueType = T;

  static SoType getClassTypeId() { return s_classTypeId; }
  SoType getTypeId() const override { return s_classTypeId; }
  static void* createInstance() { return new Derived; }
  static void exitClass()
  {
    SoType::removeType(s_classTypeId.getName());
    s_classTypeId = SoType::badType();
  }

  const T& getValue() const { return m_value; }
  void setValue(const T& value)
  {
    m_value = value;
    valueChanged();
  }
  Derived& operator=(const T& value)
  {
    setValue(value);
    return static_cast<Derived&>(*this);
  }
  Derived& operator=(const SoSFieldT& other)
  {
    setValue(other.m_value);
    return static_cast<Derived&>(*this);
  }
  bool operator==(const Derived& other) const { return m_value == other.m_value; }
  bool operator!=(const Derived& other) const { return !(m_value == other.m_value); }

  SbBool isSame(const SoField& other) const override
  {
    return other.getTypeId() == getTypeId() && m_value == static_cast<const SoSFieldT&>(other).m_value;
  }
  void copyFrom(const SoField& other) override
  {
    if (other.isOfType(getClassTypeId()))
      setValue(static_cast<const SoSFieldT&>(other).m_value);
  }
  SbBool readValue(SoInput* in) override
  {
    T value{};
    if (!IO::read(in, value))
      return FALSE;
    m_value = value;
    return TRUE;
  }
  void writeValue(SoOutput* out) const override { IO::write(out, m_value); }

protected:
  static void initClassNamed(const char* name)
  {
    if (s_classTypeId.isBad())
      s_classTypeId = quillon::registerFieldType(SoSField::getClassTypeId(), name, &createInstance);
  }

  T m_value{};

private:
  static inline SoType s_classTypeId;
};

// Multiple-value field over T. The values may live in memory of the caller (setValuesPointer),
// which the field uses without copying and never frees.
template <typename T, typename Derived, typename IO = SoFieldIO<T>>
class SoMFieldT : public SoMField
{
public:
  using ValueType = T;

  ~SoMFieldT() override { release(); }

  static SoType getClassTypeId() { return s_classTypeId; }
  SoType getTypeId() const override { return s_classTypeId; }
  static void* createInstance() { return new Derived; }
  static void exitClass()
  {
    SoType::removeType(s_classTypeId.getName());
    s_classTypeId = SoType::badType();
  }

  const T* getValues(int start) const { return m_values + start; }
  const T& operator[](int i) const { return m_values[i]; }

  int find(const T& value, SbBool addIfNotFound = FALSE)
  {
    for (int i = 0; i < m_num; ++i)
      if (m_values[i] == value)
        return i;
    if (addIfNotFound)
      set1Value(m_num, value);
    return -1;
  }
  void setValues(int start, int num, const T* values)
  {
    if (start < 0 || num < 0)
      return;
    if (start + num > m_num)
      allocValues(start + num);
    std::copy(values, values + num, m_values + start);
    valueChanged();
  }
  void set1Value(int index, const T& value)
  {
    if (index < 0)
      return;
    if (index >= m_num)
      allocValues(index + 1);
    m_values[index] = value;
    valueChanged();
  }
  void setValue(const T& value)
  {
    allocValues(1);
    m_values[0] = value;
    valueChanged();
  }
  Derived& operator=(const T& value)
  {
    setValue(value);
    return static_cast<Derived&>(*this);
  }
  Derived& operator=(const SoMFieldT& other)
  {
    if (this != &other)
    {
      allocValues(other.m_num);
      std::copy(other.m_values, other.m_values + other.m_num, m_values);
      valueChanged();
    }
    return static_cast<Derived&>(*this);
  }

  // Uses `userData` as the field's storage without copying; the caller keeps it alive.
  void setValuesPointer(int num, const T* userData) { setValuesPointer(num, const_cast<T*>(userData)); }
  void setValuesPointer(int num, T* userData)
  {
    release();
    m_values = userData;
    m_num = num;
    m_capacity = num;
    m_external = true;
    valueChanged();
  }
  bool isUsingExternalMemory() const { return m_external; }

  T* startEditing() { return m_values; }
  void finishEditing() { valueChanged(); }

  void deleteValues(int start, int num = -1) override
  {
    if (start < 0 || start >= m_num)
      return;
    if (num < 0 || start + num > m_num)
      num = m_num - start;
    std::copy(m_values + start + num, m_values + m_num, m_values + start);
    allocValues(m_num - num);
    valueChanged();
  }
  void insertSpace(int start, int num) override
  {
    if (start < 0 || start > m_num || num <= 0)
      return;
    int oldNum = m_num;
    allocValues(m_num + num);
    std::copy_backward(m_values + start, m_values + oldNum, m_values + m_num);
    std::fill(m_values + start, m_values + start + num, T());
    valueChanged();
  }

  SbBool isSame(const SoField& other) const override
  {
    if (other.getTypeId() != getTypeId())
      return FALSE;
    const SoMFieldT& o = static_cast<const SoMFieldT&>(other);
    return m_num == o.m_num && std::equal(m_values, m_values + m_num, o.m_values);
  }
  void copyFrom(const SoField& other) override
  {
    if (other.isOfType(getClassTypeId()))
      *this = static_cast<const SoMFieldT&>(other);
  }

protected:
  static void initClassNamed(const char* name)
  {
    if (s_classTypeId.isBad())
      s_classTypeId = quillon::registerFieldType(SoMField::getClassTypeId(), name, &createInstance);
  }

  void allocValues(int num) override
  {
    if (num < 0)
      num = 0;
    if (num > m_capacity)
    {
      int capacity = std::max(num, m_capacity * 2);
      T* values = new T[static_cast<size_t>(capacity)]();
      std::copy(m_values, m_values + m_num, values);
      release();
      m_values = values;
      m_capacity = capacity;
    }
    else if (num > m_num)
    {
      std::fill(m_values + m_num, m_values + num, T());
    }
    m_num = num;
  }
  SbBool read1Value(SoInput* in, int index) override
  {
    T value{};
    if (!IO::read(in, value))
      return FALSE;
    if (index >= m_num)
      allocValues(index + 1);
    m_values[index] = value;
    return TRUE;
  }
  void write1Value(SoOutput* out, int index) const override { IO::write(out, m_values[index]); }

  T* m_values = nullptr;

private:
  void release()
  {
    if (!m_external)
      delete[] m_values;
    m_values = nullptr;
    m_capacity = 0;
    m_external = false;
  }

  int m_capacity = 0;
  bool m_external = false;
  static inline SoType s_classTypeId;
};

// Body of a concrete field class over one of the templates above.
#define QLN_FIELD_BODY(className, base, printName)                                                                     \
public:                                                                                                                \
  className() = default;                                                                                               \
  using base::operator=;                                                                                               \
  className& operator=(const className& other)                                                                         \
  {                                                                                                                    \
    base::operator=(other);                                                                                            \
    return *this;                                                                                                      \
  }                                                                                                                    \
  static void initClass() { base::initClassNamed(printName); }

// Declares a field class over value type `valueType` (single-value).
#define QLN_SFIELD_CLASS(className, valueType, printName)                                                              \
  class className : public SoSFieldT<valueType, className>                                                             \
  {                                                                                                                    \
    QLN_FIELD_BODY(className, SoSFieldT, printName)                                                                    \
  };

#define QLN_MFIELD_CLASS(className, valueType, printName)                                                              \
  class className : public SoMFieldT<valueType, className>                                                             \
  {                                                                                                                    \
    QLN_FIELD_BODY(className, SoMFieldT, printName)                                                                    \
  };

// Macros for field classes written outside the kernel (value read and write defined by the class):
//   class SoSFMyValue : public SoSField { SO_SFIELD_HEADER(SoSFMyValue, MyValue, const MyValue&) };
//   SO_SFIELD_SOURCE(SoSFMyValue, MyValue, const MyValue&)   plus readValue() and writeValue()
//   initClass(): SO_SFIELD_INIT_CLASS(SoSFMyValue, SoSField);
#define SO_SFIELD_REQUIRED_HEADER(className)                                                                           \
public:                                                                                                                \
  static SoType getClassTypeId() { return classTypeId; }                                                               \
  SoType getTypeId() const override { return classTypeId; }                                                            \
  static void* createInstance();                                                                                       \
  SbBool isSame(const SoField& other) const override;                                                                  \
  void copyFrom(const SoField& other) override;                                                                        \
  const className& operator=(const className& other);                                                                  \
                                                                                                                       \
private:                                                                                                               \
  static SoType classTypeId;

#define SO_SFIELD_CONSTRUCTOR_HEADER(className)                                                                        \
public:                                                                                                                \
  className();                                                                                                         \
  ~className() override;

#define SO_SFIELD_VALUE_HEADER(className, valueType, valueRef)                                                         \
public:                                                                                                                \
  valueRef getValue() const { return value; }                                                                          \
  void setValue(valueRef newValue);                                                                                    \
  valueRef operator=(valueRef newValue)                                                                                \
  {                                                                                                                    \
    setValue(newValue);                                                                                                \
    return value;                                                                                                      \
  }                                                                                                                    \
  bool operator==(const className& other) const { return value == other.value; }                                      \
  bool operator!=(const className& other) const { return !(value == other.value); }                                   \
  SbBool readValue(SoInput* in) override;                                                                              \
  void writeValue(SoOutput* out) const override;                                                                       \
                                                                                                                       \
protected:                                                                                                             \
  valueType value{};

#define SO_SFIELD_HEADER(className, valueType, valueRef)                                                               \
  SO_SFIELD_REQUIRED_HEADER(className)                                                                                 \
  SO_SFIELD_CONSTRUCTOR_HEADER(className)                                                                              \
  SO_SFIELD_VALUE_HEADER(className, valueType, valueRef)

#define SO_SFIELD_REQUIRED_SOURCE(className)                                                                           \
  SoType className::classTypeId;                                                                                       \
  void* className::createInstance() { return new className; }                                                          \
  SbBool className::isSame(const SoField& other) const                                                                 \
  {                                                                                                                    \
    return other.getTypeId() == getTypeId() && *this == static_cast<const className&>(other);                          \
  }                                                                                                                    \
  void className::copyFrom(const SoField& other)                                                                       \
  {                                                                                                                    \
    if (other.isOfType(getClassTypeId()))                                                                              \
      *this = static_cast<const className&>(other);                                                                    \
  }                                                                                                                    \
  const className& className::operator=(const className& other)                                                        \
  {                                                                                                                    \
    setValue(other.getValue());                                                                                        \
    return *this;                                                                                                      \
  }

#define SO_SFIELD_CONSTRUCTOR_SOURCE(className)                                                                        \
  className::className() = default;                                                                                    \
  className::~className() = default;

#define SO_SFIELD_VALUE_SOURCE(className, valueType, valueRef)                                                         \
  void className::setValue(valueRef newValue)                                                                          \
  {                                                                                                                    \
    value = newValue;                                                                                                  \
    valueChanged();                                                                                                    \
  }

#define SO_SFIELD_SOURCE(className, valueType, valueRef)                                                               \
  SO_SFIELD_REQUIRED_SOURCE(className)                                                                                 \
  SO_SFIELD_CONSTRUCTOR_SOURCE(className)                                                                              \
  SO_SFIELD_VALUE_SOURCE(className, valueType, valueRef)

#define SO_SFIELD_INIT_CLASS(className, parentClass)                                                                   \
  do                                                                                                                   \
  {                                                                                                                    \
    if (parentClass::getClassTypeId().isBad())                                                                         \
      parentClass::initClass();                                                                                        \
    classTypeId = SoType::createType(parentClass::getClassTypeId(), quillon::typePrintName(#className),                \
                                     &className::createInstance);                                                      \
  } while (0)

#define SO_SFIELD_EXIT_CLASS(className)                                                                                \
  do                                                                                                                   \
  {                                                                                                                    \
    SoType::removeType(classTypeId.getName());                                                                         \
    classTypeId = SoType::badType();                                                                                   \
  } while (0)
