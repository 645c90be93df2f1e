#pragma once
// An OpenGL context on Mesa's surfaceless EGL platform with a framebuffer object to render
// scenes into and read them back.
#include <Quillon/SoDB.h>
#include <Quillon/SoDebugError.h>
#include <Quillon/SoGLGlew.h>
#include <Quillon/actions/SoGLRenderAction.h>
#include <Quillon/nodes/SoNode.h>

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

class RenderTarget
{
public:
  // Colour format GL_RGBA8 or GL_RGBA32F, with a depth buffer.
  RenderTarget(int width, int height, GLenum colorFormat = GL_RGBA8) : m_width(width), m_height(height)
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
    if (m_context == EGL_NO_CONTEXT || eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, m_context) != EGL_TRUE)
      return;
    SoGLEWContext tables;
    if (SoGLEW::glewContextInit(&tables) != GLEW_OK)
      return;
    glGenFramebuffers(1, &m_fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
    glGenRenderbuffers(2, m_rbo);
    glBindRenderbuffer(GL_RENDERBUFFER, m_rbo[0]);
    glRenderbufferStorage(GL_RENDERBUFFER, colorFormat, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_rbo[0]);
    glBindRenderbuffer(GL_RENDERBUFFER, m_rbo[1]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_rbo[1]);
    m_ready = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  }
  ~RenderTarget()
  {
    if (m_context == EGL_NO_CONTEXT)
      return;
    if (m_fbo != 0)
    {
      glDeleteFramebuffers(1, &m_fbo);
      glDeleteRenderbuffers(2, m_rbo);
    }
    eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(m_display, m_context);
  }
  bool isReady() const { return m_ready; }
  int width() const { return m_width; }
  int height() const { return m_height; }

  // Clears to the colour and renders the scene.
  void render(SoNode* root, const std::array<float, 4>& clear = {0.f, 0.f, 0.f, 1.f})
  {
    glClearColor(clear[0], clear[1], clear[2], clear[3]);
    glClearDepth(1.0);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    SoGLRenderAction action(SbViewportRegion(static_cast<short>(m_width), static_cast<short>(m_height)));
    action.apply(root);
    glFinish();
  }
  // RGBA8 pixels, bottom row first.
  std::vector<unsigned char> readBytes() const
  {
    std::vector<unsigned char> pixels(static_cast<size_t>(m_width) * m_height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, m_width, m_height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
  }
  std::vector<float> readFloats() const
  {
    std::vector<float> pixels(static_cast<size_t>(m_width) * m_height * 4);
    glReadPixels(0, 0, m_width, m_height, GL_RGBA, GL_FLOAT, pixels.data());
    return pixels;
  }
  std::array<int, 4> pixel(const std::vector<unsigned char>& pixels, int x, int y) const
  {
    const size_t i = (static_cast<size_t>(y) * m_width + x) * 4;
    return {pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
  }

private:
  int m_width;
  int m_height;
  EGLDisplay m_display = EGL_NO_DISPLAY;
  EGLContext m_context = EGL_NO_CONTEXT;
  GLuint m_fbo = 0;
  GLuint m_rbo[2] = {0, 0};
  bool m_ready = false;
};

// Collects the debug errors posted while it lives.
class PostedErrors
{
public:
  PostedErrors() : m_previous(SoDebugError::getHandlerCallback()), m_previousData(SoDebugError::getHandlerData())
  {
    SoDebugError::setHandlerCallback(&collect, this);
  }
  ~PostedErrors() { SoDebugError::setHandlerCallback(m_previous, m_previousData); }
  const std::vector<std::string>& messages() const { return m_messages; }
  bool anyContains(const std::string& text) const
  {
    for (const auto& m : m_messages)
      if (m.find(text) != std::string::npos)
        return true;
    return false;
  }

private:
  static void collect(const SoError* error, void* data)
  {
    static_cast<PostedErrors*>(data)->m_messages.push_back(error->getDebugString().getString());
  }
  SoErrorCB* m_previous;
  void* m_previousData;
  std::vector<std::string> m_messages;
};
