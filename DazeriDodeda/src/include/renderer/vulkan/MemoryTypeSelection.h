#pragma once
// Choice of a memory type for a request, over the device's memory description: the types that
// have every required property, best first (fewest preferred properties missing, then fewest
// unwanted ones, then the lower index).

#include "renderer/vulkan/AllocationTypes.h"

#include <optional>
#include <vector>

namespace dazeridodeda
{
namespace vulkan
{

std::vector<uint32_t> memoryTypeCandidates(uint32_t memoryTypeBits, const AllocationCreateInfo& request,
                                           const vk::PhysicalDeviceMemoryProperties& memoryProperties);

// The lowest index allowed by 'typeFilter' whose properties contain 'requirementsMask'.
std::optional<uint32_t> findMemoryType(uint32_t typeFilter, vk::MemoryPropertyFlags requirementsMask,
                                       const vk::PhysicalDeviceMemoryProperties& memoryProperties);

} // namespace vulkan
} // namespace dazeridodeda
