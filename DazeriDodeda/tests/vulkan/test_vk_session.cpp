// Whole sessions through the engine's context on the Vulkan renderer: the logging renderer's
// scripted session with the same resource outcome, and every resource kind created, updated and
// destroyed; lavapipe under the validation layer.

#include "VulkanTestSupport.h"

#include "renderer/vulkan/BufferViews.h"
#include "renderer/vulkan/RenderTarget.h"
#include "renderer/vulkan/Renderer.h"
#include "renderer/vulkan/Sampler.h"
#include "renderer/vulkan/ShaderObject.h"
#include "renderer/vulkan/ShaderProgram.h"
#include "renderer/vulkan/Texture.h"
#include "renderer/vulkan/TextureImage.h"

#include <DazeriDodeda/ContextInterface.h>
#include <DazeriDodeda/RenderCache.h>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace dazeridodeda;
using namespace dazeridodeda::test;
using vulkan::Renderer;

namespace
{

const bool syncValidation = (enableSynchronizationValidation(), true);

std::unique_ptr<ContextInterface> makeContext(const char* renderer, const char* multithread)
{
  ScopedPreferences preferences({{"QLN_DAZERIDODEDA_RENDERER", renderer},
                                 {"QLN_DAZERIDODEDA_GRAPHICS_DEBUG", "1"},
                                 {"QLN_DAZERIDODEDA_MULTITHREAD", multithread}});
  std::unique_ptr<ContextInterface> context(ContextInterface::createInstance());
  context->initialize();
  return context;
}

struct SessionHandles
{
  VertexBufferHandle vertices;
  TextureHandle colour;
  ViewportHandle viewport;
  RenderTargetHandle target;
  DrawHandle draw;
  SamplerHandle sampler;
  // Handed out by each kind after the session.
  std::vector<Handle_t> next;
};

// The logging renderer's scripted session: resources, a cache appended twice, a sampler made
// after the last append, the texture destroyed, one submission.
SessionHandles scriptedSession(ContextInterface& context)
{
  SessionHandles handles;
  VertexBufferProperties vertices;
  vertices.name = "position";
  handles.vertices = context.createVertexBuffer(vertices);
  TextureProperties texture;
  texture.width = 4;
  texture.height = 4;
  texture.depth = 1;
  texture.imageUsage = SbEnums::IMG_USAGE_DATA | SbEnums::IMG_USAGE_RTT;
  handles.colour = context.createTexture(texture);
  ViewportProperties viewport;
  viewport.region = Vec4i32(0, 0, 640, 480);
  handles.viewport = context.createViewport(viewport);
  RenderTargetProperties target;
  RenderTextureProperty attachment;
  attachment.handle = handles.colour;
  target.renderTargets.push_back(attachment);
  handles.target = context.createRenderTarget(target);
  auto shader = std::make_shared<ShaderStateCoreProperties>();
  shader->renderTarget = handles.target;
  shader->viewport = handles.viewport;
  handles.draw = context.createDraw(std::make_shared<GfxStateProperties>(), shader);

  auto cache = std::make_shared<RenderCache>();
  ClearTargetProperties clear;
  clear.clearFlags = COLOR_BUFFER | DEPTH_BUFFER;
  clear.region = Vec4i32(0, 0, 4, 4);
  cache->clearRenderTarget(handles.target, clear);
  cache->draw(handles.draw);
  context.append(cache);
  context.append(cache);
  handles.sampler = context.createSampler(SamplerProperties());
  TextureHandle destroyed = handles.colour;
  context.destroyTexture(destroyed);
  context.submit(true);

  RendererBase& renderer = *dynamic_cast<ContextBase&>(context).getRenderer();
  handles.next = {renderer.allocateVertexBufferHandle().index, renderer.allocateTextureHandle().index,
                  renderer.allocateViewportHandle().index,     renderer.allocateRenderTargetHandle().index,
                  renderer.allocateDrawHandle().index,         renderer.allocateSamplerHandle().index};
  return handles;
}

class VulkanSession : public ::testing::TestWithParam<const char*>
{
protected:
  void TearDown() override { EXPECT_EQ(m_capture.validationMessages(), std::vector<std::string>()); }
  LevelCapture m_capture;
};

} // namespace

TEST_P(VulkanSession, ScriptedSessionHasTheLoggingRenderersResourceOutcome)
{
  runWithTimeout([&] {
    SessionHandles logged;
    {
      std::unique_ptr<ContextInterface> context = makeContext("LOG", GetParam());
      logged = scriptedSession(*context);
    }
    std::unique_ptr<ContextInterface> context = makeContext("VULKAN", GetParam());
    ASSERT_TRUE(context->isValid());
    const SessionHandles vulkan = scriptedSession(*context);
    EXPECT_EQ(vulkan.vertices, logged.vertices);
    EXPECT_EQ(vulkan.colour, logged.colour);
    EXPECT_EQ(vulkan.viewport, logged.viewport);
    EXPECT_EQ(vulkan.target, logged.target);
    EXPECT_EQ(vulkan.draw, logged.draw);
    EXPECT_EQ(vulkan.sampler, logged.sampler);
    EXPECT_EQ(vulkan.next, logged.next) << "the same indices are in use and free afterwards";

    // The objects behind them: the destroyed texture is gone, and its render target has let it go.
    auto& resources = dynamic_cast<Renderer&>(*dynamic_cast<ContextBase&>(*context).getRenderer()).getResources();
    EXPECT_NE(resources.get(vulkan.vertices), nullptr);
    EXPECT_EQ(resources.get(vulkan.colour), nullptr);
    ASSERT_NE(resources.get(vulkan.target), nullptr);
    EXPECT_EQ(resources.get(vulkan.target)->getNumColorAttachments(), 0u);
    EXPECT_NE(resources.get(vulkan.sampler), nullptr);
  });
}

TEST_P(VulkanSession, EveryResourceKindIsCreatedUpdatedAndDestroyed)
{
  runWithTimeout([&] {
    std::unique_ptr<ContextInterface> context = makeContext("VULKAN", GetParam());
    ASSERT_TRUE(context->isValid());
    Renderer& renderer = dynamic_cast<Renderer&>(*dynamic_cast<ContextBase&>(*context).getRenderer());
    auto& resources = renderer.getResources();

    BufferProperties bufferProperties;
    bufferProperties.size = 256;
    bufferProperties.usageFlag = VERTEX_BUFFER | INDEX_BUFFER | UNIFORM_BUFFER | DEVICE_MEMORY;
    BufferHandle buffer = context->createBuffer(bufferProperties);
    BufferHandle other = context->createBuffer(bufferProperties);
    VertexBufferProperties vertexProperties;
    vertexProperties.bufferHandle = buffer;
    VertexBufferHandle vertices = context->createVertexBuffer(vertexProperties);
    IndexBufferProperties indexProperties;
    indexProperties.bufferHandle = buffer;
    indexProperties.dataType = SbDataType::UNSIGNED_INT32;
    IndexBufferHandle indices = context->createIndexBuffer(indexProperties);
    ShaderBufferProperties blockProperties;
    blockProperties.bufferHandle = buffer;
    blockProperties.type = SbEnums::UNIFORM_BUFFER;
    ShaderBufferHandle block = context->createShaderBuffer(blockProperties);
    TextureProperties textureProperties;
    textureProperties.width = textureProperties.height = 4;
    textureProperties.imageUsage = SbEnums::IMG_USAGE_DATA | SbEnums::IMG_USAGE_RTT | SbEnums::IMG_USAGE_STORAGE;
    TextureHandle texture = context->createTexture(textureProperties);
    TextureHandle second = context->createTexture(textureProperties);
    TextureImageProperties imageProperties;
    imageProperties.handle = texture;
    TextureImageHandle image = context->createTextureImage(imageProperties);
    SamplerHandle sampler = context->createSampler(SamplerProperties());
    RenderTargetProperties targetProperties;
    RenderTextureProperty attachment;
    attachment.handle = texture;
    targetProperties.renderTargets.push_back(attachment);
    RenderTargetHandle target = context->createRenderTarget(targetProperties);
    ShaderObjectProperties objectProperties;
    objectProperties.type = SbEnums::SHADER_TYPE_COMPUTE;
    objectProperties.sourceCode = "layout(local_size_x = 1) in;\nvoid main() {}";
    ShaderObjectHandle object = context->createShaderObject(objectProperties);
    ShaderProgramProperties programProperties;
    programProperties.shaderObjects = {object};
    ShaderProgramHandle program = context->createShaderProgram(programProperties);
    context->submit(true);

    ASSERT_NE(resources.get(vertices), nullptr);
    EXPECT_EQ(resources.get(vertices)->getResource(), resources.get(buffer).get());
    EXPECT_EQ(resources.get(indices)->getVulkanIndexType(), vk::IndexType::eUint32);
    EXPECT_EQ(resources.get(block)->getResource(), resources.get(buffer).get());
    EXPECT_EQ(resources.get(image)->getTexture(), resources.get(texture).get());
    EXPECT_TRUE(resources.get(sampler)->getVulkanSampler());
    EXPECT_EQ(resources.get(target)->getColorTextures(), std::vector<vulkan::Texture*>{resources.get(texture).get()});
    EXPECT_NE(resources.get(object), nullptr);
    EXPECT_FALSE(resources.get(program)->getShaderStages().empty()) << context->getShaderProgramError(program);

    // Updates: every view and reference moves to the other buffer and texture.
    vertexProperties.bufferHandle = other;
    context->updateVertexBuffer(vertices, vertexProperties);
    indexProperties.bufferHandle = other;
    indexProperties.dataType = SbDataType::UNSIGNED_SHORT;
    context->updateIndexBuffer(indices, indexProperties);
    blockProperties.bufferHandle = other;
    context->updateShaderBuffer(block, blockProperties);
    imageProperties.handle = second;
    context->updateTextureImage(image, imageProperties);
    SamplerProperties nearest;
    nearest.minFilter = TEX_FILTER_NEAREST;
    context->updateSampler(sampler, nearest);
    targetProperties.renderTargets[0].handle = second;
    context->updateRenderTarget(target, targetProperties);
    bufferProperties.size = 512;
    context->updateBuffer(buffer, bufferProperties);
    context->updateTexture(texture, textureProperties);
    context->submit(true);
    EXPECT_EQ(resources.get(vertices)->getResource(), resources.get(other).get());
    EXPECT_EQ(resources.get(indices)->getVulkanIndexType(), vk::IndexType::eUint16);
    EXPECT_EQ(resources.get(block)->getResource(), resources.get(other).get());
    EXPECT_EQ(resources.get(image)->getTexture(), resources.get(second).get());
    EXPECT_EQ(resources.get(target)->getColorTextures(), std::vector<vulkan::Texture*>{resources.get(second).get()});
    EXPECT_EQ(resources.get(buffer)->getSize(), 512u);

    // Destroys, buffers and textures first: nothing refers to freed memory.
    context->destroyBuffer(other);
    context->destroyTexture(second);
    context->destroyVertexBuffer(vertices);
    context->destroyIndexBuffer(indices);
    context->destroyShaderBuffer(block);
    context->destroyTextureImage(image);
    context->destroySampler(sampler);
    context->destroyRenderTarget(target);
    context->destroyShaderProgram(program);
    context->destroyShaderObject(object);
    context->destroyBuffer(buffer);
    context->destroyTexture(texture);
    context->submit(true);
    for (bool live : {resources.get(buffer) != nullptr, resources.get(other) != nullptr,
                      resources.get(vertices) != nullptr, resources.get(indices) != nullptr,
                      resources.get(block) != nullptr, resources.get(texture) != nullptr,
                      resources.get(second) != nullptr, resources.get(image) != nullptr,
                      resources.get(sampler) != nullptr, resources.get(target) != nullptr,
                      resources.get(object) != nullptr, resources.get(program) != nullptr})
      EXPECT_FALSE(live);
    EXPECT_FALSE(m_capture.contains("Trying to destroy an invalid"));
  });
}

INSTANTIATE_TEST_SUITE_P(Modes, VulkanSession, ::testing::Values("true", "false"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           return std::string(info.param) == "true" ? "Threaded" : "Inline";
                         });
