#pragma once
// The one place that picks which form of an extension the back end asks for. The installed
// Vulkan headers (1.3.239) and Mesa's drivers know line rasterization, vertex attribute
// divisors and 8-bit indices only as EXT extensions, and have no Vulkan 1.4 names; the EXT forms
// below stand for the KHR and 1.4 core forms, with the same feature members.
// Extensions these headers know under no form at all are kept as plain names: they are enabled
// when a device offers them, but no feature structure is linked for them.

#include <vulkan/vulkan.hpp>

#include <cstdint>

namespace dazeridodeda
{
namespace vulkan
{
namespace names
{

// Vulkan 1.4.0: the headers stop at 1.3.
constexpr uint32_t apiVersion_1_4 = VK_MAKE_API_VERSION(0, 1, 4, 0);

constexpr const char* lineRasterization = VK_EXT_LINE_RASTERIZATION_EXTENSION_NAME;
using LineRasterizationFeatures = vk::PhysicalDeviceLineRasterizationFeaturesEXT;

constexpr const char* vertexAttributeDivisor = VK_EXT_VERTEX_ATTRIBUTE_DIVISOR_EXTENSION_NAME;
using VertexAttributeDivisorFeatures = vk::PhysicalDeviceVertexAttributeDivisorFeaturesEXT;

constexpr const char* indexTypeUint8 = VK_EXT_INDEX_TYPE_UINT8_EXTENSION_NAME;
using IndexTypeUint8Features = vk::PhysicalDeviceIndexTypeUint8FeaturesEXT;

using PipelineRobustnessFeatures = vk::PhysicalDevicePipelineRobustnessFeaturesEXT;

// Known by name only.
constexpr const char* dynamicRenderingLocalRead = "VK_KHR_dynamic_rendering_local_read";
constexpr const char* vertexAttributeRobustness = "VK_EXT_vertex_attribute_robustness";
constexpr const char* shaderRelaxedExtendedInstruction = "VK_KHR_shader_relaxed_extended_instruction";
constexpr const char* maintenance5 = "VK_KHR_maintenance5";
constexpr const char* descriptorPoolOverallocation = "VK_NV_descriptor_pool_overallocation";

} // namespace names
} // namespace vulkan
} // namespace dazeridodeda
