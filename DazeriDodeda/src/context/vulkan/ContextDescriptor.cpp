#include "context/vulkan/ContextDescriptor.h"

#include "context/vulkan/DeviceFeatureChain.h"
#include "context/vulkan/GraphicsCapabilities.h"
#include "context/vulkan/VulkanNames.h"
#include "utils/Logger.h"

#include <stdexcept>

VULKAN_HPP_DEFAULT_DISPATCH_LOADER_DYNAMIC_STORAGE

namespace dazeridodeda
{
namespace vulkan
{

namespace
{

// Opened on first use ("libvulkan.so", then "libvulkan.so.1") and kept open until exit.
vk::DynamicLoader& vulkanLoader()
{
  static vk::DynamicLoader* loader = new vk::DynamicLoader();
  return *loader;
}

[[noreturn]] void fail(const std::string& message)
{
  Logger::critical("{}", message);
  throw std::runtime_error(message);
}

std::string formatMessage(const char* format, const std::string& argument)
{
  return fmt::format(fmt::runtime(format), argument);
}

VKAPI_ATTR VkBool32 VKAPI_CALL debugCallback(VkDebugUtilsMessageSeverityFlagBitsEXT messageSeverity,
                                             VkDebugUtilsMessageTypeFlagsEXT messageTypes,
                                             const VkDebugUtilsMessengerCallbackDataEXT* pCallbackData,
                                             void* /*pUserData*/)
{
  const char* type = "";
  if (messageTypes & VK_DEBUG_UTILS_MESSAGE_TYPE_GENERAL_BIT_EXT)
    type = "General";
  else if (messageTypes & VK_DEBUG_UTILS_MESSAGE_TYPE_VALIDATION_BIT_EXT)
    type = "Validation";
  else if (messageTypes & VK_DEBUG_UTILS_MESSAGE_TYPE_PERFORMANCE_BIT_EXT)
    type = "Performance";
  const char* message = pCallbackData && pCallbackData->pMessage ? pCallbackData->pMessage : "";
  switch (messageSeverity)
  {
  case VK_DEBUG_UTILS_MESSAGE_SEVERITY_ERROR_BIT_EXT:
    Logger::error("Vulkan {}: {}", type, message);
    break;
  case VK_DEBUG_UTILS_MESSAGE_SEVERITY_WARNING_BIT_EXT:
    Logger::warn("Vulkan {}: {}", type, message);
    break;
  case VK_DEBUG_UTILS_MESSAGE_SEVERITY_INFO_BIT_EXT:
    Logger::info("Vulkan {}: {}", type, message);
    break;
  default:
    Logger::debug("Vulkan {}: {}", type, message);
    break;
  }
  return VK_FALSE;
}

} // namespace

ExtensionLists ContextDescriptor::deviceExtensionLists()
{
  ExtensionLists lists;
  lists.required = {VK_EXT_DEPTH_CLIP_CONTROL_EXTENSION_NAME,
                    VK_EXT_EXTENDED_DYNAMIC_STATE_3_EXTENSION_NAME,
                    VK_KHR_MAINTENANCE_1_EXTENSION_NAME,
                    VK_KHR_PUSH_DESCRIPTOR_EXTENSION_NAME,
                    VK_KHR_BUFFER_DEVICE_ADDRESS_EXTENSION_NAME,
                    VK_KHR_DYNAMIC_RENDERING_EXTENSION_NAME,
                    names::dynamicRenderingLocalRead,
                    VK_KHR_SYNCHRONIZATION_2_EXTENSION_NAME,
                    VK_EXT_IMAGE_2D_VIEW_OF_3D_EXTENSION_NAME,
                    VK_EXT_PRIMITIVE_TOPOLOGY_LIST_RESTART_EXTENSION_NAME};
  lists.optional = {VK_KHR_SHADER_ATOMIC_INT64_EXTENSION_NAME,
                    VK_EXT_MEMORY_BUDGET_EXTENSION_NAME,
                    names::lineRasterization,
                    names::descriptorPoolOverallocation,
                    VK_EXT_PIPELINE_ROBUSTNESS_EXTENSION_NAME,
                    VK_EXT_IMAGE_ROBUSTNESS_EXTENSION_NAME,
                    VK_EXT_ROBUSTNESS_2_EXTENSION_NAME,
                    names::vertexAttributeRobustness,
                    VK_KHR_DEDICATED_ALLOCATION_EXTENSION_NAME,
                    VK_KHR_BIND_MEMORY_2_EXTENSION_NAME,
                    VK_AMD_DEVICE_COHERENT_MEMORY_EXTENSION_NAME,
                    VK_EXT_MEMORY_PRIORITY_EXTENSION_NAME,
                    VK_KHR_MAINTENANCE_4_EXTENSION_NAME,
                    names::maintenance5,
                    names::vertexAttributeDivisor,
                    VK_EXT_MULTI_DRAW_EXTENSION_NAME,
                    VK_KHR_EXTERNAL_MEMORY_EXTENSION_NAME,
                    VK_KHR_EXTERNAL_SEMAPHORE_EXTENSION_NAME,
                    names::indexTypeUint8,
                    VK_EXT_CUSTOM_BORDER_COLOR_EXTENSION_NAME,
                    VK_EXT_PRIMITIVES_GENERATED_QUERY_EXTENSION_NAME,
                    VK_EXT_TRANSFORM_FEEDBACK_EXTENSION_NAME,
                    VK_EXT_HOST_QUERY_RESET_EXTENSION_NAME,
                    VK_KHR_EXTERNAL_MEMORY_FD_EXTENSION_NAME,
                    VK_KHR_EXTERNAL_SEMAPHORE_FD_EXTENSION_NAME,
                    VK_KHR_ACCELERATION_STRUCTURE_EXTENSION_NAME,
                    VK_KHR_RAY_TRACING_PIPELINE_EXTENSION_NAME,
                    VK_KHR_RAY_TRACING_MAINTENANCE_1_EXTENSION_NAME,
                    VK_KHR_RAY_QUERY_EXTENSION_NAME,
                    VK_KHR_PIPELINE_LIBRARY_EXTENSION_NAME,
                    VK_KHR_DEFERRED_HOST_OPERATIONS_EXTENSION_NAME,
                    VK_EXT_SCALAR_BLOCK_LAYOUT_EXTENSION_NAME,
                    VK_EXT_SHADER_DEMOTE_TO_HELPER_INVOCATION_EXTENSION_NAME,
                    VK_KHR_SHADER_TERMINATE_INVOCATION_EXTENSION_NAME,
                    names::shaderRelaxedExtendedInstruction};
  // Subpass-style local reads are an optimisation the renderer can do without.
  lists.demotable = {names::dynamicRenderingLocalRead};
  return lists;
}

ContextDescriptor::ContextDescriptor(bool debug)
{
  try
  {
    VULKAN_HPP_DEFAULT_DISPATCHER.init(
      vulkanLoader().getProcAddress<PFN_vkGetInstanceProcAddr>("vkGetInstanceProcAddr"));
    createInstance(debug);
    uint32_t queueFamilyIndex = UNKNOWN_QUEUE_FAMILY_INDEX;
    selectPhysicalDevice(queueFamilyIndex);
    fetchGraphicsCapabilities();
    createDevice(queueFamilyIndex);
  }
  catch (...)
  {
    // The destructor does not run for a constructor that throws: release what exists.
    release();
    throw;
  }
}

ContextDescriptor::~ContextDescriptor()
{
  release();
}

void ContextDescriptor::release()
{
  m_graphicsQueue.reset();
  if (m_device)
    m_device.destroy();
  m_device = nullptr;
  if (m_debugMessenger)
    m_instance.destroyDebugUtilsMessengerEXT(m_debugMessenger);
  m_debugMessenger = nullptr;
  if (m_instance)
    m_instance.destroy();
  m_instance = nullptr;
}

void ContextDescriptor::checkInstanceCapabilities(std::vector<const char*>& requiredInstanceLayers,
                                                  std::vector<const char*>& requiredInstanceExtensions,
                                                  const std::vector<const char*>& optionalInstanceLayers,
                                                  const std::vector<const char*>& optionalInstanceExtensions)
{
  std::set<std::string> layers;
  for (const vk::LayerProperties& layer : vk::enumerateInstanceLayerProperties())
    layers.insert(layer.layerName.data());
  std::set<std::string> extensions;
  for (const vk::ExtensionProperties& extension : vk::enumerateInstanceExtensionProperties())
    extensions.insert(extension.extensionName.data());

  for (const char* layer : requiredInstanceLayers)
  {
    if (layers.count(layer) == 0)
      fail(formatMessage("Required Vulkan instance layer {} is not supported", layer));
  }
  for (const char* extension : requiredInstanceExtensions)
  {
    if (extensions.count(extension) == 0)
      fail(formatMessage("Required Vulkan instance extension {} is not supported", extension));
  }
  for (const char* layer : optionalInstanceLayers)
  {
    if (layers.count(layer) != 0)
      requiredInstanceLayers.push_back(layer);
    else
      Logger::warn("Optional Vulkan instance layer {} is not supported", layer);
  }
  for (const char* extension : optionalInstanceExtensions)
  {
    if (extensions.count(extension) != 0)
      requiredInstanceExtensions.push_back(extension);
    else
      Logger::warn("Optional Vulkan instance extension {} is not supported", extension);
  }
}

void ContextDescriptor::createInstance(bool debug)
{
  static const std::vector<const char*> debugLayers = {"VK_LAYER_KHRONOS_validation",
                                                       "VK_LAYER_LUNARG_crash_diagnostic"};
  std::vector<const char*> requiredLayers;
  const std::vector<const char*> optionalLayers = debug ? debugLayers : std::vector<const char*>();
  std::vector<const char*> requiredExtensions = {VK_EXT_DEBUG_UTILS_EXTENSION_NAME};
  const std::vector<const char*> optionalExtensions = {VK_KHR_GET_PHYSICAL_DEVICE_PROPERTIES_2_EXTENSION_NAME,
                                                       VK_KHR_EXTERNAL_MEMORY_CAPABILITIES_EXTENSION_NAME,
                                                       VK_KHR_EXTERNAL_SEMAPHORE_CAPABILITIES_EXTENSION_NAME};
  checkInstanceCapabilities(requiredLayers, requiredExtensions, optionalLayers, optionalExtensions);
  m_extensions.insert(requiredExtensions.begin(), requiredExtensions.end());
  m_layers.assign(requiredLayers.begin(), requiredLayers.end());

  const vk::ApplicationInfo applicationInfo(nullptr, 0, "Quillon Vulkan Engine", 2026100, names::apiVersion_1_4);
  const vk::InstanceCreateInfo createInfo({}, &applicationInfo, requiredLayers, requiredExtensions);
  try
  {
    m_instance = vk::createInstance(createInfo);
  }
  catch (const std::exception& e)
  {
    fail(formatMessage("Could not create a Vulkan instance: {}", e.what()));
  }
  VULKAN_HPP_DEFAULT_DISPATCHER.init(m_instance);

  using Severity = vk::DebugUtilsMessageSeverityFlagBitsEXT;
  using Type = vk::DebugUtilsMessageTypeFlagBitsEXT;
  const vk::DebugUtilsMessengerCreateInfoEXT messengerInfo(
    {}, Severity::eInfo | Severity::eWarning | Severity::eError, Type::eGeneral | Type::eValidation | Type::ePerformance,
    &debugCallback);
  m_debugMessenger = m_instance.createDebugUtilsMessengerEXT(messengerInfo);
}

void ContextDescriptor::selectPhysicalDevice(uint32_t& queueFamilyIndex)
{
  const std::vector<vk::PhysicalDevice> physicalDevices = m_instance.enumeratePhysicalDevices();
  if (physicalDevices.empty())
    fail("Could not find any Vulkan physical device");

  std::vector<DeviceDescription> descriptions;
  for (vk::PhysicalDevice device : physicalDevices)
    descriptions.push_back(DeviceDescription::describe(device));
  ExtensionCheck check;
  const std::optional<size_t> selected = selection::selectDevice(descriptions, deviceExtensionLists(), check);
  if (!selected)
    fail("Could not find any suitable Vulkan physical device");

  m_physicalDevice = physicalDevices[*selected];
  queueFamilyIndex = selection::findQueueFamily(descriptions[*selected].queueFamilies, vk::QueueFlagBits::eGraphics);
  m_deviceExtensions = check.enabled;
  m_extensions.insert(check.enabled.begin(), check.enabled.end());
  for (const char* name : check.demoted)
    Logger::warn("Device extension {} is not offered by the Vulkan device; the renderer goes on without it", name);
}

void ContextDescriptor::fetchGraphicsCapabilities()
{
  const auto chain = m_physicalDevice.getProperties2<vk::PhysicalDeviceProperties2,
                                                     vk::PhysicalDeviceMaintenance3Properties>();
  fillGraphicsCapabilities(m_capabilities, chain.get<vk::PhysicalDeviceProperties2>().properties,
                           chain.get<vk::PhysicalDeviceMaintenance3Properties>().maxMemoryAllocationSize,
                           [this](const char* name) { return hasExtension(name); }, externalMemoryPreference());
}

void ContextDescriptor::createDevice(uint32_t queueFamilyIndex)
{
  const float queuePriority = 1.0f;
  const vk::DeviceQueueCreateInfo queueInfo({}, queueFamilyIndex, 1, &queuePriority);
  const DeviceFeatureChain features(m_physicalDevice, [this](const char* name) { return hasExtension(name); });
  m_withheldFeatures = features.withheld();

  vk::DeviceCreateInfo createInfo({}, queueInfo, {}, m_deviceExtensions, nullptr);
  createInfo.pNext = features.head();
  try
  {
    m_device = m_physicalDevice.createDevice(createInfo);
  }
  catch (const std::exception& e)
  {
    fail(formatMessage("Could not create a Vulkan logical device: {}", e.what()));
  }
  VULKAN_HPP_DEFAULT_DISPATCHER.init(m_device);

  const bool familySparse = static_cast<bool>(
    m_physicalDevice.getQueueFamilyProperties()[queueFamilyIndex].queueFlags & vk::QueueFlagBits::eSparseBinding);
  m_sparseBinding = familySparse && features.head() && features.coreFeatures().sparseBinding;
  m_graphicsQueue = std::make_shared<GraphicsQueue>(m_device.getQueue(queueFamilyIndex, 0), queueFamilyIndex,
                                                    m_sparseBinding);
}

} // namespace vulkan
} // namespace dazeridodeda
