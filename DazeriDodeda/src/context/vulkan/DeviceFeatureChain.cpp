#include "context/vulkan/DeviceFeatureChain.h"

namespace dazeridodeda
{
namespace vulkan
{

template <typename S>
void DeviceFeatureChain::link(S& request, bool condition,
                              std::initializer_list<std::pair<vk::Bool32 S::*, const char*>> members,
                              const char* structName)
{
  if (!condition)
    return;
  const S supported = m_device.getFeatures2<vk::PhysicalDeviceFeatures2, S>().template get<S>();
  for (const auto& [member, memberName] : members)
  {
    request.*member = supported.*member;
    if (!(supported.*member))
      m_withheld.push_back(std::string(structName) + "." + memberName);
  }
  request.pNext = m_head;
  m_head = &request;
}

#define DAZERIDODEDA_FEATURE(S, member) std::pair<vk::Bool32 S::*, const char*>(&S::member, #member)

DeviceFeatureChain::DeviceFeatureChain(vk::PhysicalDevice device, const std::function<bool(const char*)>& has)
  : m_device(device)
{
  if (has(VK_KHR_MAINTENANCE_1_EXTENSION_NAME))
  {
    // Every reported core feature; of those the back end relies on, the unreported stay off.
    m_features2.features = device.getFeatures();
    const vk::PhysicalDeviceFeatures& core = m_features2.features;
    const std::pair<vk::Bool32, const char*> wanted[] = {{core.fillModeNonSolid, "fillModeNonSolid"},
                                                         {core.occlusionQueryPrecise, "occlusionQueryPrecise"},
                                                         {core.sparseBinding, "sparseBinding"}};
    for (const auto& [reported, memberName] : wanted)
    {
      if (!reported)
        m_withheld.push_back(std::string("VkPhysicalDeviceFeatures.") + memberName);
    }
    m_features2.pNext = m_head;
    m_head = &m_features2;
  }

  using Demote = vk::PhysicalDeviceShaderDemoteToHelperInvocationFeatures;
  link(m_demote, has(VK_EXT_SHADER_DEMOTE_TO_HELPER_INVOCATION_EXTENSION_NAME),
       {DAZERIDODEDA_FEATURE(Demote, shaderDemoteToHelperInvocation)}, "ShaderDemoteToHelperInvocation");
  using Terminate = vk::PhysicalDeviceShaderTerminateInvocationFeatures;
  link(m_terminate, has(VK_KHR_SHADER_TERMINATE_INVOCATION_EXTENSION_NAME),
       {DAZERIDODEDA_FEATURE(Terminate, shaderTerminateInvocation)}, "ShaderTerminateInvocation");
  using Bda = vk::PhysicalDeviceBufferDeviceAddressFeatures;
  link(m_bufferDeviceAddress, has(VK_KHR_BUFFER_DEVICE_ADDRESS_EXTENSION_NAME),
       {DAZERIDODEDA_FEATURE(Bda, bufferDeviceAddress)}, "BufferDeviceAddress");
  using Int64 = vk::PhysicalDeviceShaderAtomicInt64Features;
  link(m_atomicInt64, has(VK_KHR_SHADER_ATOMIC_INT64_EXTENSION_NAME),
       {DAZERIDODEDA_FEATURE(Int64, shaderBufferInt64Atomics), DAZERIDODEDA_FEATURE(Int64, shaderSharedInt64Atomics)},
       "ShaderAtomicInt64");
  using Lines = names::LineRasterizationFeatures;
  link(m_lineRasterization, has(names::lineRasterization),
       {DAZERIDODEDA_FEATURE(Lines, rectangularLines), DAZERIDODEDA_FEATURE(Lines, bresenhamLines),
        DAZERIDODEDA_FEATURE(Lines, smoothLines), DAZERIDODEDA_FEATURE(Lines, stippledRectangularLines),
        DAZERIDODEDA_FEATURE(Lines, stippledBresenhamLines), DAZERIDODEDA_FEATURE(Lines, stippledSmoothLines)},
       "LineRasterization");
  using PipelineRobust = names::PipelineRobustnessFeatures;
  link(m_pipelineRobustness, has(VK_EXT_PIPELINE_ROBUSTNESS_EXTENSION_NAME),
       {DAZERIDODEDA_FEATURE(PipelineRobust, pipelineRobustness)}, "PipelineRobustness");
  using ImageRobust = vk::PhysicalDeviceImageRobustnessFeatures;
  link(m_imageRobustness, has(VK_EXT_IMAGE_ROBUSTNESS_EXTENSION_NAME),
       {DAZERIDODEDA_FEATURE(ImageRobust, robustImageAccess)}, "ImageRobustness");
  // VK_EXT_vertex_attribute_robustness: no structure in these headers.
  using Robust2 = vk::PhysicalDeviceRobustness2FeaturesEXT;
  link(m_robustness2, has(VK_EXT_ROBUSTNESS_2_EXTENSION_NAME),
       {DAZERIDODEDA_FEATURE(Robust2, robustBufferAccess2), DAZERIDODEDA_FEATURE(Robust2, robustImageAccess2),
        DAZERIDODEDA_FEATURE(Robust2, nullDescriptor)},
       "Robustness2");
  using State3 = vk::PhysicalDeviceExtendedDynamicState3FeaturesEXT;
  link(m_dynamicState3, has(VK_EXT_EXTENDED_DYNAMIC_STATE_3_EXTENSION_NAME),
       {DAZERIDODEDA_FEATURE(State3, extendedDynamicState3PolygonMode)}, "ExtendedDynamicState3");
  using DepthClip = vk::PhysicalDeviceDepthClipControlFeaturesEXT;
  link(m_depthClipControl, has(VK_EXT_DEPTH_CLIP_CONTROL_EXTENSION_NAME),
       {DAZERIDODEDA_FEATURE(DepthClip, depthClipControl)}, "DepthClipControl");
  using Divisor = names::VertexAttributeDivisorFeatures;
  link(m_vertexAttributeDivisor, has(names::vertexAttributeDivisor),
       {DAZERIDODEDA_FEATURE(Divisor, vertexAttributeInstanceRateDivisor)}, "VertexAttributeDivisor");
  using MultiDraw = vk::PhysicalDeviceMultiDrawFeaturesEXT;
  link(m_multiDraw, has(VK_EXT_MULTI_DRAW_EXTENSION_NAME), {DAZERIDODEDA_FEATURE(MultiDraw, multiDraw)},
       "MultiDraw");
  using Restart = vk::PhysicalDevicePrimitiveTopologyListRestartFeaturesEXT;
  link(m_listRestart, has(VK_EXT_PRIMITIVE_TOPOLOGY_LIST_RESTART_EXTENSION_NAME),
       {DAZERIDODEDA_FEATURE(Restart, primitiveTopologyListRestart)}, "PrimitiveTopologyListRestart");
  using Dynamic = vk::PhysicalDeviceDynamicRenderingFeatures;
  link(m_dynamicRendering, has(VK_KHR_DYNAMIC_RENDERING_EXTENSION_NAME),
       {DAZERIDODEDA_FEATURE(Dynamic, dynamicRendering)}, "DynamicRendering");
  // VK_KHR_dynamic_rendering_local_read: no structure in these headers.
  using Sync2 = vk::PhysicalDeviceSynchronization2Features;
  link(m_synchronization2, has(VK_KHR_SYNCHRONIZATION_2_EXTENSION_NAME),
       {DAZERIDODEDA_FEATURE(Sync2, synchronization2)}, "Synchronization2");
  using Uint8 = names::IndexTypeUint8Features;
  link(m_indexTypeUint8, has(names::indexTypeUint8), {DAZERIDODEDA_FEATURE(Uint8, indexTypeUint8)},
       "IndexTypeUint8");
  using Separate = vk::PhysicalDeviceSeparateDepthStencilLayoutsFeatures;
  link(m_separateDepthStencil, true, {DAZERIDODEDA_FEATURE(Separate, separateDepthStencilLayouts)},
       "SeparateDepthStencilLayouts");
  using Border = vk::PhysicalDeviceCustomBorderColorFeaturesEXT;
  link(m_customBorderColor, has(VK_EXT_CUSTOM_BORDER_COLOR_EXTENSION_NAME),
       {DAZERIDODEDA_FEATURE(Border, customBorderColors), DAZERIDODEDA_FEATURE(Border, customBorderColorWithoutFormat)},
       "CustomBorderColor");
  using Generated = vk::PhysicalDevicePrimitivesGeneratedQueryFeaturesEXT;
  link(m_primitivesGenerated, has(VK_EXT_PRIMITIVES_GENERATED_QUERY_EXTENSION_NAME),
       {DAZERIDODEDA_FEATURE(Generated, primitivesGeneratedQuery)}, "PrimitivesGeneratedQuery");
  using Feedback = vk::PhysicalDeviceTransformFeedbackFeaturesEXT;
  link(m_transformFeedback, has(VK_EXT_TRANSFORM_FEEDBACK_EXTENSION_NAME),
       {DAZERIDODEDA_FEATURE(Feedback, transformFeedback), DAZERIDODEDA_FEATURE(Feedback, geometryStreams)},
       "TransformFeedback");
  using QueryReset = vk::PhysicalDeviceHostQueryResetFeatures;
  link(m_hostQueryReset, has(VK_EXT_HOST_QUERY_RESET_EXTENSION_NAME),
       {DAZERIDODEDA_FEATURE(QueryReset, hostQueryReset)}, "HostQueryReset");
  using Accel = vk::PhysicalDeviceAccelerationStructureFeaturesKHR;
  link(m_accelerationStructure, has(VK_KHR_ACCELERATION_STRUCTURE_EXTENSION_NAME),
       {DAZERIDODEDA_FEATURE(Accel, accelerationStructure),
        DAZERIDODEDA_FEATURE(Accel, accelerationStructureCaptureReplay),
        DAZERIDODEDA_FEATURE(Accel, descriptorBindingAccelerationStructureUpdateAfterBind)},
       "AccelerationStructure");
  using RtPipeline = vk::PhysicalDeviceRayTracingPipelineFeaturesKHR;
  link(m_rayTracingPipeline, has(VK_KHR_RAY_TRACING_PIPELINE_EXTENSION_NAME),
       {DAZERIDODEDA_FEATURE(RtPipeline, rayTracingPipeline),
        DAZERIDODEDA_FEATURE(RtPipeline, rayTracingPipelineTraceRaysIndirect),
        DAZERIDODEDA_FEATURE(RtPipeline, rayTraversalPrimitiveCulling)},
       "RayTracingPipeline");
  using Scalar = vk::PhysicalDeviceScalarBlockLayoutFeatures;
  link(m_scalarBlockLayout, has(VK_EXT_SCALAR_BLOCK_LAYOUT_EXTENSION_NAME),
       {DAZERIDODEDA_FEATURE(Scalar, scalarBlockLayout)}, "ScalarBlockLayout");
  using RtMaintenance = vk::PhysicalDeviceRayTracingMaintenance1FeaturesKHR;
  // Compute shaders compiled for SPIR-V 1.6 give their work-group size with LocalSizeId.
  using Maintenance4 = vk::PhysicalDeviceMaintenance4Features;
  link(m_maintenance4, has(VK_KHR_MAINTENANCE_4_EXTENSION_NAME), {DAZERIDODEDA_FEATURE(Maintenance4, maintenance4)},
       "Maintenance4");
  link(m_rayTracingMaintenance1, has(VK_KHR_RAY_TRACING_MAINTENANCE_1_EXTENSION_NAME),
       {DAZERIDODEDA_FEATURE(RtMaintenance, rayTracingMaintenance1),
        DAZERIDODEDA_FEATURE(RtMaintenance, rayTracingPipelineTraceRaysIndirect2)},
       "RayTracingMaintenance1");
  using RayQuery = vk::PhysicalDeviceRayQueryFeaturesKHR;
  link(m_rayQuery, has(VK_KHR_RAY_QUERY_EXTENSION_NAME), {DAZERIDODEDA_FEATURE(RayQuery, rayQuery)}, "RayQuery");
  // VK_KHR_shader_relaxed_extended_instruction: no structure in these headers.
}

#undef DAZERIDODEDA_FEATURE

} // namespace vulkan
} // namespace dazeridodeda
