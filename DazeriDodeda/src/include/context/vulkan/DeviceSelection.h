#pragma once
// Choice of the physical device, over plain descriptions of the devices so that the rules can
// be exercised without the devices themselves: a score per device, the first queue family with
// the wanted flags, and the check of required and optional extensions.

#include <vulkan/vulkan.hpp>

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace dazeridodeda
{
namespace vulkan
{

// What selection looks at of one physical device.
struct DeviceDescription
{
  vk::PhysicalDeviceType type = vk::PhysicalDeviceType::eOther;
  uint32_t maxImageDimension2D = 0;
  std::vector<vk::DeviceSize> heapSizes;
  std::vector<vk::QueueFlags> queueFamilies;
  std::set<std::string> extensions;

  static DeviceDescription describe(vk::PhysicalDevice device);
};

// The required and optional device extension lists, in order; 'demotable' names required
// extensions that the back end can do without: a device lacking one of them is not rejected.
struct ExtensionLists
{
  std::vector<const char*> required;
  std::vector<const char*> optional;
  std::vector<const char*> demotable;
};

// The outcome of checking one device's extensions.
struct ExtensionCheck
{
  bool accepted = false;
  // Required names first, then the offered optional names, each once.
  std::vector<const char*> enabled;
  // Demotable required names the device does not offer.
  std::vector<const char*> demoted;
};

namespace selection
{

constexpr uint32_t unknownQueueFamilyIndex = 666;

// Type score + maxImageDimension2D / 1024 + ceil(total heap size in GiB).
uint32_t rateDevice(const DeviceDescription& device);

// Index of the first family sharing a bit with 'flags', or unknownQueueFamilyIndex.
uint32_t findQueueFamily(const std::vector<vk::QueueFlags>& families, vk::QueueFlags flags);

ExtensionCheck checkExtensions(const std::set<std::string>& offered, const ExtensionLists& lists);

// Index of the device to use: the best-rated one (enumeration order among equal scores) with a
// graphics family and every non-demotable required extension. 'check' receives its extensions.
std::optional<size_t> selectDevice(const std::vector<DeviceDescription>& devices, const ExtensionLists& lists,
                                   ExtensionCheck& check);

} // namespace selection
} // namespace vulkan
} // namespace dazeridodeda
