// Frames of the Vulkan renderer leaving the engine: presented into the caller's OpenGL
// framebuffer, read back from it (reverse present), and written by the graphical test facility,
// where the same clears and blit on the OpenGL back end give the same file. The OpenGL side is
// EGL surfaceless llvmpipe, the Vulkan side lavapipe under the validation layer.

#include "../TimeoutGuard.h"
#include "../gl/GLTestSupport.h"
#include "VulkanValidation.h"

#include "context/ContextBase.h"
#include "renderer/vulkan/Renderer.h"

#include <DazeriDodeda/ContextInterface.h>
#include <DazeriDodeda/DazeriDodeda.h>
#include <DazeriDodeda/FramebufferParameterVkEventArg.h>
#include <DazeriDodeda/ReversePresentFrame.h>
#include <DazeriDodeda/RenderCache.h>

#include <Quillon/SoGraphicalTestSingleton.h>

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <memory>
#include <thread>
#include <vector>

using namespace dazeridodeda;
using namespace dazeridodeda::test;

namespace
{

const bool syncValidation = (enableSynchronizationValidation(), true);

constexpr uint32_t W = 16;
constexpr uint32_t H = 8;

std::unique_ptr<ContextInterface> makeContext(const char* renderer, const char* multithread)
{
  ScopedPreferences preferences({{"QLN_DAZERIDODEDA_RENDERER", renderer},
                                 {"QLN_DAZERIDODEDA_GRAPHICS_DEBUG", "1"},
                                 {"QLN_DAZERIDODEDA_MULTITHREAD", multithread}});
  std::unique_ptr<ContextInterface> context(ContextInterface::createInstance());
  context->initialize();
  return context;
}

TextureProperties targetTexture(uint32_t width, uint32_t height, bool depth)
{
  TextureProperties p;
  p.width = width;
  p.height = height;
  p.imageUsage = SbEnums::IMG_USAGE_DATA | SbEnums::IMG_USAGE_RTT;
  if (depth)
  {
    p.texFormat = TEX_FORMAT_DEPTH24_STENCIL8;
    p.imgFormat = SbEnums::IMG_FORMAT_DEPTH_STENCIL;
    p.imgDataType = SbDataType::UNSIGNED_INT32;
  }
  return p;
}

// The caller's framebuffer: a default colour and depth-stencil texture in a render target that
// is the context's default one, cleared, with a small red target blitted into its lower-left
// quarter.
struct DefaultFramebuffer
{
  explicit DefaultFramebuffer(ContextInterface& context)
  {
    colour = context.createTexture(targetTexture(W, H, false));
    depth = context.createTexture(targetTexture(W, H, true));
    small = context.createTexture(targetTexture(2, 2, false));
    RenderTargetProperties properties;
    RenderTextureProperty entry;
    entry.handle = colour;
    properties.renderTargets.push_back(entry);
    entry.handle = depth;
    entry.attachment = DEPTH_STENCIL_ATTACHMENT;
    properties.renderTargets.push_back(entry);
    target = context.createRenderTarget(properties);
    RenderTargetProperties smallProperties;
    entry.handle = small;
    entry.attachment = COLOR_ATTACHMENT0;
    smallProperties.renderTargets.push_back(entry);
    smallTarget = context.createRenderTarget(smallProperties);
    context.setDefaultRenderTarget(target);
    context.setDefaultColorRenderTexture(colour);
    context.setDefaultDepthStencilRenderTexture(depth);
    context.setDefaultRenderTargetSize(W, H);
  }

  std::shared_ptr<RenderCache> frame() const
  {
    auto cache = std::make_shared<RenderCache>();
    ClearTargetProperties clear;
    clear.clearFlags = COLOR_BUFFER | DEPTH_BUFFER | STENCIL_BUFFER;
    clear.clearColors[0] = Vec4f(0.2f, 0.4f, 0.6f, 1.0f);
    clear.clearDepth = 0.5f;
    clear.clearStencil = 3;
    clear.region = Vec4i32(0, 0, W, H);
    cache->clearRenderTarget(target, clear);
    ClearTargetProperties red;
    red.clearFlags = COLOR_BUFFER;
    red.clearColors[0] = Vec4f(1.0f, 0.0f, 0.0f, 1.0f);
    red.region = Vec4i32(0, 0, 2, 2);
    cache->clearRenderTarget(smallTarget, red);
    BlitProperties blit;
    blit.srcRect = Vec4i32(0, 0, 2, 2);
    blit.destRect = Vec4i32(0, 0, W / 2, H / 2);
    blit.mask = COLOR_BUFFER;
    cache->blit(smallTarget, target, blit);
    return cache;
  }

  TextureHandle colour, depth, small;
  RenderTargetHandle target, smallTarget;
};

// An RGBA8 + depth-stencil framebuffer object of the caller, bound for drawing and reading.
struct CallerFramebuffer
{
  CallerFramebuffer()
  {
    glGenTextures(2, textures);
    glBindTexture(GL_TEXTURE_2D, textures[0]);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, W, H, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindTexture(GL_TEXTURE_2D, textures[1]);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH24_STENCIL8, W, H, 0, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, textures[0], 0);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D, textures[1], 0);
    glViewport(0, 0, W, H);
  }
  ~CallerFramebuffer()
  {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &fbo);
    glDeleteTextures(2, textures);
  }
  std::vector<uint32_t> readColor() const
  {
    std::vector<uint32_t> pixels(W * H);
    glReadPixels(0, 0, W, H, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
  }
  std::vector<uint32_t> readDepthStencil() const
  {
    std::vector<uint32_t> texels(W * H);
    glReadPixels(0, 0, W, H, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, texels.data());
    return texels;
  }

  GLuint textures[2] = {0, 0};
  GLuint fbo = 0;
};

uint32_t rgba(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
  return uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16 | uint32_t(a) << 24;
}

// The image of DefaultFramebuffer::frame(), rows from the bottom as OpenGL reads them.
uint32_t expectedPixel(uint32_t x, uint32_t y)
{
  return x < W / 2 && y < H / 2 ? rgba(255, 0, 0, 255) : rgba(51, 102, 153, 255);
}

std::vector<char> fileBytes(const std::string& path)
{
  std::ifstream in(path, std::ios::binary);
  return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class VulkanOutput : public ::testing::TestWithParam<const char*>
{
protected:
  void SetUp() override { dazeridodeda::init(); }
  void TearDown() override { EXPECT_EQ(m_capture.validationMessages(), std::vector<std::string>()); }
  LevelCapture m_capture;
};

} // namespace

TEST_P(VulkanOutput, PresentDrawsTheFrameIntoTheCallersFramebuffer)
{
  runWithTimeout([&] {
    CurrentContext caller;
    ASSERT_TRUE(caller.isCurrent());
    std::unique_ptr<ContextInterface> context = makeContext("VULKAN", GetParam());
    ASSERT_TRUE(context->isValid());
    auto& renderer = dynamic_cast<vulkan::Renderer&>(*dynamic_cast<ContextBase&>(*context).getRenderer());
    EXPECT_FALSE(renderer.usesExternalMemory()) << "llvmpipe and lavapipe share no semaphores: host copies";

    // Before the default textures exist nothing is presented.
    EXPECT_EQ(context->getPresentFrame(), nullptr);
    m_capture.clear();

    DefaultFramebuffer framebuffer(*context);
    context->append(framebuffer.frame());
    context->submit(true);
    CallerFramebuffer target;
    // The caller's depth state lets the present write depth.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_ALWAYS);
    context->presentFrame();
    context->presentFrameSync();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    const std::vector<uint32_t> pixels = target.readColor();
    for (uint32_t y = 0; y < H; ++y)
      for (uint32_t x = 0; x < W; ++x)
        ASSERT_EQ(pixels[y * W + x], expectedPixel(x, y)) << x << ", " << y;
    const std::vector<uint32_t> depth = target.readDepthStencil();
    EXPECT_EQ(depth[0] >> 8, 0x7FFFFFu + 1) << "0.5 of 2^24 - 1, rounded";

    // A second frame of the same size describes nothing again and presents the new pixels.
    auto green = std::make_shared<RenderCache>();
    ClearTargetProperties clear;
    clear.clearFlags = COLOR_BUFFER;
    clear.clearColors[0] = Vec4f(0.0f, 1.0f, 0.0f, 1.0f);
    clear.region = Vec4i32(0, 0, W, H);
    green->clearRenderTarget(framebuffer.target, clear);
    context->append(green);
    context->submit(true);
    const unsigned colourTexture = dynamic_cast<FramebufferParameterVkEventArg&>(*context->getFramebufferParameters())
                                     .getColorTexId();
    context->presentFrame();
    EXPECT_EQ(target.readColor()[0], rgba(0, 255, 0, 255));
    auto& record = dynamic_cast<FramebufferParameterVkEventArg&>(*context->getFramebufferParameters());
    EXPECT_EQ(record.getColorTexId(), colourTexture);

    // Resized default textures are described again.
    auto resized = std::make_shared<RenderCache>();
    TextureHandle colour = framebuffer.colour;
    TextureHandle depthStencil = framebuffer.depth;
    resized->updateTexture(colour, targetTexture(W / 2, H / 2, false));
    resized->updateTexture(depthStencil, targetTexture(W / 2, H / 2, true));
    clear.region = Vec4i32(0, 0, W / 2, H / 2);
    resized->clearRenderTarget(framebuffer.target, clear);
    context->append(resized);
    context->setDefaultRenderTargetSize(W / 2, H / 2);
    context->submit(true);
    context->presentFrame();
    EXPECT_EQ(record.getTextureInfos(COLOR_BUFFER).width, W / 2);
    EXPECT_EQ(record.getTextureInfos(DEPTH_BUFFER).height, H / 2);
    EXPECT_EQ(record.getSize(), SbVec2i32(W / 2, H / 2));
    EXPECT_EQ(target.readColor()[0], rgba(0, 255, 0, 255));
  });
}

TEST_P(VulkanOutput, ReversePresentBringsTheCallersPixelsIntoTheDefaultTextures)
{
  runWithTimeout([&] {
    CurrentContext caller;
    ASSERT_TRUE(caller.isCurrent());
    std::unique_ptr<ContextInterface> context = makeContext("VULKAN", GetParam());
    ASSERT_TRUE(context->isValid());
    DefaultFramebuffer framebuffer(*context);
    context->submit(true); // the textures exist

    CallerFramebuffer target;
    glClearColor(0.8f, 0.6f, 0.4f, 0.2f);
    glClear(GL_COLOR_BUFFER_BIT);
    ReversePresentFrame* reverse = context->getReversePresentFrame();
    ASSERT_NE(reverse, nullptr);
    reverse->reversePresentFrame(context->getFramebufferParameters());
    context->reversePresentFrameSync();
    // The uploaded pixels go with the next frame; read back the colour texture after it.
    auto cache = std::make_shared<RenderCache>();
    TextureHandle colour = framebuffer.colour;
    cache->readbackTexture(colour);
    context->flush(cache, true);
    std::vector<uint32_t> pixels(W * H);
    context->getTextureData(colour, pixels.data(), pixels.size() * 4);
    for (uint32_t pixel : pixels)
      ASSERT_EQ(pixel, rgba(204, 153, 102, 51));
  });
}

TEST_P(VulkanOutput, PresentingWhileTheRenderThreadSubmitsIsSafe)
{
  // Present reads the default textures back on the caller's thread while frames go on.
  runWithTimeout([&] {
    CurrentContext caller;
    ASSERT_TRUE(caller.isCurrent());
    std::unique_ptr<ContextInterface> context = makeContext("VULKAN", GetParam());
    ASSERT_TRUE(context->isValid());
    DefaultFramebuffer framebuffer(*context);
    context->append(framebuffer.frame());
    context->submit(true);
    CallerFramebuffer target;
    for (int i = 0; i < 20; ++i)
    {
      context->append(framebuffer.frame());
      context->submit(false);
      context->presentFrame();
    }
    context->submit(true);
    context->presentFrame();
    EXPECT_EQ(target.readColor()[0], expectedPixel(0, 0));
  });
}

TEST_P(VulkanOutput, TestFrameEqualsTheOpenGLBackEndsFrameOfTheSameCommands)
{
  runWithTimeout([&] {
    CurrentContext caller;
    ASSERT_TRUE(caller.isCurrent());
    SoGraphicalTestSingleton& service = SoGraphicalTestSingleton::getInstance();
    std::string files[2];
    const char* renderers[2] = {"GL", "VULKAN"};
    for (int i = 0; i < 2; ++i)
    {
      service.reset();
      service.setOutputDirectory(::testing::TempDir().c_str());
      service.setFilePrefix((std::string("frame_") + renderers[i] + "_" + GetParam() + "_").c_str());
      service.requestFrame(1);
      std::unique_ptr<ContextInterface> context = makeContext(renderers[i], GetParam());
      ASSERT_TRUE(context->isValid()) << renderers[i];
      DefaultFramebuffer framebuffer(*context);
      context->submit(true); // frame 0: not wanted
      EXPECT_EQ(service.getNumWrittenFrames(), 0);
      context->append(framebuffer.frame());
      context->submit(true);
      ASSERT_EQ(service.getNumWrittenFrames(), 1) << renderers[i];
      files[i] = service.getLastWrittenFile().toStdString();
    }
    service.reset();
    const std::vector<char> gl = fileBytes(files[0]);
    const std::vector<char> vulkan = fileBytes(files[1]);
    ASSERT_FALSE(gl.empty());
    EXPECT_EQ(gl, vulkan) << files[0] << " against " << files[1];
  });
}

INSTANTIATE_TEST_SUITE_P(Modes, VulkanOutput, ::testing::Values("true", "false"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           return std::string(info.param) == "true" ? "Threaded" : "Inline";
                         });
