// Drawing on the Vulkan renderer: shader parameters, viewports, draws and their draw
// properties, the graphics pipelines of draws, index conversion and the render command.

#include "renderer/vulkan/Renderer.h"

#include "renderer/vulkan/BufferViews.h"
#include "renderer/vulkan/Draw.h"
#include "renderer/vulkan/DrawProperties.h"
#include "renderer/vulkan/RenderTarget.h"
#include "renderer/vulkan/Sampler.h"
#include "renderer/vulkan/ShaderParameter.h"
#include "renderer/vulkan/ShaderProgram.h"
#include "renderer/vulkan/Texture.h"
#include "renderer/vulkan/TextureImage.h"
#include "renderer/vulkan/Translator.h"
#include "renderer/vulkan/Viewport.h"
#include "utils/PrimitiveConverter.h"

#include <algorithm>
#include <cstring>
#include <mutex>

namespace dazeridodeda
{
namespace vulkan
{

namespace
{

template <typename P> void createParameter(ResourcePool& pool, const ShaderParameterHandle& handle, const P& properties)
{
  auto parameter = std::make_shared<ShaderParameterTyped<P>>();
  parameter->create(properties);
  pool.set(handle, std::shared_ptr<ShaderParameter>(std::move(parameter)));
}

template <typename P> void updateParameter(ResourcePool& pool, const ShaderParameterHandle& handle, const P& properties)
{
  auto parameter = pool.get(handle);
  if (!parameter)
    return;
  // The pool keeps no kind: an update of another kind than created is refused.
  auto* typed = dynamic_cast<ShaderParameterTyped<P>*>(parameter.get());
  if (!typed)
  {
    Logger::error("[Renderer] Shader parameter \"{}\" updated with a value of another kind; ignored.",
                  parameter->getName());
    return;
  }
  typed->update(properties);
}

using Stage = vk::PipelineStageFlagBits2;
using Access = vk::AccessFlagBits2;
// The earlier writers of a texture a draw reads: draws into it, and its uploads and mipmap
// generation (transfers).
const vk::PipelineStageFlags2 s_writerStages =
    Stage::eFragmentShader | Stage::eEarlyFragmentTests | Stage::eColorAttachmentOutput | Stage::eAllTransfer;
const vk::AccessFlags2 s_writerAccesses = Access::eShaderStorageWrite | Access::eColorAttachmentWrite |
                                          Access::eDepthStencilAttachmentWrite | Access::eTransferWrite;

// The process-wide image of a default uniform block, shared by the renderers of every context.
std::mutex s_blockDataMutex;
std::vector<unsigned char> blockDataCache;

} // namespace

#define DAZERIDODEDA_VK_PARAMETER_CREATE(Class)                                                            \
  void Renderer::execute(Class& c) { createParameter(m_resources, c.handle, c.properties); }
#define DAZERIDODEDA_VK_PARAMETER_UPDATE(Class)                                                            \
  void Renderer::execute(Class& c) { updateParameter(m_resources, c.handle, c.properties); }
DAZERIDODEDA_SHADER_PARAMETER_KINDS(DAZERIDODEDA_VK_PARAMETER_CREATE, CommandCreateShaderParameter)
DAZERIDODEDA_SHADER_PARAMETER_KINDS(DAZERIDODEDA_VK_PARAMETER_UPDATE, CommandUpdateShaderParameter)
#undef DAZERIDODEDA_VK_PARAMETER_CREATE
#undef DAZERIDODEDA_VK_PARAMETER_UPDATE

// Viewports ----------------------------------------------------------------------------------

void Renderer::execute(CommandCreateViewport& c)
{
  auto viewport = std::make_shared<Viewport>();
  viewport->create(c.properties);
  m_resources.set(c.handle, viewport);
}

void Renderer::execute(CommandUpdateViewport& c)
{
  if (auto viewport = find(c.handle, "update", "viewport"))
    viewport->update(c.properties);
}

void Renderer::execute(CommandDestroyViewport& c)
{
  destroyObject(c.handle, "viewport");
}

// Draws and draw properties ------------------------------------------------------------------

void Renderer::execute(CommandCreateDraw& c)
{
  auto draw = std::make_shared<Draw>();
  draw->create(c.shaderProperties, c.gfxStateProperties);
  m_resources.set(c.handle, draw);
}

void Renderer::execute(CommandUpdateDraw& c)
{
  if (auto draw = find(c.handle, "update", "draw"))
    draw->update(c.shaderProperties, c.gfxStateProperties);
}

void Renderer::execute(CommandDestroyDraw& c)
{
  destroyObject(c.handle, "draw", [this](Draw* draw) { draw->destroy(m_device, m_memoryAllocator, m_frameManager); });
}

void Renderer::execute(CommandCreateDrawProperties& c)
{
  auto properties = std::make_shared<DrawProperties>();
  properties->create(m_memoryAllocator, m_frameManager, c.properties);
  m_resources.set(c.handle, properties);
  noteRecordedWork();
}

void Renderer::execute(CommandUpdateDrawProperties& c)
{
  if (auto properties = find(c.handle, "update", "draw properties"))
  {
    properties->update(m_memoryAllocator, m_frameManager, c.properties);
    noteRecordedWork();
  }
}

void Renderer::execute(CommandDestroyDrawProperties& c)
{
  destroyObject(c.handle, "draw properties",
                [this](DrawProperties* properties) { properties->destroy(m_memoryAllocator, m_frameManager); });
}

void Renderer::execute(CommandAddDrawProperties& c)
{
  if (auto draw = find(c.drawHandle, "add draw properties to", "draw"))
    draw->addDrawProperties(c.propertiesHandle);
}

void Renderer::execute(CommandRemoveDrawProperties& c)
{
  if (auto draw = find(c.drawHandle, "remove draw properties from", "draw"))
    draw->removeDrawProperties(c.propertiesHandle);
}

void Renderer::execute(CommandRemoveAllDrawProperties& c)
{
  if (auto draw = find(c.drawHandle, "remove draw properties from", "draw"))
    draw->removeAllDrawProperties();
}

// Default uniform block ----------------------------------------------------------------------

void Renderer::updateDefaultUniformBlockBuffer(Buffer& buffer, const ShaderProgram& program,
                                               const std::vector<ShaderParameter*>& parameters)
{
  if (program.getDefaultUniformBlockBinding() < 0)
    return;
  const size_t blockSize = program.getDefaultUniformBlockSize();
  std::lock_guard<std::mutex> lock(s_blockDataMutex);
  if (blockDataCache.size() < blockSize)
    blockDataCache.resize(blockSize);
  std::memset(blockDataCache.data(), 0, blockSize);
  for (const ShaderParameter* parameter : parameters)
  {
    const ShaderProgram::ResourceInfos* info = program.getResourceInfo(parameter->getName());
    if (!info || info->offset < 0)
      continue;
    if (writeUniformValues(blockDataCache.data(), blockSize, info->offset, *parameter) < parameter->getNumValues())
      Logger::warn("[Renderer] Shader parameter \"{}\" reaches past the default uniform block; cut.",
                   parameter->getName());
  }
  BufferProperties properties;
  properties.usageFlag = DEVICE_MEMORY | UNIFORM_BUFFER;
  properties.size = static_cast<intptr_t>(blockSize);
  properties.data = blockDataCache.data();
  buffer.update(m_memoryAllocator, m_frameManager, properties);
}

// Index conversion ---------------------------------------------------------------------------

void Renderer::convertIndexBuffers(DrawProperties& drawProperties, FillMode fillMode)
{
  for (const auto& entry : drawProperties.getMultiDrawData())
  {
    DrawProperties::MultiDrawDataBase& record = *entry;
    std::shared_ptr<IndexBuffer> indexBuffer;
    Buffer* source = nullptr;
    if (record.key.indexBuffer.isValid())
    {
      indexBuffer = m_resources.get(record.key.indexBuffer);
      source = indexBuffer ? indexBuffer->getResource() : nullptr;
      if (!source || !source->getVulkanBuffer())
        continue; // released: drawn as nothing
    }
    const SbDataType::DataType indexType =
        indexBuffer ? static_cast<SbDataType::DataType>(indexBuffer->getIndexType()) : SbDataType::UNSIGNED_INT32;
    PrimitiveConverter::Parameters parameters;
    parameters.primType = record.key.type;
    parameters.fillMode = fillMode;
    parameters.indexDataType = indexType;
    parameters.enablePrimitiveRestart = record.key.enablePrimitiveRestart;
    parameters.primRestartIndex = primitiveRestartIndex(indexType);
    const PrimitiveConverter converter(parameters);
    if (converter.getConvertedPrimitiveType() == record.key.type)
      continue;
    record.setConvertedType(fillMode, converter.getConvertedPrimitiveType());
    if (!converter.needsConversion())
      continue;

    DrawProperties::ConvertedData& data = record.getConvertedData(fillMode);
    const uint32_t srcOffset = record.getElementOffset();
    const uint32_t srcNum = record.getElementCount();
    const size_t typeSize = SbDataType(indexType).getSize();
    const void* indices = nullptr;
    std::shared_ptr<const std::vector<uint32_t>> identity;
    if (source)
      indices = source->map(m_memoryAllocator, m_frameManager, static_cast<intptr_t>(srcOffset * typeSize),
                            srcNum * typeSize, SbEnums::READ);
    else
    {
      identity = getDefaultIndexBuffer(srcOffset + srcNum);
      indices = identity->data() + srcOffset;
    }
    std::vector<unsigned char> converted;
    if (indices)
      convertEntries(converter, indices, srcOffset, srcNum, typeSize, data.drawInfos, converted);
    else
      data.drawInfos.clear(); // the source could not be read: nothing is drawn
    if (source && indices)
      source->unmap(m_memoryAllocator, m_frameManager);
    data.convertedBuffer.destroy(m_memoryAllocator, m_frameManager);
    if (!converted.empty())
    {
      BufferProperties properties;
      properties.usageFlag = DEVICE_MEMORY | INDEX_BUFFER;
      properties.size = static_cast<intptr_t>(converted.size());
      properties.data = converted.data();
      data.convertedBuffer.update(m_memoryAllocator, m_frameManager, properties);
    }
  }
  drawProperties.setConvertedBuffersValid(fillMode);
}

// Pipelines ----------------------------------------------------------------------------------

void Renderer::buildPipeline(Draw& draw, const std::shared_ptr<ShaderProgram>& program, RenderTarget& target)
{
  CommandRenderCache& cache = m_commandRenderCache;
  const ShaderStateCoreProperties& shader = *draw.getShaderState();
  const Draw::PipelineInfos& infos = draw.getPipelineInfos(static_cast<int>(target.getNumColorAttachments()));

  // Vertex sources: those of the first draw properties; all of a draw share one layout.
  std::vector<std::shared_ptr<VertexBuffer>> held;
  const DrawProperties& first = *cache.drawProperties.front();
  for (const VertexBufferHandle& handle : first.getProperties().vertexBuffers)
    if (auto vertexBuffer = m_resources.get(handle))
    {
      cache.vertexBufferMap[vertexBuffer->getProperties().name] = &vertexBuffer->getProperties();
      held.push_back(std::move(vertexBuffer));
    }
  for (const VertexOverallProperty& property : first.getProperties().overallProperties)
    cache.overallPropsMap[property.name] = &property;

  auto& bindings = draw.attributeBindings();
  bindings.clear();
  uint32_t counter = 0;
  uint32_t largest = 0;
  for (const ShaderProgram::ResourceInfos& input : program->getResourceInfos(ShaderProgram::VERTEX_INPUT))
  {
    if (input.location > 2047)
      continue; // built-in
    const uint32_t binding = input.binding > 0 ? static_cast<uint32_t>(input.binding) : counter++;
    largest = std::max(largest, binding);
    bindings.emplace_back(input.name, binding);
    const bool floatInput = Translator::isFloat(input.format);
    uint32_t stride = input.stride;
    uint32_t divisor = 0;
    vk::Format format = input.format;
    auto vertexBuffer = cache.vertexBufferMap.find(input.name);
    auto overall = cache.overallPropsMap.find(input.name);
    if (vertexBuffer != cache.vertexBufferMap.end())
    {
      const VertexBufferProperties& p = *vertexBuffer->second;
      stride = std::max<uint32_t>(p.stride, p.attribType.getSize() * p.attribComponentsCount);
      divisor = p.divisor;
      format = Translator::translateVertexFormat(p.attribType, p.attribComponentsCount, floatInput, p.attribNormalized);
    }
    else if (overall != cache.overallPropsMap.end())
    {
      // One value for every vertex and instance: a zero stride needs no divisor.
      const VertexOverallProperty& p = *overall->second;
      stride = 0;
      format = Translator::translateVertexFormat(SbDataType(p.dataType), p.attribComponentsCount, floatInput,
                                                 p.attribNormalized);
    }
    const vk::VertexInputRate rate = divisor != 0 ? vk::VertexInputRate::eInstance : vk::VertexInputRate::eVertex;
    cache.bindingDescriptions.emplace_back(binding, stride, rate);
    cache.attributeDescriptions.emplace_back(input.location, binding, format, 0);
    if (divisor != 0)
      cache.bindingDivisorDescriptions.emplace_back(binding, divisor);
  }
  draw.setNumVertexBindings(bindings.empty() ? 0 : largest + 1);

  for (const Texture* texture : target.getColorTextures())
    cache.colorFormats.push_back(texture ? texture->getImageCreateInfo().format : vk::Format::eUndefined);
  const vk::Format depthFormat =
      target.getDepthTexture() ? target.getDepthTexture()->getImageCreateInfo().format : vk::Format::eUndefined;
  const vk::Format stencilFormat =
      target.getStencilTexture() ? target.getStencilTexture()->getImageCreateInfo().format : vk::Format::eUndefined;

  PipelineStateKey key;
  key.addGfxState(*draw.getGfxState()).add(shader.patchVertices).add(target.getNumSamples());
  key.add(depthFormat).add(stencilFormat).add(m_canDoLineStipple).add(uint32_t(cache.colorFormats.size()));
  for (vk::Format format : cache.colorFormats)
    key.add(format);
  for (const auto& d : cache.bindingDescriptions)
    key.add(d.binding).add(d.stride).add(d.inputRate);
  for (const auto& d : cache.attributeDescriptions)
    key.add(d.location).add(d.binding).add(d.format).add(d.offset);
  for (const auto& d : cache.bindingDivisorDescriptions)
    key.add(d.binding).add(d.divisor);

  const auto build = [&]() -> vk::Pipeline {
    vk::PipelineVertexInputStateCreateInfo vertexInput({}, cache.bindingDescriptions, cache.attributeDescriptions);
    vk::PipelineVertexInputDivisorStateCreateInfoEXT divisors(cache.bindingDivisorDescriptions);
    if (!cache.bindingDivisorDescriptions.empty() && hasExtension(VK_EXT_VERTEX_ATTRIBUTE_DIVISOR_EXTENSION_NAME))
      vertexInput.pNext = &divisors;
    // Topology and restart are set per draw; the baked class is that of triangles, which needs no
    // point size from the vertex shader.
    const vk::PipelineInputAssemblyStateCreateInfo inputAssembly({}, vk::PrimitiveTopology::eTriangleList, false);
    vk::PipelineViewportDepthClipControlCreateInfoEXT clipControl(true);
    vk::PipelineViewportStateCreateInfo viewportState({}, 1, nullptr, 1, nullptr);
    if (hasExtension(VK_EXT_DEPTH_CLIP_CONTROL_EXTENSION_NAME))
      viewportState.pNext = &clipControl;
    vk::PipelineRasterizationStateCreateInfo rasterizer = infos.rasterizer;
    vk::PipelineRasterizationLineStateCreateInfoEXT lineRasterizer = infos.lineRasterizer;
    rasterizer.pNext = m_canDoLineStipple ? &lineRasterizer : nullptr;
    const vk::PipelineMultisampleStateCreateInfo multisample({}, target.getNumSamples(), false, 0.0f, nullptr, false,
                                                             false);
    const vk::PipelineTessellationStateCreateInfo tessellation(
        {}, static_cast<uint32_t>(std::max<int32_t>(1, shader.patchVertices)));
    const vk::PipelineRenderingCreateInfo rendering(0, cache.colorFormats, depthFormat, stencilFormat);
    vk::GraphicsPipelineCreateInfo info({}, program->getShaderStages(), &vertexInput, &inputAssembly, &tessellation,
                                        &viewportState, &rasterizer, &multisample, &infos.depthStencil,
                                        &infos.colorBlending, &infos.dynamicState, program->getPipelineLayout(m_device));
    info.pNext = &rendering;
    const auto result = m_device.createGraphicsPipeline(m_pipelineCache, info);
    if (result.result != vk::Result::eSuccess)
    {
      Logger::error("failed to create graphics pipeline!");
      return vk::Pipeline();
    }
    return result.value;
  };
  auto pipeline = m_pipelineStates.acquire(m_device, program, key, build);
  if (!pipeline)
    return;
  draw.setRenderTarget(&target);
  draw.setPipeline(m_frameManager, std::move(pipeline));
  draw.setValid();
}

// The vertex buffers of draw properties in the bindings of the draw's pipeline, resolved at
// every render: buffers released since are never bound.
void Renderer::resolveVertexBuffers(Draw& draw, DrawProperties& drawProperties)
{
  CommandRenderCache& cache = m_commandRenderCache;
  cache.vertexBuffers.assign(draw.getNumVertexBindings(), vk::Buffer());
  cache.vertexBufferOffsets.assign(draw.getNumVertexBindings(), 0);
  const auto bindingOf = [&draw](const std::string& name) -> int64_t {
    for (const auto& entry : draw.attributeBindings())
      if (entry.first == name)
        return entry.second;
    return -1;
  };
  for (const VertexBufferHandle& handle : drawProperties.getProperties().vertexBuffers)
  {
    auto vertexBuffer = m_resources.get(handle);
    if (!vertexBuffer || !vertexBuffer->getResource())
      continue;
    const int64_t binding = bindingOf(vertexBuffer->getProperties().name);
    if (binding < 0 || binding >= static_cast<int64_t>(cache.vertexBuffers.size()))
      continue;
    cache.vertexBuffers[binding] = vertexBuffer->getResource()->getVulkanBuffer();
    cache.vertexBufferOffsets[binding] = cache.vertexBuffers[binding] ? vertexBuffer->getOffset() : 0;
  }
  const auto& overall = drawProperties.getProperties().overallProperties;
  for (size_t i = 0; i < overall.size() && i < drawProperties.getNumOverallBuffers(); ++i)
  {
    const int64_t binding = bindingOf(overall[i].name);
    if (binding >= 0 && binding < static_cast<int64_t>(cache.vertexBuffers.size()))
      cache.vertexBuffers[binding] = drawProperties.getOverallBuffer(i).getVulkanBuffer();
  }
  drawProperties.setVertexBuffers(cache.vertexBuffers, cache.vertexBufferOffsets);
}

// The render command -------------------------------------------------------------------------

namespace
{
// A buffer descriptor write for each shader buffer the program names; infos must have room.
void addShaderBufferWrites(const ShaderProgram& program, const std::vector<ShaderBuffer*>& buffers,
                           std::vector<vk::WriteDescriptorSet>& writes, std::vector<vk::DescriptorBufferInfo>& infos)
{
  for (const ShaderBuffer* shaderBuffer : buffers)
  {
    const int binding = program.getResourceBinding(shaderBuffer->getProperties().name);
    const Buffer* buffer = shaderBuffer->getResource();
    if (binding < 0 || !buffer || !buffer->getVulkanBuffer())
      continue;
    infos.push_back(buffer->getDescriptorBufferInfo());
    const vk::DescriptorType type = shaderBuffer->getProperties().type == SbEnums::UNIFORM_BUFFER
                                        ? vk::DescriptorType::eUniformBuffer
                                        : vk::DescriptorType::eStorageBuffer;
    writes.emplace_back(vk::DescriptorSet(), static_cast<uint32_t>(binding), 0, 1, type, nullptr, &infos.back());
  }
}
} // namespace

void Renderer::execute(CommandRender& c)
{
  auto draw = m_resources.get(c.drawHandle);
  if (!draw || draw->getDrawProperties().empty())
    return;
  CommandRenderCache& cache = m_commandRenderCache;
  cache.clearAll();
  std::vector<std::shared_ptr<DrawProperties>> heldProperties;
  for (const DrawPropertiesHandle& handle : draw->getDrawProperties())
    if (auto properties = m_resources.get(handle))
    {
      cache.drawProperties.push_back(properties.get());
      heldProperties.push_back(std::move(properties));
    }
  if (cache.drawProperties.empty() || !draw->getShaderState() || !draw->getGfxState())
    return;
  const ShaderStateCoreProperties& shader = *draw->getShaderState();
  const GfxStateProperties& gfx = *draw->getGfxState();
  auto program = m_resources.get(shader.shaderProgram);
  if (!program || program->getShaderStages().empty())
    return;
  auto target = m_resources.get(shader.renderTarget);
  auto viewport = m_resources.get(shader.viewport);
  if (!target || !viewport)
  {
    Logger::error("[Renderer] Trying to render a draw without a render target or viewport.");
    return;
  }
  draw->setRenderScale(viewport->getRenderScale());

  std::vector<std::shared_ptr<ShaderParameter>> heldParameters;
  for (const ShaderParameterHandle& handle : shader.shaderParameters)
    if (auto parameter = m_resources.get(handle))
    {
      cache.shaderParameters.push_back(parameter.get());
      heldParameters.push_back(std::move(parameter));
    }
  std::vector<std::shared_ptr<ShaderBuffer>> heldBuffers;
  for (const ShaderBufferHandle& handle : shader.shaderBuffers)
    if (auto buffer = m_resources.get(handle))
    {
      cache.shaderBuffers.push_back(buffer.get());
      heldBuffers.push_back(std::move(buffer));
    }
  std::vector<std::shared_ptr<TextureImage>> heldImages;
  for (const TextureImageHandle& handle : shader.textureImages)
    if (auto image = m_resources.get(handle))
    {
      cache.textureImages.push_back(image.get());
      heldImages.push_back(std::move(image));
    }
  const int32_t blockBinding = program->getDefaultUniformBlockBinding();

  if (!draw->getPipeline() || !draw->isValid())
    buildPipeline(*draw, program, *target);
  cache.shaderParameters.push_back(&draw->pointSizeParam());
  if (!draw->getPipeline())
    return;

  updateDefaultUniformBlockBuffer(draw->getDefaultUniformBlockBuffer(), *program, cache.shaderParameters);
  const vk::CommandBuffer cb = m_frameManager.getCommandBuffer();
  const vk::PipelineLayout layout = program->getPipelineLayout(m_device);

  // Descriptors refer to their infos by address: room for all of them is made first.
  const auto& samplerInputs = program->getResourceInfos(ShaderProgram::SAMPLER);
  cache.bufferInfos.reserve(cache.shaderBuffers.size() + 1);
  cache.imageInfos.reserve(samplerInputs.size() + cache.textureImages.size());
  addShaderBufferWrites(*program, cache.shaderBuffers, cache.descriptorWrites, cache.bufferInfos);
  if (cache.shaderParameters.size() > 1 && blockBinding >= 0 &&
      draw->getDefaultUniformBlockBuffer().getVulkanBuffer())
  {
    cache.bufferInfos.push_back(draw->getDefaultUniformBlockBuffer().getDescriptorBufferInfo());
    cache.descriptorWrites.emplace_back(vk::DescriptorSet(), static_cast<uint32_t>(blockBinding), 0, 1,
                                        vk::DescriptorType::eUniformBuffer, nullptr, &cache.bufferInfos.back());
  }
  for (const ShaderParameter* parameter : cache.shaderParameters)
    if (const auto* unit = dynamic_cast<const ShaderParameterTexUnit*>(parameter))
      cache.paramTextureIndices[unit->getName()] = unit->getValue();
  for (const ShaderProgram::ResourceInfos& sampler : samplerInputs)
  {
    if (sampler.binding < 0)
      continue;
    int32_t unit = 0;
    auto found = cache.paramTextureIndices.find(sampler.name);
    if (found != cache.paramTextureIndices.end())
      unit = found->second;
    else
      Logger::warn("{} sampler is used in shader but no corresponding parameter has been found. Using texture unit 0 "
                   "as default value.",
                   sampler.name);
    if (unit < 0 || unit >= static_cast<int32_t>(MAX_TEX_UNITS))
    {
      Logger::warn("[Renderer] Texture unit {} of sampler {} is outside the {} units; no texture bound.", unit,
                   sampler.name, static_cast<int>(MAX_TEX_UNITS));
      continue;
    }
    auto vkSampler = m_resources.get(shader.textures.samplers[unit]);
    auto texture = m_resources.get(shader.textures.textures[unit]);
    if (!vkSampler || !texture || !texture->getImage())
      continue;
    interruptRendering();
    if (texture->isUsingMipmaps())
      texture->generateMipmaps(m_device, m_memoryAllocator, m_frameManager);
    texture->transitionImageLayout(cb, s_writerStages, Stage::eFragmentShader, s_writerAccesses,
                                   Access::eShaderSampledRead, vk::ImageLayout::eShaderReadOnlyOptimal);
    vk::DescriptorImageInfo info = texture->getDescriptorImageInfo();
    info.sampler = vkSampler->getVulkanSampler();
    info.imageLayout = vk::ImageLayout::eShaderReadOnlyOptimal;
    cache.imageInfos.push_back(info);
    cache.descriptorWrites.emplace_back(vk::DescriptorSet(), static_cast<uint32_t>(sampler.binding), 0, 1,
                                        vk::DescriptorType::eCombinedImageSampler, &cache.imageInfos.back());
  }
  for (TextureImage* image : cache.textureImages)
  {
    const int binding = program->getResourceBinding(image->getName());
    Texture* texture = image->getTexture();
    if (binding < 0 || !texture || !texture->getImage())
      continue;
    interruptRendering();
    if (texture->isUsingMipmaps())
      texture->generateMipmaps(m_device, m_memoryAllocator, m_frameManager);
    texture->transitionImageLayout(cb, s_writerStages, Stage::eFragmentShader, s_writerAccesses,
                                   Access::eShaderStorageRead | Access::eShaderStorageWrite, vk::ImageLayout::eGeneral);
    cache.imageInfos.push_back(image->getDescriptorImageInfo(m_device, m_frameManager));
    cache.descriptorWrites.emplace_back(vk::DescriptorSet(), static_cast<uint32_t>(binding), 0, 1,
                                        vk::DescriptorType::eStorageImage, &cache.imageInfos.back());
  }

  if (!beginRendering(shader.renderTarget, viewport->getRect()))
    return;
  if (!cache.descriptorWrites.empty())
    cb.pushDescriptorSetKHR(vk::PipelineBindPoint::eGraphics, layout, 0, cache.descriptorWrites);
  const vk::Pipeline pipeline = draw->getPipeline();
  if (m_commandState->pipeline != pipeline)
  {
    cb.bindPipeline(vk::PipelineBindPoint::eGraphics, pipeline);
    m_commandState->pipeline = pipeline;
  }
  const auto& region = gfx.scissortTest.region;
  const vk::Rect2D scissor = gfx.scissortTest.enableScissor
                                 ? vk::Rect2D({region[0], region[1]}, {region[2], region[3]})
                                 : viewport->getRect();
  cb.setViewport(0, viewport->getViewport());
  cb.setScissor(0, scissor);
  const auto fillMode = static_cast<FillMode>(gfx.rasterizerState.fillMode);
  cb.setPolygonModeEXT(Translator::translate(fillMode));

  CommandBufferSink sink(cb);
  const bool keepOrder = draw->keepsPrimitiveOrder();
  std::vector<std::shared_ptr<IndexBuffer>> heldIndexBuffers;
  for (DrawProperties* properties : cache.drawProperties)
  {
    resolveVertexBuffers(*draw, *properties);
    if (!properties->getVertexBuffers().empty())
      cb.bindVertexBuffers(0, properties->getVertexBuffers(), properties->getVertexBufferOffsets());
    cache.descriptorWrites.clear();
    cache.bufferInfos.clear();
    std::vector<std::shared_ptr<ShaderBuffer>> ownBuffers;
    cache.shaderBuffers.clear();
    for (const ShaderBufferHandle& handle : properties->getProperties().shaderStateBuffers)
      if (auto buffer = m_resources.get(handle))
      {
        cache.shaderBuffers.push_back(buffer.get());
        ownBuffers.push_back(std::move(buffer));
      }
    cache.bufferInfos.reserve(cache.shaderBuffers.size());
    addShaderBufferWrites(*program, cache.shaderBuffers, cache.descriptorWrites, cache.bufferInfos);
    if (!cache.descriptorWrites.empty())
      cb.pushDescriptorSetKHR(vk::PipelineBindPoint::eGraphics, layout, 0, cache.descriptorWrites);
    if (!properties->areConvertedBuffersValid(fillMode))
      convertIndexBuffers(*properties, fillMode);
    cache.indexBuffers.clear();
    heldIndexBuffers.clear();
    for (const auto& record : properties->getMultiDrawData())
    {
      auto indexBuffer = record->key.indexBuffer.isValid() ? m_resources.get(record->key.indexBuffer) : nullptr;
      cache.indexBuffers.push_back(indexBuffer.get());
      heldIndexBuffers.push_back(std::move(indexBuffer));
    }
    properties->draw(sink, fillMode, cache.indexBuffers, m_multiDrawLimits, keepOrder);
  }

  for (Texture* texture : target->getColorTextures())
    if (texture)
      texture->setMipmapDirty();
  if (Texture* depth = target->getDepthTexture())
    depth->setMipmapDirty();
  if (Texture* stencil = target->getStencilTexture())
    stencil->setMipmapDirty();
}

} // namespace vulkan
} // namespace dazeridodeda
