#pragma once
// A ray-tracing object of the Vulkan back end: the caller's parameters, the draws whose
// geometry forms the traced scene, and what a trace builds from them and keeps between frames:
// the pipeline with its layouts, one bottom-level acceleration structure per draw with triangle
// geometry and the top-level structure that instances them, the instance and geometry records
// the hit shaders read, and the four shader-binding-table regions.
//
// Changes of the parameters or the draw set invalidate the object; the next trace rebuilds.
// Every Vulkan object given up is destroyed after the frame being recorded has finished. An
// acceleration structure is re-created only when its create info (storage buffer, offset, size,
// kind) changes.

#include "renderer/vulkan/Buffer.h"
#include "renderer/vulkan/ShaderBindingTable.h"
#include "utils/Callback.h"

#include <DazeriDodeda/ResourceProperties.h>

#include <vulkan/vulkan.hpp>

#include <array>
#include <cstring>
#include <set>
#include <vector>

namespace dazeridodeda
{
namespace vulkan
{

class FrameManager;
class MemoryAllocator;
class ShaderProgram;

// A 3x4 row-major transform; the identity by default.
struct Matrix3x4RowMajor
{
  float mat[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};

  vk::TransformMatrixKHR getVkTransform() const
  {
    vk::TransformMatrixKHR transform;
    static_assert(sizeof(transform.matrix) == sizeof(mat), "same layout");
    std::memcpy(&transform.matrix, mat, sizeof(mat));
    return transform;
  }
};

class RayTracing
{
public:
  using PropertiesVector = std::set<uint32_t>;

  RayTracing() = default;
  ~RayTracing() { onDelete.trigger(); }

  RayTracing(const RayTracing&) = delete;
  RayTracing& operator=(const RayTracing&) = delete;

  void create(const RayTracingParameters& parameters) { update(parameters); }
  void update(const RayTracingParameters& parameters);
  void addRayTracingProperties(DrawHandle draw);
  void removeRayTracingProperties(DrawHandle draw);
  void removeAllRayTracingProperties();

  const PropertiesVector& getRayTracingProperties() const { return m_properties; }
  const RayTracingParameters& getParameters() const { return m_parameters; }
  vk::Pipeline getPipeline() const { return m_pipeline; }
  vk::PipelineLayout getPipelineLayout() const { return m_pipelineLayout; }
  bool isValid() const { return m_isValid; }
  void setValid() { m_isValid = true; }

  std::vector<std::vector<vk::AccelerationStructureGeometryKHR>>& getBLASGeometriesVec() { return m_blasGeomsVec; }
  std::vector<vk::AccelerationStructureBuildGeometryInfoKHR>& getBLASBuildGeomInfos() { return m_blasBuildGeomInfos; }
  std::vector<std::vector<vk::AccelerationStructureBuildRangeInfoKHR>>& getBLASBuildRangeInfos()
  {
    return m_blasBuildRangeInfos;
  }
  std::vector<const vk::AccelerationStructureBuildRangeInfoKHR*>& getBLASBuildRangeInfosPtrs()
  {
    return m_blasBuildRangeInfosPtrs;
  }
  std::vector<vk::AccelerationStructureInstanceKHR>& getTLASInstances() { return m_tlasInstances; }
  vk::AccelerationStructureGeometryKHR& getTLASGeometry() { return m_tlasGeom; }
  vk::AccelerationStructureBuildGeometryInfoKHR& getTLASBuildGeomInfo() { return m_tlasBuildGeomInfo; }
  vk::AccelerationStructureBuildRangeInfoKHR& getTLASBuildRangeInfo() { return m_tlasBuildRangeInfo; }
  const vk::AccelerationStructureBuildRangeInfoKHR*& getTLASBuildRangeInfoPtr() { return m_tlasBuildRangeInfoPtr; }
  Buffer& getBLASBuffer() { return m_blasBuffer; }
  Buffer& getTLASBuffer() { return m_tlasBuffer; }
  Buffer& getBlasScratchBuffer() { return m_blasScratchBuffer; }
  Buffer& getTlasScratchBuffer() { return m_tlasScratchBuffer; }
  Buffer& getTLASInstancesBuffer() { return m_tlasInstancesBuffer; }
  Buffer& getInstancesDataBuffer() { return m_instancesDataBuffer; }
  Buffer& getGeometriesDataBuffer() { return m_geometriesDataBuffer; }
  Buffer& getSBTBuffer(GroupType type) { return m_sbtBuffers[type]; }
  const std::vector<vk::AccelerationStructureKHR>& getBLASes() const { return m_blasAccelStructs; }
  vk::AccelerationStructureKHR getTLASHandle() const { return m_tlasAccelStruct; }

  void setSBTStride(GroupType type, unsigned stride) { m_sbtStrides[type] = stride; }
  // The region's records start 'offset' bytes into its buffer and span 'size' bytes.
  void setSBTRegion(GroupType type, vk::DeviceSize offset, vk::DeviceSize size)
  {
    m_sbtOffsets[type] = offset;
    m_sbtSizes[type] = size;
  }
  // The region's device address (aligned to the device's base alignment when it was written),
  // its stride and its size.
  vk::StridedDeviceAddressRegionKHR getSBTAddress(vk::Device device, GroupType type) const;

  // Layouts over all the programs; earlier layouts go to deferred destruction.
  void createPipelineLayout(vk::Device device, FrameManager& frameManager, const std::vector<ShaderProgram*>& programs);
  void setPipeline(vk::Device device, FrameManager& frameManager, vk::Pipeline pipeline);

  // Resizes the bottom-level lists; structures beyond 'n' go to deferred destruction.
  void setNumBLAS(FrameManager& frameManager, vk::Device device, size_t n);
  vk::AccelerationStructureKHR getBLAS(vk::Device device, FrameManager& frameManager,
                                       const vk::AccelerationStructureCreateInfoKHR& createInfo, size_t i);
  vk::AccelerationStructureKHR getTLAS(vk::Device device, FrameManager& frameManager,
                                       const vk::AccelerationStructureCreateInfoKHR& createInfo);

  // Keeps 'accelStruct' while 'newCreateInfo' equals 'oldCreateInfo'; otherwise gives it up and
  // creates one from the new info (a failure is logged and thrown, the old info kept).
  static vk::AccelerationStructureKHR updateAccelerationStructure(vk::Device device, FrameManager& frameManager,
                                                                  const vk::AccelerationStructureCreateInfoKHR& newCreateInfo,
                                                                  vk::AccelerationStructureCreateInfoKHR& oldCreateInfo,
                                                                  vk::AccelerationStructureKHR& accelStruct);
  static void destroyAccelerationStructure(vk::Device device, FrameManager& frameManager,
                                           vk::AccelerationStructureKHR& accelStruct);

  // Every Vulkan object to deferred destruction; parameters, draws and create infos are kept.
  void destroy(vk::Device device, const MemoryAllocator& allocator, FrameManager& frameManager);

  utils::Callback onDelete;

private:
  void releaseLayouts(vk::Device device, FrameManager& frameManager);

  RayTracingParameters m_parameters;
  PropertiesVector m_properties;
  vk::DescriptorSetLayout m_descriptorSetLayout;
  vk::PipelineLayout m_pipelineLayout;
  vk::Pipeline m_pipeline;
  bool m_isValid = false;
  std::vector<std::vector<vk::AccelerationStructureGeometryKHR>> m_blasGeomsVec;
  std::vector<vk::AccelerationStructureBuildGeometryInfoKHR> m_blasBuildGeomInfos;
  std::vector<std::vector<vk::AccelerationStructureBuildRangeInfoKHR>> m_blasBuildRangeInfos;
  std::vector<const vk::AccelerationStructureBuildRangeInfoKHR*> m_blasBuildRangeInfosPtrs;
  std::vector<vk::AccelerationStructureInstanceKHR> m_tlasInstances;
  vk::AccelerationStructureGeometryKHR m_tlasGeom;
  vk::AccelerationStructureBuildGeometryInfoKHR m_tlasBuildGeomInfo;
  vk::AccelerationStructureBuildRangeInfoKHR m_tlasBuildRangeInfo;
  const vk::AccelerationStructureBuildRangeInfoKHR* m_tlasBuildRangeInfoPtr = nullptr;
  std::vector<vk::AccelerationStructureCreateInfoKHR> m_blasAccelStructsCreateInfos;
  std::vector<vk::AccelerationStructureKHR> m_blasAccelStructs;
  vk::AccelerationStructureCreateInfoKHR m_tlasAccelStructCreateInfo;
  vk::AccelerationStructureKHR m_tlasAccelStruct;
  Buffer m_blasBuffer;
  Buffer m_tlasBuffer;
  Buffer m_blasScratchBuffer;
  Buffer m_tlasScratchBuffer;
  Buffer m_tlasInstancesBuffer;
  Buffer m_instancesDataBuffer;
  Buffer m_geometriesDataBuffer;
  std::array<Buffer, NUM_GROUP_TYPES> m_sbtBuffers;
  std::array<uint32_t, NUM_GROUP_TYPES> m_sbtStrides{};
  std::array<vk::DeviceSize, NUM_GROUP_TYPES> m_sbtOffsets{};
  std::array<vk::DeviceSize, NUM_GROUP_TYPES> m_sbtSizes{};
};

} // namespace vulkan
} // namespace dazeridodeda
