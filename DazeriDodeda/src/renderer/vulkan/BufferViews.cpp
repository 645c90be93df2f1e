#include "renderer/vulkan/BufferViews.h"

#include "renderer/vulkan/Buffer.h"

#include <algorithm>

namespace dazeridodeda
{
namespace vulkan
{

vk::IndexType translate(SbDataType dataType)
{
  static const vk::IndexType table[3] = {vk::IndexType::eUint8EXT, vk::IndexType::eUint16, vk::IndexType::eUint32};
  const auto code = static_cast<uint32_t>(static_cast<SbDataType::DataType>(dataType));
  // Codes 0 to 2 are the unsigned types; the signed, floating-point and unknown codes lie above.
  return code <= 2 ? table[code] : vk::IndexType::eUint32;
}

SbDataType reverseTranslate(vk::IndexType indexType)
{
  switch (indexType)
  {
  case vk::IndexType::eUint8EXT:
    return SbDataType::UNSIGNED_BYTE;
  case vk::IndexType::eUint16:
    return SbDataType::UNSIGNED_SHORT;
  default:
    return SbDataType::UNSIGNED_INT32;
  }
}

void IndexBuffer::bind(vk::CommandBuffer commandBuffer) const
{
  commandBuffer.bindIndexBuffer(getResource()->getVulkanBuffer(), 0, m_indexType);
}

} // namespace vulkan
} // namespace dazeridodeda
