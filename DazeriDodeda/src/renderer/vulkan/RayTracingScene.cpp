#include "renderer/vulkan/RayTracingScene.h"

#include "renderer/vulkan/Translator.h"

#include <algorithm>
#include <cstring>

namespace dazeridodeda
{
namespace vulkan
{

namespace
{

using S = vk::PipelineStageFlagBits2;

const vk::BuildAccelerationStructureFlagsKHR s_buildFlags = vk::BuildAccelerationStructureFlagBitsKHR::ePreferFastTrace;

} // namespace

bool setVertexAddress(GeometryData& record, const std::string& name, uint64_t address)
{
  static const std::pair<const char*, uint64_t GeometryData::*> fields[] = {
    {"QlnAttribVertexPosition", &GeometryData::vertexAddress},
    {"QlnAttribVertexNormal", &GeometryData::normalAddress},
    {"QlnAttribVertexTangent", &GeometryData::tangentAddress},
    {"QlnAttribVertexColor", &GeometryData::frontColorAddress},
    {"QlnAttribVertexBackColor", &GeometryData::backColorAddress},
    {"QlnAttribVertexPickData", &GeometryData::pickDataAddress},
  };
  for (const auto& field : fields)
    if (name == field.first)
    {
      record.*field.second = address;
      return true;
    }
  static const std::string texCoord = "QlnAttribVertexTextureCoordinate";
  if (name.size() == texCoord.size() + 1 && name.compare(0, texCoord.size(), texCoord) == 0 &&
      name.back() >= '0' && name.back() <= '7')
  {
    record.texCoordAddresses[name.back() - '0'] = address;
    return true;
  }
  return false;
}

bool setStateAddress(GeometryData& record, const std::string& name, uint64_t address)
{
  static const std::pair<const char*, uint64_t GeometryData::*> fields[] = {
    {"QlnTransformParameters", &GeometryData::transformAddress},
    {"QlnMaterialParameters", &GeometryData::materialAddress},
    {"QlnLightParameters", &GeometryData::lightAddress},
    {"QlnClippingParameters", &GeometryData::clippingAddress},
    {"QlnMiscParameters", &GeometryData::miscAddress},
  };
  for (const auto& field : fields)
    if (name == field.first)
    {
      record.*field.second = address;
      return true;
    }
  return false;
}

vk::DeviceSize packOffsets(const std::vector<vk::DeviceSize>& sizes, vk::DeviceSize alignment,
                           std::vector<vk::DeviceSize>& offsets)
{
  offsets.clear();
  vk::DeviceSize total = 0;
  for (vk::DeviceSize size : sizes)
  {
    total = alignUp64(total, std::max<vk::DeviceSize>(1, alignment));
    offsets.push_back(total);
    total += size;
  }
  return total;
}

vk::AccelerationStructureInstanceKHR makeInstance(vk::DeviceAddress blasAddress, int32_t hitGroup,
                                                  uint32_t firstHitGroup)
{
  vk::AccelerationStructureInstanceKHR instance;
  instance.transform = Matrix3x4RowMajor().getVkTransform();
  instance.instanceCustomIndex = 0;
  instance.mask = 0xFF;
  instance.instanceShaderBindingTableRecordOffset =
    static_cast<uint32_t>(std::max(0, hitGroup)) - firstHitGroup;
  instance.flags = static_cast<VkGeometryInstanceFlagsKHR>(vk::GeometryInstanceFlagBitsKHR::eTriangleFacingCullDisable);
  instance.accelerationStructureReference = blasAddress;
  return instance;
}

SceneRecords collectSceneGeometry(RayTracing& rayTracing, const std::vector<SceneDraw>& draws,
                                  std::vector<int32_t>& hitGroups)
{
  auto& geometriesVec = rayTracing.getBLASGeometriesVec();
  auto& rangesVec = rayTracing.getBLASBuildRangeInfos();
  auto& buildInfos = rayTracing.getBLASBuildGeomInfos();
  geometriesVec.clear();
  rangesVec.clear();
  buildInfos.clear();
  geometriesVec.reserve(draws.size());
  rangesVec.reserve(draws.size());
  buildInfos.reserve(draws.size());
  hitGroups.clear();

  SceneRecords records;
  size_t primitiveTotal = 0;
  for (const SceneDraw& draw : draws)
    for (const SceneDrawProperties& properties : draw.drawProperties)
      primitiveTotal += properties.primitives.size();
  records.geometries.reserve(primitiveTotal);

  for (const SceneDraw& draw : draws)
  {
    if (draw.drawProperties.empty())
      continue;
    InstanceData instance;
    instance.geometryOffset = static_cast<uint32_t>(records.geometries.size());
    std::vector<vk::AccelerationStructureGeometryKHR> geometries;
    std::vector<vk::AccelerationStructureBuildRangeInfoKHR> ranges;

    for (const SceneDrawProperties& properties : draw.drawProperties)
    {
      GeometryData record;
      const VertexBufferProperties* position = nullptr;
      for (const SceneVertexBuffer& buffer : properties.vertexBuffers)
      {
        setVertexAddress(record, buffer.properties.name, buffer.address);
        if (buffer.properties.name == "QlnAttribVertexPosition")
          position = &buffer.properties;
      }
      if (!position || record.vertexAddress == 0)
        continue;
      for (const auto& buffer : properties.stateBuffers)
        setStateAddress(record, buffer.first, buffer.second);

      for (const ScenePrimitive& primitive : properties.primitives)
      {
        if (primitive.type != PRIM_TRIANGLE)
          continue;
        record.indexAddress = primitive.indexed ? primitive.indexAddress : 0;
        vk::AccelerationStructureGeometryTrianglesDataKHR triangles;
        triangles.vertexFormat = Translator::translateVertexFormat(
          position->attribType, position->attribComponentsCount, !position->attribType.isInteger(),
          position->attribNormalized);
        triangles.vertexData.deviceAddress = record.vertexAddress;
        triangles.vertexStride = position->stride;
        if (primitive.indexed)
        {
          triangles.indexType = primitive.indexType;
          triangles.indexData.deviceAddress = primitive.indexAddress;
          triangles.maxVertex = primitive.elementsCount > 0 ? primitive.elementsCount - 1 : 0;
        }
        else
        {
          triangles.indexType = vk::IndexType::eNoneKHR;
          triangles.indexData.deviceAddress = 0;
          triangles.maxVertex = primitive.startVertex + (primitive.elementsCount > 0 ? primitive.elementsCount - 1 : 0);
        }
        triangles.transformData.deviceAddress = record.transformAddress;
        vk::AccelerationStructureGeometryKHR geometry(vk::GeometryTypeKHR::eTriangles, triangles);
        geometries.push_back(geometry);
        ranges.push_back(vk::AccelerationStructureBuildRangeInfoKHR(primitive.elementsCount / 3, 0,
                                                                   primitive.startVertex, 0));
        records.geometries.push_back(record);
      }
    }
    if (geometries.empty())
      continue;
    geometriesVec.push_back(std::move(geometries));
    rangesVec.push_back(std::move(ranges));
    vk::AccelerationStructureBuildGeometryInfoKHR info(vk::AccelerationStructureTypeKHR::eBottomLevel, s_buildFlags,
                                                       vk::BuildAccelerationStructureModeKHR::eBuild);
    info.setGeometries(geometriesVec.back());
    buildInfos.push_back(info);
    hitGroups.push_back(draw.hitGroup);
    records.instances.push_back(instance);
  }
  // The build infos point into the geometry lists, which no longer move.
  for (size_t i = 0; i < buildInfos.size(); ++i)
    buildInfos[i].setGeometries(geometriesVec[i]);
  return records;
}

SceneRecords buildScene(RayTracing& rayTracing, const std::vector<SceneDraw>& draws, uint32_t firstHitGroup,
                        vk::DeviceSize scratchAlignment, SceneBuildDevice& device)
{
  std::vector<int32_t> hitGroups;
  SceneRecords records = collectSceneGeometry(rayTracing, draws, hitGroups);
  auto& buildInfos = rayTracing.getBLASBuildGeomInfos();
  auto& rangesVec = rayTracing.getBLASBuildRangeInfos();
  const size_t n = buildInfos.size();

  // Bottom level.
  std::vector<vk::DeviceSize> sizes;
  std::vector<vk::DeviceSize> scratchSizes;
  for (size_t i = 0; i < n; ++i)
  {
    std::vector<uint32_t> counts;
    for (const auto& range : rangesVec[i])
      counts.push_back(range.primitiveCount);
    const vk::AccelerationStructureBuildSizesInfoKHR required = device.buildSizes(buildInfos[i], counts);
    sizes.push_back(required.accelerationStructureSize);
    scratchSizes.push_back(required.buildScratchSize);
  }
  std::vector<vk::DeviceSize> offsets;
  std::vector<vk::DeviceSize> scratchOffsets;
  const vk::DeviceSize total = packOffsets(sizes, s_accelerationStructureOffsetAlignment, offsets);
  const vk::DeviceSize scratchTotal = packOffsets(scratchSizes, scratchAlignment, scratchOffsets);
  device.resizeBLAS(rayTracing, n);

  // Scratch addresses are aligned from the buffer's own address on.
  device.updateBuffer(rayTracing.getBlasScratchBuffer(), DEVICE_MEMORY | STORAGE_BUFFER,
                      static_cast<size_t>(scratchTotal + scratchAlignment), nullptr);
  const vk::DeviceAddress scratchBase =
    alignUp64(device.bufferAddress(rayTracing.getBlasScratchBuffer()), std::max<vk::DeviceSize>(1, scratchAlignment));
  device.updateBuffer(rayTracing.getBLASBuffer(), DEVICE_MEMORY | USAGE_ACCELERATION_STRUCTURE,
                      static_cast<size_t>(total), nullptr);
  std::vector<vk::AccelerationStructureKHR> structures;
  for (size_t i = 0; i < n; ++i)
  {
    const vk::AccelerationStructureCreateInfoKHR createInfo({}, rayTracing.getBLASBuffer().getVulkanBuffer(),
                                                            offsets[i], sizes[i],
                                                            vk::AccelerationStructureTypeKHR::eBottomLevel);
    structures.push_back(device.blas(rayTracing, createInfo, i));
    buildInfos[i].dstAccelerationStructure = structures.back();
    buildInfos[i].scratchData.deviceAddress = scratchBase + scratchOffsets[i];
  }
  auto& rangePointers = rayTracing.getBLASBuildRangeInfosPtrs();
  rangePointers.clear();
  for (const auto& ranges : rangesVec)
    rangePointers.push_back(ranges.data());
  if (n > 0)
    device.recordBuild(static_cast<uint32_t>(n), buildInfos.data(), rangePointers.data());
  device.recordBarrier(S::eAllCommands);

  // Top level.
  auto& instances = rayTracing.getTLASInstances();
  instances.clear();
  instances.reserve(n);
  for (size_t i = 0; i < n; ++i)
    instances.push_back(makeInstance(device.structureAddress(structures[i]), hitGroups[i], firstHitGroup));
  device.updateBuffer(rayTracing.getTLASInstancesBuffer(), DEVICE_MEMORY | USAGE_ACCELERATION_STRUCTURE_INSTANCES,
                      instances.size() * sizeof(vk::AccelerationStructureInstanceKHR),
                      instances.empty() ? nullptr : instances.data());

  vk::AccelerationStructureGeometryKHR& geometry = rayTracing.getTLASGeometry();
  vk::AccelerationStructureGeometryInstancesDataKHR instancesData(false);
  instancesData.data.deviceAddress = device.bufferAddress(rayTracing.getTLASInstancesBuffer());
  geometry = vk::AccelerationStructureGeometryKHR(vk::GeometryTypeKHR::eInstances, instancesData);
  vk::AccelerationStructureBuildGeometryInfoKHR& info = rayTracing.getTLASBuildGeomInfo();
  info = vk::AccelerationStructureBuildGeometryInfoKHR(vk::AccelerationStructureTypeKHR::eTopLevel, s_buildFlags,
                                                       vk::BuildAccelerationStructureModeKHR::eBuild);
  info.setGeometries(geometry);
  const uint32_t instanceCount = static_cast<uint32_t>(n);
  const vk::AccelerationStructureBuildSizesInfoKHR required = device.buildSizes(info, {instanceCount});
  device.updateBuffer(rayTracing.getTLASBuffer(), DEVICE_MEMORY | USAGE_ACCELERATION_STRUCTURE,
                      static_cast<size_t>(required.accelerationStructureSize), nullptr);
  const vk::AccelerationStructureCreateInfoKHR createInfo({}, rayTracing.getTLASBuffer().getVulkanBuffer(), 0,
                                                          required.accelerationStructureSize,
                                                          vk::AccelerationStructureTypeKHR::eTopLevel);
  info.dstAccelerationStructure = device.tlas(rayTracing, createInfo);
  device.updateBuffer(rayTracing.getTlasScratchBuffer(), DEVICE_MEMORY | STORAGE_BUFFER,
                      static_cast<size_t>(required.buildScratchSize + scratchAlignment), nullptr);
  info.scratchData.deviceAddress =
    alignUp64(device.bufferAddress(rayTracing.getTlasScratchBuffer()), std::max<vk::DeviceSize>(1, scratchAlignment));
  rayTracing.getTLASBuildRangeInfo() = vk::AccelerationStructureBuildRangeInfoKHR(instanceCount, 0, 0, 0);
  rayTracing.getTLASBuildRangeInfoPtr() = &rayTracing.getTLASBuildRangeInfo();
  device.recordBuild(1, &info, &rayTracing.getTLASBuildRangeInfoPtr());
  device.recordBarrier(S::eRayTracingShaderKHR);
  return records;
}

SceneDrawProperties makeSceneDrawProperties(const dazeridodeda::DrawProperties& properties,
                                            const SceneBufferLookup& lookup)
{
  SceneDrawProperties scene;
  for (const VertexBufferHandle& handle : properties.vertexBuffers)
    if (auto buffer = lookup.vertexBuffer(handle))
      scene.vertexBuffers.push_back(std::move(*buffer));
  for (const ShaderBufferHandle& handle : properties.shaderStateBuffers)
    if (auto buffer = lookup.stateBuffer(handle))
      scene.stateBuffers.push_back(std::move(*buffer));
  for (const DrawPrimitive& primitive : properties.primitives)
  {
    ScenePrimitive entry;
    entry.type = primitive.type;
    entry.startVertex = primitive.startVertex;
    entry.elementsCount = primitive.elementsCount;
    if (primitive.indexBuffer.isValid())
    {
      const auto index = lookup.indexBuffer(primitive.indexBuffer);
      if (!index || index->second == 0)
        continue;
      entry.indexed = true;
      entry.indexType = index->first;
      entry.indexAddress = index->second + primitive.startIndexOffset; // a byte offset, as on OpenGL
    }
    scene.primitives.push_back(entry);
  }
  return scene;
}

} // namespace vulkan
} // namespace dazeridodeda
