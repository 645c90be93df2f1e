// Compute objects and dispatches: the pipeline is built at the first dispatch after a create or
// update, descriptors are pushed per dispatch, and the dispatch runs outside any rendering
// pass. Ordering a dispatch's writes before later reads is the caller's memory barrier.

#include "renderer/vulkan/BufferViews.h"
#include "renderer/vulkan/Compute.h"
#include "renderer/vulkan/Renderer.h"
#include "renderer/vulkan/Sampler.h"
#include "renderer/vulkan/ShaderParameter.h"
#include "renderer/vulkan/ShaderProgram.h"
#include "renderer/vulkan/Texture.h"
#include "renderer/vulkan/TextureImage.h"

namespace dazeridodeda
{
namespace vulkan
{

namespace
{

using S = vk::PipelineStageFlagBits2;
using A = vk::AccessFlagBits2;

// Whatever graphics work last wrote an image a dispatch reads.
constexpr vk::PipelineStageFlags2 s_imageWriterStages =
  S::eColorAttachmentOutput | S::eFragmentShader | S::eEarlyFragmentTests;
constexpr vk::AccessFlags2 s_imageWriterAccess =
  A::eShaderStorageWrite | A::eColorAttachmentWrite | A::eDepthStencilAttachmentWrite;

vk::WriteDescriptorSet write(uint32_t binding, vk::DescriptorType type)
{
  vk::WriteDescriptorSet w;
  w.dstSet = nullptr;
  w.dstBinding = binding;
  w.dstArrayElement = 0;
  w.descriptorCount = 1;
  w.descriptorType = type;
  return w;
}

} // namespace

void Renderer::execute(CommandCreateCompute& c)
{
  auto compute = std::make_shared<Compute>();
  compute->create(c.computeProperties, c.shaderProperties);
  m_resources.set(c.handle, std::move(compute));
}

void Renderer::execute(CommandUpdateCompute& c)
{
  if (auto compute = find(c.handle, "update", "compute"))
    compute->update(c.computeProperties, c.shaderProperties);
}

void Renderer::execute(CommandDestroyCompute& c)
{
  destroyObject(c.handle, "compute",
                [this](Compute* compute) { compute->destroy(m_device, m_memoryAllocator, m_frameManager); });
}

void Renderer::execute(CommandCompute& c)
{
  auto compute = find(c.handle, "execute", "compute");
  if (!compute || !compute->shouldExecute())
    return;
  CommandRenderCache& cache = m_commandRenderCache;
  cache.clearAll();

  const ShaderStateCoreProperties& state = compute->getShaderState();
  auto program = m_resources.get(state.shaderProgram);
  if (!program || program->getShaderStages().empty())
    return;
  endRendering();

  std::vector<std::shared_ptr<ShaderParameter>> shaderParameters;
  for (const ShaderParameterHandle& handle : state.shaderParameters)
    if (auto parameter = m_resources.get(handle))
    {
      cache.shaderParameters.push_back(parameter.get());
      shaderParameters.push_back(std::move(parameter));
    }
  std::vector<std::shared_ptr<ShaderBuffer>> shaderBuffers;
  for (const ShaderBufferHandle& handle : state.shaderBuffers)
    if (auto buffer = m_resources.get(handle))
    {
      cache.shaderBuffers.push_back(buffer.get());
      shaderBuffers.push_back(std::move(buffer));
    }
  std::vector<std::shared_ptr<TextureImage>> textureImages;
  for (const TextureImageHandle& handle : state.textureImages)
    if (auto image = m_resources.get(handle))
    {
      cache.textureImages.push_back(image.get());
      textureImages.push_back(std::move(image));
    }

  updateDefaultUniformBlockBuffer(compute->getDefaultUniformBlockBuffer(), *program, cache.shaderParameters);
  const int32_t blockBinding = program->getDefaultUniformBlockBinding();

  const vk::PipelineLayout layout = program->getPipelineLayout(m_device);
  if (!compute->getPipeline() || !compute->isValid())
  {
    vk::PipelineRobustnessCreateInfoEXT robustness;
    robustness.storageBuffers = vk::PipelineRobustnessBufferBehaviorEXT::eRobustBufferAccess;
    robustness.uniformBuffers = vk::PipelineRobustnessBufferBehaviorEXT::eRobustBufferAccess;
    vk::ComputePipelineCreateInfo description({}, program->getShaderStages().front(), layout, nullptr, 0);
    if (hasExtension(VK_EXT_PIPELINE_ROBUSTNESS_EXTENSION_NAME))
      description.pNext = &robustness;
    vk::Pipeline pipeline;
    const vk::Result result = m_device.createComputePipelines(m_pipelineCache, 1, &description, nullptr, &pipeline);
    if (result == vk::Result::eSuccess)
    {
      compute->setPipeline(m_device, m_frameManager, pipeline);
      compute->setValid();
    }
    else if (result == vk::Result::ePipelineCompileRequiredEXT)
      Logger::error("failed to create compute pipeline!");
    else
      vk::throwResultException(result, "vk::Device::createComputePipeline");
  }
  const vk::Pipeline pipeline = compute->getPipeline();
  if (!pipeline)
    return; // nothing to bind: the next dispatch tries to build again

  const vk::CommandBuffer commandBuffer = m_frameManager.getCommandBuffer();
  if (pipeline != m_commandState->pipeline)
  {
    commandBuffer.bindPipeline(vk::PipelineBindPoint::eCompute, pipeline);
    m_commandState->pipeline = pipeline;
  }

  const std::vector<ShaderProgram::ResourceInfos>& samplers = program->getResourceInfos(ShaderProgram::SAMPLER);
  // The writes point into these: sized for every entry before the first address is taken.
  cache.bufferInfos.reserve(cache.shaderBuffers.size() + 1);
  cache.imageInfos.reserve(samplers.size() + cache.textureImages.size());

  for (ShaderBuffer* shaderBuffer : cache.shaderBuffers)
  {
    const int binding = program->getResourceBinding(shaderBuffer->getProperties().name);
    Buffer* buffer = shaderBuffer->getResource();
    if (binding < 0 || !buffer)
      continue;
    cache.bufferInfos.push_back(buffer->getDescriptorBufferInfo());
    vk::WriteDescriptorSet w = write(static_cast<uint32_t>(binding),
                                     shaderBuffer->getProperties().type == SbEnums::SHADER_STORAGE_BUFFER
                                       ? vk::DescriptorType::eStorageBuffer
                                       : vk::DescriptorType::eUniformBuffer);
    w.pBufferInfo = &cache.bufferInfos.back();
    cache.descriptorWrites.push_back(w);
  }

  if (!cache.shaderParameters.empty() && blockBinding >= 0 &&
      compute->getDefaultUniformBlockBuffer().getVulkanBuffer())
  {
    cache.bufferInfos.push_back(compute->getDefaultUniformBlockBuffer().getDescriptorBufferInfo());
    vk::WriteDescriptorSet w = write(static_cast<uint32_t>(blockBinding), vk::DescriptorType::eUniformBuffer);
    w.pBufferInfo = &cache.bufferInfos.back();
    cache.descriptorWrites.push_back(w);
  }

  for (const ShaderParameter* parameter : cache.shaderParameters)
    if (const auto* unit = dynamic_cast<const ShaderParameterTexUnit*>(parameter))
      cache.paramTextureIndices[unit->getName()] = unit->getValue();
  for (const ShaderProgram::ResourceInfos& sampler : samplers)
  {
    const int binding = program->getResourceBinding(sampler.name);
    if (binding < 0)
      continue;
    const auto found = cache.paramTextureIndices.find(sampler.name);
    int32_t unit = found != cache.paramTextureIndices.end() ? found->second : -1;
    if (unit == -1)
    {
      Logger::warn("{} sampler is used in shader but no corresponding parameter has been found. Using texture unit "
                      "0 as default value.",
                      sampler.name);
      unit = 0;
    }
    if (unit < 0 || unit >= static_cast<int32_t>(MAX_TEX_UNITS))
      continue;
    auto samplerObject = m_resources.get(state.textures.samplers[unit]);
    auto texture = m_resources.get(state.textures.textures[unit]);
    if (!samplerObject || !texture)
      continue;
    if (texture->isUsingMipmaps())
      texture->generateMipmaps(m_device, m_memoryAllocator, m_frameManager);
    texture->transitionImageLayout(commandBuffer, s_imageWriterStages, S::eComputeShader, s_imageWriterAccess,
                                   A::eShaderSampledRead, vk::ImageLayout::eShaderReadOnlyOptimal);
    vk::DescriptorImageInfo info = texture->getDescriptorImageInfo();
    info.sampler = samplerObject->getVulkanSampler();
    cache.imageInfos.push_back(info);
    vk::WriteDescriptorSet w = write(static_cast<uint32_t>(binding), vk::DescriptorType::eCombinedImageSampler);
    w.pImageInfo = &cache.imageInfos.back();
    cache.descriptorWrites.push_back(w);
  }

  for (TextureImage* image : cache.textureImages)
  {
    const int binding = program->getResourceBinding(image->getName());
    Texture* texture = image->getTexture();
    if (binding < 0 || !texture)
      continue;
    if (texture->isUsingMipmaps())
      texture->generateMipmaps(m_device, m_memoryAllocator, m_frameManager);
    texture->transitionImageLayout(commandBuffer, s_imageWriterStages, S::eComputeShader, s_imageWriterAccess,
                                   A::eShaderStorageRead | A::eShaderStorageWrite, vk::ImageLayout::eGeneral);
    cache.imageInfos.push_back(image->getDescriptorImageInfo(m_device, m_frameManager));
    vk::WriteDescriptorSet w = write(static_cast<uint32_t>(binding), vk::DescriptorType::eStorageImage);
    w.pImageInfo = &cache.imageInfos.back();
    cache.descriptorWrites.push_back(w);
  }

  if (!cache.descriptorWrites.empty())
    commandBuffer.pushDescriptorSetKHR(vk::PipelineBindPoint::eCompute, layout, 0, cache.descriptorWrites);
  compute->dispatch(commandBuffer);
  noteRecordedWork();
}

} // namespace vulkan
} // namespace dazeridodeda
