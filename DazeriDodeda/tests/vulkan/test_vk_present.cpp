// Presentation of Vulkan frames into an OpenGL framebuffer (EGL surfaceless llvmpipe) and the
// frame description record; the Vulkan side runs on lavapipe under the validation layer.

#include "../gl/GLTestSupport.h"
#include "VulkanDeviceTest.h"

#include "context/vulkan/ContextDescriptor.h"
#include "renderer/vulkan/FrameManager.h"
#include "renderer/vulkan/GLExternalObjects.h"
#include "renderer/vulkan/MemoryAllocator.h"
#include "renderer/vulkan/PresentFrameVk.h"
#include "renderer/vulkan/Texture.h"

#include <DazeriDodeda/FramebufferParameterVkEventArg.h>

#include <gtest/gtest.h>

#include <fcntl.h>

#include <cstring>

using namespace dazeridodeda;
using namespace dazeridodeda::test;
using namespace dazeridodeda::vulkan;

namespace
{

constexpr uint32_t W = 16;
constexpr uint32_t H = 8;

// An RGBA8 + depth-stencil framebuffer object bound for drawing.
struct TargetFramebuffer
{
  TargetFramebuffer()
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
  }
  ~TargetFramebuffer()
  {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &fbo);
    glDeleteTextures(2, textures);
  }
  std::vector<uint8_t> readColor() const
  {
    std::vector<uint8_t> pixels(W * H * 4);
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

GLint integer(GLenum name)
{
  GLint value = 0;
  glGetIntegerv(name, &value);
  return value;
}

} // namespace

TEST(FrameRecord, CopiesSizesAndHandles)
{
  FramebufferParameterVkEventArg record;
  EXPECT_TRUE(record.getTextureInfos(COLOR_BUFFER).dirty);
  EXPECT_EQ(record.getColorTexId(), 0u);
  EXPECT_THROW(record.getTextureInfos(STENCIL_BUFFER), std::out_of_range);
  EXPECT_THROW(FramebufferParameterVkEventArg::bytesPerPixel(TEX_FORMAT_R8), std::out_of_range);

  // A pitch larger than a row is packed.
  std::vector<uint8_t> pitched(3 * 12, 0);
  for (int y = 0; y < 3; ++y)
    std::memset(pitched.data() + y * 12, y + 1, 8);
  record.setPresentCopyInfos(COLOR_BUFFER, 2, 3, TEX_FORMAT_RGBA8, pitched.data(), 12);
  std::vector<uint8_t> packed;
  for (int y = 0; y < 3; ++y)
    packed.insert(packed.end(), 8, uint8_t(y + 1));
  EXPECT_EQ(record.getTextureInfos(COLOR_BUFFER).presentData, packed);

  std::vector<uint8_t> depth(640 * 480 * 4, 0);
  record.setPresentCopyInfos(DEPTH_BUFFER, 640, 480, TEX_FORMAT_DEPTH24_STENCIL8, depth.data(), 0);
  EXPECT_EQ(record.getTextureInfos(DEPTH_BUFFER).presentData.size(), 1228800u);

  record.setFramesInFlightCount(3);
  record.setFramesInFlightIndex(0);
  EXPECT_EQ(record.previousFrameIndex(), 2u);

  // A second descriptor while one waits for import is refused; the refused one is closed.
  const int first = open("/dev/null", O_RDONLY);
  const int second = open("/dev/null", O_RDONLY);
  record.setInteropInfos(COLOR_BUFFER, 1, MemoryHandle(first), 4, 4, TEX_FORMAT_RGBA8, 64, true);
  try
  {
    record.setInteropInfos(COLOR_BUFFER, 1, MemoryHandle(second), 4, 4, TEX_FORMAT_RGBA8, 64, true);
    FAIL() << "no exception";
  }
  catch (const std::runtime_error& e)
  {
    EXPECT_STREQ(e.what(), "[FramebufferParameterVkEventArg] Memory handle already set.");
  }
  EXPECT_EQ(fcntl(second, F_GETFD), -1);
  EXPECT_NE(fcntl(first, F_GETFD), -1);
  {
    MemoryHandle taken = record.getTextureInfos(COLOR_BUFFER).takeMemoryHandle();
    EXPECT_EQ(taken.get(), first);
  }
  EXPECT_EQ(fcntl(first, F_GETFD), -1); // closed with its last owner

  std::vector<SemaphoreHandles> handles(3);
  record.setSemaphoreHandles(std::move(handles));
  EXPECT_THROW(record.setSemaphoreHandles(std::vector<SemaphoreHandles>(3)), std::runtime_error);

  MemoryHandle invalid;
  EXPECT_TRUE(invalid.close());
}

TEST(FrameRecord, DepthStencilTexelsBetweenVulkanAndOpenGL)
{
  const uint32_t vulkan[] = {1, 1u << 24};
  uint32_t gl[2];
  PresentFrame_GL::toGLDepthStencil(reinterpret_cast<const uint8_t*>(vulkan), reinterpret_cast<uint8_t*>(gl), 2);
  EXPECT_EQ(gl[0], 256u);
  EXPECT_EQ(gl[1], 1u);
  uint32_t read[] = {256, 255};
  PresentFrame_GL::toVulkanDepthStencil(reinterpret_cast<uint8_t*>(read), 2);
  EXPECT_EQ(read[0], 1u);
  EXPECT_EQ(read[1], 255u << 24);
}

TEST(PresentChoice, InteropNeedsAContextWithAllFourExtensions)
{
  EXPECT_FALSE(PresentFrame_GL::isInteropSupported()); // no context: asked again later
  CurrentContext context;
  ASSERT_TRUE(context.isCurrent());
  // llvmpipe has the memory object extensions but no semaphore ones: host copies.
  EXPECT_FALSE(PresentFrame_GL::isInteropSupported());
  FramebufferParameterVkEventArg record;
  record.setUseExternalMemory(true);
  EXPECT_FALSE(PresentFrame_GL::usesInterop(record));
}

using PresentTest = VulkanDeviceTest;

TEST_F(PresentTest, HostCopyPresentOfAVulkanClearedColourAndADepthPattern)
{
  const vk::Device device = s_descriptor->getDevice();
  MemoryAllocator allocator(*s_descriptor);
  std::vector<uint8_t> colour(W * H * 4);
  {
    FrameManager frames(*s_descriptor);
    frames.beginResources();
    TextureProperties p;
    p.width = W;
    p.height = H;
    p.imageUsage = SbEnums::IMG_USAGE_RTT | SbEnums::IMG_USAGE_DATA;
    Texture texture;
    texture.create(device, allocator, frames, p);
    const vk::ImageSubresourceRange range(vk::ImageAspectFlagBits::eColor, 0, 1, 0, 1);
    texture.transitionRange(frames.getCommandBuffer(), range, vk::ImageLayout::eTransferDstOptimal,
                            vk::PipelineStageFlagBits2::eClear, vk::AccessFlagBits2::eTransferWrite);
    frames.getCommandBuffer().clearColorImage(texture.getImage(), vk::ImageLayout::eTransferDstOptimal,
                                              vk::ClearColorValue(std::array<float, 4>{0.2f, 0.4f, 0.6f, 1.0f}),
                                              range);
    frames.finish(device, false);
    frames.finishFlush(device);
    frames.beginResources();
    texture.getDataSync(allocator, frames, colour.data(), colour.size());
    texture.destroy(device, allocator, frames);
    frames.finish(device, false);
    frames.destroy(device);
  }
  ASSERT_EQ(colour[0], 51);
  ASSERT_EQ(colour[1], 102);

  // Depth in the low 24 bits as Vulkan lays out depth-stencil texels, kept below one half so a
  // float carries it exactly.
  std::vector<uint32_t> depth(W * H);
  for (uint32_t i = 0; i < W * H; ++i)
    depth[i] = i * 4099;

  CurrentContext context;
  ASSERT_TRUE(context.isCurrent());
  TargetFramebuffer target;
  glViewport(0, 0, 3, 3);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_ALWAYS);
  GLuint callerTextures[2];
  glGenTextures(2, callerTextures);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, callerTextures[0]);
  glActiveTexture(GL_TEXTURE3);
  glBindTexture(GL_TEXTURE_2D, callerTextures[1]);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);

  FramebufferParameterVkEventArg record;
  record.setFramesInFlightCount(3);
  record.setSize(SbVec2i32(W, H));
  record.setPresentCopyInfos(COLOR_BUFFER, W, H, TEX_FORMAT_RGBA8, colour.data(), 0);
  record.setPresentCopyInfos(DEPTH_BUFFER, W, H, TEX_FORMAT_DEPTH24_STENCIL8, depth.data(), 0);
  const std::vector<uint8_t> depthBefore = record.getTextureInfos(DEPTH_BUFFER).presentData;

  PresentFrame_GL present;
  present.presentFrame(&record);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  EXPECT_EQ(target.readColor(), colour);
  const std::vector<uint32_t> presented = target.readDepthStencil();
  for (uint32_t i = 0; i < W * H; ++i)
    ASSERT_EQ(presented[i] >> 8, depth[i]) << "texel " << i;
  EXPECT_EQ(record.getTextureInfos(DEPTH_BUFFER).presentData, depthBefore); // not rearranged in place

  // The caller's state is as it was.
  EXPECT_EQ(integer(GL_ACTIVE_TEXTURE), GL_TEXTURE3);
  EXPECT_EQ(integer(GL_TEXTURE_BINDING_2D), GLint(callerTextures[1]));
  glActiveTexture(GL_TEXTURE0);
  EXPECT_EQ(integer(GL_TEXTURE_BINDING_2D), GLint(callerTextures[0]));
  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(viewport[2], 3);
  EXPECT_EQ(integer(GL_UNPACK_ALIGNMENT), 1);
  EXPECT_EQ(integer(GL_CURRENT_PROGRAM), 0);

  // Same size again: the texture is kept and updated in place.
  const GLuint colourTexture = record.getColorTexId();
  record.setPresentCopyData(COLOR_BUFFER, colour.data(), 0);
  present.presentFrame(&record);
  EXPECT_EQ(record.getColorTexId(), colourTexture);
  EXPECT_EQ(target.readColor(), colour);
  glDeleteTextures(2, callerTextures);
}

TEST_F(PresentTest, HostCopyReversePresentReadsTheCallerFramebuffer)
{
  CurrentContext context;
  ASSERT_TRUE(context.isCurrent());
  TargetFramebuffer target;
  glClearColor(0.2f, 0.4f, 0.6f, 0.8f);
  glClearDepth(0.25);
  glClearStencil(7);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  const GLint drawBefore = integer(GL_DRAW_FRAMEBUFFER_BINDING);

  FramebufferParameterVkEventArg record;
  record.setSize(SbVec2i32(W, H));
  record.setReversePresentCopyInfos(COLOR_BUFFER, W, H, TEX_FORMAT_RGBA8);
  record.setReversePresentCopyInfos(DEPTH_BUFFER, W, H, TEX_FORMAT_DEPTH24_STENCIL8);
  ReversePresentFrame_GL reverse;
  reverse.reversePresentFrame(&record);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  EXPECT_EQ(integer(GL_DRAW_FRAMEBUFFER_BINDING), drawBefore);

  const std::vector<uint8_t>& colour = record.getTextureInfos(COLOR_BUFFER).reversePresentData;
  ASSERT_EQ(colour.size(), W * H * 4);
  for (size_t i = 0; i < W * H; ++i)
  {
    ASSERT_EQ(colour[i * 4 + 0], 51);
    ASSERT_EQ(colour[i * 4 + 1], 102);
    ASSERT_EQ(colour[i * 4 + 2], 153);
    ASSERT_EQ(colour[i * 4 + 3], 204);
  }
  const std::vector<uint8_t>& depth = record.getTextureInfos(DEPTH_BUFFER).reversePresentData;
  ASSERT_EQ(depth.size(), W * H * 4);
  uint32_t texel;
  std::memcpy(&texel, depth.data(), 4);
  EXPECT_EQ(texel & 0xFFFFFF, 4194304u); // 0.25 of 2^24 - 1, rounded
  EXPECT_EQ(texel >> 24, 7u);            // stencil in the high byte, as Vulkan lays it out
}

// External-memory mode, with stand-ins for the OpenGL import entry points that llvmpipe lacks.

namespace
{

std::vector<std::string> g_calls;
bool g_failMemoryImport = false;
GLuint g_nextName = 500;

std::string layoutName(GLenum layout)
{
  switch (layout)
  {
  case GL_LAYOUT_COLOR_ATTACHMENT_EXT:
    return "colour";
  case GL_LAYOUT_DEPTH_STENCIL_ATTACHMENT_EXT:
    return "depth";
  case GL_LAYOUT_SHADER_READ_ONLY_EXT:
    return "read";
  default:
    return "?";
  }
}

std::string semaphoreCall(const char* what, GLuint semaphore, GLuint numTextures, const GLuint* textures,
                          const GLenum* layouts)
{
  std::string text = std::string(what) + " " + std::to_string(semaphore);
  for (GLuint i = 0; i < numTextures; ++i)
    text += " " + std::to_string(textures[i]) + ":" + layoutName(layouts[i]);
  return text;
}

void GLAPIENTRY createMemoryObjects(GLsizei n, GLuint* objects)
{
  for (GLsizei i = 0; i < n; ++i)
    objects[i] = g_nextName++;
  g_calls.push_back("createMemory " + std::to_string(objects[0]));
}
void GLAPIENTRY deleteMemoryObjects(GLsizei, const GLuint* objects)
{
  g_calls.push_back("deleteMemory " + std::to_string(objects[0]));
}
void GLAPIENTRY memoryObjectParameteriv(GLuint memory, GLenum, const GLint* value)
{
  g_calls.push_back("dedicated " + std::to_string(memory) + " " + std::to_string(*value));
}
void GLAPIENTRY importMemoryFd(GLuint memory, GLuint64 size, GLenum type, GLint fd)
{
  g_calls.push_back("importMemory " + std::to_string(memory) + " " + std::to_string(size) +
                    (type == GL_HANDLE_TYPE_OPAQUE_FD_EXT && fd >= 0 ? " fd" : " bad"));
  if (g_failMemoryImport)
    glBindTexture(GL_TEXTURE_2D + 12345, 0); // leaves GL_INVALID_ENUM behind
}
void GLAPIENTRY textureStorageMem2D(GLuint texture, GLsizei levels, GLenum format, GLsizei width, GLsizei height,
                                    GLuint memory, GLuint64)
{
  g_calls.push_back("storage " + std::to_string(texture != 0) + " " + std::to_string(levels) + " " +
                    std::to_string(format) + " " + std::to_string(width) + "x" + std::to_string(height) + " " +
                    std::to_string(memory));
}
void GLAPIENTRY genSemaphores(GLsizei n, GLuint* semaphores)
{
  for (GLsizei i = 0; i < n; ++i)
    semaphores[i] = g_nextName++;
}
void GLAPIENTRY deleteSemaphores(GLsizei, const GLuint*) {}
void GLAPIENTRY importSemaphoreFd(GLuint semaphore, GLenum, GLint fd)
{
  g_calls.push_back("importSemaphore " + std::to_string(semaphore) + (fd >= 0 ? " fd" : " bad"));
}
void GLAPIENTRY waitSemaphore(GLuint semaphore, GLuint, const GLuint*, GLuint numTextures, const GLuint* textures,
                              const GLenum* layouts)
{
  g_calls.push_back(semaphoreCall("wait", semaphore, numTextures, textures, layouts));
}
void GLAPIENTRY signalSemaphore(GLuint semaphore, GLuint, const GLuint*, GLuint numTextures, const GLuint* textures,
                                const GLenum* layouts)
{
  g_calls.push_back(semaphoreCall("signal", semaphore, numTextures, textures, layouts));
}

class InteropTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(m_context.isCurrent());
    GLExternalObjects table;
    table.createMemoryObjects = &createMemoryObjects;
    table.deleteMemoryObjects = &deleteMemoryObjects;
    table.memoryObjectParameteriv = &memoryObjectParameteriv;
    table.importMemoryFd = &importMemoryFd;
    table.textureStorageMem2D = &textureStorageMem2D;
    table.genSemaphores = &genSemaphores;
    table.deleteSemaphores = &deleteSemaphores;
    table.importSemaphoreFd = &importSemaphoreFd;
    table.waitSemaphore = &waitSemaphore;
    table.signalSemaphore = &signalSemaphore;
    GLExternalObjects::replace(table);
    PresentFrame_GL::setInteropSupport(PresentFrame_GL::SUPPORTED);
    g_calls.clear();
    g_failMemoryImport = false;
    g_nextName = 500;
  }
  void TearDown() override
  {
    GLExternalObjects::replace(GLExternalObjects());
    for (int fd : m_fds)
      close(fd);
  }

  int openFd()
  {
    m_fds.push_back(open("/dev/null", O_RDONLY));
    return m_fds.back();
  }

  // An external-memory record: slot 1 current, three frames of semaphore descriptors.
  void fill(FramebufferParameterVkEventArg& record)
  {
    record.setUseExternalMemory(true);
    record.setFramesInFlightCount(3);
    record.setFramesInFlightIndex(1);
    record.setSize(SbVec2i32(W, H));
    std::vector<SemaphoreHandles> handles(3);
    for (SemaphoreHandles& frame : handles)
    {
      frame.hReversePresent = MemoryHandle(openFd());
      frame.hPresent = MemoryHandle(openFd());
      frame.hRender = MemoryHandle(openFd());
    }
    record.setSemaphoreHandles(std::move(handles));
    record.setInteropInfos(COLOR_BUFFER, 1, MemoryHandle(openFd()), W, H, TEX_FORMAT_RGBA8, 4096, true);
    record.setInteropInfos(DEPTH_BUFFER, 1, MemoryHandle(openFd()), W, H, TEX_FORMAT_DEPTH24_STENCIL8, 2048, false);
  }

  CurrentContext m_context;
  std::vector<int> m_fds;
};

} // namespace

TEST_F(InteropTest, PresentImportsOnceThenWaitsDrawsAndSignals)
{
  TargetFramebuffer target;
  FramebufferParameterVkEventArg record;
  fill(record);
  PresentFrame_GL present;
  present.presentFrame(&record);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  const std::string colour = std::to_string(record.getColorTexId());
  const std::string depth = std::to_string(record.getDepthTexId());
  // Semaphores 500..508: per frame reverse present, present, render; frame 0 is the previous.
  const std::vector<std::string> expected = {
    "importSemaphore 500 fd", "importSemaphore 501 fd", "importSemaphore 502 fd", "importSemaphore 503 fd",
    "importSemaphore 504 fd", "importSemaphore 505 fd", "importSemaphore 506 fd", "importSemaphore 507 fd",
    "importSemaphore 508 fd", "createMemory 509", "dedicated 509 1", "importMemory 509 4096 fd",
    "storage 1 1 " + std::to_string(GL_RGBA8) + " 16x8 509", "createMemory 510", "dedicated 510 0",
    "importMemory 510 2048 fd", "storage 1 1 " + std::to_string(GL_DEPTH24_STENCIL8) + " 16x8 510",
    "wait 502 " + colour + ":colour " + depth + ":depth", "signal 501 " + colour + ":read " + depth + ":read"};
  EXPECT_EQ(g_calls, expected);
  for (int fd : m_fds)
    EXPECT_NE(fcntl(fd, F_GETFD), -1); // handed to OpenGL, not closed by the record

  // Unchanged size and format: nothing is imported again.
  g_calls.clear();
  present.presentFrame(&record);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"wait 502 " + colour + ":colour " + depth + ":depth",
                                               "signal 501 " + colour + ":read " + depth + ":read"}));
}

TEST_F(InteropTest, ReversePresentWaitsOnWhatThePreviousFrameDidLast)
{
  TargetFramebuffer target;
  FramebufferParameterVkEventArg record;
  fill(record);
  ReversePresentFrame_GL reverse;
  struct Case
  {
    WorkState previous;
    const char* waitedOn;
  };
  // Frame 0 (previous): 500 reverse present, 501 present, 502 render; frame 1 (current): 503.
  const Case cases[] = {{WorkState::RENDERING, "wait 502"}, {WorkState::PRESENTING, "wait 501"}};
  for (const Case& c : cases)
  {
    g_calls.clear();
    record.setPreviousFrameWorkingState(c.previous);
    reverse.reversePresentFrame(&record);
    std::vector<std::string> semaphores;
    for (const std::string& call : g_calls)
    {
      if (call.rfind("wait", 0) == 0 || call.rfind("signal", 0) == 0)
        semaphores.push_back(call.substr(0, call.find(' ', call.find(' ') + 1)));
    }
    EXPECT_EQ(semaphores, (std::vector<std::string>{c.waitedOn, "signal 503"}));
  }
  // The stand-in gives the textures no storage, so the blit itself reports an incomplete
  // framebuffer; the bindings are the caller's again.
  glGetError();
  EXPECT_EQ(integer(GL_DRAW_FRAMEBUFFER_BINDING), GLint(target.fbo));
  EXPECT_EQ(integer(GL_READ_FRAMEBUFFER_BINDING), GLint(target.fbo));
}

TEST_F(InteropTest, FailedMemoryImportClosesTheDescriptorAndReports)
{
  FramebufferParameterVkEventArg record;
  record.setUseExternalMemory(true);
  const int fd = openFd();
  record.setInteropInfos(COLOR_BUFFER, 1, MemoryHandle(fd), W, H, TEX_FORMAT_RGBA8, 4096, true);
  g_failMemoryImport = true;
  try
  {
    record.recreateGLTexture(COLOR_BUFFER);
    FAIL() << "no exception";
  }
  catch (const std::runtime_error& e)
  {
    EXPECT_STREQ(e.what(), "[PresentFrame_GL] Error while creating or importing memory. glGetError returned 1280");
  }
  EXPECT_EQ(fcntl(fd, F_GETFD), -1);
  EXPECT_EQ(g_calls.back(), "deleteMemory 500");
  m_fds.clear(); // already closed
}
