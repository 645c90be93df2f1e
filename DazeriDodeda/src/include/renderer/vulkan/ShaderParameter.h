#pragma once
// Shader parameters of the Vulkan back end: a named uniform value (scalar, vector, matrix or an
// array of them) that the render and compute commands copy into the default uniform block of a
// program. Values are packed tightly; the reader adds the block layout's spacing.
//
// Created, updated and read on the render thread only; the objects have no lock.

#include <DazeriDodeda/ShaderParameterProperties.h>

#include <cstddef>
#include <string>
#include <type_traits>
#include <vector>

namespace dazeridodeda
{
namespace vulkan
{

// Held by the pool as a shared pointer made for the concrete variant, so the non-virtual
// destructor is never reached through the base.
class ShaderParameter
{
public:
  virtual size_t getNumValues() const = 0;
  virtual size_t getValueSize() const = 0;
  virtual const void* getData() const = 0;

  const std::string& getName() const { return m_name; }

protected:
  ~ShaderParameter() = default;
  std::string m_name;
};

// Count, size and address of the values of each value type.
class ShaderParameterPrivate
{
public:
  template <typename T> static size_t getParamNumValues(const T&) { return 1; }
  static size_t getParamNumValues(const SbMatrix3&) { return 3; }
  template <typename T> static size_t getParamNumValues(const std::vector<T>& v) { return v.size(); }

  template <typename T> static size_t getParamValueSize(const T&) { return sizeof(T); }
  static size_t getParamValueSize(const SbMatrix3&) { return 3 * sizeof(float); }
  template <typename T> static size_t getParamValueSize(const std::vector<T>&) { return sizeof(T); }

  template <typename T> static const void* getParamData(const T& v) { return &v; }
  template <typename T> static const void* getParamData(const std::vector<T>& v) { return v.data(); }
};

template <typename Properties> class ShaderParameterTyped final : public ShaderParameter
{
public:
  using ValueType = decltype(Properties::value);

  void create(const Properties& properties)
  {
    m_name = properties.name;
    m_value = properties.value;
  }
  // The name stays as created.
  void update(const Properties& properties) { m_value = properties.value; }

  const ValueType& getValue() const { return m_value; }

  size_t getNumValues() const override { return ShaderParameterPrivate::getParamNumValues(m_value); }
  size_t getValueSize() const override { return ShaderParameterPrivate::getParamValueSize(m_value); }
  const void* getData() const override { return ShaderParameterPrivate::getParamData(m_value); }

private:
  ValueType m_value{};
};

// The integer parameter that also chooses the texture unit of a sampler of the same name.
using ShaderParameterTexUnit = ShaderParameterTyped<ShaderParameterProperties<int>>;

// Copies the parameter's values into a uniform block image of 'blockSize' bytes at 'offset',
// each value at a 16-byte aligned stride unless the value size is already a multiple of 16.
// Values that would reach past the end of the block are left out; returns how many were
// written. A negative offset writes nothing.
size_t writeUniformValues(unsigned char* block, size_t blockSize, int64_t offset, const ShaderParameter& parameter);

} // namespace vulkan
} // namespace dazeridodeda
