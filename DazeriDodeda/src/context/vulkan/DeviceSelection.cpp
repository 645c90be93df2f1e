#include "context/vulkan/DeviceSelection.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace dazeridodeda
{
namespace vulkan
{

DeviceDescription DeviceDescription::describe(vk::PhysicalDevice device)
{
  DeviceDescription description;
  const vk::PhysicalDeviceProperties properties = device.getProperties();
  description.type = properties.deviceType;
  description.maxImageDimension2D = properties.limits.maxImageDimension2D;
  const vk::PhysicalDeviceMemoryProperties memory = device.getMemoryProperties();
  for (uint32_t i = 0; i < memory.memoryHeapCount; ++i)
    description.heapSizes.push_back(memory.memoryHeaps[i].size);
  for (const vk::QueueFamilyProperties& family : device.getQueueFamilyProperties())
    description.queueFamilies.push_back(family.queueFlags);
  for (const vk::ExtensionProperties& extension : device.enumerateDeviceExtensionProperties())
    description.extensions.insert(extension.extensionName.data());
  return description;
}

namespace selection
{

namespace
{

uint32_t typeScore(vk::PhysicalDeviceType type)
{
  switch (type)
  {
  case vk::PhysicalDeviceType::eIntegratedGpu:
    return 500;
  case vk::PhysicalDeviceType::eDiscreteGpu:
    return 1000;
  case vk::PhysicalDeviceType::eVirtualGpu:
    return 200;
  case vk::PhysicalDeviceType::eCpu:
    return 100;
  default:
    return 0;
  }
}

} // namespace

uint32_t rateDevice(const DeviceDescription& device)
{
  const double heapBytes = std::accumulate(device.heapSizes.begin(), device.heapSizes.end(), 0.0,
                                           [](double sum, vk::DeviceSize size) { return sum + double(size); });
  const auto heapGiB = static_cast<uint32_t>(std::ceil(heapBytes / 1073741824.0));
  return typeScore(device.type) + device.maxImageDimension2D / 1024 + heapGiB;
}

uint32_t findQueueFamily(const std::vector<vk::QueueFlags>& families, vk::QueueFlags flags)
{
  for (size_t i = 0; i < families.size(); ++i)
  {
    if (families[i] & flags)
      return static_cast<uint32_t>(i);
  }
  return unknownQueueFamilyIndex;
}

ExtensionCheck checkExtensions(const std::set<std::string>& offered, const ExtensionLists& lists)
{
  ExtensionCheck check;
  for (const char* name : lists.required)
  {
    if (offered.count(name) != 0)
    {
      check.enabled.push_back(name);
      continue;
    }
    const bool demotable = std::any_of(lists.demotable.begin(), lists.demotable.end(),
                                       [name](const char* other) { return std::string(other) == name; });
    if (!demotable)
      return ExtensionCheck();
    check.demoted.push_back(name);
  }
  for (const char* name : lists.optional)
  {
    if (offered.count(name) != 0)
      check.enabled.push_back(name);
  }
  check.accepted = true;
  return check;
}

std::optional<size_t> selectDevice(const std::vector<DeviceDescription>& devices, const ExtensionLists& lists,
                                   ExtensionCheck& check)
{
  std::vector<std::pair<size_t, uint32_t>> rated;
  for (size_t i = 0; i < devices.size(); ++i)
    rated.emplace_back(i, rateDevice(devices[i]));
  std::stable_sort(rated.begin(), rated.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  for (const auto& [index, score] : rated)
  {
    (void)score;
    const DeviceDescription& device = devices[index];
    if (findQueueFamily(device.queueFamilies, vk::QueueFlagBits::eGraphics) == unknownQueueFamilyIndex)
      continue;
    ExtensionCheck candidate = checkExtensions(device.extensions, lists);
    if (!candidate.accepted)
      continue;
    check = std::move(candidate);
    return index;
  }
  return std::nullopt;
}

} // namespace selection
} // namespace vulkan
} // namespace dazeridodeda
