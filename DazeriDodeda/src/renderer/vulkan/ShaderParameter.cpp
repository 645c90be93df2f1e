#include "renderer/vulkan/ShaderParameter.h"

#include <cstring>

namespace dazeridodeda
{
namespace vulkan
{

size_t writeUniformValues(unsigned char* block, size_t blockSize, int64_t offset, const ShaderParameter& parameter)
{
  const size_t count = parameter.getNumValues();
  const size_t size = parameter.getValueSize();
  if (offset < 0 || count == 0 || size == 0)
    return 0;
  // Values of a uniform block lie 16 bytes apart unless they fill whole multiples of 16.
  const size_t stride = ((size - 1) & ~size_t(15)) + 16;
  const auto* data = static_cast<const unsigned char*>(parameter.getData());
  size_t written = 0;
  for (size_t i = 0; i < count; ++i)
  {
    const size_t at = static_cast<size_t>(offset) + i * stride;
    if (at > blockSize || blockSize - at < size)
      break;
    std::memcpy(block + at, data + i * size, size);
    ++written;
  }
  return written;
}

} // namespace vulkan
} // namespace dazeridodeda
