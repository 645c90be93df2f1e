#pragma once
// A compute object of the Vulkan back end: the group counts and one-shot flag, the shared
// shader state, a lazily built compute pipeline and the buffer of the program's default
// uniform block. Every create or update invalidates the pipeline and re-arms a one-shot
// compute; the next dispatch builds a new pipeline and the old one is destroyed after the
// frame in which it was replaced has finished.

#include "renderer/vulkan/Buffer.h"

#include <DazeriDodeda/ResourceProperties.h>
#include <DazeriDodeda/ShaderStateProperties.h>

#include <vulkan/vulkan.hpp>

#include <memory>

namespace dazeridodeda
{
namespace vulkan
{

class FrameManager;
class MemoryAllocator;

// Hands 'pipeline' (when not null) to the current frame's frame-finished callbacks.
void destroyPipelineDeferred(vk::Device device, FrameManager& frameManager, vk::Pipeline pipeline);

class Compute
{
public:
  Compute() = default;

  void create(const ComputeProperties& computeProperties,
              const std::shared_ptr<const ShaderStateCoreProperties>& shaderProperties)
  {
    update(computeProperties, shaderProperties);
  }
  void update(const ComputeProperties& computeProperties,
              const std::shared_ptr<const ShaderStateCoreProperties>& shaderProperties);
  // Releases the uniform buffer and the pipeline (both deferred).
  void destroy(vk::Device device, const MemoryAllocator& allocator, FrameManager& frameManager);

  const ComputeProperties& getComputeProperties() const { return m_computeProperties; }
  const ShaderStateCoreProperties& getShaderState() const { return *m_shaderProperties; }
  vk::Pipeline getPipeline() const { return m_pipeline; }
  bool isValid() const { return m_isValid; }
  void setValid() { m_isValid = true; }
  bool shouldExecute() const { return m_shouldExecute; }
  Buffer& getDefaultUniformBlockBuffer() { return m_defaultUniformBlockBuffer; }

  // Replaces the pipeline; a different, non-null old one is destroyed after the current frame.
  void setPipeline(vk::Device device, FrameManager& frameManager, vk::Pipeline pipeline);
  // Records the dispatch of the group counts; a one-shot compute then stays idle.
  void dispatch(vk::CommandBuffer commandBuffer);

private:
  ComputeProperties m_computeProperties;
  std::shared_ptr<const ShaderStateCoreProperties> m_shaderProperties;
  vk::Pipeline m_pipeline;
  Buffer m_defaultUniformBlockBuffer;
  bool m_shouldExecute = true;
  bool m_isValid = false;
};

} // namespace vulkan
} // namespace dazeridodeda
