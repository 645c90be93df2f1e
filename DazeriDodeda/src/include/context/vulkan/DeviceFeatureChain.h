#pragma once
// The chain of feature structures handed to device creation. A structure is linked when its
// extension is enabled, and each member the back end wants is asked for only where the device
// reports it: asking for an unsupported feature would make device creation fail.

#include "context/vulkan/VulkanNames.h"

#include <vulkan/vulkan.hpp>

#include <functional>
#include <string>
#include <vector>

namespace dazeridodeda
{
namespace vulkan
{

class DeviceFeatureChain
{
public:
  DeviceFeatureChain(vk::PhysicalDevice device, const std::function<bool(const char*)>& hasExtension);

  DeviceFeatureChain(const DeviceFeatureChain&) = delete;
  DeviceFeatureChain& operator=(const DeviceFeatureChain&) = delete;

  // The head of the chain (the structure linked last), or null.
  const void* head() const { return m_head; }
  // Wanted members the device does not report, as "Structure.member"; they stay off.
  const std::vector<std::string>& withheld() const { return m_withheld; }
  const vk::PhysicalDeviceFeatures& coreFeatures() const { return m_features2.features; }

private:
  template <typename S>
  void link(S& request, bool condition, std::initializer_list<std::pair<vk::Bool32 S::*, const char*>> members,
            const char* structName);

  vk::PhysicalDevice m_device;
  void* m_head = nullptr;
  std::vector<std::string> m_withheld;

  vk::PhysicalDeviceFeatures2 m_features2;
  vk::PhysicalDeviceShaderDemoteToHelperInvocationFeatures m_demote;
  vk::PhysicalDeviceShaderTerminateInvocationFeatures m_terminate;
  vk::PhysicalDeviceBufferDeviceAddressFeatures m_bufferDeviceAddress;
  vk::PhysicalDeviceShaderAtomicInt64Features m_atomicInt64;
  names::LineRasterizationFeatures m_lineRasterization;
  names::PipelineRobustnessFeatures m_pipelineRobustness;
  vk::PhysicalDeviceImageRobustnessFeatures m_imageRobustness;
  vk::PhysicalDeviceRobustness2FeaturesEXT m_robustness2;
  vk::PhysicalDeviceExtendedDynamicState3FeaturesEXT m_dynamicState3;
  vk::PhysicalDeviceDepthClipControlFeaturesEXT m_depthClipControl;
  names::VertexAttributeDivisorFeatures m_vertexAttributeDivisor;
  vk::PhysicalDeviceMultiDrawFeaturesEXT m_multiDraw;
  vk::PhysicalDevicePrimitiveTopologyListRestartFeaturesEXT m_listRestart;
  vk::PhysicalDeviceDynamicRenderingFeatures m_dynamicRendering;
  vk::PhysicalDeviceSynchronization2Features m_synchronization2;
  names::IndexTypeUint8Features m_indexTypeUint8;
  vk::PhysicalDeviceSeparateDepthStencilLayoutsFeatures m_separateDepthStencil;
  vk::PhysicalDeviceCustomBorderColorFeaturesEXT m_customBorderColor;
  vk::PhysicalDevicePrimitivesGeneratedQueryFeaturesEXT m_primitivesGenerated;
  vk::PhysicalDeviceTransformFeedbackFeaturesEXT m_transformFeedback;
  vk::PhysicalDeviceHostQueryResetFeatures m_hostQueryReset;
  vk::PhysicalDeviceAccelerationStructureFeaturesKHR m_accelerationStructure;
  vk::PhysicalDeviceRayTracingPipelineFeaturesKHR m_rayTracingPipeline;
  vk::PhysicalDeviceScalarBlockLayoutFeatures m_scalarBlockLayout;
  vk::PhysicalDeviceRayTracingMaintenance1FeaturesKHR m_rayTracingMaintenance1;
  vk::PhysicalDeviceRayQueryFeaturesKHR m_rayQuery;
  vk::PhysicalDeviceMaintenance4Features m_maintenance4;
};

} // namespace vulkan
} // namespace dazeridodeda
