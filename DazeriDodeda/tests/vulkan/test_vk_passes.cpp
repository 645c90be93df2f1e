// Passes, clears, blits and render-target commands of the Vulkan renderer, executed one command
// at a time inside frames, with pixels read back; lavapipe under the validation layer.

#include "VulkanDeviceTest.h"

#include "renderer/vulkan/BufferViews.h"
#include "renderer/vulkan/RenderTarget.h"
#include "renderer/vulkan/Renderer.h"
#include "renderer/vulkan/Texture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

using namespace dazeridodeda;
using namespace dazeridodeda::test;
using vulkan::Renderer;
using vulkan::RenderingState;

namespace
{

TextureProperties colorTexture(uint32_t width, uint32_t height)
{
  TextureProperties p;
  p.width = width;
  p.height = height;
  p.texFormat = TEX_FORMAT_RGBA8;
  p.imgFormat = SbEnums::IMG_FORMAT_RGBA;
  p.imgDataType = SbDataType::UNSIGNED_BYTE;
  p.imageUsage = SbEnums::IMG_USAGE_DATA | SbEnums::IMG_USAGE_RTT;
  return p;
}

TextureProperties depthTexture(uint32_t width, uint32_t height)
{
  TextureProperties p = colorTexture(width, height);
  p.texFormat = TEX_FORMAT_DEPTH32F;
  p.imgFormat = SbEnums::IMG_FORMAT_DEPTH_COMPONENT;
  p.imgDataType = SbDataType::FLOAT;
  return p;
}

RenderTextureProperty entry(TextureHandle texture, RenderTargetAttachment attachment)
{
  RenderTextureProperty property;
  property.handle = texture;
  property.attachment = static_cast<uint8_t>(attachment);
  return property;
}

ClearTargetProperties clearOf(uint8_t flags, Vec4f color, float depth, Vec4i32 region)
{
  ClearTargetProperties clear;
  clear.clearFlags = flags;
  clear.clearColors[0] = color;
  clear.clearDepth = depth;
  clear.region = region;
  return clear;
}

class VulkanPasses : public VulkanDeviceTest
{
protected:
  void SetUp() override
  {
    m_renderer = std::make_unique<Renderer>(*s_descriptor, false);
    m_renderer->startup();
  }
  void TearDown() override
  {
    m_renderer->shutdown();
    m_renderer.reset();
    VulkanDeviceTest::TearDown();
  }

  template <typename C, typename... Args> void run(Args&&... args)
  {
    C command;
    command.init(std::forward<Args>(args)...);
    m_renderer->execute(command);
  }

  TextureHandle texture(const TextureProperties& properties)
  {
    const TextureHandle handle = m_renderer->allocateTextureHandle();
    run<CommandCreateTexture>(handle, properties);
    return handle;
  }

  RenderTargetHandle target(std::vector<RenderTextureProperty> entries)
  {
    const RenderTargetHandle handle = m_renderer->allocateRenderTargetHandle();
    RenderTargetProperties properties;
    properties.renderTargets = std::move(entries);
    run<CommandCreateRenderTarget>(handle, properties);
    return handle;
  }

  void clear(RenderTargetHandle handle, const ClearTargetProperties& properties)
  {
    run<CommandClearRT>(handle, properties);
  }

  // Ends the frame, waits for it and opens the next one.
  void endFrame()
  {
    m_renderer->finish();
    m_renderer->finishFlush();
  }

  template <typename T> std::vector<T> readBack(TextureHandle handle, size_t count)
  {
    m_renderer->begin();
    run<CommandReadbackTexture>(handle);
    endFrame();
    std::vector<T> values(count);
    m_renderer->getTextureData(handle, values.data(), count * sizeof(T));
    return values;
  }

  std::unique_ptr<Renderer> m_renderer;
};

uint32_t rgba(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
  return uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16 | uint32_t(a) << 24;
}

} // namespace

TEST_F(VulkanPasses, ClearsColourAndDepthAndReadsThemBackExactly)
{
  const TextureHandle color = texture(colorTexture(8, 4));
  const TextureHandle depth = texture(depthTexture(8, 4));
  const RenderTargetHandle rt = target({entry(depth, DEPTH_ATTACHMENT), entry(color, COLOR_ATTACHMENT0)});

  m_renderer->begin();
  clear(rt, clearOf(COLOR_BUFFER | DEPTH_BUFFER, Vec4f(0.2f, 0.4f, 0.6f, 1.0f), 0.25f, Vec4i32(0, 0, 8, 4)));
  // A second clear of a part, whose region reaches past the target: clamped to it.
  clear(rt, clearOf(COLOR_BUFFER, Vec4f(1.0f, 0.0f, 0.0f, 0.0f), 1.0f, Vec4i32(6, 2, 100, 100)));
  endFrame();

  const std::vector<uint32_t> pixels = readBack<uint32_t>(color, 8 * 4);
  for (uint32_t y = 0; y < 4; ++y)
    for (uint32_t x = 0; x < 8; ++x)
    {
      const bool corner = x >= 6 && y >= 2;
      EXPECT_EQ(pixels[y * 8 + x], corner ? rgba(255, 0, 0, 0) : rgba(51, 102, 153, 255)) << x << ", " << y;
    }
  const std::vector<float> depths = readBack<float>(depth, 8 * 4);
  for (float value : depths)
    EXPECT_EQ(value, 0.25f);
}

TEST_F(VulkanPasses, PassesStayOpenAcrossClearsAndResumeAfterABarrier)
{
  const TextureHandle color = texture(colorTexture(4, 4));
  const RenderTargetHandle rt = target({entry(color, COLOR_ATTACHMENT0)});
  const ClearTargetProperties whole = clearOf(COLOR_BUFFER, Vec4f(0, 0, 1, 1), 1, Vec4i32(0, 0, 4, 4));

  m_renderer->begin();
  EXPECT_EQ(m_renderer->getRenderingState(), RenderingState::FINISHED);
  clear(rt, whole);
  EXPECT_EQ(m_renderer->getRenderingState(), RenderingState::RENDERING);
  const vk::RenderingInfo first = m_renderer->getCommandState().renderingInfo;
  clear(rt, whole);
  EXPECT_EQ(m_renderer->getCommandState().renderingInfo, first) << "same target and area: the same pass";

  run<CommandMemoryBarrier>(MemoryBarrierBitField(0x200));
  EXPECT_EQ(m_renderer->getRenderingState(), RenderingState::INTERRUPTED);
  EXPECT_TRUE(m_renderer->getCommandState().isValid());
  clear(rt, whole);
  EXPECT_EQ(m_renderer->getRenderingState(), RenderingState::RENDERING) << "resumed";

  // Wholly outside: no pass, nothing changes.
  clear(rt, clearOf(COLOR_BUFFER, Vec4f(1, 1, 1, 1), 1, Vec4i32(10, 10, 4, 4)));
  EXPECT_EQ(m_renderer->getCommandState().renderingInfo, first);

  // Another area: a new pass.
  clear(rt, clearOf(COLOR_BUFFER, Vec4f(1, 0, 0, 1), 1, Vec4i32(0, 0, 2, 2)));
  EXPECT_EQ(m_renderer->getCommandState().renderingInfo.renderArea.extent, vk::Extent2D(2, 2));
  endFrame();
  EXPECT_EQ(m_renderer->getRenderingState(), RenderingState::FINISHED);

  const std::vector<uint32_t> pixels = readBack<uint32_t>(color, 16);
  EXPECT_EQ(pixels[0], rgba(255, 0, 0, 255));
  EXPECT_EQ(pixels[15], rgba(0, 0, 255, 255));
}

TEST_F(VulkanPasses, TransferWorkOnAnAttachmentEndsThePassOtherTexturesSuspendIt)
{
  const TextureHandle color = texture(colorTexture(4, 4));
  const TextureHandle unrelated = texture(colorTexture(4, 4));
  const RenderTargetHandle rt = target({entry(color, COLOR_ATTACHMENT0)});
  const ClearTargetProperties whole = clearOf(COLOR_BUFFER, Vec4f(0, 1, 0, 1), 1, Vec4i32(0, 0, 4, 4));

  m_renderer->begin();
  clear(rt, whole);
  run<CommandReadbackTexture>(unrelated);
  EXPECT_EQ(m_renderer->getRenderingState(), RenderingState::INTERRUPTED);
  clear(rt, whole);
  EXPECT_EQ(m_renderer->getRenderingState(), RenderingState::RENDERING);
  // The attachment itself goes to a transfer layout: the pass ends, the next clear opens a new
  // one that takes it back to its attachment layout.
  run<CommandReadbackTexture>(color);
  EXPECT_EQ(m_renderer->getRenderingState(), RenderingState::FINISHED);
  clear(rt, clearOf(COLOR_BUFFER, Vec4f(1, 0, 1, 1), 1, Vec4i32(0, 0, 4, 4)));
  EXPECT_EQ(m_renderer->getRenderingState(), RenderingState::RENDERING);
  endFrame();

  EXPECT_EQ(readBack<uint32_t>(color, 16)[5], rgba(255, 0, 255, 255));
}

TEST_F(VulkanPasses, BlitScalesBetweenTargets)
{
  const TextureHandle small = texture(colorTexture(2, 2));
  const TextureHandle large = texture(colorTexture(4, 4));
  const RenderTargetHandle from = target({entry(small, COLOR_ATTACHMENT0)});
  const RenderTargetHandle to = target({entry(large, COLOR_ATTACHMENT0)});

  m_renderer->begin();
  clear(from, clearOf(COLOR_BUFFER, Vec4f(0, 1, 0, 1), 1, Vec4i32(0, 0, 2, 2)));
  clear(from, clearOf(COLOR_BUFFER, Vec4f(1, 0, 0, 1), 1, Vec4i32(1, 1, 1, 1)));
  BlitProperties blit;
  blit.srcRect = Vec4i32(0, 0, 2, 2);
  blit.destRect = Vec4i32(0, 0, 4, 4);
  blit.mask = COLOR_BUFFER;
  run<CommandBlit>(from, to, blit);
  EXPECT_EQ(m_renderer->getRenderingState(), RenderingState::FINISHED) << "a blit leaves no pass open";
  endFrame();

  const std::vector<uint32_t> pixels = readBack<uint32_t>(large, 16);
  for (uint32_t y = 0; y < 4; ++y)
    for (uint32_t x = 0; x < 4; ++x)
      EXPECT_EQ(pixels[y * 4 + x], x >= 2 && y >= 2 ? rgba(255, 0, 0, 255) : rgba(0, 255, 0, 255)) << x << ", " << y;
}

TEST_F(VulkanPasses, BlitOfAMultisampledTargetResolvesIt)
{
  TextureProperties samples = colorTexture(4, 4);
  samples.sampleCount = 4;
  samples.imageUsage = SbEnums::IMG_USAGE_RTT;
  const TextureHandle multisampled = texture(samples);
  const TextureHandle resolved = texture(colorTexture(4, 4));
  const RenderTargetHandle from = target({entry(multisampled, COLOR_ATTACHMENT0)});
  const RenderTargetHandle to = target({entry(resolved, COLOR_ATTACHMENT0)});
  ASSERT_EQ(m_renderer->getResources().get(from)->getNumSamples(), vk::SampleCountFlagBits::e4);

  m_renderer->begin();
  clear(from, clearOf(COLOR_BUFFER, Vec4f(0, 0, 1, 1), 1, Vec4i32(0, 0, 4, 4)));
  BlitProperties blit;
  blit.srcRect = Vec4i32(0, 0, 4, 4);
  blit.destRect = Vec4i32(0, 0, 4, 4);
  blit.mask = COLOR_BUFFER;
  run<CommandBlit>(from, to, blit);
  EXPECT_EQ(m_renderer->getRenderingState(), RenderingState::FINISHED);
  endFrame();

  for (uint32_t pixel : readBack<uint32_t>(resolved, 16))
    EXPECT_EQ(pixel, rgba(0, 0, 255, 255));
}

TEST_F(VulkanPasses, ClearOfMoreThanEightColourAttachmentsIsRefused)
{
  std::vector<RenderTextureProperty> entries;
  for (unsigned i = 0; i < 9; ++i)
    entries.push_back(entry(texture(colorTexture(2, 2)), RenderTargetAttachment(COLOR_ATTACHMENT0 + i)));
  const RenderTargetHandle rt = target(entries);
  ASSERT_EQ(m_renderer->getResources().get(rt)->getNumColorAttachments(), 9u) << "the target itself is accepted";

  m_renderer->begin();
  clear(rt, clearOf(COLOR_BUFFER, Vec4f(1, 1, 1, 1), 1, Vec4i32(0, 0, 2, 2)));
  EXPECT_EQ(m_renderer->getRenderingState(), RenderingState::FINISHED);
  endFrame();
  EXPECT_TRUE(m_capture.contains("has 9 colour attachments; clears and draws address at most 8"));
}

TEST_F(VulkanPasses, DestroyingTheTargetOfTheOpenPassClosesItAndTexturesLeaveTheirTargets)
{
  const TextureHandle color = texture(colorTexture(4, 4));
  TextureHandle other = texture(colorTexture(4, 4));
  RenderTargetHandle rt = target({entry(color, COLOR_ATTACHMENT0)});
  const RenderTargetHandle shared = target({entry(other, COLOR_ATTACHMENT0)});

  m_renderer->begin();
  clear(rt, clearOf(COLOR_BUFFER, Vec4f(1, 1, 1, 1), 1, Vec4i32(0, 0, 4, 4)));
  run<CommandDestroyRenderTarget>(rt);
  EXPECT_EQ(m_renderer->getRenderingState(), RenderingState::FINISHED);
  // The texture of a live target is destroyed: the target drops its attachment.
  CommandDestroyTexture destroy;
  destroy.init(other);
  m_renderer->execute(destroy);
  EXPECT_FALSE(destroy.handle.isValid());
  EXPECT_EQ(m_renderer->getResources().get(shared)->getNumColorAttachments(), 0u);
  endFrame();

  m_renderer->begin();
  clear(shared, clearOf(COLOR_BUFFER, Vec4f(1, 1, 1, 1), 1, Vec4i32(0, 0, 4, 4)));
  endFrame();
}

TEST_F(VulkanPasses, ViewsKeepTheirBufferWhenItIsDestroyedFirst)
{
  const BufferHandle buffer = m_renderer->allocateBufferHandle();
  BufferProperties properties;
  properties.size = 64;
  properties.usageFlag = VERTEX_BUFFER | DEVICE_MEMORY;
  run<CommandCreateBuffer>(buffer, properties);
  const VertexBufferHandle view = m_renderer->allocateVertexBufferHandle();
  VertexBufferProperties attribute;
  attribute.bufferHandle = buffer;
  run<CommandCreateVertexBuffer>(view, attribute);
  vulkan::Buffer* viewed = m_renderer->getResources().get(view)->getResource();
  ASSERT_EQ(viewed, m_renderer->getResources().get(buffer).get());

  CommandDestroyBuffer destroy;
  destroy.init(buffer);
  m_renderer->execute(destroy);
  EXPECT_EQ(m_renderer->getResources().get(buffer), nullptr);
  // Still an object (emptied), not freed memory.
  EXPECT_EQ(m_renderer->getResources().get(view)->getResource(), viewed);
  EXPECT_EQ(viewed->getSize(), 0u);
  EXPECT_FALSE(viewed->getVulkanBuffer());

  CommandDestroyVertexBuffer destroyView;
  destroyView.init(view);
  m_renderer->execute(destroyView);
  EXPECT_FALSE(destroyView.handle.isValid());
  m_renderer->begin();
  endFrame();
}
