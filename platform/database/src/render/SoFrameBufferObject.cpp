#include <Quillon/SoGLGlew.h>
#include <Quillon/actions/SoAction.h>
#include <Quillon/misc/SoCopy2DTexture.h>
#include <Quillon/misc/SoFrameBufferObject.h>
#include <Quillon/nodes/SoTexture.h>

#include "../draw/SoGLTargetFormat.h"
#include "../draw/SoGLContextId.h"

SoFrameBufferObject::SoFrameBufferObject() : m_colorFormat(GL_RGBA8) {}

SoFrameBufferObject::~SoFrameBufferObject()
{
  if (m_bound)
    unbind();
  release();
}

SbBool SoFrameBufferObject::isAvailable(SoState* state)
{
  (void)state;
  // Core since OpenGL 3.0, which the drawing layer requires.
  return eglGetCurrentContext() != EGL_NO_CONTEXT;
}

void SoFrameBufferObject::release()
{
  if (m_framebuffer == 0 || quillon::draw::currentContextId() != m_contextId)
    return;
  glDeleteFramebuffers(1, &m_framebuffer);
  glDeleteTextures(1, &m_colorTexture);
  glDeleteRenderbuffers(1, &m_depthBuffer);
  m_framebuffer = m_colorTexture = m_depthBuffer = 0;
}

SbBool SoFrameBufferObject::bind(SoState* state)
{
  (void)state;
  if (eglGetCurrentContext() == EGL_NO_CONTEXT || m_size[0] <= 0 || m_size[1] <= 0 || m_bound)
    return FALSE;
  if (m_contextId != quillon::draw::currentContextId())
  {
    m_framebuffer = m_colorTexture = m_depthBuffer = 0; // names of another context
    m_contextId = quillon::draw::currentContextId();
  }
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &m_previousFramebuffer);
  glGetIntegerv(GL_VIEWPORT, m_previousViewport);
  if (m_framebuffer == 0)
  {
    glGenFramebuffers(1, &m_framebuffer);
    glGenTextures(1, &m_colorTexture);
    glGenRenderbuffers(1, &m_depthBuffer);
    m_allocated = SbVec2i32(0, 0);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
  if (m_allocated != m_size || m_allocatedFormat != m_colorFormat)
  {
    GLint previousTexture = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previousTexture);
    const quillon::draw::TargetPixelFormat pixel = quillon::draw::targetPixelFormat(m_colorFormat);
    glBindTexture(GL_TEXTURE_2D, m_colorTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(m_colorFormat), m_size[0], m_size[1], 0, pixel.format, pixel.type,
                 nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previousTexture));
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_colorTexture, 0);
    glBindRenderbuffer(GL_RENDERBUFFER, m_depthBuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, m_size[0], m_size[1]);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, m_depthBuffer);
    m_allocated = m_size;
    m_allocatedFormat = m_colorFormat;
  }
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
  {
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(m_previousFramebuffer));
    return FALSE;
  }
  glDrawBuffer(GL_COLOR_ATTACHMENT0);
  glReadBuffer(GL_COLOR_ATTACHMENT0);
  glViewport(0, 0, m_size[0], m_size[1]);
  m_bound = true;
  return TRUE;
}

void SoFrameBufferObject::unbind(SoState* state)
{
  (void)state;
  if (!m_bound)
    return;
  m_bound = false;
  if (quillon::draw::currentContextId() != m_contextId)
    return;
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(m_previousFramebuffer));
  glViewport(m_previousViewport[0], m_previousViewport[1], m_previousViewport[2], m_previousViewport[3]);
}

SbBool SoFrameBufferObject::readColor(unsigned char* rgba) const
{
  if (m_framebuffer == 0 || quillon::draw::currentContextId() != m_contextId)
    return FALSE;
  GLint previousRead = 0;
  glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previousRead);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, m_framebuffer);
  glReadBuffer(GL_COLOR_ATTACHMENT0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, m_allocated[0], m_allocated[1], GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previousRead));
  return TRUE;
}

// Texture copy.

bool SoCopy2DTexture::apply(SoAction* action, SoTexture* source, SoTexture* destination)
{
  if (action == nullptr || source == nullptr || destination == nullptr || eglGetCurrentContext() == EGL_NO_CONTEXT)
    return false;
  SoState* state = action->getState();
  const GLuint from = source->getGLTexture(state);
  if (from == 0)
    return false;
  const SbVec3i32 size = source->getImageSize();
  unsigned format = source->getRenderTargetFormat();
  if (format == 0)
    format = source->getGLInternalFormat();
  const GLuint to = destination->allocateRenderTarget(state, SbVec3i32(size[0], size[1], 1), format);
  if (to == 0)
    return false;
  glCopyImageSubData(from, GL_TEXTURE_2D, 0, 0, 0, 0, to, GL_TEXTURE_2D, 0, 0, 0, 0, size[0], size[1], 1);
  return true;
}
