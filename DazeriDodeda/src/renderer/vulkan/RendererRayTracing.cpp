// Ray-tracing objects and trace-rays commands. On a device without ray tracing (the context's
// capabilities say so) every ray-tracing command is refused with one log line and records
// nothing; destroys still release their handles.

#include "renderer/vulkan/BufferViews.h"
#include "renderer/vulkan/Draw.h"
#include "renderer/vulkan/DrawProperties.h"
#include "renderer/vulkan/RayTracing.h"
#include "renderer/vulkan/RayTracingScene.h"
#include "renderer/vulkan/Renderer.h"
#include "renderer/vulkan/ShaderProgram.h"
#include "renderer/vulkan/Texture.h"
#include "renderer/vulkan/TextureImage.h"
#include "renderer/vulkan/Viewport.h"

#include <algorithm>
#include <optional>

namespace dazeridodeda
{
namespace vulkan
{

namespace
{

using S = vk::PipelineStageFlagBits2;
using A = vk::AccessFlagBits2;

// The scene build's device work on the renderer's device, frame and command buffer.
class DeviceSceneBuild : public SceneBuildDevice
{
public:
  DeviceSceneBuild(vk::Device device, const MemoryAllocator& allocator, FrameManager& frameManager)
    : m_device(device), m_allocator(allocator), m_frameManager(frameManager),
      m_commandBuffer(frameManager.getCommandBuffer())
  {
  }

  vk::AccelerationStructureBuildSizesInfoKHR buildSizes(const vk::AccelerationStructureBuildGeometryInfoKHR& info,
                                                        const std::vector<uint32_t>& maxPrimitiveCounts) override
  {
    return m_device.getAccelerationStructureBuildSizesKHR(vk::AccelerationStructureBuildTypeKHR::eDevice, info,
                                                          maxPrimitiveCounts);
  }
  void updateBuffer(Buffer& buffer, uint16_t usage, size_t size, const void* data) override
  {
    BufferProperties properties;
    properties.usageFlag = usage;
    properties.size = static_cast<intptr_t>(size);
    properties.data = const_cast<void*>(data);
    buffer.update(m_allocator, m_frameManager, properties);
  }
  vk::DeviceAddress bufferAddress(const Buffer& buffer) override { return buffer.getDeviceAddress(m_device); }
  void resizeBLAS(RayTracing& rayTracing, size_t n) override { rayTracing.setNumBLAS(m_frameManager, m_device, n); }
  vk::AccelerationStructureKHR blas(RayTracing& rayTracing, const vk::AccelerationStructureCreateInfoKHR& info,
                                    size_t i) override
  {
    return rayTracing.getBLAS(m_device, m_frameManager, info, i);
  }
  vk::AccelerationStructureKHR tlas(RayTracing& rayTracing, const vk::AccelerationStructureCreateInfoKHR& info) override
  {
    return rayTracing.getTLAS(m_device, m_frameManager, info);
  }
  vk::DeviceAddress structureAddress(vk::AccelerationStructureKHR structure) override
  {
    return m_device.getAccelerationStructureAddressKHR(vk::AccelerationStructureDeviceAddressInfoKHR(structure));
  }
  void recordBuild(uint32_t count, const vk::AccelerationStructureBuildGeometryInfoKHR* infos,
                   const vk::AccelerationStructureBuildRangeInfoKHR* const* ranges) override
  {
    m_commandBuffer.buildAccelerationStructuresKHR(count, infos, ranges);
  }
  void recordBarrier(vk::PipelineStageFlags2 dstStage) override
  {
    const vk::MemoryBarrier2 barrier(S::eAccelerationStructureBuildKHR, A::eAccelerationStructureWriteKHR, dstStage,
                                     A::eAccelerationStructureReadKHR);
    vk::DependencyInfo dependency;
    dependency.setMemoryBarriers(barrier);
    m_commandBuffer.pipelineBarrier2(dependency);
  }

private:
  vk::Device m_device;
  const MemoryAllocator& m_allocator;
  FrameManager& m_frameManager;
  vk::CommandBuffer m_commandBuffer;
};

vk::WriteDescriptorSet write(uint32_t binding, vk::DescriptorType type)
{
  vk::WriteDescriptorSet w;
  w.dstBinding = binding;
  w.descriptorCount = 1;
  w.descriptorType = type;
  return w;
}

} // namespace

bool Renderer::refuseRayTracing(const char* command)
{
  if (m_canDoRayTracing)
    return false;
  Logger::error("[Renderer] {} refused: the Vulkan device offers no ray tracing.", command);
  return true;
}

void Renderer::execute(CommandCreateRayTracing& c)
{
  if (refuseRayTracing("CreateRayTracing"))
    return;
  auto rayTracing = std::make_shared<RayTracing>();
  rayTracing->create(c.parameters);
  m_resources.set(c.handle, std::move(rayTracing));
}

void Renderer::execute(CommandUpdateRayTracing& c)
{
  if (refuseRayTracing("UpdateRayTracing"))
    return;
  if (auto rayTracing = find(c.handle, "update", "ray tracing"))
    rayTracing->update(c.parameters);
}

void Renderer::execute(CommandDestroyRayTracing& c)
{
  refuseRayTracing("DestroyRayTracing");
  destroyObject(c.handle, "ray tracing", [this](RayTracing* rayTracing) {
    rayTracing->destroy(m_device, m_memoryAllocator, m_frameManager);
  });
}

void Renderer::execute(CommandAddRayTracingProperties& c)
{
  if (refuseRayTracing("AddRayTracingProperties"))
    return;
  if (auto rayTracing = find(c.rtHandle, "change", "ray tracing"))
    rayTracing->addRayTracingProperties(c.drawHandle);
}

void Renderer::execute(CommandRemoveRayTracingProperties& c)
{
  if (refuseRayTracing("RemoveRayTracingProperties"))
    return;
  if (auto rayTracing = find(c.rtHandle, "change", "ray tracing"))
    rayTracing->removeRayTracingProperties(c.drawHandle);
}

void Renderer::execute(CommandRemoveAllRayTracingProperties& c)
{
  if (refuseRayTracing("RemoveAllRayTracingProperties"))
    return;
  if (auto rayTracing = find(c.handle, "change", "ray tracing"))
    rayTracing->removeAllRayTracingProperties();
}

// A traced draw: its program, the device addresses of its buffers per draw properties, and the
// "QlnViewParameters" shader-state buffer of its first draw properties. A draw without a
// program or draw properties is not traced.
bool Renderer::resolveTraceDraw(uint32_t drawIndex, TraceDraw& traceDraw)
{
  auto draw = m_resources.get(DrawHandle(drawIndex));
  if (!draw || !draw->getShaderState() || draw->getDrawProperties().empty())
    return false;
  auto program = m_resources.get(draw->getShaderState()->shaderProgram);
  if (!program)
    return false;

  const vk::Device device = m_device;
  const auto address = [device](Buffer* buffer, vk::DeviceSize offset) -> vk::DeviceAddress {
    return buffer && buffer->getVulkanBuffer() ? buffer->getDeviceAddress(device) + offset : 0;
  };
  SceneBufferLookup lookup;
  lookup.vertexBuffer = [&](const VertexBufferHandle& handle) -> std::optional<SceneVertexBuffer> {
    auto view = m_resources.get(handle);
    const vk::DeviceAddress at = view ? address(view->getResource(), view->getOffset()) : 0;
    if (!at)
      return std::nullopt;
    return SceneVertexBuffer{view->getProperties(), at};
  };
  lookup.stateBuffer = [&](const ShaderBufferHandle& handle) -> std::optional<std::pair<std::string, vk::DeviceAddress>> {
    auto view = m_resources.get(handle);
    const vk::DeviceAddress at = view ? address(view->getResource(), 0) : 0;
    if (!at)
      return std::nullopt;
    return std::make_pair(view->getProperties().name, at);
  };
  lookup.indexBuffer = [&](const IndexBufferHandle& handle) -> std::optional<std::pair<vk::IndexType, vk::DeviceAddress>> {
    auto view = m_resources.get(handle);
    const vk::DeviceAddress at = view ? address(view->getResource(), 0) : 0;
    if (!at)
      return std::nullopt;
    return std::make_pair(view->getVulkanIndexType(), at);
  };

  traceDraw = TraceDraw();
  for (const DrawPropertiesHandle& handle : draw->getDrawProperties())
  {
    auto properties = m_resources.get(handle);
    if (!properties)
      continue;
    const dazeridodeda::DrawProperties& content = properties->getProperties();
    if (traceDraw.scene.drawProperties.empty())
      for (const ShaderBufferHandle& stateHandle : content.shaderStateBuffers)
      {
        auto view = m_resources.get(stateHandle);
        if (view && view->getProperties().name == "QlnViewParameters" && view->getResource())
        {
          traceDraw.viewParameters = view->getResource()->getDescriptorBufferInfo();
          break;
        }
      }
    traceDraw.scene.drawProperties.push_back(makeSceneDrawProperties(content, lookup));
  }
  if (traceDraw.scene.drawProperties.empty())
    return false;
  traceDraw.program = program.get();
  return true;
}

vk::Extent2D Renderer::traceExtent(ViewportHandle handle)
{
  const auto viewport = m_resources.get(handle);
  return viewport ? viewport->getRect().extent : vk::Extent2D();
}

void Renderer::execute(CommandTraceRays& c)
{
  if (refuseRayTracing("TraceRays"))
    return;
  auto rayTracing = find(c.handle, "trace", "ray tracing");
  if (!rayTracing || rayTracing->getRayTracingProperties().empty())
    return;
  std::vector<TraceDraw> draws;
  for (uint32_t index : rayTracing->getRayTracingProperties())
  {
    TraceDraw draw;
    if (resolveTraceDraw(index, draw))
      draws.push_back(std::move(draw));
  }
  const RayTracingParameters& parameters = rayTracing->getParameters();
  auto rayGen = m_resources.get(parameters.rayGenAndMissShader);
  if (draws.empty() || !rayGen)
    return;

  CommandRenderCache& cache = m_commandRenderCache;
  cache.clearAll();
  endRendering();
  const vk::CommandBuffer commandBuffer = m_frameManager.getCommandBuffer();

  // Distinct programs: the ray-generation one first, then the draws' in draw order.
  std::vector<ShaderProgram*> programs{rayGen.get()};
  for (const TraceDraw& draw : draws)
    if (draw.program && std::find(programs.begin(), programs.end(), draw.program) == programs.end())
      programs.push_back(draw.program);

  if (!rayTracing->getPipeline() || !rayTracing->isValid())
  {
    std::vector<std::vector<vk::PipelineShaderStageCreateInfo>> stages;
    for (ShaderProgram* program : programs)
      stages.push_back(program->getShaderStages());
    const ShaderGroups groups = buildShaderGroups(stages);

    std::vector<SceneDraw> scene;
    for (const TraceDraw& draw : draws)
    {
      scene.push_back(draw.scene);
      const auto position = std::find(programs.begin(), programs.end(), draw.program) - programs.begin();
      scene.back().hitGroup = groups.hitGroups[static_cast<size_t>(position)];
    }
    const uint32_t firstHitGroup = groups.indices[TYPE_HIT].empty() ? 0 : groups.indices[TYPE_HIT].front();
    DeviceSceneBuild sceneDevice(m_device, m_memoryAllocator, m_frameManager);
    const SceneRecords records =
      buildScene(*rayTracing, scene, firstHitGroup, m_asProperties.minAccelerationStructureScratchOffsetAlignment,
                 sceneDevice);

    rayTracing->createPipelineLayout(m_device, m_frameManager, programs);
    const vk::PipelineDynamicStateCreateInfo dynamic;
    vk::RayTracingPipelineCreateInfoKHR info({}, groups.stages, groups.groups, parameters.maxRayRecursionDepth,
                                             nullptr, nullptr, &dynamic, rayTracing->getPipelineLayout());
    vk::Pipeline pipeline;
    const vk::Result result = m_device.createRayTracingPipelinesKHR(nullptr, m_pipelineCache, 1, &info, nullptr,
                                                                    &pipeline);
    if (result != vk::Result::eSuccess && result != vk::Result::eOperationDeferredKHR &&
        result != vk::Result::eOperationNotDeferredKHR && result != vk::Result::ePipelineCompileRequiredEXT)
      vk::throwResultException(result, "vk::Device::createRayTracingPipelinesKHR");

    // Binding table: each region in a buffer of its own, placed at the base alignment.
    const ShaderBindingTableLayout layout = shaderBindingTableLayout(m_rtProperties);
    std::vector<uint8_t> handles(groups.groups.size() * layout.handleSize, 0);
    if (!pipeline || m_device.getRayTracingShaderGroupHandlesKHR(pipeline, 0, uint32_t(groups.groups.size()),
                                                                 handles.size(), handles.data()) !=
                       vk::Result::eSuccess)
      Logger::error("failed to get ray tracing shader group handles");
    const uint16_t sbtUsage = DEVICE_MEMORY | USAGE_SHADER_BINDING_TABLE | TRANSFER_DST;
    for (uint32_t t = TYPE_RAY_GEN; t < NUM_GROUP_TYPES; ++t)
    {
      const GroupType type = static_cast<GroupType>(t);
      const std::vector<uint8_t> region =
        shaderBindingTableRegion(handles, layout.handleSize, layout.strides[t], groups.indices[t]);
      const uint64_t size = RegionPlacement::paddedSize(region.size(), m_rtProperties.shaderGroupBaseAlignment);
      Buffer& buffer = rayTracing->getSBTBuffer(type);
      sceneDevice.updateBuffer(buffer, sbtUsage, size, nullptr);
      const uint64_t offset =
        buffer.getVulkanBuffer()
          ? RegionPlacement::offset(buffer.getDeviceAddress(m_device), m_rtProperties.shaderGroupBaseAlignment)
          : 0;
      std::vector<uint8_t> bytes(size, 0);
      std::copy(region.begin(), region.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset));
      sceneDevice.updateBuffer(buffer, sbtUsage, size, bytes.data());
      rayTracing->setSBTStride(type, layout.strides[t]);
      rayTracing->setSBTRegion(type, offset, region.size());
    }

    sceneDevice.updateBuffer(rayTracing->getInstancesDataBuffer(), DEVICE_MEMORY | STORAGE_BUFFER,
                             records.instances.size() * sizeof(InstanceData),
                             records.instances.empty() ? nullptr : records.instances.data());
    sceneDevice.updateBuffer(rayTracing->getGeometriesDataBuffer(), DEVICE_MEMORY | STORAGE_BUFFER,
                             records.geometries.size() * sizeof(GeometryData),
                             records.geometries.empty() ? nullptr : records.geometries.data());
    if (result == vk::Result::eSuccess)
    {
      rayTracing->setPipeline(m_device, m_frameManager, pipeline);
      rayTracing->setValid();
    }
    else
      Logger::error("failed to create ray tracing pipeline!");
  }
  const vk::Pipeline pipeline = rayTracing->getPipeline();
  if (!pipeline)
    return; // nothing to trace with: the next trace rebuilds
  if (pipeline != m_commandState->pipeline)
  {
    commandBuffer.bindPipeline(vk::PipelineBindPoint::eRayTracingKHR, pipeline);
    m_commandState->pipeline = pipeline;
  }

  // Descriptors; the infos are sized before the first write takes an address.
  cache.descriptorWrites.clear();
  cache.bufferInfos.clear();
  cache.imageInfos.clear();
  cache.bufferInfos.reserve(3);
  cache.imageInfos.reserve(parameters.textureImages.size());
  const int viewBinding = rayGen->getResourceBinding("QlnViewParameters");
  if (draws.front().viewParameters.buffer && viewBinding >= 0)
  {
    cache.bufferInfos.push_back(draws.front().viewParameters);
    vk::WriteDescriptorSet w = write(uint32_t(viewBinding), vk::DescriptorType::eUniformBuffer);
    w.pBufferInfo = &cache.bufferInfos.back();
    cache.descriptorWrites.push_back(w);
  }
  cache.bufferInfos.push_back(rayTracing->getInstancesDataBuffer().getDescriptorBufferInfo());
  const vk::DescriptorBufferInfo* instancesInfo = &cache.bufferInfos.back();
  cache.bufferInfos.push_back(rayTracing->getGeometriesDataBuffer().getDescriptorBufferInfo());
  const vk::DescriptorBufferInfo* geometriesInfo = &cache.bufferInfos.back();
  std::vector<int> usedBindings;
  for (size_t p = 1; p < programs.size(); ++p)
    for (const auto& [name, info] : {std::make_pair("QlnInstancesDataBuffer", instancesInfo),
                                     std::make_pair("QlnGeometriesDataBuffer", geometriesInfo)})
    {
      const int binding = programs[p]->getResourceBinding(name);
      if (binding < 0 || std::find(usedBindings.begin(), usedBindings.end(), binding) != usedBindings.end())
        continue;
      usedBindings.push_back(binding);
      vk::WriteDescriptorSet w = write(uint32_t(binding), vk::DescriptorType::eStorageBuffer);
      w.pBufferInfo = info;
      cache.descriptorWrites.push_back(w);
    }
  for (const TextureImageHandle& handle : parameters.textureImages)
  {
    auto image = m_resources.get(handle);
    const int binding = image ? rayGen->getResourceBinding(image->getName()) : -1;
    Texture* texture = image ? image->getTexture() : nullptr;
    if (binding < 0 || !texture)
      continue;
    texture->transitionImageLayout(commandBuffer, S::eFragmentShader | S::eEarlyFragmentTests | S::eColorAttachmentOutput,
                                   S::eRayTracingShaderKHR,
                                   A::eShaderStorageWrite | A::eColorAttachmentWrite | A::eDepthStencilAttachmentWrite,
                                   A::eShaderStorageRead | A::eShaderStorageWrite, vk::ImageLayout::eGeneral);
    cache.imageInfos.push_back(texture->getDescriptorImageInfo());
    vk::WriteDescriptorSet w = write(uint32_t(binding), vk::DescriptorType::eStorageImage);
    w.pImageInfo = &cache.imageInfos.back();
    cache.descriptorWrites.push_back(w);
  }
  const vk::AccelerationStructureKHR topLevel = rayTracing->getTLASBuildGeomInfo().dstAccelerationStructure;
  const vk::WriteDescriptorSetAccelerationStructureKHR structureInfo(topLevel);
  const int tlasBinding = rayGen->getResourceBinding("QlnTopLevelAS");
  if (tlasBinding >= 0)
  {
    vk::WriteDescriptorSet w = write(uint32_t(tlasBinding), vk::DescriptorType::eAccelerationStructureKHR);
    w.pNext = &structureInfo;
    cache.descriptorWrites.push_back(w);
  }
  if (!cache.descriptorWrites.empty())
    commandBuffer.pushDescriptorSetKHR(vk::PipelineBindPoint::eRayTracingKHR, rayTracing->getPipelineLayout(), 0,
                                       cache.descriptorWrites);

  const vk::Extent2D extent = traceExtent(parameters.viewport);
  const vk::StridedDeviceAddressRegionKHR rayGenRegion = rayTracing->getSBTAddress(m_device, TYPE_RAY_GEN);
  const vk::StridedDeviceAddressRegionKHR missRegion = rayTracing->getSBTAddress(m_device, TYPE_MISS);
  const vk::StridedDeviceAddressRegionKHR hitRegion = rayTracing->getSBTAddress(m_device, TYPE_HIT);
  const vk::StridedDeviceAddressRegionKHR callableRegion = rayTracing->getSBTAddress(m_device, TYPE_CALLABLE);
  commandBuffer.traceRaysKHR(rayGenRegion, missRegion, hitRegion, callableRegion, extent.width, extent.height, 1);
}

} // namespace vulkan
} // namespace dazeridodeda
