// Device selection and the capability record over injected device descriptions.

#include "context/vulkan/ContextDescriptor.h"
#include "context/vulkan/DeviceSelection.h"
#include "context/vulkan/GraphicsCapabilities.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace dazeridodeda::vulkan;
using Type = vk::PhysicalDeviceType;

namespace
{

constexpr vk::DeviceSize GiB = 1ull << 30;
const vk::QueueFlags graphics = vk::QueueFlagBits::eGraphics | vk::QueueFlagBits::eTransfer;
const vk::QueueFlags computeOnly = vk::QueueFlagBits::eCompute | vk::QueueFlagBits::eTransfer;

std::set<std::string> allRequired()
{
  const ExtensionLists lists = ContextDescriptor::deviceExtensionLists();
  return std::set<std::string>(lists.required.begin(), lists.required.end());
}

DeviceDescription device(Type type, uint32_t maxDim, std::vector<vk::DeviceSize> heaps,
                         std::vector<vk::QueueFlags> families, std::set<std::string> extensions)
{
  DeviceDescription d;
  d.type = type;
  d.maxImageDimension2D = maxDim;
  d.heapSizes = std::move(heaps);
  d.queueFamilies = std::move(families);
  d.extensions = std::move(extensions);
  return d;
}

std::set<std::string> without(std::set<std::string> names, const std::string& name)
{
  names.erase(name);
  return names;
}

} // namespace

TEST(DeviceSelection, ScoresAddTypeImageSizeAndHeapGiB)
{
  struct Case
  {
    Type type;
    uint32_t maxDim;
    std::vector<vk::DeviceSize> heaps;
    uint32_t score;
  };
  const Case cases[] = {
    {Type::eDiscreteGpu, 32768, {8 * GiB, 23 * GiB + GiB / 2}, 1000 + 32 + 32},
    {Type::eIntegratedGpu, 16384, {12 * GiB + GiB / 2}, 500 + 16 + 13},
    {Type::eVirtualGpu, 1023, {}, 200},
    {Type::eCpu, 8192, {1}, 100 + 8 + 1}, // one byte of heap counts as a whole GiB
    {Type::eOther, 4096, {GiB}, 0 + 4 + 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(selection::rateDevice(device(c.type, c.maxDim, c.heaps, {}, {})), c.score) << vk::to_string(c.type);
}

TEST(DeviceSelection, QueueFamilyIsTheFirstSharingAFlagOr666)
{
  EXPECT_EQ(selection::findQueueFamily({computeOnly, computeOnly, graphics}, vk::QueueFlagBits::eGraphics), 2u);
  EXPECT_EQ(selection::findQueueFamily({graphics, graphics}, vk::QueueFlagBits::eGraphics), 0u);
  EXPECT_EQ(selection::findQueueFamily({computeOnly}, vk::QueueFlagBits::eGraphics), 666u);
  EXPECT_EQ(selection::findQueueFamily({}, vk::QueueFlagBits::eGraphics), 666u);
  EXPECT_EQ(ContextDescriptor::UNKNOWN_QUEUE_FAMILY_INDEX, 666u);
}

TEST(DeviceSelection, BestQualifyingDeviceWins)
{
  const std::set<std::string> required = allRequired();
  const std::string missing = "VK_EXT_image_2d_view_of_3d";
  struct Case
  {
    const char* name;
    std::vector<DeviceDescription> devices;
    std::optional<size_t> selected;
  };
  const Case cases[] = {
    {"discrete beats integrated",
     {device(Type::eIntegratedGpu, 16384, {GiB}, {graphics}, required),
      device(Type::eDiscreteGpu, 16384, {GiB}, {graphics}, required)},
     1},
    {"discrete lacking a required extension loses",
     {device(Type::eDiscreteGpu, 16384, {GiB}, {graphics}, without(required, missing)),
      device(Type::eIntegratedGpu, 16384, {GiB}, {graphics}, required)},
     1},
    {"device without a graphics family is skipped",
     {device(Type::eDiscreteGpu, 16384, {GiB}, {computeOnly}, required),
      device(Type::eCpu, 4096, {GiB}, {computeOnly, graphics}, required)},
     1},
    {"equal scores keep enumeration order",
     {device(Type::eIntegratedGpu, 8192, {GiB}, {graphics}, required),
      device(Type::eIntegratedGpu, 8192, {GiB}, {graphics}, required)},
     0},
    {"nothing qualifies", {device(Type::eDiscreteGpu, 8192, {GiB}, {graphics}, without(required, missing))},
     std::nullopt},
    {"lacking local read is still accepted",
     {device(Type::eCpu, 8192, {GiB}, {graphics}, without(required, "VK_KHR_dynamic_rendering_local_read"))},
     0},
  };
  for (const Case& c : cases)
  {
    ExtensionCheck check;
    EXPECT_EQ(selection::selectDevice(c.devices, ContextDescriptor::deviceExtensionLists(), check), c.selected)
      << c.name;
  }
}

TEST(DeviceSelection, EnabledListHoldsRequiredThenOfferedOptionalOnce)
{
  std::set<std::string> offered = without(allRequired(), "VK_KHR_dynamic_rendering_local_read");
  offered.insert({"VK_EXT_multi_draw", "VK_KHR_buffer_device_address", "VK_KHR_external_memory_fd", "VK_X_unknown"});
  const ExtensionLists lists = ContextDescriptor::deviceExtensionLists();
  const ExtensionCheck check = selection::checkExtensions(offered, lists);
  ASSERT_TRUE(check.accepted);
  ASSERT_EQ(check.demoted.size(), 1u);
  EXPECT_STREQ(check.demoted[0], "VK_KHR_dynamic_rendering_local_read");
  std::vector<std::string> enabled(check.enabled.begin(), check.enabled.end());
  const std::vector<std::string> expected = {"VK_EXT_depth_clip_control",
                                             "VK_EXT_extended_dynamic_state3",
                                             "VK_KHR_maintenance1",
                                             "VK_KHR_push_descriptor",
                                             "VK_KHR_buffer_device_address",
                                             "VK_KHR_dynamic_rendering",
                                             "VK_KHR_synchronization2",
                                             "VK_EXT_image_2d_view_of_3d",
                                             "VK_EXT_primitive_topology_list_restart",
                                             "VK_EXT_multi_draw",
                                             "VK_KHR_external_memory_fd"};
  EXPECT_EQ(enabled, expected);

  // A non-demotable required extension missing rejects the device.
  EXPECT_FALSE(selection::checkExtensions(without(offered, "VK_KHR_push_descriptor"), lists).accepted);
}

TEST(GraphicsCapabilities, VendorAndCompressionBits)
{
  struct Case
  {
    uint32_t vendorId;
    const char* vendor;
    bool compression;
  };
  const Case cases[] = {{0x10DE, "GPU_NVIDIA", true}, {0x8086, "GPU_INTEL", false}, {0x8087, "GPU_INTEL", false},
                        {0x10005, "GPU_MESA", false}, {0x1234, "", true},          {0x1002, "GPU_ATI", true}};
  for (const Case& c : cases)
  {
    vk::PhysicalDeviceProperties properties;
    properties.vendorID = c.vendorId;
    properties.apiVersion = VK_MAKE_API_VERSION(0, 1, 3, 280);
    quillon::helper::SbGraphicsCapabilities caps;
    fillGraphicsCapabilities(caps, properties, 4 * GiB, [](const char*) { return false; }, true);
    EXPECT_EQ(std::string(caps.vendor.getString()), c.vendor) << c.vendorId;
    EXPECT_EQ(bool(caps.textureCompressionS3tc), c.compression) << c.vendorId;
    EXPECT_EQ(bool(caps.textureCompressionLatc), c.compression) << c.vendorId;
    EXPECT_EQ(bool(caps.textureCompressionRgtc), c.compression) << c.vendorId;
    EXPECT_EQ(caps.version, 4206872);
    EXPECT_EQ(std::string(caps.apiName.getString()), "VULKAN");
    EXPECT_EQ(caps.maxTextureUnits, 32);
    EXPECT_EQ(caps.minGLSLVersion, 460);
    EXPECT_EQ(caps.maxMemoryAllocationSize, size_t(4 * GiB));
  }
}

TEST(GraphicsCapabilities, ExternalMemoryAndRayTracingNeedEveryExtension)
{
  const std::set<std::string> external = {"VK_KHR_external_memory", "VK_KHR_external_semaphore",
                                          "VK_KHR_external_memory_fd", "VK_KHR_external_semaphore_fd"};
  struct Case
  {
    const char* name;
    std::set<std::string> extensions;
    bool preference;
    bool externalMemory;
    bool rayTracing;
  };
  const Case cases[] = {
    {"all four, preference unset", external, true, true, false},
    {"preference false", external, false, false, false},
    {"no semaphore fd (lavapipe)", without(external, "VK_KHR_external_semaphore_fd"), true, false, false},
    {"ray tracing pair", {"VK_KHR_acceleration_structure", "VK_KHR_ray_tracing_pipeline"}, true, false, true},
    {"acceleration structure alone", {"VK_KHR_acceleration_structure"}, true, false, false},
  };
  for (const Case& c : cases)
  {
    quillon::helper::SbGraphicsCapabilities caps;
    fillGraphicsCapabilities(caps, vk::PhysicalDeviceProperties(), 0,
                             [&c](const char* name) { return c.extensions.count(name) != 0; }, c.preference);
    EXPECT_EQ(bool(caps.externalMemory), c.externalMemory) << c.name;
    EXPECT_EQ(bool(caps.rayTracing), c.rayTracing) << c.name;
  }
}
