#include "renderer/vulkan/ShaderBindingTable.h"

#include <algorithm>
#include <cstring>

namespace dazeridodeda
{
namespace vulkan
{

namespace
{

using Stage = vk::ShaderStageFlagBits;

vk::RayTracingShaderGroupCreateInfoKHR group(vk::RayTracingShaderGroupTypeKHR type, uint32_t general,
                                             uint32_t closestHit, uint32_t anyHit, uint32_t intersection)
{
  return vk::RayTracingShaderGroupCreateInfoKHR(type, general, closestHit, anyHit, intersection);
}

} // namespace

ShaderGroups buildShaderGroups(const std::vector<std::vector<vk::PipelineShaderStageCreateInfo>>& programStages)
{
  ShaderGroups result;
  uint32_t counter = 0;
  for (const std::vector<vk::PipelineShaderStageCreateInfo>& stages : programStages)
  {
    const uint32_t base = static_cast<uint32_t>(result.stages.size());
    uint32_t closestHit = VK_SHADER_UNUSED_KHR;
    uint32_t anyHit = VK_SHADER_UNUSED_KHR;
    uint32_t intersection = VK_SHADER_UNUSED_KHR;
    for (uint32_t i = 0; i < stages.size(); ++i)
    {
      const Stage stage = stages[i].stage;
      const uint32_t index = base + i;
      GroupType type = NUM_GROUP_TYPES;
      if (stage == Stage::eRaygenKHR)
        type = TYPE_RAY_GEN;
      else if (stage == Stage::eMissKHR)
        type = TYPE_MISS;
      else if (stage == Stage::eCallableKHR)
        type = TYPE_CALLABLE;
      else if (stage == Stage::eClosestHitKHR)
        closestHit = index;
      else if (stage == Stage::eAnyHitKHR)
        anyHit = index;
      else if (stage == Stage::eIntersectionKHR)
        intersection = index;
      if (type == NUM_GROUP_TYPES)
        continue;
      result.groups.push_back(group(vk::RayTracingShaderGroupTypeKHR::eGeneral, index, VK_SHADER_UNUSED_KHR,
                                    VK_SHADER_UNUSED_KHR, VK_SHADER_UNUSED_KHR));
      result.indices[type].push_back(counter++);
    }
    int32_t hitGroup = -1;
    if (closestHit != VK_SHADER_UNUSED_KHR || anyHit != VK_SHADER_UNUSED_KHR || intersection != VK_SHADER_UNUSED_KHR)
    {
      const auto type = intersection != VK_SHADER_UNUSED_KHR
                          ? vk::RayTracingShaderGroupTypeKHR::eProceduralHitGroup
                          : vk::RayTracingShaderGroupTypeKHR::eTrianglesHitGroup;
      result.groups.push_back(group(type, VK_SHADER_UNUSED_KHR, closestHit, anyHit, intersection));
      result.indices[TYPE_HIT].push_back(counter);
      hitGroup = static_cast<int32_t>(counter++);
    }
    result.hitGroups.push_back(hitGroup);
    result.stages.insert(result.stages.end(), stages.begin(), stages.end());
  }
  return result;
}

ShaderBindingTableLayout shaderBindingTableLayout(const vk::PhysicalDeviceRayTracingPipelinePropertiesKHR& properties)
{
  ShaderBindingTableLayout layout;
  layout.handleSize = properties.shaderGroupHandleSize;
  const auto stride = static_cast<uint32_t>(alignUp64(properties.shaderGroupHandleSize,
                                                      std::max(1u, properties.shaderGroupHandleAlignment)));
  layout.strides.fill(stride);
  layout.strides[TYPE_RAY_GEN] =
    static_cast<uint32_t>(alignUp64(stride, std::max(1u, properties.shaderGroupBaseAlignment)));
  return layout;
}

std::vector<uint8_t> shaderBindingTableRegion(const std::vector<uint8_t>& handles, uint32_t handleSize,
                                              uint32_t stride, const std::vector<uint32_t>& groupIndices)
{
  std::vector<uint8_t> bytes(size_t(stride) * std::max<size_t>(1, groupIndices.size()), 0);
  const size_t copied = std::min(handleSize, stride);
  for (size_t k = 0; k < groupIndices.size(); ++k)
  {
    const size_t source = size_t(groupIndices[k]) * handleSize;
    if (source + copied <= handles.size())
      std::memcpy(bytes.data() + k * stride, handles.data() + source, copied);
  }
  return bytes;
}

} // namespace vulkan
} // namespace dazeridodeda
