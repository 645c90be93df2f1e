#include "renderer/vulkan/RayTracing.h"

#include "renderer/vulkan/Compute.h"
#include "renderer/vulkan/FrameManager.h"
#include "renderer/vulkan/MemoryAllocator.h"
#include "renderer/vulkan/ShaderProgram.h"
#include "utils/Logger.h"

#include <stdexcept>

namespace dazeridodeda
{
namespace vulkan
{

void RayTracing::update(const RayTracingParameters& parameters)
{
  m_parameters = parameters;
  m_isValid = false;
}

void RayTracing::addRayTracingProperties(DrawHandle draw)
{
  m_properties.insert(draw.index);
  m_isValid = false;
}

void RayTracing::removeRayTracingProperties(DrawHandle draw)
{
  if (m_properties.erase(draw.index) != 0)
    m_isValid = false;
}

void RayTracing::removeAllRayTracingProperties()
{
  if (m_properties.empty())
    return;
  m_properties.clear();
  m_isValid = false;
}

vk::StridedDeviceAddressRegionKHR RayTracing::getSBTAddress(vk::Device device, GroupType type) const
{
  const Buffer& buffer = m_sbtBuffers[type];
  const vk::DeviceAddress address = buffer.getVulkanBuffer() ? buffer.getDeviceAddress(device) : 0;
  return vk::StridedDeviceAddressRegionKHR(address + m_sbtOffsets[type], m_sbtStrides[type], m_sbtSizes[type]);
}

void RayTracing::createPipelineLayout(vk::Device device, FrameManager& frameManager,
                                      const std::vector<ShaderProgram*>& programs)
{
  releaseLayouts(device, frameManager);
  ShaderProgram::createLayout(device, programs, m_descriptorSetLayout, m_pipelineLayout);
}

void RayTracing::releaseLayouts(vk::Device device, FrameManager& frameManager)
{
  ShaderProgram::releaseLayout(device, frameManager, m_descriptorSetLayout, m_pipelineLayout);
}

void RayTracing::setPipeline(vk::Device device, FrameManager& frameManager, vk::Pipeline pipeline)
{
  if (pipeline == m_pipeline)
    return;
  destroyPipelineDeferred(device, frameManager, m_pipeline);
  m_pipeline = pipeline;
}

void RayTracing::setNumBLAS(FrameManager& frameManager, vk::Device device, size_t n)
{
  for (size_t i = n; i < m_blasAccelStructs.size(); ++i)
    destroyAccelerationStructure(device, frameManager, m_blasAccelStructs[i]);
  m_blasAccelStructs.resize(n);
  m_blasAccelStructsCreateInfos.resize(n);
}

vk::AccelerationStructureKHR RayTracing::getBLAS(vk::Device device, FrameManager& frameManager,
                                                 const vk::AccelerationStructureCreateInfoKHR& createInfo, size_t i)
{
  return updateAccelerationStructure(device, frameManager, createInfo, m_blasAccelStructsCreateInfos[i],
                                     m_blasAccelStructs[i]);
}

vk::AccelerationStructureKHR RayTracing::getTLAS(vk::Device device, FrameManager& frameManager,
                                                 const vk::AccelerationStructureCreateInfoKHR& createInfo)
{
  return updateAccelerationStructure(device, frameManager, createInfo, m_tlasAccelStructCreateInfo, m_tlasAccelStruct);
}

vk::AccelerationStructureKHR RayTracing::updateAccelerationStructure(
  vk::Device device, FrameManager& frameManager, const vk::AccelerationStructureCreateInfoKHR& newCreateInfo,
  vk::AccelerationStructureCreateInfoKHR& oldCreateInfo, vk::AccelerationStructureKHR& accelStruct)
{
  if (newCreateInfo == oldCreateInfo && accelStruct)
    return accelStruct;
  destroyAccelerationStructure(device, frameManager, accelStruct);
  vk::AccelerationStructureKHR created;
  const vk::Result result = device.createAccelerationStructureKHR(&newCreateInfo, nullptr, &created);
  if (result != vk::Result::eSuccess)
  {
    const std::string message = "Could not create a Vulkan acceleration structure: " + vk::to_string(result);
    Logger::critical("{}", message);
    throw std::runtime_error(message);
  }
  accelStruct = created;
  oldCreateInfo = newCreateInfo;
  return accelStruct;
}

void RayTracing::destroyAccelerationStructure(vk::Device device, FrameManager& frameManager,
                                              vk::AccelerationStructureKHR& accelStruct)
{
  if (!accelStruct)
    return;
  const vk::AccelerationStructureKHR structure = accelStruct;
  frameManager.onFrameFinished().connect([device, structure] { device.destroyAccelerationStructureKHR(structure); });
  accelStruct = nullptr;
}

void RayTracing::destroy(vk::Device device, const MemoryAllocator& allocator, FrameManager& frameManager)
{
  for (Buffer* buffer : {&m_blasBuffer, &m_tlasBuffer, &m_blasScratchBuffer, &m_tlasScratchBuffer,
                         &m_tlasInstancesBuffer, &m_instancesDataBuffer, &m_geometriesDataBuffer})
    buffer->destroy(allocator, frameManager);
  for (Buffer& buffer : m_sbtBuffers)
    buffer.destroy(allocator, frameManager);
  setPipeline(device, frameManager, nullptr);
  releaseLayouts(device, frameManager);
  destroyAccelerationStructure(device, frameManager, m_tlasAccelStruct);
  for (vk::AccelerationStructureKHR& structure : m_blasAccelStructs)
    destroyAccelerationStructure(device, frameManager, structure);
  m_blasAccelStructs.clear();
}

} // namespace vulkan
} // namespace dazeridodeda
