// The pass service of the Vulkan renderer that needs no render target: closing, suspending and
// resuming the dynamic-rendering pass; memory barriers, debug markers and render tasks; the
// scratch containers of the drawing commands.

#include "renderer/vulkan/Renderer.h"

#include "renderer/vulkan/Translator.h"

namespace dazeridodeda
{
namespace vulkan
{

void Renderer::CommandState::postRender()
{
  if (m_renderingInfosUpdated && m_renderingInfosUpdatedCBId != 0)
    m_renderingInfosUpdated->disconnect(m_renderingInfosUpdatedCBId);
  m_renderingInfosUpdated = nullptr;
  m_renderingInfosUpdatedCBId = 0;
  m_renderTarget = nullptr;
  m_isValid = false;
}

void Renderer::endRendering()
{
  if (m_commandState->renderingInfo == vk::RenderingInfo())
    return;
  if (m_renderingState == RenderingState::RENDERING)
    m_frameManager.getCommandBuffer().endRendering();
  m_commandState->renderingInfo = vk::RenderingInfo();
  m_renderingState = RenderingState::FINISHED;
  m_commandState->postRender();
}

void Renderer::interruptRendering()
{
  if (m_renderingState != RenderingState::RENDERING)
    return;
  m_renderingState = RenderingState::INTERRUPTED;
  m_frameManager.getCommandBuffer().endRendering();
}

void Renderer::resumeRendering()
{
  if (m_renderingState != RenderingState::INTERRUPTED)
    return;
  m_renderingState = RenderingState::RENDERING;
  m_frameManager.getCommandBuffer().beginRendering(m_commandState->renderingInfo);
}

void Renderer::execute(CommandMemoryBarrier& c)
{
  interruptRendering();
  using S = vk::PipelineStageFlagBits2;
  using A = vk::AccessFlagBits2;
  const vk::PipelineStageFlags2 stages = Translator::translatePipelineStageFlags(c.bitfield);
  const vk::AccessFlags2 accesses = Translator::translateAccessFlags(c.bitfield);
  // Shader writes of draws and dispatches are made visible, and so are the writes of the kinds
  // the bits name (a buffer copy before a barrier over buffer updates).
  const vk::AccessFlags2 writes = A::eShaderWrite | A::eTransferWrite | A::eColorAttachmentWrite |
                                  A::eDepthStencilAttachmentWrite | A::eTransformFeedbackWriteEXT;
  const vk::MemoryBarrier2 barrier(S::eAllGraphics | S::eComputeShader | stages,
                                   A::eShaderWrite | (accesses & writes), stages, accesses);
  vk::DependencyInfo dependency;
  dependency.setMemoryBarriers(barrier);
  m_frameManager.getCommandBuffer().pipelineBarrier2(dependency);
}

void Renderer::execute(CommandPushDebugMarker&) {}
void Renderer::execute(CommandPopDebugMarker&) {}
void Renderer::execute(CommandRenderTask&) {}

Renderer::CommandRenderCache::CommandRenderCache()
{
  shaderParameters.reserve(128);
  shaderBuffers.reserve(32);
  textureImages.reserve(8);
  samplers.reserve(32);
  drawProperties.reserve(64);
  bindingDescriptions.reserve(32);
  attributeDescriptions.reserve(32);
  bindingDivisorDescriptions.reserve(32);
  vertexBufferMap.reserve(32);
  overallPropsMap.reserve(32);
  attributesBindingMap.reserve(32);
  paramTextureIndices.reserve(32);
  vertexBuffers.reserve(32);
  vertexBufferOffsets.reserve(32);
  colorFormats.reserve(8);
  descriptorWrites.reserve(32);
  bufferInfos.reserve(32);
  imageInfos.reserve(32);
  indexBuffers.reserve(32);
}

void Renderer::CommandRenderCache::clearAll()
{
  shaderParameters.clear();
  shaderBuffers.clear();
  textureImages.clear();
  samplers.clear();
  drawProperties.clear();
  bindingDescriptions.clear();
  attributeDescriptions.clear();
  bindingDivisorDescriptions.clear();
  vertexBufferMap.clear();
  overallPropsMap.clear();
  attributesBindingMap.clear();
  paramTextureIndices.clear();
  vertexBuffers.clear();
  vertexBufferOffsets.clear();
  colorFormats.clear();
  descriptorWrites.clear();
  bufferInfos.clear();
  imageInfos.clear();
  indexBuffers.clear();
}

} // namespace vulkan
} // namespace dazeridodeda
