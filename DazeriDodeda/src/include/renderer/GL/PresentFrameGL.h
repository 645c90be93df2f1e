#pragma once
// The OpenGL present paths, run on the caller's thread in the caller's context:
// PresentFrameGL_GL draws the engine's colour and depth textures into the caller's draw
// framebuffer; ReversePresentFrameGL_GL copies the caller's framebuffer into a pair of textures.
// Both restore the caller's bindings and viewport.

#include <DazeriDodeda/FramebufferParameterEventArg.h>
#include <DazeriDodeda/GL/FPSViewer.h>
#include <DazeriDodeda/PresentFrame.h>
#include <DazeriDodeda/ReversePresentFrame.h>

#include <Quillon/SbVec2i32.h>
#include <Quillon/SoGLGlew.h>

namespace dazeridodeda
{

class PresentFrameGL_GL : public PresentFrame
{
public:
  PresentFrameGL_GL() = default;
  ~PresentFrameGL_GL() override;
  PresentFrameGL_GL(const PresentFrameGL_GL&) = delete;
  PresentFrameGL_GL& operator=(const PresentFrameGL_GL&) = delete;

  void presentFrame(const FramebufferParameterEventArg* parameters) override;

  // QLN_SHOW_FPS_COUNTER, read once.
  static bool isFPSViewerEnabled();

private:
  GLuint m_fullScreenShader = 0;
  FPSViewer m_FPSViewer;
};

class ReversePresentFrameGL_GL : public ReversePresentFrame
{
public:
  ReversePresentFrameGL_GL() = default;
  ~ReversePresentFrameGL_GL() override;
  ReversePresentFrameGL_GL(const ReversePresentFrameGL_GL&) = delete;
  ReversePresentFrameGL_GL& operator=(const ReversePresentFrameGL_GL&) = delete;

  void reversePresentFrame(const FramebufferParameterEventArg* parameters) override;

  void bindDrawFBO(GLuint colorId, GLuint depthId);
  bool isDrawFBOValid(GLuint colorId, GLuint depthId);
  void destroyDrawFBO();
  GLuint bindCompatibleDrawFBO(const SbVec2i32& size);
  bool isCompatibleDrawFBOValid();
  void destroyCompatibleDrawFBO();
  GLuint getCompatibleColorTexId(const SbVec2i32& size);
  GLuint getCompatibleDepthTexId(const SbVec2i32& size);
  void destroyCompatColorTex();
  void destroyCompatDepthTex();
  bool isReadFBOCompatible();
  bool isNVidia();
  GLuint getCopyFramebuffersShader();
  void destroyCopyFramebuffersShader();
  void copyFramebuffersWithShader(const SbVec2i32& size);

private:
  GLuint makeCompatTexture(GLuint& id, const SbVec2i32& size, GLint internalFormat, GLenum format, GLenum type);

  GLuint m_drawFboId = 0;
  GLuint m_compatDrawFboId = 0;
  GLuint m_compatColorTexId = 0;
  GLuint m_compatDepthTexId = 0;
  GLuint m_copyFramebuffersShaderId = 0;
  int m_isNVidia = -1;
};

} // namespace dazeridodeda
