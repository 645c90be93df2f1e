// Buffer views, samplers, texture images and render targets on lavapipe under the validation
// layer with synchronization validation: translation tables, cached views, texture callbacks,
// and a render target with colour and depth attachments cleared by dynamic rendering and read
// back.

#include "VulkanTestSupport.h"

#include "context/vulkan/ContextDescriptor.h"
#include "renderer/vulkan/Buffer.h"
#include "renderer/vulkan/BufferViews.h"
#include "renderer/vulkan/FrameManager.h"
#include "renderer/vulkan/MemoryAllocator.h"
#include "renderer/vulkan/RenderTarget.h"
#include "renderer/vulkan/Sampler.h"
#include "renderer/vulkan/Texture.h"
#include "renderer/vulkan/TextureImage.h"
#include "renderer/vulkan/Translator.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

using namespace dazeridodeda;
using namespace dazeridodeda::test;
using namespace dazeridodeda::vulkan;

namespace
{

const bool syncValidation = (enableSynchronizationValidation(), true);

TextureProperties texture2D(uint32_t width, uint32_t height, uint32_t usage, TextureFormat format = TEX_FORMAT_RGBA8,
                            SbEnums::ImageDataFormat layout = SbEnums::IMG_FORMAT_RGBA)
{
  TextureProperties p;
  p.width = width;
  p.height = height;
  p.imageUsage = usage;
  p.texFormat = format;
  p.imgFormat = layout;
  p.imgDataType = layout == SbEnums::IMG_FORMAT_DEPTH_COMPONENT ? SbDataType::FLOAT : SbDataType::UNSIGNED_BYTE;
  p.maxLevel = 1;
  return p;
}

RenderTextureProperty entry(RenderTargetAttachment attachment, uint8_t mipLevel = 0, uint16_t layer = 0)
{
  RenderTextureProperty p;
  p.attachment = static_cast<uint8_t>(attachment);
  p.mipLevel = mipLevel;
  p.layer = layer;
  return p;
}

} // namespace

TEST(BufferViewTranslation, IndexTypes)
{
  struct Case
  {
    SbDataType::DataType type;
    vk::IndexType vulkan;
    SbDataType::DataType reported;
  };
  const Case cases[] = {
    {SbDataType::UNSIGNED_BYTE, vk::IndexType::eUint8EXT, SbDataType::UNSIGNED_BYTE},
    {SbDataType::UNSIGNED_SHORT, vk::IndexType::eUint16, SbDataType::UNSIGNED_SHORT},
    {SbDataType::UNSIGNED_INT32, vk::IndexType::eUint32, SbDataType::UNSIGNED_INT32},
    {SbDataType::SIGNED_BYTE, vk::IndexType::eUint32, SbDataType::UNSIGNED_INT32},
    {SbDataType::SIGNED_SHORT, vk::IndexType::eUint32, SbDataType::UNSIGNED_INT32},
    {SbDataType::SIGNED_INT32, vk::IndexType::eUint32, SbDataType::UNSIGNED_INT32},
    {SbDataType::FLOAT, vk::IndexType::eUint32, SbDataType::UNSIGNED_INT32},
    {SbDataType::DOUBLE, vk::IndexType::eUint32, SbDataType::UNSIGNED_INT32},
    {SbDataType::UNKNOWN, vk::IndexType::eUint32, SbDataType::UNSIGNED_INT32},
  };
  for (const Case& c : cases)
  {
    EXPECT_EQ(translate(SbDataType(c.type)), c.vulkan) << c.type;
    IndexBuffer view;
    EXPECT_EQ(view.getVulkanIndexType(), vk::IndexType::eUint16);
    IndexBufferProperties properties;
    properties.dataType = c.type;
    view.create(properties, nullptr);
    EXPECT_EQ(view.getVulkanIndexType(), c.vulkan) << c.type;
    EXPECT_EQ(SbDataType::DataType(view.getIndexType()), c.reported) << c.type;
  }
  EXPECT_EQ(SbDataType::DataType(reverseTranslate(vk::IndexType::eNoneKHR)), SbDataType::UNSIGNED_INT32);
  EXPECT_EQ(int(vk::IndexType::eUint8EXT), 1000265000);
}

TEST(BufferViewTranslation, ViewsKeepTheirRecordAndForgetTheBuffer)
{
  Buffer* const buffer = reinterpret_cast<Buffer*>(0x1000); // never dereferenced by a view
  VertexBuffer vertices;
  EXPECT_EQ(vertices.getResource(), nullptr);
  VertexBufferProperties vertexProperties;
  vertexProperties.offset = 48;
  vertexProperties.attribIndex = ATTRIB_TEXCOORD0;
  vertexProperties.name = "texCoord";
  vertices.create(vertexProperties, buffer);
  EXPECT_EQ(vertices.getResource(), buffer);
  EXPECT_EQ(vertices.getOffset(), vk::DeviceSize(48));
  EXPECT_EQ(vertices.getProperties().name, "texCoord");
  vertexProperties.name = "other";
  vertices.update(vertexProperties, nullptr); // a null buffer is stored with the new record
  EXPECT_EQ(vertices.getResource(), nullptr);
  EXPECT_EQ(vertices.getProperties().name, "other");

  ShaderBuffer block;
  ShaderBufferProperties blockProperties;
  blockProperties.type = SbEnums::UNIFORM_BUFFER;
  blockProperties.name = "Params";
  block.create(blockProperties, buffer);
  EXPECT_EQ(block.getProperties().name, "Params");
  EXPECT_EQ(block.getProperties().type, SbEnums::UNIFORM_BUFFER);
  block.destroy();
  EXPECT_EQ(block.getResource(), nullptr);
  EXPECT_EQ(block.getProperties().name, "Params");
}

TEST(SamplerTranslation, TablesAndParameters)
{
  EXPECT_EQ(Translator::translateTextureFilter(TEX_FILTER_NONE), vk::Filter::eNearest);
  EXPECT_EQ(Translator::translateTextureFilter(TEX_FILTER_NEAREST), vk::Filter::eNearest);
  EXPECT_EQ(Translator::translateTextureFilter(TEX_FILTER_LINEAR), vk::Filter::eLinear);
  EXPECT_EQ(Translator::translateMipmapMode(TEX_FILTER_NONE), vk::SamplerMipmapMode::eNearest);
  EXPECT_EQ(Translator::translateMipmapMode(TEX_FILTER_LINEAR), vk::SamplerMipmapMode::eLinear);
  {
    LogCapture log;
    EXPECT_EQ(Translator::translateMipmapMode(TextureFilter(3)), vk::SamplerMipmapMode::eNearest);
    EXPECT_NE(log.text().find("Vulkan mipmap mode not supported"), std::string::npos);
  }
  const std::pair<TextureAddressMode, vk::SamplerAddressMode> modes[] = {
    {TEX_ADDRESS_MIRROR_CLAMP, vk::SamplerAddressMode::eMirrorClampToEdge},
    {TEX_ADDRESS_CLAMP, vk::SamplerAddressMode::eClampToEdge},
    {TEX_ADDRESS_REPEAT, vk::SamplerAddressMode::eRepeat},
    {TEX_ADDRESS_CLAMP_BORDER, vk::SamplerAddressMode::eClampToBorder},
    {TEX_ADDRESS_CLAMP_TO_EDGE, vk::SamplerAddressMode::eClampToEdge},
    {TEX_ADDRESS_MIRROR_REPEAT, vk::SamplerAddressMode::eMirroredRepeat}};
  for (const auto& mode : modes)
    EXPECT_EQ(Translator::translateTextureAddressMode(mode.first), mode.second) << mode.first;
  EXPECT_EQ(Translator::translateMinLod(TEX_FILTER_NONE, 3.0f), 0.0f);
  EXPECT_EQ(Translator::translateMinLod(TEX_FILTER_LINEAR, 3.0f), 3.0f);
  EXPECT_EQ(Translator::translateMaxLod(TEX_FILTER_NONE, 1000.0f), 0.25f);
  EXPECT_EQ(Translator::translateMaxLod(TEX_FILTER_NEAREST, 1000.0f), 1000.0f);

  struct Colour
  {
    SbColorRGBA colour;
    vk::BorderColor vulkan;
  };
  const Colour colours[] = {{SbColorRGBA(0, 0, 0, 0), vk::BorderColor::eIntTransparentBlack},
                            {SbColorRGBA(0, 0, 0, 1), vk::BorderColor::eIntOpaqueBlack},
                            {SbColorRGBA(1, 1, 1, 1), vk::BorderColor::eIntOpaqueWhite},
                            {SbColorRGBA(0, 0, 0, 0.5f), vk::BorderColor::eFloatCustomEXT},
                            {SbColorRGBA(1, 1, 1, 0), vk::BorderColor::eFloatCustomEXT}};
  for (const Colour& c : colours)
  {
    EXPECT_EQ(translate(c.colour), c.vulkan);
    SamplerProperties p;
    p.borderColor = c.colour;
    vk::SamplerCustomBorderColorCreateInfoEXT custom;
    const vk::SamplerCreateInfo info = Sampler::translate(p, custom);
    EXPECT_EQ(info.borderColor, c.vulkan);
    EXPECT_EQ(info.pNext != nullptr, c.vulkan == vk::BorderColor::eFloatCustomEXT);
    EXPECT_EQ(custom.customBorderColor.float32[3], c.colour[3]);
    EXPECT_EQ(custom.format, vk::Format::eUndefined);
  }

  SamplerProperties defaults;
  vk::SamplerCustomBorderColorCreateInfoEXT custom;
  vk::SamplerCreateInfo info = Sampler::translate(defaults, custom);
  EXPECT_EQ(info.minFilter, vk::Filter::eLinear);
  EXPECT_EQ(info.magFilter, vk::Filter::eLinear);
  EXPECT_EQ(info.mipmapMode, vk::SamplerMipmapMode::eLinear);
  EXPECT_EQ(info.addressModeU, vk::SamplerAddressMode::eRepeat);
  EXPECT_EQ(info.addressModeW, vk::SamplerAddressMode::eRepeat);
  EXPECT_FALSE(info.anisotropyEnable); // 1.0 is not above 1
  EXPECT_EQ(info.maxAnisotropy, 1.0f);
  EXPECT_EQ(info.minLod, 0.0f);
  EXPECT_EQ(info.maxLod, 1000.0f);
  EXPECT_FALSE(info.compareEnable);
  EXPECT_EQ(info.compareOp, vk::CompareOp::eAlways);
  EXPECT_FALSE(info.unnormalizedCoordinates);

  SamplerProperties noMipmaps;
  noMipmaps.mipmapFilter = TEX_FILTER_NONE;
  noMipmaps.maxAnisotropy = 4.0f;
  noMipmaps.sAddressMode = TEX_ADDRESS_CLAMP_BORDER;
  noMipmaps.minFilter = TEX_FILTER_NEAREST;
  info = Sampler::translate(noMipmaps, custom);
  EXPECT_EQ(info.mipmapMode, vk::SamplerMipmapMode::eNearest);
  EXPECT_EQ(info.maxLod, 0.25f);
  EXPECT_TRUE(info.anisotropyEnable);
  EXPECT_EQ(info.maxAnisotropy, 4.0f);
  EXPECT_EQ(info.addressModeU, vk::SamplerAddressMode::eClampToBorder);
  EXPECT_EQ(info.addressModeV, vk::SamplerAddressMode::eRepeat);
  EXPECT_EQ(info.minFilter, vk::Filter::eNearest);
  EXPECT_EQ(info.magFilter, vk::Filter::eLinear);
}

TEST(RenderTargetTranslation, ViewTypesAndAspects)
{
  const std::pair<vk::ImageViewType, vk::ImageViewType> types[] = {
    {vk::ImageViewType::e1D, vk::ImageViewType::e1D},           {vk::ImageViewType::e1DArray, vk::ImageViewType::e1DArray},
    {vk::ImageViewType::e2D, vk::ImageViewType::e2D},           {vk::ImageViewType::e3D, vk::ImageViewType::e2D},
    {vk::ImageViewType::eCube, vk::ImageViewType::e2D},         {vk::ImageViewType::e2DArray, vk::ImageViewType::e2D},
    {vk::ImageViewType::eCubeArray, vk::ImageViewType::e2D}};
  for (const auto& type : types)
    EXPECT_EQ(translateTo2DImageViewType(type.first), type.second) << vk::to_string(type.first);
  EXPECT_EQ(translateToImageAspect(COLOR_ATTACHMENT15), vk::ImageAspectFlags(vk::ImageAspectFlagBits::eColor));
  EXPECT_EQ(translateToImageAspect(MAX_COLOR_ATTACHMENT), vk::ImageAspectFlags(vk::ImageAspectFlagBits::eColor));
  EXPECT_EQ(translateToImageAspect(DEPTH_ATTACHMENT), vk::ImageAspectFlags(vk::ImageAspectFlagBits::eDepth));
  EXPECT_EQ(translateToImageAspect(STENCIL_ATTACHMENT), vk::ImageAspectFlags(vk::ImageAspectFlagBits::eStencil));
  EXPECT_EQ(translateToImageAspect(DEPTH_STENCIL_ATTACHMENT),
            vk::ImageAspectFlagBits::eDepth | vk::ImageAspectFlagBits::eStencil);
  EXPECT_EQ(TextureImage::makeKey(-1, 0), 0xFFFFu);
  EXPECT_EQ(TextureImage::makeKey(3, 2), 0x20003u);
}

class TargetTest : public ::testing::Test
{
protected:
  static void SetUpTestSuite() { s_descriptor = new ContextDescriptor(true); }
  static void TearDownTestSuite()
  {
    delete s_descriptor;
    s_descriptor = nullptr;
  }
  void SetUp() override
  {
    m_allocator = std::make_unique<MemoryAllocator>(*s_descriptor);
    m_frames = std::make_unique<FrameManager>(*s_descriptor);
    m_frames->beginResources();
  }
  void TearDown() override
  {
    for (auto& texture : m_textures)
    {
      if (texture)
        texture->destroy(device(), *m_allocator, *m_frames);
    }
    endFrame();
    m_textures.clear();
    m_frames->destroy(device());
    m_frames.reset();
    EXPECT_EQ(m_allocator->getStatistics().allocationCount, 0u);
    m_allocator.reset();
    EXPECT_EQ(m_capture.validationMessages(), std::vector<std::string>());
  }

  static vk::Device device() { return s_descriptor->getDevice(); }

  void endFrame()
  {
    m_frames->finish(device(), false);
    m_frames->finishFlush(device());
    m_frames->beginResources();
  }

  Texture& newTexture(const TextureProperties& properties, bool mipmaps = false)
  {
    m_textures.push_back(std::make_unique<Texture>());
    m_textures.back()->create(device(), *m_allocator, *m_frames, properties, mipmaps);
    return *m_textures.back();
  }
  // Deletes a texture the way the renderer does: destroy, then release the object.
  void deleteTexture(Texture& texture)
  {
    for (auto& owned : m_textures)
    {
      if (owned.get() == &texture)
      {
        owned->destroy(device(), *m_allocator, *m_frames);
        owned.reset();
      }
    }
  }

  static ContextDescriptor* s_descriptor;
  std::unique_ptr<MemoryAllocator> m_allocator;
  std::unique_ptr<FrameManager> m_frames;
  std::vector<std::unique_ptr<Texture>> m_textures;
  LevelCapture m_capture;
};

ContextDescriptor* TargetTest::s_descriptor = nullptr;

TEST_F(TargetTest, IndexViewBindsItsBufferAndLeavesItAlone)
{
  Buffer buffer;
  BufferProperties properties;
  properties.usageFlag = INDEX_BUFFER;
  const uint16_t indices[] = {0, 1, 2, 2, 1, 3};
  properties.size = sizeof(indices);
  properties.data = const_cast<uint16_t*>(indices);
  buffer.create(*m_allocator, *m_frames, properties);
  IndexBuffer view;
  IndexBufferProperties indexProperties;
  indexProperties.dataType = SbDataType::UNSIGNED_SHORT;
  view.create(indexProperties, &buffer);
  m_frames->beginRender();
  view.bind(m_frames->getCommandBuffer());
  view.destroy();
  EXPECT_TRUE(buffer.getVulkanBuffer());
  endFrame();
  buffer.destroy(*m_allocator, *m_frames);
}

TEST_F(TargetTest, SamplerIsRebuiltOnlyWhenItsParametersChange)
{
  Sampler sampler;
  EXPECT_FALSE(sampler.getVulkanSampler());
  SamplerProperties properties;
  sampler.create(device(), *m_frames, properties);
  const vk::Sampler first = sampler.getVulkanSampler();
  ASSERT_TRUE(first);
  sampler.update(device(), *m_frames, properties);
  EXPECT_EQ(sampler.getVulkanSampler(), first);

  properties.borderColor = SbColorRGBA(0.25f, 0.5f, 0.75f, 0.5f);
  properties.sAddressMode = TEX_ADDRESS_CLAMP_BORDER;
  sampler.update(device(), *m_frames, properties);
  const vk::Sampler custom = sampler.getVulkanSampler();
  ASSERT_TRUE(custom);
  EXPECT_NE(custom, first);
  ASSERT_NE(sampler.getSamplerCreateInfo().pNext, nullptr);
  sampler.update(device(), *m_frames, properties);
  EXPECT_EQ(sampler.getVulkanSampler(), custom);

  properties.borderColor = SbColorRGBA(0.5f, 0.5f, 0.75f, 0.5f); // another custom colour only
  sampler.update(device(), *m_frames, properties);
  EXPECT_NE(sampler.getVulkanSampler(), custom);
  EXPECT_TRUE(sampler.getVulkanSampler());

  properties.borderColor = SbColorRGBA(0, 0, 0, 1);
  sampler.update(device(), *m_frames, properties);
  EXPECT_EQ(sampler.getSamplerCreateInfo().pNext, nullptr);
  EXPECT_EQ(sampler.getSamplerCreateInfo().borderColor, vk::BorderColor::eIntOpaqueBlack);
  sampler.destroy(device(), *m_frames);
  EXPECT_FALSE(sampler.getVulkanSampler());
  sampler.destroy(device(), *m_frames);
}

TEST_F(TargetTest, TextureImageCachesOneViewPerLayerAndLevel)
{
  TextureProperties p = texture2D(16, 16, SbEnums::IMG_USAGE_STORAGE | SbEnums::IMG_USAGE_DATA);
  p.texType = TEXTURE_2D_ARRAY;
  p.depth = 3;
  p.swizzleMask[0] = TEX_SWIZZLE_BLUE;
  Texture& texture = newTexture(p, true);
  ASSERT_EQ(texture.getImageCreateInfo().mipLevels, 5u);
  ASSERT_TRUE(texture.getImage());

  TextureImage image;
  TextureImageProperties properties;
  properties.name = "target";
  image.create(device(), *m_frames, properties, &texture);
  EXPECT_EQ(image.getTexture(), &texture);
  EXPECT_EQ(image.getName(), "target");

  // All layers and levels of the texture's own view, with identity components.
  const vk::DescriptorImageInfo whole = image.getDescriptorImageInfo(device(), *m_frames);
  ASSERT_EQ(image.getImageViewInfos().size(), 1u);
  const vk::ImageViewCreateInfo& wholeInfo = image.getImageViewInfos().at(0xFFFF).createInfo;
  EXPECT_EQ(wholeInfo.subresourceRange, texture.getImageViewCreateInfo().subresourceRange);
  EXPECT_EQ(wholeInfo.components, vk::ComponentMapping());
  EXPECT_EQ(whole.imageView, image.getImageViewInfos().at(0xFFFF).imageView);
  EXPECT_FALSE(whole.sampler);

  properties.layer = 2;
  properties.mipmap = 1;
  image.update(device(), *m_frames, properties, &texture);
  image.getDescriptorImageInfo(device(), *m_frames);
  ASSERT_EQ(image.getImageViewInfos().size(), 2u);
  const vk::ImageSubresourceRange& range = image.getImageViewInfos().at(TextureImage::makeKey(2, 1)).createInfo.subresourceRange;
  EXPECT_EQ(range.baseArrayLayer, 2u);
  EXPECT_EQ(range.layerCount, 1u);
  EXPECT_EQ(range.baseMipLevel, 1u);
  EXPECT_EQ(range.levelCount, 1u);

  // Equal properties change nothing, even with another texture; unit, access and name make
  // no new view.
  image.update(device(), *m_frames, properties, nullptr);
  EXPECT_EQ(image.getTexture(), &texture);
  properties.unit = 3;
  properties.access = SbEnums::READ_WRITE;
  image.update(device(), *m_frames, properties, &texture);
  image.getDescriptorImageInfo(device(), *m_frames);
  EXPECT_EQ(image.getImageViewInfos().size(), 2u);

  // A new image of the texture drops both views on the next use.
  p.width = 32;
  texture.update(device(), *m_allocator, *m_frames, p);
  image.getDescriptorImageInfo(device(), *m_frames);
  EXPECT_EQ(image.getImageViewInfos().size(), 1u);
  EXPECT_EQ(image.getImageViewInfos().begin()->second.createInfo.image, texture.getImage());

  // Deleting the texture lets go of it and puts the properties back to their defaults.
  deleteTexture(texture);
  EXPECT_EQ(image.getTexture(), nullptr);
  EXPECT_TRUE(image.getImageViewInfos().empty());
  EXPECT_EQ(image.getName(), "");
  image.destroy(device(), *m_frames);
}

TEST_F(TargetTest, ColourAndDepthAttachmentsClearedAndReadBack)
{
  Texture& color = newTexture(texture2D(8, 4, SbEnums::IMG_USAGE_RTT));
  Texture& depth = newTexture(texture2D(8, 4, SbEnums::IMG_USAGE_RTT, TEX_FORMAT_DEPTH32F,
                                        SbEnums::IMG_FORMAT_DEPTH_COMPONENT));
  RenderTargetProperties properties;
  properties.renderTargets = {entry(COLOR_ATTACHMENT0), entry(DEPTH_ATTACHMENT)};
  RenderTarget target;
  int rebuilt = 0;
  target.onRenderingInfosUpdated.connect([&rebuilt] { ++rebuilt; });
  target.create(device(), *m_frames, properties, {&color, &depth});
  EXPECT_EQ(rebuilt, 1);
  EXPECT_FALSE(target.isDirty());
  ASSERT_EQ(target.getNumColorAttachments(), 1u);
  EXPECT_EQ(target.getColorTextures(), std::vector<Texture*>{&color});
  EXPECT_EQ(target.getDepthTexture(), &depth);
  EXPECT_EQ(target.getStencilTexture(), nullptr);
  EXPECT_EQ(target.getNumSamples(), vk::SampleCountFlagBits::e1);

  std::vector<vk::RenderingAttachmentInfo> colors = target.getColorRenderingAttachmentInfos(device(), *m_frames);
  vk::RenderingAttachmentInfo depthInfo = target.getDepthRenderingAttachmentInfo(device(), *m_frames);
  EXPECT_EQ(colors[0].imageLayout, vk::ImageLayout::eColorAttachmentOptimal);
  EXPECT_EQ(colors[0].loadOp, vk::AttachmentLoadOp::eLoad);
  EXPECT_EQ(colors[0].storeOp, vk::AttachmentStoreOp::eStore);
  EXPECT_EQ(depthInfo.imageLayout, vk::ImageLayout::eDepthAttachmentOptimal);
  EXPECT_FALSE(target.getStencilRenderingAttachmentInfo(device(), *m_frames).imageView);
  EXPECT_EQ(target.getImageViewExtent(colors[0].imageView), vk::Extent2D(8, 4));
  EXPECT_EQ(target.getImageViewExtent(vk::ImageView()), vk::Extent2D(0, 0));

  // The same description neither rebuilds nor notifies.
  target.update(device(), *m_frames, properties, {&color, &depth});
  EXPECT_EQ(rebuilt, 1);

  m_frames->beginRender();
  const vk::CommandBuffer commands = m_frames->getCommandBuffer();
  color.transitionRange(commands, vk::ImageSubresourceRange(vk::ImageAspectFlagBits::eColor, 0, 1, 0, 1),
                        vk::ImageLayout::eColorAttachmentOptimal, vk::PipelineStageFlagBits2::eColorAttachmentOutput,
                        vk::AccessFlagBits2::eColorAttachmentWrite);
  depth.transitionRange(commands, vk::ImageSubresourceRange(vk::ImageAspectFlagBits::eDepth, 0, 1, 0, 1),
                        vk::ImageLayout::eDepthAttachmentOptimal,
                        vk::PipelineStageFlagBits2::eEarlyFragmentTests | vk::PipelineStageFlagBits2::eLateFragmentTests,
                        vk::AccessFlagBits2::eDepthStencilAttachmentWrite);
  colors[0].loadOp = vk::AttachmentLoadOp::eClear;
  colors[0].clearValue.color = vk::ClearColorValue(std::array<float, 4>{0.25f, 0.5f, 0.75f, 1.0f});
  depthInfo.loadOp = vk::AttachmentLoadOp::eClear;
  depthInfo.clearValue.depthStencil = vk::ClearDepthStencilValue(0.375f, 0);
  const vk::RenderingInfo rendering({}, vk::Rect2D({0, 0}, target.getImageViewExtent(colors[0].imageView)), 1, 0,
                                    colors, &depthInfo, nullptr);
  commands.beginRendering(rendering);
  commands.endRendering();
  endFrame();

  std::vector<uint8_t> pixels(8 * 4 * 4);
  color.getDataSync(*m_allocator, *m_frames, pixels.data(), pixels.size());
  for (size_t i = 0; i < pixels.size(); i += 4)
  {
    ASSERT_EQ(pixels[i + 0], 64) << i;
    ASSERT_EQ(pixels[i + 1], 128) << i;
    ASSERT_EQ(pixels[i + 2], 191) << i;
    ASSERT_EQ(pixels[i + 3], 255) << i;
  }
  std::vector<float> depths(8 * 4);
  depth.getDataSync(*m_allocator, *m_frames, depths.data(), depths.size() * sizeof(float));
  EXPECT_EQ(depths, std::vector<float>(8 * 4, 0.375f));

  // A mip level or a layer change rebuilds every view.
  TextureProperties mipmapped = texture2D(256, 256, SbEnums::IMG_USAGE_RTT);
  Texture& big = newTexture(mipmapped, true);
  properties.renderTargets = {entry(COLOR_ATTACHMENT0, 2), entry(DEPTH_ATTACHMENT)};
  target.update(device(), *m_frames, properties, {&big, &depth});
  EXPECT_EQ(rebuilt, 2);
  const std::vector<vk::ImageView> views = target.getImageViews(device(), *m_frames);
  ASSERT_EQ(views.size(), 2u);
  EXPECT_EQ(target.getImageViewExtent(views[0]), vk::Extent2D(256, 256)); // the full image
  target.destroy(device(), *m_frames);
}

TEST_F(TargetTest, AttachmentKindsAndInvalidEntries)
{
  std::vector<Texture*> textures;
  RenderTargetProperties properties;
  properties.renderTargets.clear();
  for (int i = 0; i < 16; ++i)
  {
    textures.push_back(&newTexture(texture2D(4, 4, SbEnums::IMG_USAGE_RTT)));
    properties.renderTargets.push_back(entry(RenderTargetAttachment(COLOR_ATTACHMENT0 + i)));
  }
  textures.push_back(&newTexture(texture2D(4, 4, SbEnums::IMG_USAGE_RTT)));
  properties.renderTargets.push_back(entry(MAX_COLOR_ATTACHMENT));
  textures.push_back(&newTexture(texture2D(4, 4, SbEnums::IMG_USAGE_RTT, TEX_FORMAT_DEPTH24_STENCIL8,
                                           SbEnums::IMG_FORMAT_DEPTH_STENCIL)));
  properties.renderTargets.push_back(entry(DEPTH_STENCIL_ATTACHMENT));

  m_capture.clear();
  RenderTarget target;
  target.create(device(), *m_frames, properties, textures);
  EXPECT_TRUE(m_capture.contains("Invalid attachment type: 16"));
  EXPECT_EQ(target.getNumColorAttachments(), 16u);
  EXPECT_EQ(target.getColorTextures().size(), 16u);
  EXPECT_EQ(target.getImageViews(device(), *m_frames).size(), 18u); // the invalid entry keeps a view
  const vk::RenderingAttachmentInfo& depth = target.getDepthRenderingAttachmentInfo(device(), *m_frames);
  const vk::RenderingAttachmentInfo& stencil = target.getStencilRenderingAttachmentInfo(device(), *m_frames);
  EXPECT_EQ(depth.imageView, stencil.imageView);
  EXPECT_EQ(depth.imageLayout, vk::ImageLayout::eDepthStencilAttachmentOptimal);
  EXPECT_EQ(target.getDepthTexture(), textures.back());
  EXPECT_EQ(target.getStencilTexture(), textures.back());
  target.destroy(device(), *m_frames);

  RenderTarget empty;
  EXPECT_EQ(empty.getNumSamples(), vk::SampleCountFlagBits::e1);
}

TEST_F(TargetTest, RemovedAttachmentKeepsTheOtherEntriesRight)
{
  Texture& first = newTexture(texture2D(8, 8, SbEnums::IMG_USAGE_RTT));
  Texture& depth = newTexture(texture2D(8, 8, SbEnums::IMG_USAGE_RTT, TEX_FORMAT_DEPTH32F,
                                        SbEnums::IMG_FORMAT_DEPTH_COMPONENT));
  TextureProperties secondProperties = texture2D(8, 8, SbEnums::IMG_USAGE_RTT);
  Texture& second = newTexture(secondProperties);
  RenderTargetProperties properties;
  properties.renderTargets = {entry(COLOR_ATTACHMENT0), entry(DEPTH_ATTACHMENT), entry(COLOR_ATTACHMENT1)};
  RenderTarget target;
  int notified = 0;
  target.onRenderingInfosUpdated.connect([&notified] { ++notified; });
  target.create(device(), *m_frames, properties, {&first, &depth, &second});
  ASSERT_EQ(target.getNumColorAttachments(), 2u);

  deleteTexture(first);
  EXPECT_EQ(notified, 2);
  EXPECT_EQ(target.attachments(), (std::vector<RenderTargetAttachment>{DEPTH_ATTACHMENT, COLOR_ATTACHMENT1}));
  EXPECT_EQ(target.getColorTextures(), std::vector<Texture*>{&second});
  EXPECT_EQ(target.getNumColorAttachments(), 1u);
  EXPECT_EQ(target.getDepthTexture(), &depth);
  EXPECT_EQ(target.getProperties().renderTargets.size(), 2u);

  // The second texture's handlers still designate its entry, now at position 1.
  secondProperties.width = 16;
  second.update(device(), *m_allocator, *m_frames, secondProperties);
  EXPECT_TRUE(target.isDirty());
  const std::vector<vk::RenderingAttachmentInfo> colors = target.getColorRenderingAttachmentInfos(device(), *m_frames);
  ASSERT_EQ(colors.size(), 1u);
  EXPECT_EQ(target.getImageViewExtent(colors[0].imageView), vk::Extent2D(16, 8));
  const vk::RenderingAttachmentInfo depthInfo = target.getDepthRenderingAttachmentInfo(device(), *m_frames);
  EXPECT_EQ(target.getImageViewExtent(depthInfo.imageView), vk::Extent2D(8, 8));
  EXPECT_EQ(target.getImageViews(device(), *m_frames)[0], depthInfo.imageView);
  EXPECT_EQ(target.getDepthTexture(), &depth);

  // Deleting the depth texture resets the depth record.
  deleteTexture(depth);
  EXPECT_FALSE(target.getDepthRenderingAttachmentInfo(device(), *m_frames).imageView);
  EXPECT_EQ(target.getDepthRenderingAttachmentInfo(device(), *m_frames).imageLayout, vk::ImageLayout::eUndefined);
  EXPECT_EQ(target.getDepthTexture(), nullptr);
  EXPECT_EQ(target.attachments(), std::vector<RenderTargetAttachment>{COLOR_ATTACHMENT1});
  EXPECT_EQ(target.getImageViews(device(), *m_frames).size(), 1u);
  target.destroy(device(), *m_frames);
}

TEST_F(TargetTest, RenderTargetDeletedBeforeItsTextures)
{
  TextureProperties p = texture2D(8, 8, SbEnums::IMG_USAGE_RTT);
  Texture& color = newTexture(p);
  {
    auto target = std::make_unique<RenderTarget>();
    RenderTargetProperties properties;
    properties.renderTargets = {entry(COLOR_ATTACHMENT0), entry(COLOR_ATTACHMENT1, 0, 0xFFFF)};
    target->create(device(), *m_frames, properties, {&color, &color});
    EXPECT_EQ(target->getImageViews(device(), *m_frames).size(), 2u);
    target->destroy(device(), *m_frames);
  }
  // No handler of the render target is left on the texture's lists.
  p.width = 16;
  color.update(device(), *m_allocator, *m_frames, p);
  deleteTexture(color);
}
