#pragma once
// The scene build of a ray-tracing object: one bottom-level acceleration structure per draw
// with triangle geometry, one top-level structure instancing them, and the instance and
// geometry records the hit shaders read. Every build is a full build, recorded with the two
// barriers that order the bottom-level builds before the top-level one and that before the
// ray-tracing shaders.
//
// The draws come resolved (device addresses and index types taken), and the device work goes
// through SceneBuildDevice, so the same algorithm runs on a device and over a test's stand-in.
//
// Triangle primitives without an index buffer are built as non-indexed geometry: no index
// type, no index address, the vertices read from the primitive's start vertex on.

#include "renderer/vulkan/RayTracing.h"

#include <DazeriDodeda/DrawProperties.h>

#include <vulkan/vulkan.hpp>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace dazeridodeda
{
namespace vulkan
{

// One record per triangle geometry: the device addresses of its buffers, 0 when absent.
struct GeometryData
{
  uint64_t vertexAddress = 0;
  uint64_t normalAddress = 0;
  uint64_t tangentAddress = 0;
  uint64_t frontColorAddress = 0;
  uint64_t backColorAddress = 0;
  uint64_t texCoordAddresses[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  uint64_t pickDataAddress = 0;
  uint64_t indexAddress = 0;
  uint64_t transformAddress = 0;
  uint64_t materialAddress = 0;
  uint64_t lightAddress = 0;
  uint64_t clippingAddress = 0;
  uint64_t miscAddress = 0;
};
static_assert(sizeof(GeometryData) == 160, "read by the shaders as 160-byte records");

// One record per instance: the index of its first geometry record.
struct InstanceData
{
  uint32_t geometryOffset = 0;
};
static_assert(sizeof(InstanceData) == 4, "read by the shaders as 4-byte records");

// The field a vertex buffer name ("QlnAttribVertexPosition", ...) or a shader-state buffer name
// ("QlnTransformParameters", ...) selects; false, nothing stored, for any other name.
bool setVertexAddress(GeometryData& record, const std::string& name, uint64_t address);
bool setStateAddress(GeometryData& record, const std::string& name, uint64_t address);

struct SceneVertexBuffer
{
  VertexBufferProperties properties;
  vk::DeviceAddress address = 0;
};

struct ScenePrimitive
{
  PrimitiveType type = PRIM_TRIANGLE;
  uint32_t startVertex = 0;
  uint32_t elementsCount = 0;
  bool indexed = false;
  vk::IndexType indexType = vk::IndexType::eUint32;
  vk::DeviceAddress indexAddress = 0;
};

struct SceneDrawProperties
{
  std::vector<SceneVertexBuffer> vertexBuffers;
  std::vector<std::pair<std::string, vk::DeviceAddress>> stateBuffers;
  std::vector<ScenePrimitive> primitives;
};

// Where a draw's buffers lie on the device; nullopt for a buffer that is absent or has no storage.
struct SceneBufferLookup
{
  std::function<std::optional<SceneVertexBuffer>(const VertexBufferHandle&)> vertexBuffer;
  std::function<std::optional<std::pair<std::string, vk::DeviceAddress>>(const ShaderBufferHandle&)> stateBuffer;
  std::function<std::optional<std::pair<vk::IndexType, vk::DeviceAddress>>(const IndexBufferHandle&)> indexBuffer;
};

// The geometry of one draw properties as the scene build reads it. Absent vertex and state
// buffers are left out; a primitive whose index buffer is named but absent is left out (it
// cannot be read as non-indexed); a primitive naming no index buffer is non-indexed.
SceneDrawProperties makeSceneDrawProperties(const dazeridodeda::DrawProperties& properties,
                                            const SceneBufferLookup& lookup);

struct SceneDraw
{
  int32_t hitGroup = -1; // the hit group of the draw's program; -1: none
  std::vector<SceneDrawProperties> drawProperties;
};

// What the build asks of the device.
class SceneBuildDevice
{
public:
  virtual ~SceneBuildDevice() = default;
  virtual vk::AccelerationStructureBuildSizesInfoKHR buildSizes(const vk::AccelerationStructureBuildGeometryInfoKHR& info,
                                                                const std::vector<uint32_t>& maxPrimitiveCounts) = 0;
  // Buffer::update with 'size' bytes, uploading 'data' when given.
  virtual void updateBuffer(Buffer& buffer, uint16_t usage, size_t size, const void* data) = 0;
  virtual vk::DeviceAddress bufferAddress(const Buffer& buffer) = 0;
  // RayTracing::setNumBLAS.
  virtual void resizeBLAS(RayTracing& rayTracing, size_t n) = 0;
  // The bottom-level structure i, or the top-level one, for the create info (re-created only
  // when the info changed).
  virtual vk::AccelerationStructureKHR blas(RayTracing& rayTracing, const vk::AccelerationStructureCreateInfoKHR& info,
                                            size_t i) = 0;
  virtual vk::AccelerationStructureKHR tlas(RayTracing& rayTracing, const vk::AccelerationStructureCreateInfoKHR& info) = 0;
  virtual vk::DeviceAddress structureAddress(vk::AccelerationStructureKHR structure) = 0;
  virtual void recordBuild(uint32_t count, const vk::AccelerationStructureBuildGeometryInfoKHR* infos,
                           const vk::AccelerationStructureBuildRangeInfoKHR* const* ranges) = 0;
  // A global barrier from acceleration-structure builds' writes to reads at 'dstStage'.
  virtual void recordBarrier(vk::PipelineStageFlags2 dstStage) = 0;
};

// A draw of a traced scene as the trace reads it: its program (hit stages), its geometry and
// the "QlnViewParameters" buffer of its first draw properties (no buffer: none).
struct TraceDraw
{
  ShaderProgram* program = nullptr;
  SceneDraw scene;
  vk::DescriptorBufferInfo viewParameters;
};

struct SceneRecords
{
  std::vector<InstanceData> instances;
  std::vector<GeometryData> geometries;
};

// Structure storage offsets are aligned to 256 bytes and scratch offsets to 'scratchAlignment'
// (Vulkan's requirements), which the running sums of reported sizes need not meet.
constexpr vk::DeviceSize s_accelerationStructureOffsetAlignment = 256;
// offsets[i] = sum of the aligned sizes before i; returns the total.
vk::DeviceSize packOffsets(const std::vector<vk::DeviceSize>& sizes, vk::DeviceSize alignment,
                           std::vector<vk::DeviceSize>& offsets);

// Top-level instance record: identity transform, custom index 0, mask 0xFF, facing culling off,
// record offset hitGroup - firstHitGroup (a draw without hit group counts as group 0).
vk::AccelerationStructureInstanceKHR makeInstance(vk::DeviceAddress blasAddress, int32_t hitGroup,
                                                  uint32_t firstHitGroup);

// Fills the object's per-structure lists from the draws and returns the records, without
// device work. Also gives each structure's hit group.
SceneRecords collectSceneGeometry(RayTracing& rayTracing, const std::vector<SceneDraw>& draws,
                                  std::vector<int32_t>& hitGroups);

// The whole build: collection, bottom-level structures and builds, barrier, instances,
// top-level structure and build, barrier.
SceneRecords buildScene(RayTracing& rayTracing, const std::vector<SceneDraw>& draws, uint32_t firstHitGroup,
                        vk::DeviceSize scratchAlignment, SceneBuildDevice& device);

} // namespace vulkan
} // namespace dazeridodeda
