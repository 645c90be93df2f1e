// Ray tracing of the Vulkan back end: the shader groups and binding-table layout over injected
// device properties, draw properties resolved to device addresses, the scene build's records
// and order over a stand-in device, the object's validity rules, and the refusal of every
// ray-tracing command on a device without ray tracing (lavapipe, under the validation layer).

#include "VulkanDeviceTest.h"

#include "renderer/vulkan/RayTracing.h"
#include "renderer/vulkan/RayTracingScene.h"
#include "renderer/vulkan/Renderer.h"
#include "renderer/vulkan/ShaderBindingTable.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

using namespace dazeridodeda;
using namespace dazeridodeda::test;
using namespace dazeridodeda::vulkan;

namespace
{

using Stage = vk::ShaderStageFlagBits;
using Stages = std::vector<vk::PipelineShaderStageCreateInfo>;

Stages stages(std::initializer_list<Stage> kinds)
{
  Stages result;
  for (Stage kind : kinds)
    result.push_back(vk::PipelineShaderStageCreateInfo({}, kind, nullptr, "main"));
  return result;
}

vk::PhysicalDeviceRayTracingPipelinePropertiesKHR properties(uint32_t handleSize, uint32_t handleAlignment,
                                                             uint32_t baseAlignment)
{
  vk::PhysicalDeviceRayTracingPipelinePropertiesKHR p;
  p.shaderGroupHandleSize = handleSize;
  p.shaderGroupHandleAlignment = handleAlignment;
  p.shaderGroupBaseAlignment = baseAlignment;
  return p;
}

} // namespace

// Shader groups and binding table.

TEST(RayTracingShaderGroups, GeneralGroupsPerStageThenOneHitGroupPerProgram)
{
  // Ray generation and miss, then one closest-hit program shared by two draws (listed once).
  const ShaderGroups shared = buildShaderGroups({stages({Stage::eRaygenKHR, Stage::eMissKHR}),
                                                 stages({Stage::eVertex, Stage::eClosestHitKHR})});
  ASSERT_EQ(shared.groups.size(), 3u);
  using G = vk::RayTracingShaderGroupTypeKHR;
  EXPECT_EQ(shared.groups[0].type, G::eGeneral);
  EXPECT_EQ(shared.groups[0].generalShader, 0u);
  EXPECT_EQ(shared.groups[1].type, G::eGeneral);
  EXPECT_EQ(shared.groups[1].generalShader, 1u);
  EXPECT_EQ(shared.groups[2].type, G::eTrianglesHitGroup);
  EXPECT_EQ(shared.groups[2].closestHitShader, 3u) << "stage indices run over all programs";
  EXPECT_EQ(shared.groups[2].anyHitShader, VK_SHADER_UNUSED_KHR);
  EXPECT_EQ(shared.groups[2].generalShader, VK_SHADER_UNUSED_KHR);
  EXPECT_EQ(shared.indices[TYPE_RAY_GEN], std::vector<uint32_t>{0});
  EXPECT_EQ(shared.indices[TYPE_MISS], std::vector<uint32_t>{1});
  EXPECT_EQ(shared.indices[TYPE_HIT], std::vector<uint32_t>{2});
  EXPECT_TRUE(shared.indices[TYPE_CALLABLE].empty());
  EXPECT_EQ(shared.hitGroups, (std::vector<int32_t>{-1, 2}));
  EXPECT_EQ(shared.stages.size(), 4u);

  // Two hit programs, one with an intersection stage and a callable before its hit stages.
  const ShaderGroups two = buildShaderGroups({stages({Stage::eRaygenKHR}), stages({Stage::eClosestHitKHR}),
                                              stages({Stage::eIntersectionKHR, Stage::eCallableKHR,
                                                      Stage::eAnyHitKHR})});
  ASSERT_EQ(two.groups.size(), 4u);
  EXPECT_EQ(two.indices[TYPE_HIT], (std::vector<uint32_t>{1, 3}));
  EXPECT_EQ(two.indices[TYPE_CALLABLE], std::vector<uint32_t>{2}) << "a program's general groups come first";
  EXPECT_EQ(two.groups[3].type, G::eProceduralHitGroup);
  EXPECT_EQ(two.groups[3].intersectionShader, 2u);
  EXPECT_EQ(two.groups[3].anyHitShader, 4u);
  EXPECT_EQ(two.groups[3].closestHitShader, VK_SHADER_UNUSED_KHR);
  EXPECT_EQ(two.hitGroups, (std::vector<int32_t>{-1, 1, 3}));
}

TEST(RayTracingShaderBindingTable, StridesFollowHandleSizeAndAlignments)
{
  struct Case
  {
    uint32_t handleSize, handleAlignment, baseAlignment;
    uint32_t rayGenStride, stride;
  };
  const Case cases[] = {
    {32, 32, 64, 64, 32},   // common desktop values
    {32, 16, 32, 32, 32},   // everything already aligned
    {48, 16, 64, 64, 48},   // handle size not a power of two
    {20, 32, 256, 256, 32}, // handle smaller than its alignment
    {64, 64, 64, 64, 64},
  };
  for (const Case& c : cases)
  {
    const ShaderBindingTableLayout layout =
      shaderBindingTableLayout(properties(c.handleSize, c.handleAlignment, c.baseAlignment));
    EXPECT_EQ(layout.handleSize, c.handleSize);
    EXPECT_EQ(layout.strides[TYPE_RAY_GEN], c.rayGenStride) << c.handleSize << "/" << c.handleAlignment;
    for (uint32_t t : {TYPE_MISS, TYPE_HIT, TYPE_CALLABLE})
      EXPECT_EQ(layout.strides[t], c.stride) << c.handleSize << "/" << c.handleAlignment;
  }
}

TEST(RayTracingShaderBindingTable, RegionsHoldTheirGroupsHandlesAtTheStride)
{
  // Four groups of 8-byte handles: group g's bytes are all g + 1.
  const uint32_t handleSize = 8;
  std::vector<uint8_t> handles;
  for (uint8_t g = 0; g < 4; ++g)
    handles.insert(handles.end(), handleSize, uint8_t(g + 1));

  const std::vector<uint8_t> hit = shaderBindingTableRegion(handles, handleSize, 16, {1, 3});
  ASSERT_EQ(hit.size(), 32u);
  std::vector<uint8_t> expected(32, 0);
  std::fill(expected.begin(), expected.begin() + 8, 2);
  std::fill(expected.begin() + 16, expected.begin() + 24, 4);
  EXPECT_EQ(hit, expected);

  EXPECT_EQ(shaderBindingTableRegion(handles, handleSize, 16, {}), std::vector<uint8_t>(16, 0))
    << "a type without groups has one zero record";
  const std::vector<uint8_t> rayGen = shaderBindingTableRegion(handles, handleSize, 64, {0});
  EXPECT_EQ(rayGen.size(), 64u) << "one ray-generation group: the region is one stride";
}

TEST(RayTracingShaderBindingTable, RegionAddressesHonourTheBaseAlignment)
{
  struct Case
  {
    vk::DeviceAddress bufferAddress;
    uint32_t baseAlignment;
    uint64_t offset;
  };
  const Case cases[] = {{0x10000, 64, 0}, {0x10010, 64, 0x30}, {0x1003F, 64, 1}, {0x10040, 256, 0xC0},
                        {0x12345, 1, 0}, {0x12345, 0, 0}};
  for (const Case& c : cases)
  {
    const uint64_t offset = RegionPlacement::offset(c.bufferAddress, c.baseAlignment);
    EXPECT_EQ(offset, c.offset) << std::hex << c.bufferAddress;
    if (c.baseAlignment > 1) {
      EXPECT_EQ((c.bufferAddress + offset) % c.baseAlignment, 0u);
    }
    // The padded buffer always has room for the region after the offset.
    const uint64_t region = 96;
    EXPECT_LE(offset + region, RegionPlacement::paddedSize(region, c.baseAlignment));
  }
}

// Records and the scene build.

TEST(RayTracingScene, GeometryRecordFieldsFollowBufferNames)
{
  EXPECT_EQ(offsetof(GeometryData, texCoordAddresses), 40u);
  EXPECT_EQ(offsetof(GeometryData, pickDataAddress), 104u);
  EXPECT_EQ(offsetof(GeometryData, indexAddress), 112u);
  EXPECT_EQ(offsetof(GeometryData, miscAddress), 152u);

  struct Case
  {
    const char* name;
    bool state;
    size_t offset;
  };
  const Case cases[] = {
    {"QlnAttribVertexPosition", false, 0},          {"QlnAttribVertexNormal", false, 8},
    {"QlnAttribVertexTangent", false, 16},          {"QlnAttribVertexColor", false, 24},
    {"QlnAttribVertexBackColor", false, 32},        {"QlnAttribVertexTextureCoordinate0", false, 40},
    {"QlnAttribVertexTextureCoordinate7", false, 96}, {"QlnAttribVertexPickData", false, 104},
    {"QlnTransformParameters", true, 120},          {"QlnMaterialParameters", true, 128},
    {"QlnLightParameters", true, 136},              {"QlnClippingParameters", true, 144},
    {"QlnMiscParameters", true, 152},
  };
  for (const Case& c : cases)
  {
    GeometryData record;
    EXPECT_TRUE(c.state ? setStateAddress(record, c.name, 0xABC) : setVertexAddress(record, c.name, 0xABC)) << c.name;
    uint64_t words[20];
    std::memcpy(words, &record, sizeof(words));
    for (size_t w = 0; w < 20; ++w)
      EXPECT_EQ(words[w], w * 8 == c.offset ? 0xABCu : 0u) << c.name << " word " << w;
  }
  GeometryData record;
  for (const char* name : {"QlnAttribVertexTextureCoordinate8", "QlnAttribVertexTextureCoordinate", "position",
                           "QlnTransformParameters"})
    EXPECT_FALSE(setVertexAddress(record, name, 1)) << name;
  EXPECT_FALSE(setStateAddress(record, "QlnAttribVertexPosition", 1));
  EXPECT_EQ(record.vertexAddress, 0u);
}

namespace
{

SceneVertexBuffer vertexBuffer(const char* name, vk::DeviceAddress address)
{
  SceneVertexBuffer buffer;
  buffer.properties.name = name;
  buffer.properties.attribType = SbDataType::FLOAT;
  buffer.properties.attribComponentsCount = 3;
  buffer.properties.stride = 12;
  buffer.address = address;
  return buffer;
}

ScenePrimitive primitive(PrimitiveType type, uint32_t count, vk::DeviceAddress indexAddress, uint32_t startVertex = 0)
{
  ScenePrimitive p;
  p.type = type;
  p.elementsCount = count;
  p.startVertex = startVertex;
  p.indexed = indexAddress != 0;
  p.indexType = vk::IndexType::eUint16;
  p.indexAddress = indexAddress;
  return p;
}

SceneDrawProperties geometry(vk::DeviceAddress positions, std::vector<ScenePrimitive> primitives)
{
  SceneDrawProperties properties;
  properties.vertexBuffers = {vertexBuffer("QlnAttribVertexNormal", positions + 1),
                              vertexBuffer("QlnAttribVertexPosition", positions)};
  properties.stateBuffers = {{"QlnMaterialParameters", 0x9000}, {"QlnTransformParameters", 0x8000}};
  properties.primitives = std::move(primitives);
  return properties;
}

// Records every device call of a scene build, in order.
class RecordingSceneDevice : public SceneBuildDevice
{
public:
  vk::AccelerationStructureBuildSizesInfoKHR buildSizes(const vk::AccelerationStructureBuildGeometryInfoKHR& info,
                                                        const std::vector<uint32_t>& counts) override
  {
    std::string text = info.type == vk::AccelerationStructureTypeKHR::eTopLevel ? "sizes top" : "sizes bottom";
    for (uint32_t count : counts)
      text += " " + std::to_string(count);
    calls.push_back(text);
    // Sizes that are no multiples of the alignments.
    return vk::AccelerationStructureBuildSizesInfoKHR(1000 + 10 * counts.size(), 0, 300);
  }
  void updateBuffer(Buffer&, uint16_t usage, size_t size, const void* data) override
  {
    calls.push_back("buffer " + std::to_string(usage) + " " + std::to_string(size) + (data ? " data" : ""));
  }
  vk::DeviceAddress bufferAddress(const Buffer&) override { return 0x100010; }
  void resizeBLAS(RayTracing&, size_t n) override { calls.push_back("structures " + std::to_string(n)); }
  vk::AccelerationStructureKHR blas(RayTracing&, const vk::AccelerationStructureCreateInfoKHR& info, size_t i) override
  {
    calls.push_back("bottom " + std::to_string(i) + " at " + std::to_string(info.offset) + " size " +
                    std::to_string(info.size));
    return vk::AccelerationStructureKHR(reinterpret_cast<VkAccelerationStructureKHR>(uintptr_t(0x50 + i)));
  }
  vk::AccelerationStructureKHR tlas(RayTracing&, const vk::AccelerationStructureCreateInfoKHR& info) override
  {
    calls.push_back("top size " + std::to_string(info.size));
    return vk::AccelerationStructureKHR(reinterpret_cast<VkAccelerationStructureKHR>(uintptr_t(0x70)));
  }
  vk::DeviceAddress structureAddress(vk::AccelerationStructureKHR structure) override
  {
    return reinterpret_cast<uintptr_t>(static_cast<VkAccelerationStructureKHR>(structure)) << 8;
  }
  void recordBuild(uint32_t count, const vk::AccelerationStructureBuildGeometryInfoKHR* infos,
                   const vk::AccelerationStructureBuildRangeInfoKHR* const* ranges) override
  {
    calls.push_back("build " + std::to_string(count));
    for (uint32_t i = 0; i < count; ++i)
    {
      scratch.push_back(infos[i].scratchData.deviceAddress);
      firstRanges.push_back(*ranges[i]);
    }
  }
  void recordBarrier(vk::PipelineStageFlags2 dstStage) override
  {
    calls.push_back(dstStage == vk::PipelineStageFlagBits2::eAllCommands ? "barrier all commands"
                                                                          : "barrier ray tracing");
  }

  std::vector<std::string> calls;
  std::vector<vk::DeviceAddress> scratch;
  std::vector<vk::AccelerationStructureBuildRangeInfoKHR> firstRanges;
};

} // namespace

TEST(RayTracingScene, OnlyTriangleListsWithPositionsMakeGeometry)
{
  RayTracing rayTracing;
  SceneDraw lines;        // a line list and a triangle list: only the triangles
  lines.hitGroup = 2;
  lines.drawProperties = {geometry(0x1000, {primitive(PRIM_LINE, 6, 0x2000), primitive(PRIM_TRIANGLE, 7, 0x3000),
                                            primitive(PRIM_TRIANGLE, 9, 0x4000)})};
  SceneDraw strips;       // no triangle list at all
  strips.drawProperties = {geometry(0x5000, {primitive(PRIM_TRIANGLE_STRIP, 4, 0x6000)})};
  SceneDraw noPosition;   // triangles, but no position buffer
  noPosition.drawProperties = {geometry(0x7000, {primitive(PRIM_TRIANGLE, 3, 0x8000)})};
  noPosition.drawProperties[0].vertexBuffers.pop_back();
  SceneDraw flat;         // non-indexed triangles
  flat.hitGroup = 3;
  flat.drawProperties = {geometry(0xA000, {primitive(PRIM_TRIANGLE, 6, 0, 12)})};

  std::vector<int32_t> hitGroups;
  const SceneRecords records = collectSceneGeometry(rayTracing, {lines, strips, SceneDraw(), noPosition, flat}, hitGroups);
  ASSERT_EQ(rayTracing.getBLASGeometriesVec().size(), 2u);
  EXPECT_EQ(hitGroups, (std::vector<int32_t>{2, 3}));
  ASSERT_EQ(records.instances.size(), 2u);
  EXPECT_EQ(records.instances[0].geometryOffset, 0u);
  EXPECT_EQ(records.instances[1].geometryOffset, 2u) << "consecutive instances despite the skipped draws";
  ASSERT_EQ(records.geometries.size(), 3u);

  // Two triangle lists of one draw properties: two geometries whose records differ in the index only.
  EXPECT_EQ(records.geometries[0].indexAddress, 0x3000u);
  EXPECT_EQ(records.geometries[1].indexAddress, 0x4000u);
  GeometryData second = records.geometries[1];
  second.indexAddress = 0x3000;
  EXPECT_EQ(std::memcmp(&second, &records.geometries[0], sizeof(GeometryData)), 0);
  EXPECT_EQ(records.geometries[0].vertexAddress, 0x1000u);
  EXPECT_EQ(records.geometries[0].normalAddress, 0x1001u);
  EXPECT_EQ(records.geometries[0].transformAddress, 0x8000u);
  EXPECT_EQ(records.geometries[0].materialAddress, 0x9000u);

  const auto& first = rayTracing.getBLASGeometriesVec()[0];
  ASSERT_EQ(first.size(), 2u);
  const vk::AccelerationStructureGeometryTrianglesDataKHR& indexed = first[0].geometry.triangles;
  EXPECT_EQ(first[0].geometryType, vk::GeometryTypeKHR::eTriangles);
  EXPECT_EQ(first[0].flags, vk::GeometryFlagsKHR()) << "not opaque: any-hit stages run";
  EXPECT_EQ(indexed.vertexFormat, vk::Format::eR32G32B32Sfloat);
  EXPECT_EQ(indexed.vertexStride, 12u);
  EXPECT_EQ(indexed.indexType, vk::IndexType::eUint16);
  EXPECT_EQ(indexed.indexData.deviceAddress, 0x3000u);
  EXPECT_EQ(indexed.maxVertex, 6u);
  EXPECT_EQ(indexed.transformData.deviceAddress, 0x8000u);
  EXPECT_EQ(rayTracing.getBLASBuildRangeInfos()[0][0].primitiveCount, 2u) << "7 indices: 2 triangles";
  EXPECT_EQ(rayTracing.getBLASBuildRangeInfos()[0][1].primitiveCount, 3u);

  // The non-indexed draw: no index type and no index address, vertices from the start vertex.
  const vk::AccelerationStructureGeometryTrianglesDataKHR& nonIndexed =
    rayTracing.getBLASGeometriesVec()[1][0].geometry.triangles;
  EXPECT_EQ(nonIndexed.indexType, vk::IndexType::eNoneKHR);
  EXPECT_EQ(nonIndexed.indexData.deviceAddress, 0u);
  EXPECT_EQ(nonIndexed.maxVertex, 17u);
  EXPECT_EQ(records.geometries[2].indexAddress, 0u);
  EXPECT_EQ(rayTracing.getBLASBuildRangeInfos()[1][0].firstVertex, 12u);
  EXPECT_EQ(rayTracing.getBLASBuildRangeInfos()[1][0].primitiveCount, 2u);

  const auto& infos = rayTracing.getBLASBuildGeomInfos();
  ASSERT_EQ(infos.size(), 2u);
  EXPECT_EQ(infos[0].geometryCount, 2u);
  EXPECT_EQ(infos[0].pGeometries, first.data());
  EXPECT_EQ(infos[0].flags, vk::BuildAccelerationStructureFlagsKHR(vk::BuildAccelerationStructureFlagBitsKHR::ePreferFastTrace));
  EXPECT_EQ(infos[0].mode, vk::BuildAccelerationStructureModeKHR::eBuild);
}

TEST(RayTracingScene, DrawPropertiesResolveToDeviceAddresses)
{
  // Handles 1, 5, 10 and 12 have buffers (12 without storage); 2, 6 and 11 name nothing.
  SceneBufferLookup lookup;
  lookup.vertexBuffer = [](const VertexBufferHandle& handle) -> std::optional<SceneVertexBuffer> {
    if (handle.index == 1)
      return vertexBuffer("QlnAttribVertexPosition", 0x1000);
    return std::nullopt;
  };
  lookup.stateBuffer = [](const ShaderBufferHandle& handle) -> std::optional<std::pair<std::string, vk::DeviceAddress>> {
    if (handle.index == 5)
      return std::make_pair(std::string("QlnTransformParameters"), vk::DeviceAddress(0x8000));
    return std::nullopt;
  };
  lookup.indexBuffer = [](const IndexBufferHandle& handle) -> std::optional<std::pair<vk::IndexType, vk::DeviceAddress>> {
    if (handle.index == 10)
      return std::make_pair(vk::IndexType::eUint16, vk::DeviceAddress(0x2000));
    if (handle.index == 12)
      return std::make_pair(vk::IndexType::eUint32, vk::DeviceAddress(0));
    return std::nullopt;
  };

  dazeridodeda::DrawProperties properties;
  properties.vertexBuffers = {VertexBufferHandle(2), VertexBufferHandle(1)};
  properties.shaderStateBuffers = {ShaderBufferHandle(6), ShaderBufferHandle(5)};
  const auto drawPrimitive = [](uint32_t indexBuffer, PrimitiveType type, uint32_t start, uint32_t count) {
    DrawPrimitive p;
    p.indexBuffer = IndexBufferHandle(indexBuffer);
    p.type = type;
    p.startVertex = start;
    p.elementsCount = count;
    return p;
  };
  properties.primitives = {drawPrimitive(10, PRIM_TRIANGLE, 0, 6), drawPrimitive(11, PRIM_TRIANGLE, 0, 3),
                           drawPrimitive(invalidHandle, PRIM_TRIANGLE, 4, 9), drawPrimitive(12, PRIM_TRIANGLE, 0, 3),
                           drawPrimitive(10, PRIM_LINE, 2, 4)};
  properties.primitives.back().startIndexOffset = 12; // bytes into the index buffer

  const SceneDrawProperties scene = makeSceneDrawProperties(properties, lookup);
  ASSERT_EQ(scene.vertexBuffers.size(), 1u);
  EXPECT_EQ(scene.vertexBuffers[0].properties.name, "QlnAttribVertexPosition");
  EXPECT_EQ(scene.vertexBuffers[0].address, 0x1000u);
  ASSERT_EQ(scene.stateBuffers.size(), 1u);
  EXPECT_EQ(scene.stateBuffers[0].first, "QlnTransformParameters");
  EXPECT_EQ(scene.stateBuffers[0].second, 0x8000u);

  // An index buffer that is named but absent (or has no storage) drops its primitive; no index
  // buffer at all makes a non-indexed one.
  struct Expected
  {
    PrimitiveType type;
    uint32_t start, count;
    bool indexed;
    vk::IndexType indexType;
    vk::DeviceAddress indexAddress;
  };
  const std::vector<Expected> expected = {{PRIM_TRIANGLE, 0, 6, true, vk::IndexType::eUint16, 0x2000},
                                          {PRIM_TRIANGLE, 4, 9, false, vk::IndexType::eUint32, 0},
                                          {PRIM_LINE, 2, 4, true, vk::IndexType::eUint16, 0x200C}};
  ASSERT_EQ(scene.primitives.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i)
  {
    SCOPED_TRACE(i);
    EXPECT_EQ(scene.primitives[i].type, expected[i].type);
    EXPECT_EQ(scene.primitives[i].startVertex, expected[i].start);
    EXPECT_EQ(scene.primitives[i].elementsCount, expected[i].count);
    EXPECT_EQ(scene.primitives[i].indexed, expected[i].indexed);
    EXPECT_EQ(scene.primitives[i].indexType, expected[i].indexType);
    EXPECT_EQ(scene.primitives[i].indexAddress, expected[i].indexAddress);
  }

  // The resolved draw builds: two triangle geometries, the second non-indexed.
  RayTracing rayTracing;
  SceneDraw draw;
  draw.drawProperties = {scene};
  std::vector<int32_t> hitGroups;
  const SceneRecords records = collectSceneGeometry(rayTracing, {draw}, hitGroups);
  ASSERT_EQ(records.geometries.size(), 2u);
  EXPECT_EQ(records.geometries[0].indexAddress, 0x2000u);
  EXPECT_EQ(records.geometries[1].indexAddress, 0u);
  EXPECT_EQ(records.geometries[1].transformAddress, 0x8000u);
}

TEST(RayTracingScene, InstancesAndOffsets)
{
  const vk::AccelerationStructureInstanceKHR instance = makeInstance(0xABCD00, 3, 2);
  EXPECT_EQ(instance.accelerationStructureReference, 0xABCD00u);
  EXPECT_EQ(instance.instanceShaderBindingTableRecordOffset, 1u);
  EXPECT_EQ(instance.instanceCustomIndex, 0u);
  EXPECT_EQ(instance.mask, 0xFFu);
  EXPECT_EQ(instance.flags, uint32_t(VK_GEOMETRY_INSTANCE_TRIANGLE_FACING_CULL_DISABLE_BIT_KHR));
  const float identity[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
  EXPECT_EQ(std::memcmp(&instance.transform, identity, sizeof(identity)), 0);
  EXPECT_EQ(makeInstance(1, 2, 2).instanceShaderBindingTableRecordOffset, 0u);
  EXPECT_EQ(sizeof(vk::AccelerationStructureInstanceKHR), 64u);

  std::vector<vk::DeviceSize> offsets;
  EXPECT_EQ(packOffsets({1000, 300, 256}, 256, offsets), 1536u + 256u);
  EXPECT_EQ(offsets, (std::vector<vk::DeviceSize>{0, 1024, 1536}));
  EXPECT_EQ(packOffsets({100, 28}, 1, offsets), 128u) << "alignment 1: the running sums";
  EXPECT_EQ(offsets, (std::vector<vk::DeviceSize>{0, 100}));
  EXPECT_EQ(packOffsets({}, 256, offsets), 0u);
  EXPECT_TRUE(offsets.empty());
}

TEST(RayTracingScene, BuildOrderBottomLevelBarrierTopLevelBarrier)
{
  RayTracing rayTracing;
  SceneDraw a;
  a.hitGroup = 2;
  a.drawProperties = {geometry(0x1000, {primitive(PRIM_TRIANGLE, 6, 0x2000)})};
  SceneDraw b;
  b.hitGroup = 3;
  b.drawProperties = {geometry(0x3000, {primitive(PRIM_TRIANGLE, 3, 0x4000), primitive(PRIM_TRIANGLE, 6, 0x5000)})};

  RecordingSceneDevice device;
  const SceneRecords records = buildScene(rayTracing, {a, b}, 2, 128, device);
  const std::string buffer = std::to_string(DEVICE_MEMORY | STORAGE_BUFFER);
  const std::string storage = std::to_string(DEVICE_MEMORY | USAGE_ACCELERATION_STRUCTURE);
  const std::string instances = std::to_string(DEVICE_MEMORY | USAGE_ACCELERATION_STRUCTURE_INSTANCES);
  const std::vector<std::string> expected = {
    "sizes bottom 2",
    "sizes bottom 1 2",
    "structures 2",
    "buffer " + buffer + " " + std::to_string(384 + 300 + 128), // scratch: 300 at 0 and 384, padded
    "buffer " + storage + " " + std::to_string(1024 + 1020),   // 1010 at 0, 1020 at 1024
    "bottom 0 at 0 size 1010",
    "bottom 1 at 1024 size 1020",
    "build 2",
    "barrier all commands",
    "buffer " + instances + " 128 data",
    "sizes top 2",
    "buffer " + storage + " 1010",
    "top size 1010",
    "buffer " + buffer + " " + std::to_string(300 + 128),
    "build 1",
    "barrier ray tracing",
  };
  EXPECT_EQ(device.calls, expected);
  // Scratch areas from the aligned buffer address on: 0x100010 up to 128 is 0x100080.
  EXPECT_EQ(device.scratch, (std::vector<vk::DeviceAddress>{0x100080, 0x100080 + 384, 0x100080}));
  ASSERT_EQ(device.firstRanges.size(), 3u);
  EXPECT_EQ(device.firstRanges[2].primitiveCount, 2u) << "the top-level range counts the instances";

  const auto& tlasInstances = rayTracing.getTLASInstances();
  ASSERT_EQ(tlasInstances.size(), 2u);
  EXPECT_EQ(tlasInstances[0].accelerationStructureReference, 0x5000u);
  EXPECT_EQ(tlasInstances[1].accelerationStructureReference, 0x5100u);
  EXPECT_EQ(tlasInstances[0].instanceShaderBindingTableRecordOffset, 0u);
  EXPECT_EQ(tlasInstances[1].instanceShaderBindingTableRecordOffset, 1u);
  EXPECT_EQ(rayTracing.getTLASGeometry().geometryType, vk::GeometryTypeKHR::eInstances);
  EXPECT_EQ(rayTracing.getTLASGeometry().geometry.instances.data.deviceAddress, 0x100010u);
  EXPECT_EQ(rayTracing.getTLASBuildGeomInfo().type, vk::AccelerationStructureTypeKHR::eTopLevel);
  EXPECT_EQ(records.instances.size(), 2u);
  EXPECT_EQ(records.instances[1].geometryOffset, 1u);
  EXPECT_EQ(records.geometries.size(), 3u);

  // No geometry at all: no bottom-level build, a top-level structure of zero instances.
  RecordingSceneDevice empty;
  buildScene(rayTracing, {SceneDraw()}, 0, 128, empty);
  EXPECT_EQ(std::count(empty.calls.begin(), empty.calls.end(), "build 2"), 0);
  EXPECT_EQ(empty.calls.front(), "structures 0");
  EXPECT_NE(std::find(empty.calls.begin(), empty.calls.end(), "sizes top 0"), empty.calls.end());
  EXPECT_EQ(empty.calls.back(), "barrier ray tracing");
}

// The object.

TEST(RayTracingObject, ChangesInvalidateOnlyWhenTheyChangeSomething)
{
  RayTracing rayTracing;
  RayTracingParameters parameters;
  rayTracing.create(parameters);
  EXPECT_FALSE(rayTracing.isValid());
  EXPECT_FALSE(rayTracing.getParameters().rayGenAndMissShader.isValid());
  EXPECT_EQ(rayTracing.getParameters().maxRayRecursionDepth, 1u);

  const auto step = [&](auto change) {
    rayTracing.setValid();
    change();
    return rayTracing.isValid();
  };
  EXPECT_FALSE(step([&] { rayTracing.addRayTracingProperties(DrawHandle(7)); }));
  EXPECT_FALSE(step([&] { rayTracing.addRayTracingProperties(DrawHandle(7)); })) << "also when already there";
  EXPECT_FALSE(step([&] { rayTracing.addRayTracingProperties(DrawHandle(3)); }));
  EXPECT_EQ(rayTracing.getRayTracingProperties(), (RayTracing::PropertiesVector{3, 7}));
  EXPECT_TRUE(step([&] { rayTracing.removeRayTracingProperties(DrawHandle(5)); })) << "not in the set";
  EXPECT_FALSE(step([&] { rayTracing.removeRayTracingProperties(DrawHandle(3)); }));
  EXPECT_FALSE(step([&] { rayTracing.update(parameters); })) << "identical parameters still invalidate";
  EXPECT_FALSE(step([&] { rayTracing.removeAllRayTracingProperties(); }));
  EXPECT_TRUE(step([&] { rayTracing.removeAllRayTracingProperties(); })) << "an empty set stays as it is";
}

TEST(RayTracingObject, TheDefaultTransformIsTheIdentity)
{
  const Matrix3x4RowMajor identity;
  const vk::TransformMatrixKHR transform = identity.getVkTransform();
  EXPECT_EQ(std::memcmp(&transform, identity.mat, sizeof(identity.mat)), 0);
  EXPECT_EQ(transform.matrix[1][1], 1.0f);
  EXPECT_EQ(transform.matrix[2][3], 0.0f);
}

// Lavapipe has no ray tracing.

class VulkanRayTracing : public VulkanDeviceTest
{
};

TEST_F(VulkanRayTracing, AnUnchangedCreateInfoKeepsTheStructureWithoutTouchingTheDevice)
{
  Renderer renderer(*s_descriptor, false);
  // A null device: any Vulkan call would fail.
  vk::AccelerationStructureCreateInfoKHR old({}, vk::Buffer(), 256, 1024, vk::AccelerationStructureTypeKHR::eBottomLevel);
  vk::AccelerationStructureKHR structure(reinterpret_cast<VkAccelerationStructureKHR>(uintptr_t(0x42)));
  const vk::AccelerationStructureCreateInfoKHR same = old;
  EXPECT_EQ(RayTracing::updateAccelerationStructure(vk::Device(), renderer.getFrameManager(), same, old, structure),
            structure);
  vk::AccelerationStructureKHR none;
  RayTracing::destroyAccelerationStructure(vk::Device(), renderer.getFrameManager(), none);
  EXPECT_FALSE(none) << "a null structure is left alone";

  // An object never traced holds no Vulkan object: its destroy hands nothing over.
  RayTracing rayTracing;
  rayTracing.destroy(vk::Device(), renderer.getMemoryAllocator(), renderer.getFrameManager());
  EXPECT_FALSE(rayTracing.getPipeline());
  EXPECT_FALSE(rayTracing.getPipelineLayout());
  renderer.shutdown();
}

TEST_F(VulkanRayTracing, EveryCommandIsRefusedWithOneLineAndNothingRecorded)
{
  Renderer renderer(*s_descriptor, false);
  renderer.startup();
  // A target whose clear opens a pass: the refused commands leave it open.
  const TextureHandle color = renderer.allocateTextureHandle();
  TextureProperties texture;
  texture.width = texture.height = 4;
  texture.texFormat = TEX_FORMAT_RGBA8;
  texture.imgFormat = SbEnums::IMG_FORMAT_RGBA;
  texture.imgDataType = SbDataType::UNSIGNED_BYTE;
  texture.imageUsage = SbEnums::IMG_USAGE_DATA | SbEnums::IMG_USAGE_RTT;
  CommandCreateTexture createTexture;
  createTexture.init(color, texture);
  renderer.execute(createTexture);
  const RenderTargetHandle target = renderer.allocateRenderTargetHandle();
  RenderTargetProperties targetProperties;
  RenderTextureProperty entry;
  entry.handle = color;
  entry.attachment = static_cast<uint8_t>(COLOR_ATTACHMENT0);
  targetProperties.renderTargets = {entry};
  CommandCreateRenderTarget createTarget;
  createTarget.init(target, targetProperties);
  renderer.execute(createTarget);
  ASSERT_FALSE(s_descriptor->getGraphicsCapabilities().rayTracing);
  EXPECT_FALSE(renderer.canDoRayTracing());

  RayTracingHandle handle = renderer.allocateRayTracingHandle();
  const DrawHandle draw = renderer.allocateDrawHandle();
  const auto run = [&](auto& command) { renderer.execute(command); };
  const size_t before = m_capture.lines().size();
  renderer.begin();
  ClearTargetProperties clear;
  clear.clearFlags = COLOR_BUFFER;
  clear.region = Vec4i32(0, 0, 4, 4);
  CommandClearRT clearCommand;
  clearCommand.init(target, clear);
  renderer.execute(clearCommand);
  ASSERT_EQ(renderer.getRenderingState(), RenderingState::RENDERING);
  CommandCreateRayTracing create;
  create.init(handle, RayTracingParameters());
  run(create);
  CommandUpdateRayTracing update;
  update.init(handle, RayTracingParameters());
  run(update);
  CommandAddRayTracingProperties add;
  add.init(handle, draw);
  run(add);
  CommandRemoveRayTracingProperties remove;
  remove.init(handle, draw);
  run(remove);
  CommandRemoveAllRayTracingProperties removeAll;
  removeAll.init(handle);
  run(removeAll);
  CommandTraceRays trace;
  trace.init(handle);
  run(trace);
  run(trace);
  EXPECT_EQ(renderer.getResources().get(handle), nullptr) << "no object was made";
  EXPECT_EQ(renderer.getRenderingState(), RenderingState::RENDERING) << "the pass was not even ended";
  CommandDestroyRayTracing destroy;
  destroy.init(handle);
  run(destroy);
  EXPECT_EQ(destroy.handle.index, invalidHandle) << "the handle is released all the same";
  renderer.finish();
  renderer.finishFlush();

  std::vector<std::string> refused;
  const std::vector<LevelCapture::Line> lines = m_capture.lines();
  for (size_t i = before; i < lines.size(); ++i)
    if (lines[i].text.find("refused: the Vulkan device offers no ray tracing") != std::string::npos)
      refused.push_back(lines[i].text.substr(lines[i].text.find("] ") + 2));
  const std::vector<std::string> expected = {
    "CreateRayTracing refused: the Vulkan device offers no ray tracing.",
    "UpdateRayTracing refused: the Vulkan device offers no ray tracing.",
    "AddRayTracingProperties refused: the Vulkan device offers no ray tracing.",
    "RemoveRayTracingProperties refused: the Vulkan device offers no ray tracing.",
    "RemoveAllRayTracingProperties refused: the Vulkan device offers no ray tracing.",
    "TraceRays refused: the Vulkan device offers no ray tracing.",
    "TraceRays refused: the Vulkan device offers no ray tracing.",
    "DestroyRayTracing refused: the Vulkan device offers no ray tracing.",
  };
  EXPECT_EQ(refused, expected);
  renderer.shutdown();
}
