// The OpenGL loader under real EGL contexts on Mesa's surfaceless platform.
#include <Quillon/SoGLGlew.h>

#include <gtest/gtest.h>

#include <array>
#include <thread>

namespace
{
// A context with no surface, made current on the calling thread for the scope.
class CurrentEglContext
{
public:
  CurrentEglContext()
  {
    m_display = SoGLEW::getDefaultDisplay();
    if (m_display == EGL_NO_DISPLAY || eglBindAPI(EGL_OPENGL_API) != EGL_TRUE)
      return;
    const EGLint attribs[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    if (eglChooseConfig(m_display, attribs, &config, 1, &count) != EGL_TRUE || count == 0)
      return;
    m_context = eglCreateContext(m_display, config, EGL_NO_CONTEXT, nullptr);
    if (m_context != EGL_NO_CONTEXT)
      m_current = eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, m_context) == EGL_TRUE;
  }
  ~CurrentEglContext()
  {
    if (m_context == EGL_NO_CONTEXT)
      return;
    eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(m_display, m_context);
  }
  bool isCurrent() const { return m_current; }
  EGLContext context() const { return m_context; }

private:
  EGLDisplay m_display = EGL_NO_DISPLAY;
  EGLContext m_context = EGL_NO_CONTEXT;
  bool m_current = false;
};

// Clears a 4x4 colour renderbuffer and returns the pixel at (x, y).
std::array<GLubyte, 4> clearAndRead(float r, float g, float b, float a, int x, int y)
{
  GLuint fbo = 0, rbo = 0;
  glGenFramebuffers(1, &fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glGenRenderbuffers(1, &rbo);
  glBindRenderbuffer(GL_RENDERBUFFER, rbo);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, 4, 4);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, rbo);
  EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
  glViewport(0, 0, 4, 4);
  glClearColor(r, g, b, a);
  glClear(GL_COLOR_BUFFER_BIT);
  std::array<GLubyte, 4> pixel{};
  glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDeleteRenderbuffers(1, &rbo);
  glDeleteFramebuffers(1, &fbo);
  return pixel;
}
} // namespace

TEST(SoGLGlewTest, FailsWithoutCurrentContext)
{
  SoGLEWContext tables;
  EXPECT_NE(SoGLEW::glewContextInit(&tables), static_cast<GLenum>(GLEW_OK));
  EXPECT_FALSE(tables.initialized);
}

TEST(SoGLGlewTest, LoadsEntryPointsAndClearsReadsBack)
{
  CurrentEglContext egl;
  ASSERT_TRUE(egl.isCurrent()) << "no EGL context on the surfaceless platform";

  SoGLGlew loader;
  loader.initGLEWContext();
  ASSERT_TRUE(loader.initGLEW());
  EXPECT_EQ(loader.getNativeContext(), egl.context());
  EXPECT_GE(loader.glewGetContextIV()->majorVersion, 4);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

  const auto pixel = clearAndRead(1.0f, 0.5f, 0.0f, 1.0f, 2, 3);
  EXPECT_EQ(pixel[0], 255);
  EXPECT_NEAR(pixel[1], 128, 1);
  EXPECT_EQ(pixel[2], 0);
  EXPECT_EQ(pixel[3], 255);
}

TEST(SoGLGlewTest, AnswersExtensionAndVersionQueriesPerContext)
{
  CurrentEglContext egl;
  ASSERT_TRUE(egl.isCurrent());
  SoGLGlew loader;
  loader.initGLEWContext();
  ASSERT_TRUE(loader.initGLEW());

  const SoGLEWContext* gl = loader.glewGetContextIV();
  EXPECT_TRUE(SoGLEW::glewContextIsSupported(gl, "GL_ARB_framebuffer_object"));
  EXPECT_FALSE(SoGLEW::glewContextIsSupported(gl, "GL_QLN_no_such_extension"));
  EXPECT_TRUE(SoGLEW::glewContextIsSupported(gl, "GL_VERSION_4_1"));
  EXPECT_FALSE(SoGLEW::glewContextIsSupported(gl, "GL_VERSION_9_0"));
  EXPECT_TRUE(SoGLEW::eglewContextIsSupported(loader.glewGetContextNativeIV(), "EGL_KHR_surfaceless_context"));
  EXPECT_FALSE(SoGLEW::eglewContextIsSupported(loader.glewGetContextNativeIV(), "EGL_QLN_none"));
}

TEST(SoGLGlewTest, ContextsOnSeveralThreadsEachRender)
{
  constexpr int threadCount = 4;
  std::array<std::array<GLubyte, 4>, threadCount> pixels{};
  std::array<bool, threadCount> loaded{};
  std::vector<std::thread> threads;
  for (int t = 0; t < threadCount; ++t)
  {
    threads.emplace_back([t, &pixels, &loaded] {
      CurrentEglContext egl;
      if (!egl.isCurrent())
        return;
      SoGLGlew loader;
      loader.initGLEWContext();
      loaded[t] = loader.initGLEW();
      if (loaded[t])
        pixels[t] = clearAndRead(0.0f, 0.0f, t / 4.0f, 1.0f, 0, 0);
    });
  }
  for (auto& thread : threads)
    thread.join();
  for (int t = 0; t < threadCount; ++t)
  {
    EXPECT_TRUE(loaded[t]) << "thread " << t;
    EXPECT_NEAR(pixels[t][2], t * 255 / 4.0, 1.0) << "thread " << t;
  }
}
