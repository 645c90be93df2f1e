#include "renderer/vulkan/MemoryTypeSelection.h"

#include <algorithm>
#include <bitset>

namespace dazeridodeda
{
namespace vulkan
{

namespace
{

using Property = vk::MemoryPropertyFlagBits;

struct Wishes
{
  vk::MemoryPropertyFlags required;
  vk::MemoryPropertyFlags preferred;
  vk::MemoryPropertyFlags unwanted;
};

Wishes wishesOf(const AllocationCreateInfo& request)
{
  Wishes w{request.requiredFlags, request.preferredFlags, {}};
  const bool hostAccess = (request.flags & (eHostAccessSequentialWrite | eHostAccessRandom)) != 0;
  switch (request.usage)
  {
  case MemoryUsage::eGpuOnly:
    w.preferred |= Property::eDeviceLocal;
    break;
  case MemoryUsage::eCpuOnly:
    w.required |= Property::eHostVisible | Property::eHostCoherent;
    break;
  case MemoryUsage::eCpuToGpu:
    w.required |= Property::eHostVisible;
    w.preferred |= Property::eDeviceLocal;
    break;
  case MemoryUsage::eGpuToCpu:
    w.required |= Property::eHostVisible;
    w.preferred |= Property::eHostCached;
    break;
  case MemoryUsage::eCpuCopy:
    w.required |= Property::eHostVisible;
    w.unwanted |= Property::eDeviceLocal;
    break;
  case MemoryUsage::eGpuLazilyAllocated:
    w.required |= Property::eLazilyAllocated;
    break;
  case MemoryUsage::eAuto:
  case MemoryUsage::eAutoPreferDevice:
  case MemoryUsage::eAutoPreferHost:
  {
    const bool preferHost = request.usage == MemoryUsage::eAutoPreferHost;
    if (hostAccess)
    {
      w.required |= Property::eHostVisible;
      if (request.flags & eHostAccessRandom)
        w.preferred |= Property::eHostCached;
      else if (!preferHost)
        w.preferred |= Property::eDeviceLocal; // written once by the host, read by the device
      else
        w.unwanted |= Property::eDeviceLocal;
    }
    else if (preferHost)
    {
      w.unwanted |= Property::eDeviceLocal;
    }
    else
    {
      w.preferred |= Property::eDeviceLocal;
      w.unwanted |= Property::eHostVisible; // keep host-visible memory for those who map
    }
    break;
  }
  case MemoryUsage::eUnknown:
    break;
  }
  // Special-purpose memory only when asked for.
  for (const Property special : {Property::eProtected, Property::eLazilyAllocated, Property::eDeviceCoherentAMD})
  {
    if (!(w.required & special))
      w.unwanted |= special;
  }
  return w;
}

size_t count(vk::MemoryPropertyFlags flags)
{
  return std::bitset<32>(static_cast<VkMemoryPropertyFlags>(flags)).count();
}

} // namespace

std::vector<uint32_t> memoryTypeCandidates(uint32_t memoryTypeBits, const AllocationCreateInfo& request,
                                           const vk::PhysicalDeviceMemoryProperties& memoryProperties)
{
  const Wishes w = wishesOf(request);
  const uint32_t allowed = request.memoryTypeBits ? (memoryTypeBits & request.memoryTypeBits) : memoryTypeBits;
  struct Candidate
  {
    uint32_t index;
    size_t cost;
  };
  std::vector<Candidate> candidates;
  for (uint32_t i = 0; i < memoryProperties.memoryTypeCount && i < 32; ++i)
  {
    if (!(allowed & (1u << i)))
      continue;
    const vk::MemoryPropertyFlags flags = memoryProperties.memoryTypes[i].propertyFlags;
    if ((flags & w.required) != w.required)
      continue;
    // Special-purpose memory never stands in for ordinary memory.
    if ((flags & (Property::eProtected | Property::eLazilyAllocated | Property::eDeviceCoherentAMD)) &
        ~w.required)
      continue;
    candidates.push_back({i, count(w.preferred & ~flags) + count(w.unwanted & flags)});
  }
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const Candidate& a, const Candidate& b) { return a.cost < b.cost; });
  std::vector<uint32_t> result;
  for (const Candidate& c : candidates)
    result.push_back(c.index);
  return result;
}

std::optional<uint32_t> findMemoryType(uint32_t typeFilter, vk::MemoryPropertyFlags requirementsMask,
                                       const vk::PhysicalDeviceMemoryProperties& memoryProperties)
{
  for (uint32_t i = 0; i < memoryProperties.memoryTypeCount; ++i, typeFilter >>= 1)
  {
    if ((typeFilter & 1u) && (memoryProperties.memoryTypes[i].propertyFlags & requirementsMask) == requirementsMask)
      return i;
  }
  return std::nullopt;
}

} // namespace vulkan
} // namespace dazeridodeda
