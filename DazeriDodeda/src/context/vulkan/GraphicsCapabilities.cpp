#include "context/vulkan/GraphicsCapabilities.h"

#include "context/ContextBase.h"
#include "context/vulkan/VulkanNames.h"

#include <Quillon/SoPreferences.h>

#include <map>

namespace dazeridodeda
{
namespace vulkan
{

std::string vendorName(uint32_t vendorId)
{
  static const std::map<uint32_t, std::string> vendorNames = {
    {0x1002, "GPU_ATI"},      {0x1022, "GPU_ATI"},   {0x1010, "GPU_IMGTEC"},
    {0x10DE, "GPU_NVIDIA"},   {0x13B5, "GPU_ARM"},   {0x5143, "GPU_QUALCOMM"},
    {0x8086, "GPU_INTEL"},    {0x8087, "GPU_INTEL"}, {0x10005, "GPU_MESA"}};
  const auto found = vendorNames.find(vendorId);
  return found == vendorNames.end() ? std::string() : found->second;
}

bool externalMemoryPreference()
{
  static const bool useExternalMemory = SoPreferences::getBool("QLN_DAZERIDODEDA_EXTERNAL_MEMORY", true);
  return useExternalMemory;
}

void fillGraphicsCapabilities(quillon::helper::SbGraphicsCapabilities& caps,
                              const vk::PhysicalDeviceProperties& properties,
                              vk::DeviceSize maxMemoryAllocationSize,
                              const std::function<bool(const char*)>& hasExtension, bool useExternalMemory)
{
  caps.apiName = "VULKAN";
  caps.version = static_cast<int>(properties.apiVersion);
  caps.profile = 0;
  const std::string vendor = vendorName(properties.vendorID);
  caps.vendor = vendor.c_str();
  caps.renderer = properties.deviceName.data();

  caps.gpuMemoryInfoNVX = hasExtension(VK_EXT_MEMORY_BUDGET_EXTENSION_NAME);
  caps.meminfoATI = caps.gpuMemoryInfoNVX;
  caps.gpuShaderFp64 = 1;
  caps.shaderAtomicInt64 = hasExtension(VK_KHR_SHADER_ATOMIC_INT64_EXTENSION_NAME);
  caps.shaderAtomicCounters = 1;
  caps.shaderImageLoadStore = 1;
  caps.shaderImageSize = 1;
  caps.shadingLanguage420pack = 1;
  caps.textureCompressionS3tc = 1;
  caps.textureCompressionLatc = 1;
  caps.textureCompressionRgtc = 1;
  caps.textureCompressionConversion = 0;
  caps.shaderDrawID = 1;
  caps.lineStipple = hasExtension(names::lineRasterization);
  caps.rayTracing = hasExtension(VK_KHR_ACCELERATION_STRUCTURE_EXTENSION_NAME) &&
                    hasExtension(VK_KHR_RAY_TRACING_PIPELINE_EXTENSION_NAME);

  caps.externalMemory = useExternalMemory && hasExtension(VK_KHR_EXTERNAL_MEMORY_EXTENSION_NAME) &&
                        hasExtension(VK_KHR_EXTERNAL_SEMAPHORE_EXTENSION_NAME) &&
                        hasExtension(VK_KHR_EXTERNAL_MEMORY_FD_EXTENSION_NAME) &&
                        hasExtension(VK_KHR_EXTERNAL_SEMAPHORE_FD_EXTENSION_NAME);

  const vk::PhysicalDeviceLimits& limits = properties.limits;
  caps.maxViewportSize = SbVec2i32(static_cast<int32_t>(limits.maxViewportDimensions[0]),
                                   static_cast<int32_t>(limits.maxViewportDimensions[1]));
  caps.maxTextureSize = static_cast<int>(limits.maxImageDimension2D);
  caps.max3DTextureSize = static_cast<int>(limits.maxImageDimension3D);
  caps.maxVertexAttribs = static_cast<int>(limits.maxVertexInputAttributes);
  caps.maxFixedTextureUnits = 4;
  caps.maxUBOSize = static_cast<int>(limits.maxUniformBufferRange);
  caps.maxMemoryAllocationSize = static_cast<size_t>(maxMemoryAllocationSize);
  caps.maxComputeWorkGroupCount = SbVec3i32(static_cast<int32_t>(limits.maxComputeWorkGroupCount[0]),
                                            static_cast<int32_t>(limits.maxComputeWorkGroupCount[1]),
                                            static_cast<int32_t>(limits.maxComputeWorkGroupCount[2]));
  caps.maxComputeWorkGroupSize = SbVec3i32(static_cast<int32_t>(limits.maxComputeWorkGroupSize[0]),
                                           static_cast<int32_t>(limits.maxComputeWorkGroupSize[1]),
                                           static_cast<int32_t>(limits.maxComputeWorkGroupSize[2]));
  caps.maxComputeWorkGroupInvocations = static_cast<int>(limits.maxComputeWorkGroupInvocations);
  ContextBase::applyCommonCapabilities(caps);
}

} // namespace vulkan
} // namespace dazeridodeda
