#pragma once
// Shader groups and the shader binding table of a ray-tracing pipeline, as plain data: the
// groups made from the programs' stages, the record strides from the device's handle size and
// alignments, the bytes of each region, and the placement of a region in a buffer so that its
// device address honours the device's base alignment.

#include <vulkan/vulkan.hpp>

#include <array>
#include <cstdint>
#include <vector>

namespace dazeridodeda
{
namespace vulkan
{

enum GroupType : uint32_t
{
  TYPE_RAY_GEN = 0,
  TYPE_MISS = 1,
  TYPE_HIT = 2,
  TYPE_CALLABLE = 3,
  NUM_GROUP_TYPES = 4
};

// Rounds 'value' up to a multiple of the power of two 'alignment'.
inline uint64_t alignUp64(uint64_t value, uint64_t alignment)
{
  return (value + alignment - 1) & ~(alignment - 1);
}

struct ShaderGroups
{
  std::vector<vk::PipelineShaderStageCreateInfo> stages;
  std::vector<vk::RayTracingShaderGroupCreateInfoKHR> groups;
  // Per group type, the indices of its groups in creation order.
  std::array<std::vector<uint32_t>, NUM_GROUP_TYPES> indices;
  // Per program (in the order given), the index of its hit group; -1 when it has none.
  std::vector<int32_t> hitGroups;
};

// One general group per ray-generation, miss or callable stage of each program, then at most one
// hit group per program (procedural when it has an intersection stage, triangles otherwise).
ShaderGroups buildShaderGroups(const std::vector<std::vector<vk::PipelineShaderStageCreateInfo>>& programStages);

struct ShaderBindingTableLayout
{
  uint32_t handleSize = 0;
  std::array<uint32_t, NUM_GROUP_TYPES> strides{};
};

// Strides: the handle size aligned to the handle alignment; the ray-generation stride aligned
// again to the base alignment.
ShaderBindingTableLayout shaderBindingTableLayout(const vk::PhysicalDeviceRayTracingPipelinePropertiesKHR& properties);

// stride x max(1, groups) bytes: record k holds the handle of the type's k-th group, the rest is 0.
std::vector<uint8_t> shaderBindingTableRegion(const std::vector<uint8_t>& handles, uint32_t handleSize,
                                              uint32_t stride, const std::vector<uint32_t>& groupIndices);

// Where a region of 'regionSize' bytes sits in a buffer made 'paddedSize(regionSize)' bytes
// long: at the first address from the buffer's own that is a multiple of the base alignment.
struct RegionPlacement
{
  static uint64_t paddedSize(uint64_t regionSize, uint32_t baseAlignment)
  {
    return regionSize + (baseAlignment > 1 ? baseAlignment - 1 : 0);
  }
  static uint64_t offset(vk::DeviceAddress bufferAddress, uint32_t baseAlignment)
  {
    return baseAlignment > 1 ? alignUp64(bufferAddress, baseAlignment) - bufferAddress : 0;
  }
};

} // namespace vulkan
} // namespace dazeridodeda
