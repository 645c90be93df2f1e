// Commands of the buffer views, samplers, texture images and render targets, and the clears
// and blits that need render targets, until their Vulkan objects are part of this build: each
// kind is logged once and skipped; handles are handed out and released as usual.

#include "renderer/vulkan/Renderer.h"

namespace dazeridodeda
{
namespace vulkan
{

#define DAZERIDODEDA_VK_SKIPPED(Class, kind)                                                               \
  void Renderer::execute(Class&) { reportUnsupported(kind); }

#define DAZERIDODEDA_VK_RELEASED(Class, what)                                                              \
  void Renderer::execute(Class& c) { destroyObject(c.handle, what); }

DAZERIDODEDA_VK_SKIPPED(CommandCreateVertexBuffer, "vertex buffer")
DAZERIDODEDA_VK_SKIPPED(CommandUpdateVertexBuffer, "vertex buffer")
DAZERIDODEDA_VK_RELEASED(CommandDestroyVertexBuffer, "vertex buffer")
DAZERIDODEDA_VK_SKIPPED(CommandCreateIndexBuffer, "index buffer")
DAZERIDODEDA_VK_SKIPPED(CommandUpdateIndexBuffer, "index buffer")
DAZERIDODEDA_VK_RELEASED(CommandDestroyIndexBuffer, "index buffer")
DAZERIDODEDA_VK_SKIPPED(CommandCreateShaderBuffer, "shader buffer")
DAZERIDODEDA_VK_SKIPPED(CommandUpdateShaderBuffer, "shader buffer")
DAZERIDODEDA_VK_RELEASED(CommandDestroyShaderBuffer, "shader buffer")
DAZERIDODEDA_VK_SKIPPED(CommandCreateTextureImage, "texture image")
DAZERIDODEDA_VK_SKIPPED(CommandUpdateTextureImage, "texture image")
DAZERIDODEDA_VK_RELEASED(CommandDestroyTextureImage, "texture image")
DAZERIDODEDA_VK_SKIPPED(CommandCreateSampler, "sampler")
DAZERIDODEDA_VK_SKIPPED(CommandUpdateSampler, "sampler")
DAZERIDODEDA_VK_RELEASED(CommandDestroySampler, "sampler")
DAZERIDODEDA_VK_SKIPPED(CommandCreateRenderTarget, "render target")
DAZERIDODEDA_VK_SKIPPED(CommandUpdateRenderTarget, "render target")
DAZERIDODEDA_VK_RELEASED(CommandDestroyRenderTarget, "render target")
DAZERIDODEDA_VK_SKIPPED(CommandClearRT, "render target")
DAZERIDODEDA_VK_SKIPPED(CommandBlit, "render target")

#undef DAZERIDODEDA_VK_SKIPPED
#undef DAZERIDODEDA_VK_RELEASED

void Renderer::destroyViewTables()
{
  const auto nothingMade = [](auto*) {};
  m_resources.destroyTable<concept::IndexBufferConcept>(nothingMade);
  m_resources.destroyTable<concept::VertexBufferConcept>(nothingMade);
  m_resources.destroyTable<concept::ShaderBufferConcept>(nothingMade);
}

void Renderer::destroySamplerAndTargetTables()
{
  const auto nothingMade = [](auto*) {};
  m_resources.destroyTable<concept::SamplerConcept>(nothingMade);
  m_resources.destroyTable<concept::RenderTargetConcept>(nothingMade);
}

void Renderer::destroyTextureImageTable()
{
  m_resources.destroyTable<concept::TextureImageConcept>([](auto*) {});
}

} // namespace vulkan
} // namespace dazeridodeda
