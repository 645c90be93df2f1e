// Resource commands of the Vulkan renderer for the objects that refer to other objects: the
// vertex, index and shader buffer views, texture images, samplers and render targets.

#include "renderer/vulkan/Renderer.h"

#include "renderer/vulkan/Buffer.h"
#include "renderer/vulkan/BufferViews.h"
#include "renderer/vulkan/RenderTarget.h"
#include "renderer/vulkan/Sampler.h"
#include "renderer/vulkan/Texture.h"
#include "renderer/vulkan/TextureImage.h"

namespace dazeridodeda
{
namespace vulkan
{

// Views.

template <typename View, typename C, typename Properties>
void Renderer::setView(const Handle<C>& handle, const Properties& properties,
                       std::unordered_map<Handle_t, std::shared_ptr<Buffer>>& references, bool create,
                       const char* what)
{
  std::shared_ptr<View> view;
  if (create)
    view = std::make_shared<View>();
  else if (!(view = find(handle, "update", what)))
    return;
  std::shared_ptr<Buffer> buffer = m_resources.get(properties.bufferHandle);
  if (!buffer)
    Logger::error("[Renderer] The {} {} views an invalid buffer.", what, handle.index);
  if (create)
  {
    view->create(properties, buffer.get());
    m_resources.set(handle, view);
  }
  else
    view->update(properties, buffer.get());
  references[handle.index] = std::move(buffer);
}

template <typename View, typename C>
void Renderer::destroyView(Handle<C>& handle, std::unordered_map<Handle_t, std::shared_ptr<Buffer>>& references,
                           const char* what)
{
  const Handle_t index = handle.index;
  destroyObject(handle, what, [](View* view) { view->destroy(); });
  if (!handle.isValid()) // destroyed: the buffer may go
    references.erase(index);
}

void Renderer::execute(CommandCreateVertexBuffer& c)
{
  setView<VertexBuffer>(c.handle, c.properties, m_vertexBufferRefs, true, "vertex buffer");
}

void Renderer::execute(CommandUpdateVertexBuffer& c)
{
  setView<VertexBuffer>(c.handle, c.properties, m_vertexBufferRefs, false, "vertex buffer");
}

void Renderer::execute(CommandDestroyVertexBuffer& c)
{
  destroyView<VertexBuffer>(c.handle, m_vertexBufferRefs, "vertex buffer");
}

void Renderer::execute(CommandCreateIndexBuffer& c)
{
  setView<IndexBuffer>(c.handle, c.properties, m_indexBufferRefs, true, "index buffer");
}

void Renderer::execute(CommandUpdateIndexBuffer& c)
{
  setView<IndexBuffer>(c.handle, c.properties, m_indexBufferRefs, false, "index buffer");
}

void Renderer::execute(CommandDestroyIndexBuffer& c)
{
  destroyView<IndexBuffer>(c.handle, m_indexBufferRefs, "index buffer");
}

void Renderer::execute(CommandCreateShaderBuffer& c)
{
  setView<ShaderBuffer>(c.handle, c.properties, m_shaderBufferRefs, true, "shader buffer");
}

void Renderer::execute(CommandUpdateShaderBuffer& c)
{
  setView<ShaderBuffer>(c.handle, c.properties, m_shaderBufferRefs, false, "shader buffer");
}

void Renderer::execute(CommandDestroyShaderBuffer& c)
{
  destroyView<ShaderBuffer>(c.handle, m_shaderBufferRefs, "shader buffer");
}

// Texture images.

void Renderer::execute(CommandCreateTextureImage& c)
{
  std::shared_ptr<Texture> texture = m_resources.get(c.properties.handle);
  if (!texture)
    Logger::error("[Renderer] The texture image {} names an invalid texture.", c.handle.index);
  auto image = std::make_shared<TextureImage>();
  image->create(m_device, m_frameManager, c.properties, texture.get());
  m_resources.set(c.handle, image);
}

void Renderer::execute(CommandUpdateTextureImage& c)
{
  auto image = find(c.handle, "update", "texture image");
  if (!image)
    return;
  std::shared_ptr<Texture> texture = m_resources.get(c.properties.handle);
  if (!texture)
    Logger::error("[Renderer] The texture image {} names an invalid texture.", c.handle.index);
  image->update(m_device, m_frameManager, c.properties, texture.get());
}

void Renderer::execute(CommandDestroyTextureImage& c)
{
  destroyObject(c.handle, "texture image",
                [this](TextureImage* image) { image->destroy(m_device, m_frameManager); });
}

// Samplers.

void Renderer::execute(CommandCreateSampler& c)
{
  auto sampler = std::make_shared<Sampler>();
  sampler->create(m_device, m_frameManager, c.properties);
  m_resources.set(c.handle, sampler);
}

void Renderer::execute(CommandUpdateSampler& c)
{
  if (auto sampler = find(c.handle, "update", "sampler"))
    sampler->update(m_device, m_frameManager, c.properties);
}

void Renderer::execute(CommandDestroySampler& c)
{
  destroyObject(c.handle, "sampler", [this](Sampler* sampler) { sampler->destroy(m_device, m_frameManager); });
}

// Render targets.

void Renderer::gatherAttachments(const RenderTargetProperties& properties, RenderTargetProperties& kept,
                                 std::vector<Texture*>& textures)
{
  kept = properties;
  kept.renderTargets.clear();
  textures.clear();
  textures.reserve(properties.renderTargets.size());
  for (const RenderTextureProperty& entry : properties.renderTargets)
  {
    std::shared_ptr<Texture> texture = m_resources.get(entry.handle);
    if (!texture)
    {
      // Left out of both lists, so that the others stay paired with their textures.
      Logger::error("[Renderer] A render target attachment names an invalid texture; it is left out.");
      continue;
    }
    kept.renderTargets.push_back(entry);
    textures.push_back(texture.get());
  }
}

void Renderer::execute(CommandCreateRenderTarget& c)
{
  RenderTargetProperties properties;
  std::vector<Texture*> textures;
  gatherAttachments(c.properties, properties, textures);
  auto target = std::make_shared<RenderTarget>();
  target->create(m_device, m_frameManager, properties, textures);
  m_resources.set(c.handle, target);
}

void Renderer::execute(CommandUpdateRenderTarget& c)
{
  auto target = find(c.handle, "update", "render target");
  if (!target)
    return;
  // An open pass refers to the target's attachment records, which the update replaces.
  if (m_commandState->renderTarget() == target.get())
    endRendering();
  RenderTargetProperties properties;
  std::vector<Texture*> textures;
  gatherAttachments(c.properties, properties, textures);
  target->update(m_device, m_frameManager, properties, textures);
}

void Renderer::execute(CommandDestroyRenderTarget& c)
{
  destroyObject(c.handle, "render target", [this](RenderTarget* target) {
    // The pass of this target closes before the target goes.
    if (m_commandState->renderTarget() == target)
      endRendering();
    target->destroy(m_device, m_frameManager);
  });
}

} // namespace vulkan
} // namespace dazeridodeda
