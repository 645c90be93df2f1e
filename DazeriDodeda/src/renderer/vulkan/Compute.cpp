#include "renderer/vulkan/Compute.h"

#include "renderer/vulkan/FrameManager.h"
#include "renderer/vulkan/MemoryAllocator.h"

namespace dazeridodeda
{
namespace vulkan
{

void destroyPipelineDeferred(vk::Device device, FrameManager& frameManager, vk::Pipeline pipeline)
{
  if (pipeline)
    frameManager.onFrameFinished().connect([device, pipeline] { device.destroyPipeline(pipeline); });
}

void Compute::update(const ComputeProperties& computeProperties,
                     const std::shared_ptr<const ShaderStateCoreProperties>& shaderProperties)
{
  m_computeProperties = computeProperties;
  m_shaderProperties = shaderProperties;
  m_isValid = false;
  m_shouldExecute = true;
}

void Compute::destroy(vk::Device device, const MemoryAllocator& allocator, FrameManager& frameManager)
{
  m_defaultUniformBlockBuffer.destroy(allocator, frameManager);
  setPipeline(device, frameManager, nullptr);
}

void Compute::setPipeline(vk::Device device, FrameManager& frameManager, vk::Pipeline pipeline)
{
  if (pipeline == m_pipeline)
    return;
  destroyPipelineDeferred(device, frameManager, m_pipeline);
  m_pipeline = pipeline;
}

void Compute::dispatch(vk::CommandBuffer commandBuffer)
{
  const SbVec3i32& groups = m_computeProperties.numGroups;
  commandBuffer.dispatch(static_cast<uint32_t>(groups[0]), static_cast<uint32_t>(groups[1]),
                         static_cast<uint32_t>(groups[2]));
  m_shouldExecute = !m_computeProperties.oneShot;
}

} // namespace vulkan
} // namespace dazeridodeda
