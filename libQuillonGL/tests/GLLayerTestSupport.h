#pragma once
// Shared helpers of the OpenGL layer's tests: the layer initialised once per test program,
// capture of posted errors, EGL contexts made by "the application", and pixel read-back.

#include <Quillon/SoDebugError.h>
#include <Quillon/SoGLContext.h>
#include <Quillon/SoQuillonGL.h>

#include <GL/glew.h>
#include <EGL/egl.h>

#include <gtest/gtest.h>

#include <array>
#include <mutex>
#include <string>
#include <vector>

namespace qlntest
{

// Initialises the layer for the whole test program.
class GLLayerEnvironment : public ::testing::Environment
{
public:
  void SetUp() override { SoQuillonGL::init(); }
  void TearDown() override { SoQuillonGL::finish(); }
};

// Records every SoDebugError post while it exists (posts still reach no console).
class ErrorCapture
{
public:
  struct Post
  {
    SoDebugError::Severity severity;
    std::string source;
    std::string message;
  };

  ErrorCapture()
  {
    m_previous = SoDebugError::getHandlerCallback();
    m_previousData = SoDebugError::getHandlerData();
    SoDebugError::setHandlerCallback(&ErrorCapture::record, this);
  }
  ~ErrorCapture() { SoDebugError::setHandlerCallback(m_previous, m_previousData); }
  ErrorCapture(const ErrorCapture&) = delete;
  ErrorCapture& operator=(const ErrorCapture&) = delete;

  std::vector<Post> posts() const
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_posts;
  }
  bool contains(const std::string& message) const
  {
    for (const Post& post : posts())
      if (post.message == message)
        return true;
    return false;
  }
  void clear()
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_posts.clear();
  }

private:
  static void record(const SoError* error, void* data)
  {
    auto* self = static_cast<ErrorCapture*>(data);
    auto* debug = static_cast<const SoDebugError*>(error);
    std::lock_guard<std::mutex> lock(self->m_mutex);
    self->m_posts.push_back({debug->getSeverity(), debug->getSource().getString(), debug->getMessage().getString()});
  }

  SoErrorCB* m_previous = nullptr;
  void* m_previousData = nullptr;
  mutable std::mutex m_mutex;
  std::vector<Post> m_posts;
};

// An EGL context made by the application itself, without surface, on the default display.
class AppEglContext
{
public:
  explicit AppEglContext(EGLContext share = EGL_NO_CONTEXT)
  {
    m_display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    eglInitialize(m_display, nullptr, nullptr);
    eglBindAPI(EGL_OPENGL_API);
    const EGLint attribs[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_NONE};
    EGLint count = 0;
    eglChooseConfig(m_display, attribs, &m_config, 1, &count);
    m_context = eglCreateContext(m_display, m_config, share, nullptr);
  }
  // Destroys the context unless the test did (destroy()).
  ~AppEglContext() { destroy(); }
  AppEglContext(const AppEglContext&) = delete;
  AppEglContext& operator=(const AppEglContext&) = delete;

  bool makeCurrent() { return eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, m_context) == EGL_TRUE; }
  void releaseCurrent() { eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT); }
  // The application's own call: eglDestroyContext.
  bool destroy()
  {
    if (m_context == EGL_NO_CONTEXT)
      return true;
    const bool ok = eglDestroyContext(m_display, m_context) == EGL_TRUE;
    m_context = EGL_NO_CONTEXT;
    return ok;
  }

  EGLDisplay display() const { return m_display; }
  EGLConfig config() const { return m_config; }
  EGLContext context() const { return m_context; }

private:
  EGLDisplay m_display = EGL_NO_DISPLAY;
  EGLConfig m_config = nullptr;
  EGLContext m_context = EGL_NO_CONTEXT;
};

// Clears a 4x4 RGBA8 renderbuffer of the current context and reads one pixel back.
inline std::array<GLubyte, 4> clearAndRead(float r, float g, float b, float a)
{
  GLuint fbo = 0, rbo = 0;
  glGenFramebuffers(1, &fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glGenRenderbuffers(1, &rbo);
  glBindRenderbuffer(GL_RENDERBUFFER, rbo);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, 4, 4);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, rbo);
  glViewport(0, 0, 4, 4);
  glClearColor(r, g, b, a);
  glClear(GL_COLOR_BUFFER_BIT);
  std::array<GLubyte, 4> pixel{};
  glReadPixels(1, 1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDeleteRenderbuffers(1, &rbo);
  glDeleteFramebuffers(1, &fbo);
  return pixel;
}

// Whether 'context' is anywhere in the layer's registry.
inline bool isRegistered(const SoGLContext* context)
{
  for (SoGLContext* registered : SoGLContext::getContexts())
    if (registered == context)
      return true;
  return false;
}

} // namespace qlntest
