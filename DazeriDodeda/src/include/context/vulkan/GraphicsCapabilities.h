#pragma once
// The core's capability record as the Vulkan back end fills it from a physical device's
// properties and the enabled extensions.

#include <Quillon/SbGraphicsCapabilities.h>

#include <vulkan/vulkan.hpp>

#include <cstdint>
#include <functional>
#include <string>

namespace dazeridodeda
{
namespace vulkan
{

// "GPU_NVIDIA", "GPU_MESA", ... for a Vulkan vendor id; empty for an unknown vendor.
std::string vendorName(uint32_t vendorId);

// QLN_DAZERIDODEDA_EXTERNAL_MEMORY (default true), read once per process.
bool externalMemoryPreference();

void fillGraphicsCapabilities(quillon::helper::SbGraphicsCapabilities& capabilities,
                              const vk::PhysicalDeviceProperties& properties,
                              vk::DeviceSize maxMemoryAllocationSize,
                              const std::function<bool(const char*)>& hasExtension, bool useExternalMemory);

} // namespace vulkan
} // namespace dazeridodeda
