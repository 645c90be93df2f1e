#pragma once
// Everything the Vulkan back end knows about Vulkan itself: the instance and its debug
// messenger, the chosen physical device, the logical device with its one graphics queue, the
// enabled instance and device extensions, and the capability record reported to the core.
// One exists per process at a time, shared by the Vulkan contexts; its constructor does the
// whole set-up or throws, and its destructor tears it down (device, messenger, instance).

#include "context/vulkan/DeviceSelection.h"
#include "context/vulkan/GraphicsQueue.h"

#include <Quillon/SbGraphicsCapabilities.h>

#include <vulkan/vulkan.hpp>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace dazeridodeda
{
namespace vulkan
{

class ContextDescriptor
{
public:
  enum ErrorValues : uint32_t
  {
    UNKNOWN_QUEUE_FAMILY_INDEX = selection::unknownQueueFamilyIndex
  };

  // 'debug' asks for the validation layers (when installed); the debug messenger exists always.
  explicit ContextDescriptor(bool debug);
  ~ContextDescriptor();

  ContextDescriptor(const ContextDescriptor&) = delete;
  ContextDescriptor& operator=(const ContextDescriptor&) = delete;

  bool isValid() const { return static_cast<bool>(m_device); }
  vk::Instance getInstance() const { return m_instance; }
  vk::PhysicalDevice getPhysicalDevice() const { return m_physicalDevice; }
  vk::Device getDevice() const { return m_device; }

  // Instance and device extensions in one set, compared as exact strings.
  bool hasExtension(const char* name) const { return m_extensions.count(name) != 0; }
  const std::set<std::string>& getExtensions() const { return m_extensions; }
  const quillon::helper::SbGraphicsCapabilities& getGraphicsCapabilities() const { return m_capabilities; }

  // The graphics queue and its lock, shared by everything that submits on this device.
  const std::shared_ptr<GraphicsQueue>& getGraphicsQueue() const { return m_graphicsQueue; }
  // Instance layers that were enabled (the validation layers in debug mode, when installed).
  const std::vector<std::string>& getEnabledLayers() const { return m_layers; }
  // Features the device was asked for but does not report (left off), as "Structure.member".
  const std::vector<std::string>& getWithheldFeatures() const { return m_withheldFeatures; }
  bool isSparseBindingEnabled() const { return m_sparseBinding; }

  // The device extension lists the back end asks for.
  static ExtensionLists deviceExtensionLists();

private:
  void checkInstanceCapabilities(std::vector<const char*>& requiredInstanceLayers,
                                 std::vector<const char*>& requiredInstanceExtensions,
                                 const std::vector<const char*>& optionalInstanceLayers,
                                 const std::vector<const char*>& optionalInstanceExtensions);
  void createInstance(bool debug);
  void selectPhysicalDevice(uint32_t& queueFamilyIndex);
  void fetchGraphicsCapabilities();
  void createDevice(uint32_t queueFamilyIndex);
  void release();

  vk::Instance m_instance;
  vk::PhysicalDevice m_physicalDevice;
  vk::Device m_device;
  std::set<std::string> m_extensions;
  vk::DebugUtilsMessengerEXT m_debugMessenger;
  quillon::helper::SbGraphicsCapabilities m_capabilities;

  std::vector<std::string> m_layers;
  std::vector<std::string> m_withheldFeatures;
  std::vector<const char*> m_deviceExtensions;
  bool m_sparseBinding = false;
  std::shared_ptr<GraphicsQueue> m_graphicsQueue;
};

} // namespace vulkan
} // namespace dazeridodeda
