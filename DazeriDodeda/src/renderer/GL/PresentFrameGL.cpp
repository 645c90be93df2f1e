#include "renderer/GL/PresentFrameGL.h"

#include "renderer/GL/DebugGroupGL.h"
#include "utils/GL/FullScreenPass.h"

#include <Quillon/SoPreferences.h>

#include <cstring>

namespace dazeridodeda
{
using namespace utils::GL;

// Present.

bool PresentFrameGL_GL::isFPSViewerEnabled()
{
  static const bool enabled = SoPreferences::getBool("QLN_SHOW_FPS_COUNTER", false);
  return enabled;
}

PresentFrameGL_GL::~PresentFrameGL_GL()
{
  // The program lives in the share group; without a current context there is nobody to ask.
  if (m_fullScreenShader != 0 && eglGetCurrentContext() != EGL_NO_CONTEXT)
    glDeleteProgram(m_fullScreenShader);
}

void PresentFrameGL_GL::presentFrame(const FramebufferParameterEventArg* parameters)
{
  const auto* frame = dynamic_cast<const FramebufferParameterGLEventArg*>(parameters);
  if (!frame)
    return;
  const SbVec2i32& size = frame->getSize();
  SavedFullScreenState saved;
  glViewport(0, 0, size[0], size[1]);
  if (m_fullScreenShader == 0)
  {
    m_fullScreenShader = buildFullScreenProgram("PresentFrameGL_GL");
    if (m_fullScreenShader != 0 && isFPSViewerEnabled())
      m_FPSViewer.initGL();
  }
  if (m_fullScreenShader == 0)
    return;
  drawFullScreen(m_fullScreenShader, frame->getColorTexId(), frame->getDepthTexId());
  if (isFPSViewerEnabled())
    m_FPSViewer.updateAndDrawGL(size[0], size[1]);
}

// Reverse present.

ReversePresentFrameGL_GL::~ReversePresentFrameGL_GL()
{
  if (eglGetCurrentContext() == EGL_NO_CONTEXT)
    return;
  destroyDrawFBO();
  destroyCompatibleDrawFBO();
  destroyCompatColorTex();
  destroyCompatDepthTex();
  destroyCopyFramebuffersShader();
}

void ReversePresentFrameGL_GL::reversePresentFrame(const FramebufferParameterEventArg* parameters)
{
  const auto* frame = dynamic_cast<const FramebufferParameterGLEventArg*>(parameters);
  if (!frame || !glIsTexture(frame->getColorTexId()) || !glIsTexture(frame->getDepthTexId()))
    return;
  DAZERIDODEDA_GL_DEBUG_GROUP("");
  const SbVec2i32& size = frame->getSize();
  const GLint savedRead = getInteger(GL_READ_FRAMEBUFFER_BINDING);
  const GLint savedDraw = getInteger(GL_DRAW_FRAMEBUFFER_BINDING);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(savedDraw));

  const bool compatible = isReadFBOCompatible();
  if (!compatible && savedDraw == 0)
  {
    const GLuint intermediate = bindCompatibleDrawFBO(size);
    glBlitFramebuffer(0, 0, size[0], size[1], 0, 0, size[0], size[1], GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT,
                      GL_NEAREST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, intermediate);
  }
  bindDrawFBO(frame->getColorTexId(), frame->getDepthTexId());
  if (compatible)
    glBlitFramebuffer(0, 0, size[0], size[1], 0, 0, size[0], size[1],
                      GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT, GL_NEAREST);
  else
    copyFramebuffersWithShader(size);

  glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(savedRead));
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(savedDraw));
}

bool ReversePresentFrameGL_GL::isNVidia()
{
  if (m_isNVidia < 0)
  {
    const auto* vendor = reinterpret_cast<const char*>(glGetString(GL_VENDOR));
    m_isNVidia = vendor && std::strstr(vendor, "NVIDIA") ? 1 : 0;
  }
  return m_isNVidia == 1;
}

bool ReversePresentFrameGL_GL::isReadFBOCompatible()
{
  if (isNVidia())
    return true;
  if (getInteger(GL_READ_FRAMEBUFFER_BINDING) == 0)
    return false;
  GLint type = GL_NONE;
  glGetFramebufferAttachmentParameteriv(GL_READ_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT,
                                        GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
  return type != GL_NONE;
}

bool ReversePresentFrameGL_GL::isDrawFBOValid(GLuint colorId, GLuint depthId)
{
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_drawFboId);
  if (!glIsFramebuffer(m_drawFboId) || glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    return false;
  GLint color = 0;
  GLint depth = 0;
  glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                                        GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &color);
  glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, GL_DEPTH_ATTACHMENT,
                                        GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &depth);
  return static_cast<GLuint>(color) == colorId && static_cast<GLuint>(depth) == depthId;
}

void ReversePresentFrameGL_GL::bindDrawFBO(GLuint colorId, GLuint depthId)
{
  if (m_drawFboId != 0 && !isDrawFBOValid(colorId, depthId))
    destroyDrawFBO();
  if (m_drawFboId != 0)
    return;
  glGenFramebuffers(1, &m_drawFboId);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_drawFboId);
  glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorId, 0);
  glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D, depthId, 0);
}

void ReversePresentFrameGL_GL::destroyDrawFBO()
{
  if (m_drawFboId != 0)
    glDeleteFramebuffers(1, &m_drawFboId);
  m_drawFboId = 0;
}

bool ReversePresentFrameGL_GL::isCompatibleDrawFBOValid()
{
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_compatDrawFboId);
  return glIsFramebuffer(m_compatDrawFboId) &&
         glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

GLuint ReversePresentFrameGL_GL::bindCompatibleDrawFBO(const SbVec2i32& size)
{
  if (m_compatDrawFboId != 0 && !isCompatibleDrawFBOValid())
    destroyCompatibleDrawFBO();
  if (m_compatDrawFboId == 0)
  {
    const GLuint color = getCompatibleColorTexId(size);
    const GLuint depth = getCompatibleDepthTexId(size);
    glGenFramebuffers(1, &m_compatDrawFboId);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_compatDrawFboId);
    glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
    glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth, 0);
  }
  return m_compatDrawFboId;
}

void ReversePresentFrameGL_GL::destroyCompatibleDrawFBO()
{
  if (m_compatDrawFboId != 0)
    glDeleteFramebuffers(1, &m_compatDrawFboId);
  m_compatDrawFboId = 0;
}

GLuint ReversePresentFrameGL_GL::makeCompatTexture(GLuint& id, const SbVec2i32& size, GLint internalFormat,
                                                   GLenum format, GLenum type)
{
  if (glIsTexture(id))
    return id;
  if (id != 0)
    glDeleteTextures(1, &id);
  const GLint previous = getInteger(GL_TEXTURE_BINDING_2D);
  glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, size[0], size[1], 0, format, type, nullptr);
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
  return id;
}

GLuint ReversePresentFrameGL_GL::getCompatibleColorTexId(const SbVec2i32& size)
{
  return makeCompatTexture(m_compatColorTexId, size, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE);
}

GLuint ReversePresentFrameGL_GL::getCompatibleDepthTexId(const SbVec2i32& size)
{
  return makeCompatTexture(m_compatDepthTexId, size, GL_DEPTH_COMPONENT, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT);
}

void ReversePresentFrameGL_GL::destroyCompatColorTex()
{
  if (m_compatColorTexId != 0)
    glDeleteTextures(1, &m_compatColorTexId);
  m_compatColorTexId = 0;
}

void ReversePresentFrameGL_GL::destroyCompatDepthTex()
{
  if (m_compatDepthTexId != 0)
    glDeleteTextures(1, &m_compatDepthTexId);
  m_compatDepthTexId = 0;
}

GLuint ReversePresentFrameGL_GL::getCopyFramebuffersShader()
{
  if (!glIsProgram(m_copyFramebuffersShaderId))
    m_copyFramebuffersShaderId = buildFullScreenProgram("ReversePresentFrameGL_GL");
  return m_copyFramebuffersShaderId;
}

void ReversePresentFrameGL_GL::destroyCopyFramebuffersShader()
{
  if (m_copyFramebuffersShaderId != 0)
    glDeleteProgram(m_copyFramebuffersShaderId);
  m_copyFramebuffersShaderId = 0;
}

void ReversePresentFrameGL_GL::copyFramebuffersWithShader(const SbVec2i32& size)
{
  GLboolean depthMask = GL_TRUE;
  glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
  const GLint depthFunc = getInteger(GL_DEPTH_FUNC);
  // Depth is only written with the test on.
  const GLboolean depthTest = glIsEnabled(GL_DEPTH_TEST);
  SavedFullScreenState saved;
  glViewport(0, 0, size[0], size[1]);
  const GLuint program = getCopyFramebuffersShader();
  if (program != 0)
  {
    GLint depth = 0;
    GLint color = 0;
    glGetFramebufferAttachmentParameteriv(GL_READ_FRAMEBUFFER, GL_DEPTH_ATTACHMENT,
                                          GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &depth);
    glGetFramebufferAttachmentParameteriv(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                                          GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &color);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_ALWAYS);
    glEnable(GL_DEPTH_TEST);
    drawFullScreen(program, static_cast<GLuint>(color), static_cast<GLuint>(depth));
  }
  if (!depthTest)
    glDisable(GL_DEPTH_TEST);
  glDepthFunc(static_cast<GLenum>(depthFunc));
  glDepthMask(depthMask);
}

} // namespace dazeridodeda
