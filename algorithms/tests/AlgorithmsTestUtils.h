#pragma once
// Small helpers of the algorithms tests: typed buffers and capture of posted errors.

#include <Quillon/SoCpuDevice.h>
#include <Quillon/SoDebugError.h>
#include <Quillon/SoLocalCpuBufferObject.h>

#include <cstring>
#include <string>
#include <vector>

namespace qln::algorithms::test {

// A CPU buffer holding 'values'.
class TypedBuffer : public SoLocalCpuBufferObject
{
public:
  TypedBuffer() = default;
  template <typename T> explicit TypedBuffer(const std::vector<T>& values) { assign(values); }

  template <typename T> void assign(const std::vector<T>& values)
  {
    setSize(values.size() * sizeof(T));
    if (!values.empty())
    {
      std::memcpy(map(READ_WRITE), values.data(), values.size() * sizeof(T));
      unmap();
    }
  }
  template <typename T> std::vector<T> values()
  {
    std::vector<T> out(getSize() / sizeof(T));
    if (!out.empty())
    {
      std::memcpy(out.data(), map(READ_ONLY), out.size() * sizeof(T));
      unmap();
    }
    return out;
  }
};

// Collects the SoDebugError and SoError posts made while it lives.
class ErrorCapture
{
public:
  ErrorCapture()
  {
    SoDebugError::setHandlerCallback(&onDebugError, this);
    SoError::setHandlerCallback(&onError, this);
  }
  ~ErrorCapture()
  {
    SoDebugError::setHandlerCallback(nullptr, nullptr);
    SoError::setHandlerCallback(nullptr, nullptr);
  }
  ErrorCapture(const ErrorCapture&) = delete;
  ErrorCapture& operator=(const ErrorCapture&) = delete;

  struct Post
  {
    std::string source;
    std::string message;
  };
  std::vector<Post> posts;

  bool has(const std::string& source, const std::string& message) const
  {
    for (const Post& p : posts)
      if (p.source == source && p.message == message)
        return true;
    return false;
  }

private:
  static void onDebugError(const SoError* error, void* data)
  {
    const auto* debug = static_cast<const SoDebugError*>(error);
    static_cast<ErrorCapture*>(data)->posts.push_back({debug->getSource().getString(), debug->getMessage().getString()});
  }
  static void onError(const SoError* error, void* data)
  {
    static_cast<ErrorCapture*>(data)->posts.push_back({"", error->getDebugString().getString()});
  }
};

inline bool cpuHasSSE41()
{
  const SoCpuDevice* device = SoCpuDevice::findFirstAvailableDevice();
  return device && device->getSSELevel() > 3;
}

} // namespace qln::algorithms::test
