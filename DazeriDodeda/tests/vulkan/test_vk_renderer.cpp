// The Vulkan renderer on lavapipe under the validation layer (synchronization validation on):
// driven through the engine's context as callers use it, and directly where a test needs to
// place commands inside one frame.

#include "../HandleScenarios.h"
#include "VulkanDeviceTest.h"
#include "VulkanTestSupport.h"

#include "context/vulkan/Context.h"
#include "context/vulkan/ContextDescriptor.h"
#include "renderer/vulkan/Buffer.h"
#include "renderer/vulkan/Renderer.h"
#include "renderer/vulkan/Texture.h"
#include "renderer/vulkan/Translator.h"
#include "utils/BufferConverter.h"

#include <DazeriDodeda/ContextInterface.h>
#include <DazeriDodeda/RenderCache.h>

#include <Quillon/SoGraphicalTestSingleton.h>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

using namespace dazeridodeda;
using namespace dazeridodeda::test;
using vulkan::Renderer;
using vulkan::Translator;

namespace
{

const bool syncValidation = (enableSynchronizationValidation(), true);

std::vector<unsigned char> ramp(size_t size, unsigned char base = 0)
{
  std::vector<unsigned char> bytes(size);
  for (size_t i = 0; i < size; ++i)
    bytes[i] = static_cast<unsigned char>(base + i * 7);
  return bytes;
}

std::vector<char> fileBytes(const std::string& path)
{
  std::ifstream in(path, std::ios::binary);
  return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TextureProperties rgba8(uint32_t width, uint32_t height, const void* pixels = nullptr)
{
  TextureProperties p;
  p.width = width;
  p.height = height;
  p.texFormat = TEX_FORMAT_RGBA8;
  p.imgFormat = SbEnums::IMG_FORMAT_RGBA;
  p.imgDataType = SbDataType::UNSIGNED_BYTE;
  p.imageUsage = SbEnums::IMG_USAGE_DATA | SbEnums::IMG_USAGE_RTT;
  if (pixels)
    p.imgData.push_back(const_cast<void*>(pixels));
  return p;
}

struct Mode
{
  const char* multithread;
};

std::string modeName(const ::testing::TestParamInfo<Mode>& info)
{
  return std::string(info.param.multithread) == "true" ? "Threaded" : "Inline";
}

} // namespace

// Translations used by command execution.

TEST(VulkanTranslator, VertexFormatsByTypeCountAndFlags)
{
  using F = vk::Format;
  struct Case
  {
    SbDataType::DataType type;
    uint8_t components;
    bool floatType;
    bool normalized;
    F expected;
  };
  const Case cases[] = {
    {SbDataType::SIGNED_BYTE, 4, true, true, F::eR8G8B8A8Snorm},
    {SbDataType::SIGNED_BYTE, 4, true, false, F::eR8G8B8A8Sscaled},
    {SbDataType::SIGNED_BYTE, 4, false, true, F::eR8G8B8A8Sint},
    {SbDataType::UNKNOWN, 3, true, true, F::eR8G8B8Unorm},
    {SbDataType::UNSIGNED_SHORT, 0, true, true, F::eR16Unorm},
    {SbDataType::UNSIGNED_SHORT, 1, false, false, F::eR16Uint},
    {SbDataType::SIGNED_SHORT, 5, true, false, F::eR16Sscaled},
    {SbDataType::UNSIGNED_INT32, 2, true, true, F::eR32G32Sfloat},
    {SbDataType::UNSIGNED_INT32, 2, true, false, F::eR32G32Sint},
    {SbDataType::UNSIGNED_INT32, 3, false, false, F::eR32G32B32Uint},
    {SbDataType::SIGNED_INT32, 4, false, true, F::eR32G32B32A32Sint},
    {SbDataType::FLOAT, 2, false, false, F::eR32G32Sfloat},
    {SbDataType::DOUBLE, 4, true, true, F::eR64G64B64A64Sfloat},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Translator::translateVertexFormat(c.type, c.components, c.floatType, c.normalized), c.expected)
      << int(c.type) << " x" << int(c.components) << " float " << c.floatType << " normalized " << c.normalized;
}

TEST(VulkanTranslator, FillModesAspectsAndFloatFormats)
{
  EXPECT_EQ(Translator::translate(FILL_POINTS), vk::PolygonMode::ePoint);
  EXPECT_EQ(Translator::translate(FILL_WIREFRAME), vk::PolygonMode::eLine);
  EXPECT_EQ(Translator::translate(FILL_SOLID), vk::PolygonMode::eFill);

  using I = vk::ImageAspectFlagBits;
  for (unsigned a = COLOR_ATTACHMENT0; a < MAX_COLOR_ATTACHMENT; ++a)
    EXPECT_EQ(Translator::translateRTAttachmentToImageAspect(RenderTargetAttachment(a)), vk::ImageAspectFlags(I::eColor));
  EXPECT_EQ(Translator::translateRTAttachmentToImageAspect(MAX_COLOR_ATTACHMENT), vk::ImageAspectFlags());
  EXPECT_EQ(Translator::translateRTAttachmentToImageAspect(DEPTH_ATTACHMENT), vk::ImageAspectFlags(I::eDepth));
  EXPECT_EQ(Translator::translateRTAttachmentToImageAspect(STENCIL_ATTACHMENT), vk::ImageAspectFlags(I::eStencil));
  EXPECT_EQ(Translator::translateRTAttachmentToImageAspect(DEPTH_STENCIL_ATTACHMENT), I::eDepth | I::eStencil);

  EXPECT_TRUE(Translator::isFloat(vk::Format::eR16G16B16Sfloat));
  EXPECT_TRUE(Translator::isFloat(vk::Format::eR64Sfloat));
  EXPECT_FALSE(Translator::isFloat(vk::Format::eB10G11R11UfloatPack32));
  EXPECT_FALSE(Translator::isFloat(vk::Format::eD32Sfloat));
  EXPECT_FALSE(Translator::isFloat(vk::Format::eR8G8B8A8Unorm));
}

TEST(VulkanTranslator, BarrierMasksPerEngineBit)
{
  using A = vk::AccessFlagBits2;
  using S = vk::PipelineStageFlagBits2;
  const auto access = [](int bits) { return Translator::translateAccessFlags(MemoryBarrierBitField(bits)); };
  const auto stages = [](int bits) { return Translator::translatePipelineStageFlags(MemoryBarrierBitField(bits)); };
  EXPECT_EQ(access(0x800), vk::AccessFlags2());
  EXPECT_EQ(stages(0x800), vk::PipelineStageFlags2());
  EXPECT_EQ(access(0x4000), A::eShaderRead | A::eShaderWrite);
  EXPECT_EQ(stages(0x1 | 0x2), vk::PipelineStageFlags2(S::eVertexInput));
  EXPECT_EQ(access(0x1 | 0x2), A::eVertexAttributeRead | A::eIndexRead);
  EXPECT_EQ(access(0x100), A::eTransferRead | A::eTransferWrite);
  EXPECT_EQ(stages(0x100), vk::PipelineStageFlags2(S::eTransfer));
  EXPECT_EQ(stages(0x200), S::eEarlyFragmentTests | S::eLateFragmentTests | S::eColorAttachmentOutput);
  EXPECT_EQ(access(0x2000), vk::AccessFlags2(A::eHostRead));
  EXPECT_EQ(access(0), vk::AccessFlags2());
  // All bits: the union of every row, and nothing for bits beyond the last one.
  vk::AccessFlags2 every;
  for (int bit = 0; bit < 15; ++bit)
    every |= access(1 << bit);
  EXPECT_EQ(access(-1), every);
  EXPECT_EQ(access(0x8000 | 0x10000), vk::AccessFlags2());
}

// Handle tables: the cases every back end's tables pass, on each of the seventeen.

TEST(VulkanResourcePool, EveryTablePassesTheHandleCases)
{
  for (const Scenario& scenario : handleScenarios())
  {
    vulkan::ResourcePool pool;
#define DAZERIDODEDA_RUN_SCENARIO(Class, Concept, member) runHandleScenario(pool.table(concept::Concept{}), scenario);
    DAZERIDODEDA_VULKAN_RESOURCE_KINDS(DAZERIDODEDA_RUN_SCENARIO)
#undef DAZERIDODEDA_RUN_SCENARIO
  }
}

TEST(VulkanResourcePool, TablesNumberIndependentlyAndLiveHandlesAreTracked)
{
  vulkan::ResourcePool pool;
  const BufferHandle buffer = pool.allocateHandle<concept::BufferConcept>();
  TextureHandle texture = pool.allocateHandle<concept::TextureConcept>();
  EXPECT_EQ(buffer.index, 0u);
  EXPECT_EQ(texture.index, 0u);
  bool live = false;
  EXPECT_EQ(pool.getLive(texture, live), nullptr); // allocated, not yet made
  EXPECT_TRUE(live);
  pool.destroyHandle(texture);
  pool.getLive(texture, live);
  EXPECT_FALSE(live);
  pool.getLive(TextureHandle(), live);
  EXPECT_FALSE(live);
  pool.getLive(buffer, live);
  EXPECT_TRUE(live) << "a release in one table leaves the others alone";
}

// The renderer on its own, on the suite's device.

class VulkanRenderer : public VulkanDeviceTest
{
protected:
  void SetUp() override
  {
    m_renderer = std::make_unique<Renderer>(*s_descriptor, false);
    m_renderer->startup();
  }
  void TearDown() override
  {
    if (m_renderer)
      m_renderer->shutdown();
    m_renderer.reset();
    VulkanDeviceTest::TearDown();
  }

  BufferHandle createBuffer(uint16_t usage, size_t size, const void* data = nullptr)
  {
    const BufferHandle handle = m_renderer->allocateBufferHandle();
    CommandCreateBuffer create;
    BufferProperties properties;
    properties.usageFlag = usage;
    properties.size = static_cast<intptr_t>(size);
    properties.data = const_cast<void*>(data);
    create.init(handle, properties);
    m_renderer->execute(create);
    return handle;
  }

  std::unique_ptr<Renderer> m_renderer;
};

TEST_F(VulkanRenderer, ConstructionReadsTheDeviceAndStartsWithoutAPass)
{
  EXPECT_FALSE(m_renderer->hasRenderDoc());
  EXPECT_EQ(m_renderer->getRenderingState(), vulkan::RenderingState::FINISHED);
  EXPECT_FALSE(m_renderer->usesExternalMemory()) << "lavapipe exports no semaphores";
  EXPECT_TRUE(m_renderer->getPipelineCache());
  EXPECT_EQ(m_renderer->hasExtension("VK_EXT_multi_draw"), s_descriptor->hasExtension("VK_EXT_multi_draw"));
  EXPECT_TRUE(m_renderer->supportsPresentFrame());
  EXPECT_EQ(vulkan::align_up(13, 8), 16u);
  EXPECT_EQ(vulkan::align_up(16, 8), 16u);

  Renderer debugRenderer(*s_descriptor, true);
  EXPECT_TRUE(debugRenderer.hasRenderDoc());
}

TEST_F(VulkanRenderer, FramesAreNumberedFromZeroAndPassedToTheTestFacility)
{
  SoGraphicalTestSingleton& service = SoGraphicalTestSingleton::getInstance();
  service.reset();
  service.setOutputDirectory(::testing::TempDir().c_str());
  service.setFilePrefix("vk_number_");
  service.requestFrame(1);

  // A 3 x 3 colour texture with distinct rows, as the default colour texture.
  const std::vector<unsigned char> pixels = ramp(3 * 3 * 4, 5);
  const TextureHandle colour = m_renderer->allocateTextureHandle();
  CommandCreateTexture create;
  create.init(colour, rgba8(3, 3, pixels.data()));
  m_renderer->begin();
  m_renderer->execute(create);
  m_renderer->setDefaultColorRenderTexture(colour);
  for (int frame = 0; frame < 3; ++frame)
  {
    if (frame > 0)
      m_renderer->begin();
    m_renderer->finish();
    m_renderer->finishFrame();
    EXPECT_EQ(service.getNumWrittenFrames(), frame >= 1 ? 1 : 0) << "frame " << frame;
  }
  EXPECT_EQ(m_renderer->getFrameNumber(), 3u);
  const std::string file = service.getLastWrittenFile().toStdString();
  EXPECT_NE(file.find("vk_number_1"), std::string::npos);
  service.reset();
}

TEST_F(VulkanRenderer, TestFramesAreFlippedAndConvertedToEightBitRgba)
{
  SoGraphicalTestSingleton& service = SoGraphicalTestSingleton::getInstance();
  const std::string directory = ::testing::TempDir();
  struct Case
  {
    TextureFormat format;
    SbEnums::ImageDataFormat layout;
    SbDataType::DataType type;
    size_t texelBytes;
  };
  const Case cases[] = {{TEX_FORMAT_RGBA8, SbEnums::IMG_FORMAT_RGBA, SbDataType::UNSIGNED_BYTE, 4},
                        {TEX_FORMAT_RGBA32F, SbEnums::IMG_FORMAT_RGBA, SbDataType::FLOAT, 16}};
  constexpr uint32_t width = 2, height = 3; // an odd height: the middle row stays
  for (const Case& c : cases)
  {
    std::vector<unsigned char> texels(width * height * c.texelBytes);
    if (c.type == SbDataType::FLOAT)
    {
      std::vector<float> values(width * height * 4);
      for (size_t i = 0; i < values.size(); ++i)
        values[i] = float(i % 7) / 6.0f;
      std::memcpy(texels.data(), values.data(), texels.size());
    }
    else
      texels = ramp(texels.size(), 9);
    // What the facility must get: 8-bit RGBA, top row first.
    std::vector<unsigned char> expected(width * height * 4);
    ASSERT_TRUE(BufferConverter::convert(texels.data(), 4, c.type, expected.data(), TEX_FORMAT_RGBA8,
                                         width * height, SbVec4d(0, 0, 0, 1)));
    std::vector<unsigned char> flipped(expected.size());
    for (uint32_t row = 0; row < height; ++row)
      std::memcpy(flipped.data() + row * width * 4, expected.data() + (height - 1 - row) * width * 4, width * 4);
    const std::string reference = directory + "/vk_reference.png";
    ASSERT_TRUE(SoGraphicalTestSingleton::writePng(reference, flipped.data(), width, height));

    TextureProperties properties = rgba8(width, height, texels.data());
    properties.texFormat = c.format;
    properties.imgFormat = c.layout;
    properties.imgDataType = c.type;
    const TextureHandle colour = m_renderer->allocateTextureHandle();
    CommandCreateTexture create;
    create.init(colour, properties);
    service.reset();
    service.setOutputDirectory(directory.c_str());
    service.setFilePrefix("vk_converted_");
    service.requestFrame(static_cast<int>(m_renderer->getFrameNumber()));
    m_renderer->begin();
    m_renderer->execute(create);
    m_renderer->setDefaultColorRenderTexture(colour);
    m_renderer->finish();
    ASSERT_EQ(service.getNumWrittenFrames(), 1);
    EXPECT_EQ(fileBytes(service.getLastWrittenFile().toStdString()), fileBytes(reference)) << int(c.format);
    CommandDestroyTexture destroy;
    destroy.init(colour);
    m_renderer->execute(destroy);
  }
  service.reset();
}

TEST_F(VulkanRenderer, BarrierOrdersACopyBeforeTheReadOfTheCopiedRange)
{
  constexpr size_t size = 256;
  const std::vector<unsigned char> bytes = ramp(size, 3);
  const uint16_t device = DEVICE_MEMORY | TRANSFER_SRC | TRANSFER_DST;
  BufferHandle source = createBuffer(device, size, bytes.data());
  const BufferHandle middle = createBuffer(device, size);
  const BufferHandle target = createBuffer(HOST_VISIBLE | TRANSFER_DST, size);

  const auto copy = [&](BufferHandle from, BufferHandle to, intptr_t offset, intptr_t length) {
    CommandCopyBuffer command;
    command.init(from, to, offset, offset, length);
    m_renderer->execute(command);
  };
  const auto frame = [&](bool withBarrier) {
    m_renderer->begin();
    copy(source, middle, 64, 128);
    if (withBarrier)
    {
      CommandMemoryBarrier barrier;
      barrier.init(MemoryBarrierBitField(0x100)); // buffer updates
      m_renderer->execute(barrier);
    }
    // The read-back of the copied range, recorded as a plain transfer that nothing else orders.
    m_renderer->getResources().get(middle)->copyToBuffer(*m_renderer->getResources().get(target), 64, 64, 128,
                                                         m_renderer->getFrameManager().getCommandBuffer());
    m_renderer->finish();
    m_renderer->finishFlush();
  };

  // The uploads first, in a frame of their own.
  m_renderer->begin();
  m_renderer->finish();
  m_renderer->finishFlush();

  frame(false);
  EXPECT_FALSE(m_capture.validationMessages().empty()) << "without the barrier the read races the copy";
  m_capture.clear();

  frame(true);
  EXPECT_EQ(m_capture.validationMessages(), std::vector<std::string>());

  CommandMapBuffer map;
  map.init(target, 0, size, SbEnums::READ);
  m_renderer->execute(map);
  const auto* mapped = static_cast<const unsigned char*>(m_renderer->getMappedBuffer(target));
  ASSERT_NE(mapped, nullptr);
  EXPECT_EQ(std::memcmp(mapped + 64, bytes.data() + 64, 128), 0);
  CommandUnmapBuffer unmap;
  unmap.init(target);
  m_renderer->execute(unmap);
}

TEST_F(VulkanRenderer, ResourceWorkOfAnExecutionWithoutFrameIsSubmitted)
{
  constexpr size_t size = 64;
  const std::vector<unsigned char> bytes = ramp(size, 40);
  const BufferHandle source = createBuffer(DEVICE_MEMORY | TRANSFER_SRC, size, bytes.data());
  const BufferHandle target = createBuffer(HOST_VISIBLE | TRANSFER_DST, size);
  // Recorded on the resource queue; the execution finds no queued frame.
  m_renderer->copyBuffer(source, target, 0, 0, size);
  m_renderer->execute();
  EXPECT_EQ(m_renderer->getRenderingState(), vulkan::RenderingState::FINISHED);
  CommandMapBuffer map;
  map.init(target, 0, size, SbEnums::READ);
  m_renderer->execute(map);
  const auto* mapped = static_cast<const unsigned char*>(m_renderer->getMappedBuffer(target));
  ASSERT_NE(mapped, nullptr);
  EXPECT_EQ(std::memcmp(mapped, bytes.data(), size), 0) << "the copy reached the GPU";
  CommandUnmapBuffer unmap;
  unmap.init(target);
  m_renderer->execute(unmap);
  EXPECT_EQ(m_renderer->getMappedBuffer(target), nullptr);
  EXPECT_EQ(m_renderer->getMappedBuffer(BufferHandle()), nullptr);
  EXPECT_EQ(m_renderer->getFrameNumber(), 0u) << "no frame was finished";
}

TEST_F(VulkanRenderer, ProgramOfAMissingShaderObjectIsStoredWithItsText)
{
  const ShaderProgramHandle program = m_renderer->allocateShaderProgramHandle();
  ShaderProgramProperties properties;
  properties.shaderObjects = {ShaderObjectHandle(12)};
  CommandCreateShaderProgram create;
  create.init(program, properties);
  m_renderer->execute(create);
  EXPECT_NE(m_renderer->getResources().get(program), nullptr);
  ShaderProgramHandle asked = program;
  EXPECT_EQ(m_renderer->getShaderProgramError(asked), "Shader object 12 does not exist.");
  CommandDestroyShaderProgram destroy;
  destroy.init(program);
  m_renderer->execute(destroy);
  EXPECT_TRUE(m_renderer->getShaderProgramError(asked).empty());
}

TEST_F(VulkanRenderer, EveryDestroyCommandIgnoresHandlesNotInUse)
{
  // For each kind: the invalid handle, an index never handed out, and (after a first destroy
  // released it) the same index again; each is logged and frees nothing.
  const auto check = [&](auto destroy, auto allocate, const std::string& what) {
    using Command = decltype(destroy);
    const auto handle = allocate();
    const std::string line = "[Renderer] Trying to destroy an invalid " + what + ".";
    m_capture.clear();
    for (const auto& tried : {decltype(handle)(), decltype(handle)(900), handle, handle})
    {
      Command command;
      command.init(tried);
      m_renderer->execute(command);
    }
    size_t logged = 0;
    for (const auto& captured : m_capture.lines())
      logged += captured.text == line ? 1 : 0;
    EXPECT_EQ(logged, 3u) << what << ": the invalid, the foreign and the released handle";
    // The index was released exactly once: it is handed out next, then a new one.
    EXPECT_EQ(allocate().index, handle.index) << what;
    EXPECT_EQ(allocate().index, handle.index + 1) << what;
  };
  Renderer& r = *m_renderer;
  check(CommandDestroyBuffer(), [&] { return r.allocateBufferHandle(); }, "buffer");
  check(CommandDestroyVertexBuffer(), [&] { return r.allocateVertexBufferHandle(); }, "vertex buffer");
  check(CommandDestroyIndexBuffer(), [&] { return r.allocateIndexBufferHandle(); }, "index buffer");
  check(CommandDestroyShaderBuffer(), [&] { return r.allocateShaderBufferHandle(); }, "shader buffer");
  check(CommandDestroyTexture(), [&] { return r.allocateTextureHandle(); }, "texture");
  check(CommandDestroyTextureImage(), [&] { return r.allocateTextureImageHandle(); }, "texture image");
  check(CommandDestroySampler(), [&] { return r.allocateSamplerHandle(); }, "sampler");
  check(CommandDestroyRenderTarget(), [&] { return r.allocateRenderTargetHandle(); }, "render target");
  check(CommandDestroyShaderObject(), [&] { return r.allocateShaderObjectHandle(); }, "shader object");
  check(CommandDestroyShaderProgram(), [&] { return r.allocateShaderProgramHandle(); }, "shader program");
  check(CommandDestroyShaderParameter(), [&] { return r.allocateShaderParameterHandle(); }, "shader parameter");
  check(CommandDestroyViewport(), [&] { return r.allocateViewportHandle(); }, "viewport");
  check(CommandDestroyDraw(), [&] { return r.allocateDrawHandle(); }, "draw");
  check(CommandDestroyDrawProperties(), [&] { return r.allocateDrawPropertiesHandle(); }, "draw properties");
  check(CommandDestroyCompute(), [&] { return r.allocateComputeHandle(); }, "compute");
  check(CommandDestroyRayTracing(), [&] { return r.allocateRayTracingHandle(); }, "ray tracing");
  check(CommandDestroyQuery(), [&] { return r.allocateQueryHandle(); }, "query");
}

TEST_F(VulkanRenderer, ShutdownWithEmptyTablesAndTwiceIsHarmless)
{
  m_renderer->shutdown();
  m_renderer->shutdown();
  m_renderer.reset();
}

// Through the engine's context, multithreaded and inline.

class VulkanEngineContext : public ::testing::TestWithParam<Mode>
{
protected:
  void SetUp() override
  {
    m_preferences = std::make_unique<ScopedPreferences>(std::initializer_list<std::pair<const char*, const char*>>{
      {"QLN_DAZERIDODEDA_RENDERER", "VULKAN"},
      {"QLN_DAZERIDODEDA_GRAPHICS_DEBUG", "1"},
      {"QLN_DAZERIDODEDA_MULTITHREAD", GetParam().multithread}});
    m_context.reset(ContextInterface::createInstance());
    m_context->initialize();
    ASSERT_TRUE(m_context->isValid());
    m_renderer = dynamic_cast<Renderer*>(dynamic_cast<ContextBase&>(*m_context).getRenderer());
    ASSERT_NE(m_renderer, nullptr);
  }
  void TearDown() override
  {
    m_context.reset();
    m_preferences.reset();
    EXPECT_EQ(m_capture.validationMessages(), std::vector<std::string>());
  }

  void runFrame(const std::shared_ptr<RenderCache>& cache)
  {
    m_context->append(cache);
    m_context->submit(true);
  }

  std::vector<unsigned char> readBack(TextureHandle handle, size_t size)
  {
    auto cache = std::make_shared<RenderCache>();
    cache->readbackTexture(handle);
    m_context->flush(cache, true);
    std::vector<unsigned char> bytes(size);
    m_context->getTextureData(handle, bytes.data(), size);
    return bytes;
  }

  LevelCapture m_capture;
  std::unique_ptr<ScopedPreferences> m_preferences;
  std::unique_ptr<ContextInterface> m_context;
  Renderer* m_renderer = nullptr;
};

TEST_P(VulkanEngineContext, BuffersRoundTripThroughUploadCopyAndMapping)
{
  runWithTimeout([&] {
    constexpr intptr_t size = 512;
    const std::vector<unsigned char> bytes = ramp(size, 11);
    BufferProperties device;
    device.usageFlag = DEVICE_MEMORY | TRANSFER_SRC | TRANSFER_DST;
    device.size = size;
    device.data = const_cast<unsigned char*>(bytes.data());
    BufferHandle source = m_context->createBuffer(device);
    device.data = nullptr;
    BufferHandle copy = m_context->createBuffer(device);

    // The copy and the mapping come from the resource queue outside any frame: the copy must
    // reach the GPU before the mapping reads the range back.
    m_context->copyBuffer(source, copy, 16, 32, 200);
    const auto* mapped = static_cast<const unsigned char*>(m_context->mapBuffer(copy, 0, size, SbEnums::READ));
    ASSERT_NE(mapped, nullptr);
    EXPECT_EQ(std::memcmp(mapped + 32, bytes.data() + 16, 200), 0);
    m_context->unmapBuffer(copy);
    EXPECT_EQ(m_renderer->getMappedBuffer(copy), nullptr) << "unmapped";

    // A write through a mapping of a device buffer reaches the buffer.
    auto* writable = static_cast<unsigned char*>(m_context->mapBuffer(copy, 0, size, SbEnums::WRITE));
    ASSERT_NE(writable, nullptr);
    std::memset(writable, 0xA5, size);
    m_context->unmapBuffer(copy);
    mapped = static_cast<const unsigned char*>(m_context->mapBuffer(copy, 0, size, SbEnums::READ));
    ASSERT_NE(mapped, nullptr);
    EXPECT_EQ(mapped[0], 0xA5);
    EXPECT_EQ(mapped[size - 1], 0xA5);
    m_context->unmapBuffer(copy);

    // An update in a frame replaces the contents.
    BufferProperties update;
    update.size = size;
    const std::vector<unsigned char> other = ramp(size, 99);
    update.data = const_cast<unsigned char*>(other.data());
    update.usageFlag = device.usageFlag;
    m_context->updateBuffer(source, update);
    m_context->submit(true);
    m_context->copyBuffer(source, copy, 0, 0, size);
    mapped = static_cast<const unsigned char*>(m_context->mapBuffer(copy, 0, size, SbEnums::READ));
    ASSERT_NE(mapped, nullptr);
    EXPECT_EQ(std::memcmp(mapped, other.data(), size), 0);
    m_context->unmapBuffer(copy);

    m_context->destroyBuffer(source);
    m_context->destroyBuffer(copy);
    m_context->submit(true);
  });
}

TEST_P(VulkanEngineContext, TexturesUploadAndReadBackByteExact)
{
  runWithTimeout([&] {
    const std::vector<unsigned char> pixels = ramp(8 * 4 * 4, 1);
    TextureHandle texture = m_context->createTexture(rgba8(8, 4, pixels.data()));
    EXPECT_EQ(readBack(texture, pixels.size()), pixels);

    const std::vector<unsigned char> other = ramp(8 * 4 * 4, 77);
    auto cache = std::make_shared<RenderCache>();
    cache->updateTexture(texture, rgba8(8, 4, other.data()));
    runFrame(cache);
    EXPECT_EQ(readBack(texture, other.size()), other);

    // Resizing leaves a Vulkan texture as it is.
    m_context->resizeTexture(texture, 16, 16, 1);
    m_context->submit(true);
    EXPECT_EQ(readBack(texture, other.size()), other);

    m_context->destroyTexture(texture);
    m_context->submit(true);
  });
}

TEST_P(VulkanEngineContext, ShaderTextsAreThereWhenCreateReturnsAndGoWithTheirObjects)
{
  runWithTimeout([&] {
    ShaderObjectProperties broken;
    broken.type = SbEnums::SHADER_TYPE_FRAGMENT;
    broken.sourceCode = "void main() { undeclared = 1.0; }";
    ShaderObjectHandle brokenHandle = m_context->createShaderObject(broken);
    EXPECT_NE(m_context->getShaderObjectError(brokenHandle).find("undeclared"), std::string::npos);

    ShaderObjectProperties vertex;
    vertex.type = SbEnums::SHADER_TYPE_VERTEX;
    vertex.sourceCode = "layout(location = 0) in vec3 position;\nvoid main() { gl_Position = vec4(position, 1.0); }";
    ShaderObjectProperties fragment;
    fragment.type = SbEnums::SHADER_TYPE_FRAGMENT;
    fragment.sourceCode = "layout(location = 0) out vec4 color;\nvoid main() { color = vec4(1.0); }";
    ShaderObjectHandle vertexHandle = m_context->createShaderObject(vertex);
    ShaderObjectHandle fragmentHandle = m_context->createShaderObject(fragment);
    EXPECT_TRUE(m_context->getShaderObjectError(vertexHandle).empty());
    ShaderProgramProperties program;
    program.shaderObjects = {vertexHandle, fragmentHandle};
    ShaderProgramHandle programHandle = m_context->createShaderProgram(program);
    EXPECT_TRUE(m_context->getShaderProgramError(programHandle).empty()) << m_context->getShaderProgramError(programHandle);
    ASSERT_NE(m_renderer->getResources().get(programHandle), nullptr);

    {
      ScopedPreferences debug({{"QLN_GLSL_DEBUG", "true"}});
      ShaderObjectHandle logged = m_context->createShaderObject(vertex);
      EXPECT_TRUE(m_renderer->getResources().get(logged) != nullptr);
      m_context->destroyShaderObject(logged);
    }

    m_context->destroyShaderObject(brokenHandle);
    m_context->destroyShaderProgram(programHandle);
    m_context->destroyShaderObject(vertexHandle);
    m_context->destroyShaderObject(fragmentHandle);
    m_context->submit(true);
    EXPECT_TRUE(m_context->getShaderObjectError(brokenHandle).empty()) << "destroy clears the stored text";
  });
}

TEST_P(VulkanEngineContext, InvalidAndReleasedHandlesAreLoggedAndIgnored)
{
  runWithTimeout([&] {
    BufferHandle invalidBuffer;
    TextureHandle invalidTexture;
    m_context->resizeBuffer(invalidBuffer, 16);
    EXPECT_EQ(m_context->mapBuffer(invalidBuffer, 0, 16, SbEnums::READ), nullptr);
    m_context->unmapBuffer(invalidBuffer);
    m_context->copyBuffer(invalidBuffer, invalidBuffer, 0, 0, 4);
    m_context->updateTexture(invalidTexture, TextureProperties());
    std::vector<unsigned char> sink(16, 0x5A);
    m_context->getTextureData(invalidTexture, sink.data(), sink.size());
    auto cache = std::make_shared<RenderCache>();
    cache->readbackTexture(invalidTexture);
    cache->generateMipmap(invalidTexture); // accepted without a line
    runFrame(cache);
    for (const char* message :
         {"[Renderer] Trying to resize an invalid buffer.", "[Renderer] Trying to map an invalid buffer.",
          "[Renderer] Trying to unmap an invalid buffer.", "[Renderer] Trying to copy data between invalid buffers.",
          "[Renderer] Trying to update an invalid texture.", "[Renderer] Trying to readback an invalid texture.",
          "[Renderer] Trying to read back an invalid texture."})
      EXPECT_TRUE(m_capture.contains(message)) << message;
    EXPECT_FALSE(m_capture.contains("generate the mipmaps"));
    EXPECT_EQ(sink.front(), 0x5A);

    // A destroy that ran, run again on the index (now free), and a destroy of an index
    // this table never handed out: both logged, neither frees an index.
    TextureHandle texture = m_context->createTexture(rgba8(2, 2));
    TextureHandle kept = m_context->createTexture(rgba8(2, 2));
    m_context->destroyTexture(texture);
    m_context->submit(true);
    EXPECT_FALSE(m_capture.contains("[Renderer] Trying to destroy an invalid texture."));
    m_context->destroyTexture(texture);
    TextureHandle foreign(4000);
    m_context->destroyTexture(foreign);
    m_context->submit(true);
    EXPECT_TRUE(m_capture.contains("[Renderer] Trying to destroy an invalid texture."));
    EXPECT_EQ(m_renderer->allocateTextureHandle().index, texture.index) << "the index was freed once";
    EXPECT_EQ(m_renderer->allocateTextureHandle().index, kept.index + 1);
    EXPECT_NE(m_renderer->getResources().get(kept), nullptr);
    m_context->destroyTexture(kept);
    m_context->submit(true);
  });
}

INSTANTIATE_TEST_SUITE_P(Modes, VulkanEngineContext, ::testing::Values(Mode{"true"}, Mode{"false"}), modeName);
