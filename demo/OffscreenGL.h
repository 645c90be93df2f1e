#pragma once
// The demo's OpenGL plumbing: a context made current through EGL without a surface, and a
// framebuffer object whose colour texture both demo frames are drawn into and read back from.

#include <Quillon/SoGLGlew.h>

#include <algorithm>
#include <vector>

// An OpenGL context through EGL, current on this thread from create() until destruction.
class OffscreenContext
{
public:
  OffscreenContext() = default;
  OffscreenContext(const OffscreenContext&) = delete;
  OffscreenContext& operator=(const OffscreenContext&) = delete;
  ~OffscreenContext()
  {
    if (m_context != EGL_NO_CONTEXT)
    {
      eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
      eglDestroyContext(m_display, m_context);
    }
  }

  bool create()
  {
    m_display = SoGLEW::getDefaultDisplay();
    if (m_display == EGL_NO_DISPLAY || eglBindAPI(EGL_OPENGL_API) != EGL_TRUE)
      return false;
    const EGLint attribs[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    if (eglChooseConfig(m_display, attribs, &config, 1, &count) != EGL_TRUE || count == 0)
      return false;
    m_context = eglCreateContext(m_display, config, EGL_NO_CONTEXT, nullptr);
    return m_context != EGL_NO_CONTEXT &&
           eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, m_context) == EGL_TRUE;
  }

private:
  EGLDisplay m_display = EGL_NO_DISPLAY;
  EGLContext m_context = EGL_NO_CONTEXT;
};

// An RGBA8 colour texture behind a framebuffer object, bound from construction on.
class OffscreenFrame
{
public:
  OffscreenFrame(int width, int height) : m_width(width), m_height(height)
  {
    glGenTextures(1, &m_texture);
    glBindTexture(GL_TEXTURE_2D, m_texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenFramebuffers(1, &m_fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_texture, 0);
  }
  OffscreenFrame(const OffscreenFrame&) = delete;
  OffscreenFrame& operator=(const OffscreenFrame&) = delete;
  ~OffscreenFrame()
  {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &m_fbo);
    glDeleteTextures(1, &m_texture);
  }

  // The bound framebuffer's pixels, top row first as image files store them (OpenGL's go
  // bottom first).
  std::vector<unsigned char> read() const
  {
    std::vector<unsigned char> pixels(static_cast<size_t>(m_width) * m_height * 4);
    glReadPixels(0, 0, m_width, m_height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    std::vector<unsigned char> flipped(pixels.size());
    const size_t row = static_cast<size_t>(m_width) * 4;
    for (int y = 0; y < m_height; ++y)
      std::copy_n(&pixels[static_cast<size_t>(m_height - 1 - y) * row], row, &flipped[static_cast<size_t>(y) * row]);
    return flipped;
  }

private:
  int m_width;
  int m_height;
  GLuint m_texture = 0;
  GLuint m_fbo = 0;
};
