// GL error posts, the GL helpers, the lazy state record and the pixel format wrapper.
#include "GLLayerTestSupport.h"

#include <Quillon/SbGlHelper.h>
#include <Quillon/SoGLError.h>
#include <Quillon/SoGLFormat.h>
#include <Quillon/SoGLLazyState.h>
#include <Quillon/SoRef.h>

#include <string>

using namespace qlntest;

namespace
{
// Records the texts posted through SoGLError.
struct GLErrorCapture
{
  GLErrorCapture()
  {
    previous = SoGLError::getHandlerCallback();
    previousData = SoGLError::getHandlerData();
    SoGLError::setHandlerCallback(&GLErrorCapture::record, this);
  }
  ~GLErrorCapture() { SoGLError::setHandlerCallback(previous, previousData); }
  static void record(const SoError* error, void* data)
  {
    static_cast<GLErrorCapture*>(data)->texts.push_back(error->getDebugString().getString());
  }
  SoErrorCB* previous;
  void* previousData;
  std::vector<std::string> texts;
};
} // namespace

TEST(SoGLErrorTest, PostBuildsTheDocumentedText)
{
  struct Case
  {
    int code;
    const char* function;
    const char* expected;
  };
  const Case cases[] = {
      {1282, "glDeleteBuffers",
       "Quillon GL error : glDeleteBuffers returned GL Error 1282 : (invalid operation)SoGLBufferObject::clearInstance()\r\n"},
      {1282, nullptr, "Quillon GL error : GL Error 1282 : (invalid operation)SoGLBufferObject::clearInstance()\r\n"},
      {7, "glFoo", "Quillon GL error : glFoo returned GL Error 7 : SoGLBufferObject::clearInstance()\r\n"},
  };
  for (const Case& c : cases)
  {
    GLErrorCapture capture;
    SoGLError::post(c.code, c.function, "%s", "SoGLBufferObject::clearInstance()");
    ASSERT_EQ(capture.texts.size(), 1u);
    EXPECT_EQ(capture.texts[0], c.expected);
  }
  EXPECT_FALSE(SoGLError::getClassTypeId().isBad());
  EXPECT_EQ(SoGLError::getClassTypeId().getName(), SbName("GLError"));
}

TEST(SbGlHelperTest, DataTypesConvertBothWays)
{
  const std::pair<SbDataType::DataType, GLenum> pairs[] = {
      {SbDataType::UNSIGNED_BYTE, GL_UNSIGNED_BYTE}, {SbDataType::UNSIGNED_SHORT, GL_UNSIGNED_SHORT},
      {SbDataType::UNSIGNED_INT32, GL_UNSIGNED_INT}, {SbDataType::SIGNED_BYTE, GL_BYTE},
      {SbDataType::SIGNED_SHORT, GL_SHORT},          {SbDataType::SIGNED_INT32, GL_INT},
      {SbDataType::FLOAT, GL_FLOAT},                 {SbDataType::DOUBLE, GL_DOUBLE},
  };
  for (const auto& pair : pairs)
  {
    EXPECT_EQ(SbGlHelper::getGLType(pair.first), pair.second);
    EXPECT_EQ(SbGlHelper::getDataTypeFromGLType(pair.second).getType(), pair.first);
  }
  ErrorCapture errors;
  EXPECT_EQ(SbGlHelper::getGLType(SbDataType::UNKNOWN), static_cast<GLenum>(GL_INVALID_ENUM));
  EXPECT_EQ(SbGlHelper::getDataTypeFromGLType(GL_RGBA).getType(), SbDataType::UNKNOWN);
  ASSERT_EQ(errors.posts().size(), 2u);
  EXPECT_EQ(errors.posts()[0].severity, SoDebugError::WARNING);
  EXPECT_EQ(errors.posts()[1].source, "SbDataType SbGlHelper::getDataTypeFromGLType(GLenum)");
}

TEST(SbGlHelperTest, TexelSizes)
{
  const std::pair<GLenum, size_t> sizes[] = {
      {GL_ALPHA8, 1}, {GL_R16F, 2}, {GL_DEPTH24_STENCIL8, 4}, {GL_RGBA8, 4}, {GL_RG32F, 8}, {GL_RGBA32F, 16}, {4, 4}};
  for (const auto& entry : sizes)
    EXPECT_EQ(SbGlHelper::getTexelSizeInBytes(entry.first), entry.second) << entry.first;
}

TEST(SbGlHelperTest, BoxCornersInOrder)
{
  std::vector<SbVec3f> corners;
  SbGlHelper::getBboxVertices(SbBox3f(-1, -2, -3, 1, 2, 3), corners);
  ASSERT_EQ(corners.size(), 8u);
  EXPECT_EQ(corners[0], SbVec3f(-1, -2, -3));
  EXPECT_EQ(corners[1], SbVec3f(1, -2, -3));
  EXPECT_EQ(corners[2], SbVec3f(1, 2, -3));
  EXPECT_EQ(corners[3], SbVec3f(-1, 2, -3));
  EXPECT_EQ(corners[4], SbVec3f(-1, -2, 3));
  EXPECT_EQ(corners[6], SbVec3f(1, 2, 3));
  EXPECT_EQ(corners[7], SbVec3f(-1, 2, 3));

  // The integer box encloses its last cell.
  std::vector<SbVec3i32> cells;
  SbGlHelper::getBboxVertices(SbBox3i32(0, 0, 0, 1, 1, 1), cells);
  ASSERT_EQ(cells.size(), 8u);
  EXPECT_EQ(cells[0], SbVec3i32(0, 0, 0));
  EXPECT_EQ(cells[6], SbVec3i32(2, 2, 2));
  EXPECT_EQ(cells[5], SbVec3i32(2, 0, 2));
}

TEST(SbGlHelperTest, ClearAndDepthStateOnAContext)
{
  SoRef<SoGLContext> context = new SoGLContext(false);
  context->bind();
  GLuint fbo = 0, rbo = 0;
  glGenFramebuffers(1, &fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glGenRenderbuffers(1, &rbo);
  glBindRenderbuffer(GL_RENDERBUFFER, rbo);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, 2, 2);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, rbo);
  glViewport(0, 0, 2, 2);

  SbGlHelper::ClearProperties clear;
  EXPECT_TRUE(clear.clearColor && clear.clearDepth && clear.clearStencil);
  EXPECT_EQ(clear.clearDepthValue, 1.0f);
  clear.clearColorValue = SbColorRGBA(SbVec4f(1, 0.5f, 0, 1));
  clear.clearDepth = false;
  clear.clearStencil = false;
  SbGlHelper::clearCurrentFrameBuffer(clear);
  GLubyte pixel[4] = {};
  glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
  EXPECT_EQ(pixel[0], 255);
  EXPECT_NEAR(pixel[1], 128, 1);
  EXPECT_EQ(pixel[2], 0);

  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDepthFunc(GL_GREATER);
  SbGlHelper::DepthState saved;
  SbGlHelper::setDepthParameters(saved);
  GLint func = 0;
  GLboolean mask = GL_FALSE;
  glGetIntegerv(GL_DEPTH_FUNC, &func);
  glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
  EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
  EXPECT_EQ(func, GL_LEQUAL);
  EXPECT_EQ(mask, GL_TRUE);
  SbGlHelper::restoreDepthParameters(saved);
  glGetIntegerv(GL_DEPTH_FUNC, &func);
  glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
  EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
  EXPECT_EQ(func, GL_GREATER);
  EXPECT_EQ(mask, GL_FALSE);

  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDeleteRenderbuffers(1, &rbo);
  glDeleteFramebuffers(1, &fbo);
  context->unbind();
}

TEST(SoGLLazyStateTest, StartsAllZero)
{
  const SoGLLazyState state;
  EXPECT_EQ(state.GLDiffuseNodeId, 0u);
  EXPECT_EQ(state.GLSpecular[3], 0.0f);
  EXPECT_EQ(state.GLPatternStippleNum, 0);
  EXPECT_EQ(state.GLLineWidth, 0.0f);
}

TEST(SoGLFormatTest, ActivatesAConfigAndCopiesIt)
{
  SoGLFormat format;
  EXPECT_FALSE(format.isGDIAvailable());
  EXPECT_FALSE(format.isRDPMode());
  EXPECT_EQ(format.getDepthBits(), 24);
  EXPECT_EQ(format.getVisualInfo(), nullptr);

  AppEglContext app; // initialises the default display
  format.setDisplay(app.display());
  format.setAlphaEnabled(false);
  ASSERT_TRUE(format.activate());
  EXPECT_NE(format.getVisualInfo(), nullptr);
  EXPECT_EQ(format.getDisplay(), app.display());

  const SoGLFormat copy(format);
  EXPECT_EQ(copy.getVisualInfo(), format.getVisualInfo());
  EXPECT_EQ(copy.getDepthBits(), format.getDepthBits());

  // Changing a rendering attribute forgets the chosen config.
  SoGLFormat changed = format;
  changed.setStencilBufferBits(4);
  EXPECT_EQ(changed.getVisualInfo(), nullptr);
  EXPECT_EQ(SoGLFormat::getDefaultFormat().getDepthBits(), 24);
}
