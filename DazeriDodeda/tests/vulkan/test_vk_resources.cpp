// Vulkan textures and buffers on lavapipe under the validation layer with synchronization
// validation: translation tables, uploads read back byte for byte, mipmaps, staged buffers.

#include "VulkanDeviceTest.h"
#include "VulkanTestSupport.h"

#include "context/vulkan/ContextDescriptor.h"
#include "renderer/vulkan/Buffer.h"
#include "renderer/vulkan/FrameManager.h"
#include "renderer/vulkan/MemoryAllocator.h"
#include "renderer/vulkan/Texture.h"
#include "renderer/vulkan/Translator.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <numeric>

using namespace dazeridodeda;
using namespace dazeridodeda::test;
using namespace dazeridodeda::vulkan;

namespace
{

template <typename T> std::vector<uint8_t> bytesOf(const std::vector<T>& values)
{
  std::vector<uint8_t> bytes(values.size() * sizeof(T));
  std::memcpy(bytes.data(), values.data(), bytes.size());
  return bytes;
}

// IEEE half of a float that a half represents exactly (normal numbers and zero).
uint16_t toHalf(float value)
{
  uint32_t bits;
  std::memcpy(&bits, &value, 4);
  const uint32_t sign = (bits >> 16) & 0x8000u;
  const int32_t exponent = int32_t((bits >> 23) & 0xFF) - 127 + 15;
  const uint32_t mantissa = (bits >> 13) & 0x3FFu;
  if ((bits & 0x7FFFFFFFu) == 0)
    return static_cast<uint16_t>(sign);
  return static_cast<uint16_t>(sign | (uint32_t(exponent) << 10) | mantissa);
}

TextureProperties texture2D(uint32_t width, uint32_t height, TextureFormat format, SbEnums::ImageDataFormat layout,
                            SbDataType type)
{
  TextureProperties p;
  p.width = width;
  p.height = height;
  p.texFormat = format;
  p.imgFormat = layout;
  p.imgDataType = type;
  return p;
}

} // namespace

TEST(TextureTranslation, DefaultTextureAndWidening)
{
  TextureProperties p;
  p.maxLevel = 1;
  const vk::ImageCreateInfo info = translate(p);
  EXPECT_EQ(info.imageType, vk::ImageType::e2D);
  EXPECT_EQ(info.format, vk::Format::eR8G8B8A8Unorm);
  EXPECT_EQ(info.extent, vk::Extent3D(1, 1, 1));
  EXPECT_EQ(info.mipLevels, 1u);
  EXPECT_EQ(info.arrayLayers, 1u);
  EXPECT_EQ(info.samples, vk::SampleCountFlagBits::e1);
  EXPECT_EQ(info.tiling, vk::ImageTiling::eOptimal);
  EXPECT_EQ(info.usage, vk::ImageUsageFlagBits::eTransferSrc | vk::ImageUsageFlagBits::eTransferDst |
                          vk::ImageUsageFlagBits::eSampled);
  EXPECT_FALSE(info.flags);

  struct Case
  {
    TextureFormat format;
    vk::Format vulkan;
  };
  const Case widened[] = {{TEX_FORMAT_RGB8, vk::Format::eR8G8B8A8Unorm},
                          {TEX_FORMAT_RGB565, vk::Format::eR8G8B8A8Unorm},
                          {TEX_FORMAT_RGB4, vk::Format::eR4G4B4A4UnormPack16},
                          {TEX_FORMAT_SRGB8, vk::Format::eR8G8B8A8Srgb},
                          {TEX_FORMAT_RGB16F, vk::Format::eR16G16B16A16Sfloat},
                          {TEX_FORMAT_RGB10, vk::Format::eUndefined},
                          {TEX_FORMAT_RG32UI, vk::Format::eR32G32Uint},
                          {TEX_FORMAT_RGB16_SNORM, vk::Format::eR16G16B16A16Snorm},
                          {TEX_FORMAT_DEPTH24, vk::Format::eD24UnormS8Uint},
                          {TEX_FORMAT_DEPTH32, vk::Format::eD32Sfloat},
                          {TEX_FORMAT_RGBA_DXT1, vk::Format::eBc1RgbaUnormBlock}};
  for (const Case& c : widened)
  {
    p.texFormat = c.format;
    EXPECT_EQ(translate(p).format, c.vulkan) << c.format;
  }
  EXPECT_EQ(preTranslate(SbEnums::IMG_FORMAT_RGB), SbEnums::IMG_FORMAT_RGBA);
  EXPECT_EQ(preTranslate(SbEnums::IMG_FORMAT_RG), SbEnums::IMG_FORMAT_RG);
}

TEST(TextureTranslation, TypesLayersFlagsAndRegions)
{
  struct Case
  {
    TextureType type;
    uint32_t usage;
    vk::ImageViewType view;
    uint32_t layers;
    vk::Extent3D extent;
    vk::ImageCreateFlags flags;
  };
  const Case cases[] = {
    {TEXTURE_1D_ARRAY, 4, vk::ImageViewType::e1DArray, 5, {8, 1, 1}, {}},
    {TEXTURE_2D_ARRAY, 4, vk::ImageViewType::e2DArray, 7, {8, 5, 1}, {}},
    {TEXTURE_3D, 4, vk::ImageViewType::e3D, 1, {8, 5, 7}, {}},
    {TEXTURE_3D, 1, vk::ImageViewType::e3D, 1, {8, 5, 7}, vk::ImageCreateFlagBits::e2DViewCompatibleEXT},
    {TEXTURE_CUBE_MAP, 4, vk::ImageViewType::eCube, 6, {8, 5, 1}, vk::ImageCreateFlagBits::eCubeCompatible},
    {TEXTURE_CUBE_MAP_ARRAY, 4, vk::ImageViewType::eCubeArray, 7, {8, 5, 1}, vk::ImageCreateFlagBits::eCubeCompatible},
  };
  for (const Case& c : cases)
  {
    TextureProperties p;
    p.texType = c.type;
    p.imageUsage = c.usage;
    p.width = 8;
    p.height = 5;
    p.depth = 7;
    p.maxLevel = 1;
    const vk::ImageCreateInfo info = translate(p);
    EXPECT_EQ(translate(c.type), c.view) << c.type;
    EXPECT_EQ(info.arrayLayers, c.layers) << c.type;
    EXPECT_EQ(info.extent, c.extent) << c.type;
    EXPECT_EQ(info.flags, c.flags) << c.type;
  }
  EXPECT_EQ(Translator::translateSampleCount(3), vk::SampleCountFlagBits::e1);
  EXPECT_EQ(Translator::translateSampleCount(0), vk::SampleCountFlagBits::e1);
  EXPECT_EQ(Translator::translateSampleCount(8), vk::SampleCountFlagBits::e8);
  EXPECT_TRUE(Translator::translateImageUsage(SbEnums::IMG_USAGE_RTT, SbEnums::IMG_FORMAT_DEPTH_STENCIL) &
              vk::ImageUsageFlagBits::eDepthStencilAttachment);

  TextureDataProperties region;
  region.zOffset = 3;
  region.depth = 2;
  region.face = 4;
  EXPECT_EQ(translateBaseLayer(vk::ImageViewType::e2DArray, region), 3u);
  EXPECT_EQ(translateNumLayers(vk::ImageViewType::e2DArray, 1, region.depth), 2u);
  EXPECT_EQ(translateOffset(vk::ImageViewType::e2DArray, 1, 2, 3), vk::Offset3D(1, 2, 0));
  EXPECT_EQ(translateBaseLayer(vk::ImageViewType::eCube, region), 4u);

  EXPECT_EQ(getNumMipmapLevel(TEXTURE_2D, 1024, 512, 1), 11u);
  EXPECT_EQ(getNumMipmapLevel(TEXTURE_2D, 1000, 1, 1), 10u);
  EXPECT_EQ(getNumMipmapLevel(TEXTURE_3D, 64, 64, 256), 9u);
  EXPECT_EQ(getNumMipmapLevel(TEXTURE_2D_ARRAY, 1, 1, 64), 1u);
  EXPECT_EQ(getDataType(vk::Format::eR16G16B16A16Sfloat), SbDataType::FLOAT);
  EXPECT_EQ(getDataType(vk::Format::eR8G8B8A8Srgb), SbDataType::UNKNOWN);
  EXPECT_TRUE(isDepthStencil(vk::Format::eD24UnormS8Uint));
  EXPECT_FALSE(isDepthStencil(vk::Format::eR32Sfloat));

  LogCapture log;
  EXPECT_FALSE(Translator::translateBufferUsageFlags(HOST_VISIBLE));
  EXPECT_NE(log.text().find("bufferUsage contains no valid usage."), std::string::npos);
}

class ResourceTest : public VulkanDeviceTest
{
protected:
  void SetUp() override
  {
    m_allocator = std::make_unique<MemoryAllocator>(*s_descriptor);
    m_frames = std::make_unique<FrameManager>(*s_descriptor);
    m_frames->beginResources();
  }
  void TearDown() override
  {
    endFrame();
    m_frames->destroy(device());
    m_frames.reset();
    const MemoryAllocator::Statistics s = m_allocator->getStatistics();
    EXPECT_EQ(s.allocationCount, 0u); // every deferred release ran
    m_allocator.reset();
    VulkanDeviceTest::TearDown();
  }

  // Submits the current frame, waits for it and begins the next one.
  void endFrame()
  {
    m_frames->finish(device(), false);
    m_frames->finishFlush(device());
    m_frames->beginResources();
  }

  std::vector<uint8_t> readBack(Texture& texture, size_t size)
  {
    std::vector<uint8_t> data(size, 0xCD);
    texture.getDataSync(*m_allocator, *m_frames, data.data(), size);
    return data;
  }

  // Level 'level' of a 2D RGBA8 texture, copied out by the test itself.
  std::vector<uint8_t> readLevel(Texture& texture, uint32_t level, uint32_t width, uint32_t height)
  {
    Buffer buffer;
    BufferProperties properties;
    properties.usageFlag = Buffer::getStagingBufferUsageFlags();
    properties.size = width * height * 4;
    buffer.create(*m_allocator, *m_frames, properties);
    {
      FrameManager::OneTimeCommandBufferExecutor executor(*m_frames);
      const vk::ImageSubresourceRange range(vk::ImageAspectFlagBits::eColor, level, 1, 0, 1);
      texture.transitionRange(executor.getCommandBuffer(), range, vk::ImageLayout::eTransferSrcOptimal,
                              vk::PipelineStageFlagBits2::eAllTransfer, vk::AccessFlagBits2::eTransferRead);
      executor.getCommandBuffer().copyImageToBuffer(
        texture.getImage(), vk::ImageLayout::eTransferSrcOptimal, buffer.getVulkanBuffer(),
        vk::BufferImageCopy(0, 0, 0, vk::ImageSubresourceLayers(vk::ImageAspectFlagBits::eColor, level, 0, 1), {},
                            vk::Extent3D(width, height, 1)));
      const vk::MemoryBarrier2 toHost(vk::PipelineStageFlagBits2::eAllTransfer, vk::AccessFlagBits2::eTransferWrite,
                                      vk::PipelineStageFlagBits2::eHost, vk::AccessFlagBits2::eHostRead);
      executor.getCommandBuffer().pipelineBarrier2(vk::DependencyInfo({}, toHost, {}, {}));
    }
    std::vector<uint8_t> data(properties.size);
    std::memcpy(data.data(), buffer.map(*m_allocator, *m_frames, 0, data.size(), SbEnums::READ), data.size());
    buffer.unmap(*m_allocator, *m_frames);
    buffer.destroy(*m_allocator, *m_frames);
    return data;
  }

  std::unique_ptr<MemoryAllocator> m_allocator;
  std::unique_ptr<FrameManager> m_frames;
};

TEST_F(ResourceTest, StagedUploadsReadBackExactly)
{
  std::vector<uint8_t> rgba8(8 * 4 * 4);
  std::iota(rgba8.begin(), rgba8.end(), uint8_t(3));
  std::vector<uint16_t> r16(8 * 4);
  for (size_t i = 0; i < r16.size(); ++i)
    r16[i] = static_cast<uint16_t>(i * 2011 + 7);
  std::vector<float> rgba32f(8 * 4 * 4);
  for (size_t i = 0; i < rgba32f.size(); ++i)
    rgba32f[i] = float(i) * 0.37f - 5.0f;
  std::vector<float> depth(8 * 4);
  for (size_t i = 0; i < depth.size(); ++i)
    depth[i] = float(i) / 32.0f;
  std::vector<float> halves(8 * 4 * 4);
  std::vector<uint16_t> halfBits(halves.size());
  for (size_t i = 0; i < halves.size(); ++i)
  {
    halves[i] = float(int(i) - 40) * 0.25f;
    halfBits[i] = toHalf(halves[i]);
  }

  struct Case
  {
    const char* name;
    TextureFormat format;
    SbEnums::ImageDataFormat layout;
    SbDataType type;
    std::vector<uint8_t> input;
    std::vector<uint8_t> expected;
  };
  const Case cases[] = {
    {"RGBA8", TEX_FORMAT_RGBA8, SbEnums::IMG_FORMAT_RGBA, SbDataType::UNSIGNED_BYTE, rgba8, rgba8},
    {"R16", TEX_FORMAT_R16, SbEnums::IMG_FORMAT_RED, SbDataType::UNSIGNED_SHORT, bytesOf(r16), bytesOf(r16)},
    {"RGBA32F", TEX_FORMAT_RGBA32F, SbEnums::IMG_FORMAT_RGBA, SbDataType::FLOAT, bytesOf(rgba32f), bytesOf(rgba32f)},
    {"RGBA16F from floats", TEX_FORMAT_RGBA16F, SbEnums::IMG_FORMAT_RGBA, SbDataType::FLOAT, bytesOf(halves),
     bytesOf(halfBits)},
    {"DEPTH32F", TEX_FORMAT_DEPTH32F, SbEnums::IMG_FORMAT_DEPTH_COMPONENT, SbDataType::FLOAT, bytesOf(depth),
     bytesOf(depth)},
  };
  for (const Case& c : cases)
  {
    TextureProperties p = texture2D(8, 4, c.format, c.layout, c.type);
    p.imgData = {const_cast<uint8_t*>(c.input.data())};
    Texture texture;
    texture.create(device(), *m_allocator, *m_frames, p);
    ASSERT_TRUE(texture.getImage()) << c.name;
    endFrame();
    EXPECT_EQ(readBack(texture, c.expected.size()), c.expected) << c.name;
    EXPECT_EQ(texture.getReadbackSize(), c.expected.size()) << c.name;
    texture.destroy(device(), *m_allocator, *m_frames);
  }
}

TEST_F(ResourceTest, RgbIsStoredAsRgbaWithOpaqueAlphaAndCompressedDataIsCopiedUnchanged)
{
  const std::vector<uint8_t> rgb = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120};
  TextureProperties p = texture2D(2, 2, TEX_FORMAT_RGB8, SbEnums::IMG_FORMAT_RGB, SbDataType::UNSIGNED_BYTE);
  p.imgData = {const_cast<uint8_t*>(rgb.data())};
  Texture texture;
  texture.create(device(), *m_allocator, *m_frames, p);
  EXPECT_EQ(texture.getImageCreateInfo().format, vk::Format::eR8G8B8A8Unorm);
  endFrame();
  const std::vector<uint8_t> expected = {10, 20, 30, 255, 40, 50, 60, 255, 70, 80, 90, 255, 100, 110, 120, 255};
  EXPECT_EQ(readBack(texture, 16), expected);
  texture.destroy(device(), *m_allocator, *m_frames);

  // BC1: an 8 x 8 texture is four 8-byte blocks, copied as they are.
  std::vector<uint8_t> blocks(32);
  std::iota(blocks.begin(), blocks.end(), uint8_t(1));
  TextureProperties bc = texture2D(8, 8, TEX_FORMAT_RGBA_DXT1, SbEnums::IMG_FORMAT_RGBA, SbDataType::UNSIGNED_BYTE);
  bc.compressedImage = true;
  bc.imgData = {blocks.data()};
  bc.compressedImgSize = {32};
  Texture compressed;
  compressed.create(device(), *m_allocator, *m_frames, bc);
  endFrame();
  EXPECT_EQ(readBack(compressed, 32), blocks);

  // Uncompressed data for a compressed texture is refused; nothing is recorded.
  TextureDataProperties plain;
  plain.width = 8;
  plain.height = 8;
  plain.depth = 1;
  plain.imgData = blocks.data();
  compressed.updateData(device(), *m_allocator, *m_frames, plain);
  EXPECT_TRUE(m_capture.contains("Bc1RgbaUnormBlock compressed format is required but non-compressed data"));
  compressed.destroy(device(), *m_allocator, *m_frames);
}

TEST_F(ResourceTest, MipChainAndGeneratedLevels)
{
  {
    TextureProperties p = texture2D(1024, 512, TEX_FORMAT_RGBA8, SbEnums::IMG_FORMAT_RGBA, SbDataType::UNSIGNED_BYTE);
    Texture chain;
    chain.create(device(), *m_allocator, *m_frames, p, true);
    EXPECT_EQ(chain.getImageCreateInfo().mipLevels, 11u);
    EXPECT_TRUE(chain.isUsingMipmaps());
    chain.destroy(device(), *m_allocator, *m_frames);
  }

  // 4 x 4 whose 2 x 2 blocks average to whole numbers.
  const uint8_t blockValues[4][4] = {{0, 100, 200, 40}, {8, 16, 24, 32}, {255, 255, 1, 1}, {60, 60, 60, 60}};
  std::vector<uint8_t> pixels(4 * 4 * 4);
  for (int y = 0; y < 4; ++y)
  {
    for (int x = 0; x < 4; ++x)
    {
      const int block = (y / 2) * 2 + (x / 2);
      const uint8_t v = blockValues[block][(y % 2) * 2 + (x % 2)];
      for (int c = 0; c < 4; ++c)
        pixels[(y * 4 + x) * 4 + c] = v;
    }
  }
  TextureProperties p = texture2D(4, 4, TEX_FORMAT_RGBA8, SbEnums::IMG_FORMAT_RGBA, SbDataType::UNSIGNED_BYTE);
  p.imgData = {pixels.data()};
  Texture texture;
  int imageUpdates = 0;
  texture.onImageUpdated.connect([&imageUpdates] { ++imageUpdates; });
  texture.create(device(), *m_allocator, *m_frames, p);
  EXPECT_FALSE(texture.isUsingMipmaps());
  texture.generateMipmaps(device(), *m_allocator, *m_frames); // re-made with a full chain
  EXPECT_EQ(texture.getImageCreateInfo().mipLevels, 3u);
  EXPECT_EQ(imageUpdates, 2);
  EXPECT_FALSE(texture.isMipmapDirty());
  endFrame();
  const std::vector<uint8_t> level1 = readLevel(texture, 1, 2, 2);
  const uint8_t averages[4] = {85, 20, 128, 60};
  for (int i = 0; i < 4; ++i)
    EXPECT_NEAR(level1[i * 4], averages[i], 1) << "block " << i;
  const std::vector<uint8_t> level2 = readLevel(texture, 2, 1, 1);
  EXPECT_NEAR(level2[0], (85 + 20 + 128 + 60) / 4, 2);
  texture.destroy(device(), *m_allocator, *m_frames);
}

TEST_F(ResourceTest, UploadIntoOneLevelLeavesTheOthersAlone)
{
  TextureProperties p = texture2D(4, 4, TEX_FORMAT_RGBA8, SbEnums::IMG_FORMAT_RGBA, SbDataType::UNSIGNED_BYTE);
  Texture texture;
  texture.create(device(), *m_allocator, *m_frames, p, true);
  texture.generateMipmaps(device(), *m_allocator, *m_frames);
  ASSERT_EQ(texture.getLayout(0, 0), vk::ImageLayout::eTransferSrcOptimal);
  std::vector<uint8_t> red(2 * 2 * 4, 200);
  TextureDataProperties region;
  region.width = 2;
  region.height = 2;
  region.depth = 1;
  region.mipLevel = 1;
  region.imgData = red.data();
  TextureUpdateBatchDataProperties batch;
  batch.subImages.push_back(region);
  texture.updateBatchData(device(), *m_allocator, *m_frames, batch);
  EXPECT_EQ(texture.getLayout(1, 0), vk::ImageLayout::eTransferDstOptimal);
  EXPECT_EQ(texture.getLayout(0, 0), vk::ImageLayout::eTransferSrcOptimal); // untouched
  EXPECT_EQ(texture.getLayout(2, 0), vk::ImageLayout::eTransferSrcOptimal);
  EXPECT_TRUE(texture.isMipmapDirty());
  endFrame();
  EXPECT_EQ(readLevel(texture, 1, 2, 2), red);
  texture.destroy(device(), *m_allocator, *m_frames);
}

TEST_F(ResourceTest, FailedImageCreationRecordsNothing)
{
  MemoryAllocator::Options options;
  options.heapSizeLimit.assign(s_descriptor->getPhysicalDevice().getMemoryProperties().memoryHeapCount, 1024);
  MemoryAllocator starved(*s_descriptor, options);
  TextureProperties p = texture2D(64, 64, TEX_FORMAT_RGBA8, SbEnums::IMG_FORMAT_RGBA, SbDataType::UNSIGNED_BYTE);
  std::vector<uint8_t> pixels(64 * 64 * 4, 1);
  p.imgData = {pixels.data()};
  Texture texture;
  int viewUpdates = 0;
  texture.onImageViewUpdated.connect([&viewUpdates] { ++viewUpdates; });
  texture.create(device(), starved, *m_frames, p);
  EXPECT_FALSE(texture.getImage());
  EXPECT_FALSE(texture.getImageView());
  EXPECT_EQ(viewUpdates, 0);
  EXPECT_TRUE(m_capture.contains("Failed to create image: "));
  texture.readbackData(starved, *m_frames);
  texture.generateMipmaps(device(), starved, *m_frames);
  texture.destroy(device(), starved, *m_frames);
  EXPECT_EQ(starved.getStatistics().allocationCount, 0u);
}

// Buffers.

TEST_F(ResourceTest, HostAndDeviceBuffersRoundTrip)
{
  std::vector<uint8_t> data(1000);
  std::iota(data.begin(), data.end(), uint8_t(0));
  struct Case
  {
    const char* name;
    uint16_t usage;
  };
  const Case cases[] = {{"host-visible", HOST_VISIBLE | STORAGE_BUFFER}, {"device", STORAGE_BUFFER | TRANSFER_SRC}};
  for (const Case& c : cases)
  {
    Buffer buffer;
    BufferProperties p;
    p.usageFlag = c.usage;
    p.size = static_cast<intptr_t>(data.size());
    p.data = data.data();
    buffer.create(*m_allocator, *m_frames, p);
    EXPECT_EQ(buffer.getSize(), data.size()) << c.name;
    EXPECT_EQ(buffer.getUsageFlag() & TRANSFER_DST, TRANSFER_DST) << c.name;
    endFrame();
    EXPECT_FALSE(buffer.hasStagingBuffer()) << c.name; // released with its frame
    const auto* mapped = static_cast<const uint8_t*>(buffer.map(*m_allocator, *m_frames, 0, data.size(), SbEnums::READ));
    ASSERT_NE(mapped, nullptr) << c.name;
    EXPECT_EQ(std::vector<uint8_t>(mapped, mapped + data.size()), data) << c.name;
    buffer.unmap(*m_allocator, *m_frames);

    // An update smaller than the buffer rebuilds it at the new size; the data is the new one.
    std::vector<uint8_t> smaller(300, 0x5A);
    p.size = 300;
    p.data = smaller.data();
    buffer.update(*m_allocator, *m_frames, p);
    endFrame();
    mapped = static_cast<const uint8_t*>(buffer.map(*m_allocator, *m_frames, 100, 200, SbEnums::READ));
    EXPECT_EQ(std::vector<uint8_t>(mapped, mapped + 200), std::vector<uint8_t>(200, 0x5A)) << c.name;
    buffer.unmap(*m_allocator, *m_frames);
    buffer.destroy(*m_allocator, *m_frames);
  }
  LogCapture log;
  Buffer unmapped;
  unmapped.unmap(*m_allocator, *m_frames);
  EXPECT_NE(log.text().find("[Buffer] Attempt to unmap a buffer that is not mapped."), std::string::npos);
}

TEST_F(ResourceTest, TwoStagedUpdatesInOneFrameEachKeepTheirData)
{
  // Device buffer X is updated twice in one frame; a copy out of X between the updates must
  // see the first data, the copy after them the second.
  Buffer x;
  Buffer first;
  Buffer second;
  BufferProperties p;
  p.usageFlag = STORAGE_BUFFER | TRANSFER_SRC;
  p.size = 64;
  x.create(*m_allocator, *m_frames, p);
  BufferProperties host;
  host.usageFlag = HOST_VISIBLE | TRANSFER_DST;
  host.size = 64;
  first.create(*m_allocator, *m_frames, host);
  second.create(*m_allocator, *m_frames, host);
  endFrame();

  const vk::CommandBuffer resources = m_frames->getResourcesCommandBuffer();
  const vk::MemoryBarrier2 between(vk::PipelineStageFlagBits2::eAllTransfer,
                                   vk::AccessFlagBits2::eTransferWrite | vk::AccessFlagBits2::eTransferRead,
                                   vk::PipelineStageFlagBits2::eAllTransfer,
                                   vk::AccessFlagBits2::eTransferWrite | vk::AccessFlagBits2::eTransferRead);
  std::vector<uint8_t> one(64, 1);
  std::vector<uint8_t> two(64, 2);
  p.usageFlag = STORAGE_BUFFER | TRANSFER_SRC | TRANSFER_DST;
  p.data = one.data();
  x.update(*m_allocator, *m_frames, p);
  resources.pipelineBarrier2(vk::DependencyInfo({}, between, {}, {}));
  x.copyToBuffer(first, 0, 0, 64, resources);
  resources.pipelineBarrier2(vk::DependencyInfo({}, between, {}, {}));
  p.data = two.data();
  x.update(*m_allocator, *m_frames, p);
  resources.pipelineBarrier2(vk::DependencyInfo({}, between, {}, {}));
  x.copyToBuffer(second, 0, 0, 64, resources);
  const vk::MemoryBarrier2 toHost(vk::PipelineStageFlagBits2::eAllTransfer, vk::AccessFlagBits2::eTransferWrite,
                                  vk::PipelineStageFlagBits2::eHost, vk::AccessFlagBits2::eHostRead);
  resources.pipelineBarrier2(vk::DependencyInfo({}, toHost, {}, {}));
  endFrame();

  const auto* a = static_cast<const uint8_t*>(first.map(*m_allocator, *m_frames, 0, 64, SbEnums::READ));
  EXPECT_EQ(std::vector<uint8_t>(a, a + 64), one);
  first.unmap(*m_allocator, *m_frames);
  const auto* b = static_cast<const uint8_t*>(second.map(*m_allocator, *m_frames, 0, 64, SbEnums::READ));
  EXPECT_EQ(std::vector<uint8_t>(b, b + 64), two);
  second.unmap(*m_allocator, *m_frames);
  for (Buffer* buffer : {&x, &first, &second})
    buffer->destroy(*m_allocator, *m_frames);
}

TEST_F(ResourceTest, ResizeAndZeroSize)
{
  Buffer buffer;
  BufferProperties p;
  p.usageFlag = HOST_VISIBLE | UNIFORM_BUFFER;
  buffer.create(*m_allocator, *m_frames, p);
  EXPECT_EQ(buffer.getSize(), 1u); // a size of 0 makes one byte
  const vk::Buffer before = buffer.getVulkanBuffer();
  buffer.resize(*m_allocator, *m_frames, 1);
  EXPECT_EQ(buffer.getVulkanBuffer(), before);
  buffer.resize(*m_allocator, *m_frames, 256);
  EXPECT_EQ(buffer.getSize(), 256u);
  EXPECT_EQ(buffer.getUsageFlag(), HOST_VISIBLE | UNIFORM_BUFFER);
  EXPECT_EQ(buffer.getDescriptorBufferInfo().range, 256u);
  buffer.destroy(*m_allocator, *m_frames);
  EXPECT_EQ(buffer.getSize(), 0u);
}

TEST_F(ResourceTest, FailuresLeaveNothingBehind)
{
  // A buffer that cannot be created uploads nothing.
  MemoryAllocator::Options options;
  options.heapSizeLimit.assign(s_descriptor->getPhysicalDevice().getMemoryProperties().memoryHeapCount, 1024);
  MemoryAllocator starved(*s_descriptor, options);
  std::vector<uint8_t> data(4096, 9);
  Buffer buffer;
  BufferProperties p;
  p.usageFlag = STORAGE_BUFFER;
  p.size = 4096;
  p.data = data.data();
  buffer.create(starved, *m_frames, p);
  EXPECT_FALSE(buffer.getVulkanBuffer());
  EXPECT_FALSE(buffer.hasStagingBuffer());
  EXPECT_TRUE(m_capture.contains("[Buffer] Failed to create vk::buffer: "));
  buffer.destroy(starved, *m_frames);

  // Data that cannot be converted is not uploaded: the texture keeps what it had.
  std::vector<uint8_t> pixels(4 * 4 * 4, 77);
  TextureProperties t = texture2D(4, 4, TEX_FORMAT_RGBA8, SbEnums::IMG_FORMAT_RGBA, SbDataType::UNSIGNED_BYTE);
  t.imgData = {pixels.data()};
  Texture texture;
  texture.create(device(), *m_allocator, *m_frames, t);
  std::vector<double> doubles(4 * 4 * 4, 0.5);
  TextureDataProperties region;
  region.width = 4;
  region.height = 4;
  region.depth = 1;
  region.imgDataType = SbDataType::UNKNOWN; // no conversion from an unknown type
  region.imgData = doubles.data();
  texture.updateData(device(), *m_allocator, *m_frames, region);
  EXPECT_TRUE(m_capture.contains("Unsupported texture image data conversion for R8G8B8A8Unorm texture format"));
  endFrame();
  // A larger request gets only what was read back.
  std::vector<uint8_t> read = readBack(texture, pixels.size() + 16);
  EXPECT_EQ(std::vector<uint8_t>(read.begin(), read.begin() + pixels.size()), pixels);
  EXPECT_EQ(std::vector<uint8_t>(read.begin() + pixels.size(), read.end()), std::vector<uint8_t>(16, 0xCD));
  texture.destroy(device(), *m_allocator, *m_frames);
}

TEST_F(ResourceTest, ExternalMemoryTextureExportsItsMemory)
{
  TextureProperties p = texture2D(32, 32, TEX_FORMAT_RGBA8, SbEnums::IMG_FORMAT_RGBA, SbDataType::UNSIGNED_BYTE);
  p.memoryType = SbEnums::MEM_TYPE_EXTERNAL;
  Texture texture;
  texture.create(device(), *m_allocator, *m_frames, p);
  ASSERT_TRUE(texture.getImage());
  EXPECT_TRUE(texture.isMemoryUsingDedicatedAlloc());
  MemoryHandle handle = texture.getMemoryHandle(*m_allocator);
  EXPECT_TRUE(handle.isValid());
  texture.destroy(device(), *m_allocator, *m_frames);
}
