// Everything together on lavapipe under the validation layer: a program's stages and pipeline
// layout make a graphics pipeline, its default uniform block is filled at the reflected offsets
// and bound as a push descriptor, a sampler and a texture at the reflected sampler binding, and
// a triangle pair is drawn into a render target whose texture is read back. The same program
// rebuilt from its cache file draws the same pixels.

#include "ShaderTestSupport.h"

#include "renderer/vulkan/Buffer.h"
#include "renderer/vulkan/MemoryAllocator.h"
#include "renderer/vulkan/RenderTarget.h"
#include "renderer/vulkan/Sampler.h"
#include "renderer/vulkan/Texture.h"

#include <cstring>

using namespace dazeridodeda;
using namespace dazeridodeda::test;
using namespace dazeridodeda::vulkan;

namespace
{

const bool syncValidation = (enableSynchronizationValidation(), true);

// A full-viewport quad from the vertex index; no vertex buffer.
const char* const vertexSource = R"(#version 460
void main()
{
  const vec2 corner = vec2[6](vec2(0, 0), vec2(1, 0), vec2(0, 1), vec2(1, 0), vec2(1, 1), vec2(0, 1))[gl_VertexIndex];
  gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Loose uniforms in the default block, among them a mat3 whose columns sit in 16-byte slots.
const char* const fragmentSource = R"(#version 460
layout(location = 0) out vec4 color;
uniform float scale;
uniform mat3 mixer;
uniform vec4 offset;
uniform sampler2D image;
void main()
{
  vec3 texel = texture(image, vec2(0.5)).rgb;
  color = vec4(mixer * texel * scale, 1.0) + offset;
}
)";

} // namespace

class DrawTest : public ShaderTest
{
protected:
  void SetUp() override
  {
    ShaderTest::SetUp();
    m_allocator = std::make_unique<MemoryAllocator>(*s_descriptor);
  }
  void TearDown() override
  {
    ShaderTest::TearDown();
    EXPECT_EQ(m_allocator->getStatistics().allocationCount, 0u);
    m_allocator.reset();
  }

  void endFrame()
  {
    m_frames->finish(device(), false);
    m_frames->finishFlush(device());
    m_frames->beginResources();
  }

  // Draws the quad with 'program' into 'target' (a 4x4 RGBA8 texture) and returns its pixels.
  std::vector<uint8_t> draw(ShaderProgram& program, Texture& target, Texture& image, Sampler& sampler)
  {
    const vk::Format format = vk::Format::eR8G8B8A8Unorm;
    const vk::PipelineVertexInputStateCreateInfo vertexInput;
    const vk::PipelineInputAssemblyStateCreateInfo assembly({}, vk::PrimitiveTopology::eTriangleList);
    const vk::PipelineViewportStateCreateInfo viewport({}, 1, nullptr, 1, nullptr);
    const vk::PipelineRasterizationStateCreateInfo raster({}, false, false, vk::PolygonMode::eFill,
                                                          vk::CullModeFlagBits::eNone, vk::FrontFace::eCounterClockwise,
                                                          false, 0, 0, 0, 1.0f);
    const vk::PipelineMultisampleStateCreateInfo multisample;
    const vk::PipelineColorBlendAttachmentState blendAttachment(
      false, vk::BlendFactor::eOne, vk::BlendFactor::eZero, vk::BlendOp::eAdd, vk::BlendFactor::eOne,
      vk::BlendFactor::eZero, vk::BlendOp::eAdd,
      vk::ColorComponentFlagBits::eR | vk::ColorComponentFlagBits::eG | vk::ColorComponentFlagBits::eB |
        vk::ColorComponentFlagBits::eA);
    const vk::PipelineColorBlendStateCreateInfo blend({}, false, vk::LogicOp::eCopy, blendAttachment);
    const vk::DynamicState dynamicStates[] = {vk::DynamicState::eViewport, vk::DynamicState::eScissor};
    const vk::PipelineDynamicStateCreateInfo dynamic({}, dynamicStates);
    const vk::PipelineRenderingCreateInfo rendering(0, format);
    vk::GraphicsPipelineCreateInfo info({}, program.getShaderStages(), &vertexInput, &assembly, nullptr, &viewport,
                                        &raster, &multisample, nullptr, &blend, &dynamic,
                                        program.getPipelineLayout(device()));
    info.pNext = &rendering;
    const vk::Pipeline pipeline = device().createGraphicsPipeline(nullptr, info).value;

    // The default uniform block, filled at the reflected offsets; mat3 columns 16 bytes apart.
    Buffer uniforms;
    BufferProperties uniformProperties;
    uniformProperties.usageFlag = UNIFORM_BUFFER | HOST_VISIBLE;
    uniformProperties.size = intptr_t(program.getDefaultUniformBlockSize());
    uniforms.create(*m_allocator, *m_frames, uniformProperties);
    auto* block = static_cast<uint8_t*>(
      uniforms.map(*m_allocator, *m_frames, 0, program.getDefaultUniformBlockSize(), SbEnums::WRITE));
    std::memset(block, 0, program.getDefaultUniformBlockSize());
    const float scale = 0.5f;
    const float mixer[3][3] = {{0, 0, 1}, {0, 1, 0}, {1, 0, 0}}; // swaps red and blue
    const float offset[4] = {0.0f, 0.25f, 0.0f, 0.0f};
    std::memcpy(block + program.getResourceInfo("scale")->offset, &scale, sizeof(scale));
    for (int column = 0; column < 3; ++column)
      std::memcpy(block + program.getResourceInfo("mixer")->offset + 16 * column, mixer[column], 12);
    std::memcpy(block + program.getResourceInfo("offset")->offset, offset, sizeof(offset));
    uniforms.unmap(*m_allocator, *m_frames);

    m_frames->beginRender();
    const vk::CommandBuffer commands = m_frames->getCommandBuffer();
    target.transitionRange(commands, vk::ImageSubresourceRange(vk::ImageAspectFlagBits::eColor, 0, 1, 0, 1),
                           vk::ImageLayout::eColorAttachmentOptimal, vk::PipelineStageFlagBits2::eColorAttachmentOutput,
                           vk::AccessFlagBits2::eColorAttachmentWrite);
    image.transitionRange(commands, vk::ImageSubresourceRange(vk::ImageAspectFlagBits::eColor, 0, 1, 0, 1),
                          vk::ImageLayout::eShaderReadOnlyOptimal, vk::PipelineStageFlagBits2::eFragmentShader,
                          vk::AccessFlagBits2::eShaderSampledRead);

    RenderTarget renderTarget;
    RenderTargetProperties properties;
    properties.renderTargets.resize(1);
    renderTarget.create(device(), *m_frames, properties, {&target});
    std::vector<vk::RenderingAttachmentInfo> colors = renderTarget.getColorRenderingAttachmentInfos(device(), *m_frames);
    colors[0].loadOp = vk::AttachmentLoadOp::eClear;
    const vk::Extent2D extent = renderTarget.getImageViewExtent(colors[0].imageView);
    commands.beginRendering(vk::RenderingInfo({}, vk::Rect2D({0, 0}, extent), 1, 0, colors));
    commands.bindPipeline(vk::PipelineBindPoint::eGraphics, pipeline);
    commands.setViewport(0, vk::Viewport(0, 0, float(extent.width), float(extent.height), 0, 1));
    commands.setScissor(0, vk::Rect2D({0, 0}, extent));
    const vk::DescriptorBufferInfo bufferInfo(uniforms.getVulkanBuffer(), 0, VK_WHOLE_SIZE);
    vk::DescriptorImageInfo imageInfo = image.getDescriptorImageInfo();
    imageInfo.sampler = sampler.getVulkanSampler();
    const vk::WriteDescriptorSet writes[] = {
      vk::WriteDescriptorSet({}, uint32_t(program.getDefaultUniformBlockBinding()), 0, 1,
                             vk::DescriptorType::eUniformBuffer, nullptr, &bufferInfo),
      vk::WriteDescriptorSet({}, uint32_t(program.getResourceBinding("image")), 0, 1,
                             vk::DescriptorType::eCombinedImageSampler, &imageInfo)};
    commands.pushDescriptorSetKHR(vk::PipelineBindPoint::eGraphics, program.getPipelineLayout(device()), 0, writes);
    commands.draw(6, 1, 0, 0);
    commands.endRendering();
    endFrame();

    std::vector<uint8_t> pixels(4 * 4 * 4);
    target.getDataSync(*m_allocator, *m_frames, pixels.data(), pixels.size());
    renderTarget.destroy(device(), *m_frames);
    uniforms.destroy(*m_allocator, *m_frames);
    device().destroyPipeline(pipeline);
    return pixels;
  }

  std::unique_ptr<MemoryAllocator> m_allocator;
};

TEST_F(DrawTest, ReflectedBindingsAndOffsetsDrawTheExpectedColour)
{
  TextureProperties targetProperties;
  targetProperties.width = targetProperties.height = 4;
  targetProperties.imageUsage = SbEnums::IMG_USAGE_RTT;
  targetProperties.maxLevel = 1;
  Texture target;
  target.create(device(), *m_allocator, *m_frames, targetProperties);

  const std::vector<uint8_t> texel = {200, 100, 40, 255};
  TextureProperties imageProperties;
  imageProperties.maxLevel = 1;
  imageProperties.imgData = {const_cast<uint8_t*>(texel.data())};
  Texture image;
  image.create(device(), *m_allocator, *m_frames, imageProperties);
  Sampler sampler;
  sampler.create(device(), *m_frames, SamplerProperties());

  TempFolder folder;
  const std::string cache = folder.file("draw.bin");
  auto vertex = shader(SbEnums::SHADER_TYPE_VERTEX, vertexSource);
  auto fragment = shader(SbEnums::SHADER_TYPE_FRAGMENT, fragmentSource);
  ShaderProgram& compiled = newProgram();
  ASSERT_TRUE(compiled.create(device(), *m_frames, {vertex.get(), fragment.get()}, cache.c_str()));
  ASSERT_NE(compiled.getResourceInfo("mixer"), nullptr);
  EXPECT_EQ(compiled.getResourceInfo("mixer")->stride, 36u);

  // Red and blue swapped, halved, green raised by a quarter.
  const uint8_t expected[4] = {uint8_t(40 * 0.5f + 0.5f), uint8_t(100 * 0.5f + 63.75f + 0.5f), 100, 255};
  const std::vector<uint8_t> pixels = draw(compiled, target, image, sampler);
  for (size_t i = 0; i < pixels.size(); i += 4)
  {
    for (int c = 0; c < 4; ++c)
      ASSERT_NEAR(pixels[i + c], expected[c], 1) << "pixel " << i / 4 << " channel " << c;
  }

  ShaderProgram& cached = newProgram();
  ASSERT_TRUE(cached.create(device(), *m_frames, {}, cache.c_str()));
  EXPECT_EQ(draw(cached, target, image, sampler), pixels);

  sampler.destroy(device(), *m_frames);
  image.destroy(device(), *m_allocator, *m_frames);
  target.destroy(device(), *m_allocator, *m_frames);
}
