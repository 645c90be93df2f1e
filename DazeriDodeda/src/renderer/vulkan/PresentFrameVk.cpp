#include "renderer/vulkan/PresentFrameVk.h"

#include "renderer/GL/PresentFrameGL.h"
#include "renderer/GL/TranslatorGL.h"
#include "renderer/vulkan/GLExternalObjects.h"
#include "utils/GL/FullScreenPass.h"

#include <EGL/egl.h>

#include <cstring>
#include <map>
#include <string>

namespace dazeridodeda
{
namespace vulkan
{

using namespace utils::GL;

namespace
{

struct PixelTransfer
{
  GLenum format;
  GLenum type;
};

PixelTransfer pixelTransfer(TextureFormat format)
{
  static const std::map<TextureFormat, PixelTransfer> formatMap = {
    {TEX_FORMAT_RGBA8, {GL_RGBA, GL_UNSIGNED_BYTE}},
    {TEX_FORMAT_RGBA16F, {GL_RGBA, GL_HALF_FLOAT}},
    {TEX_FORMAT_RGBA32F, {GL_RGBA, GL_FLOAT}},
    {TEX_FORMAT_DEPTH24_STENCIL8, {GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8}}};
  return formatMap.at(format);
}

// Pixel-store state of host transfers: tightly packed rows, no pixel buffer; the caller's
// values come back at the end of the scope.
class PixelStoreScope
{
public:
  PixelStoreScope()
  {
    for (size_t i = 0; i < sizeof(names) / sizeof(names[0]); ++i)
      m_saved[i] = getInteger(names[i]);
    m_unpackBuffer = getInteger(GL_PIXEL_UNPACK_BUFFER_BINDING);
    m_packBuffer = getInteger(GL_PIXEL_PACK_BUFFER_BINDING);
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    for (GLenum name : {GL_UNPACK_ROW_LENGTH, GL_UNPACK_SKIP_ROWS, GL_UNPACK_SKIP_PIXELS, GL_PACK_ROW_LENGTH,
                        GL_PACK_SKIP_ROWS, GL_PACK_SKIP_PIXELS})
      glPixelStorei(name, 0);
  }
  ~PixelStoreScope()
  {
    for (size_t i = 0; i < sizeof(names) / sizeof(names[0]); ++i)
      glPixelStorei(names[i], m_saved[i]);
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, static_cast<GLuint>(m_unpackBuffer));
    glBindBuffer(GL_PIXEL_PACK_BUFFER, static_cast<GLuint>(m_packBuffer));
  }
  PixelStoreScope(const PixelStoreScope&) = delete;
  PixelStoreScope& operator=(const PixelStoreScope&) = delete;

private:
  static constexpr GLenum names[] = {GL_UNPACK_ALIGNMENT, GL_UNPACK_ROW_LENGTH, GL_UNPACK_SKIP_ROWS,
                                     GL_UNPACK_SKIP_PIXELS, GL_PACK_ALIGNMENT,    GL_PACK_ROW_LENGTH,
                                     GL_PACK_SKIP_ROWS,     GL_PACK_SKIP_PIXELS};
  GLint m_saved[8] = {};
  GLint m_unpackBuffer = 0;
  GLint m_packBuffer = 0;
};

const GLenum srcLayouts[] = {GL_LAYOUT_COLOR_ATTACHMENT_EXT, GL_LAYOUT_DEPTH_STENCIL_ATTACHMENT_EXT};
const GLenum dstLayouts[] = {GL_LAYOUT_SHADER_READ_ONLY_EXT, GL_LAYOUT_SHADER_READ_ONLY_EXT};

} // namespace

PresentFrame_GL::CheckStatus PresentFrame_GL::s_interopSupported = PresentFrame_GL::UNCHECKED;

PresentFrame_GL::~PresentFrame_GL()
{
  if (m_fullScreenShader != 0 && eglGetCurrentContext() != EGL_NO_CONTEXT)
    glDeleteProgram(m_fullScreenShader);
}

bool PresentFrame_GL::isInteropSupported()
{
  if (s_interopSupported != UNCHECKED)
    return s_interopSupported == SUPPORTED;
  if (eglGetCurrentContext() == EGL_NO_CONTEXT)
    return false;
  const char* wanted[] = {"GL_EXT_memory_object_fd", "GL_EXT_semaphore_fd", "GL_EXT_memory_object",
                          "GL_EXT_semaphore"};
  bool seen[4] = {false, false, false, false};
  const GLint count = getInteger(GL_NUM_EXTENSIONS);
  for (GLint i = 0; i < count; ++i)
  {
    const auto* name = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
    for (int k = 0; k < 4 && name; ++k)
      seen[k] = seen[k] || std::strcmp(name, wanted[k]) == 0;
    if (seen[0] && seen[1] && seen[2] && seen[3])
      break;
  }
  s_interopSupported = seen[0] && seen[1] && seen[2] && seen[3] ? SUPPORTED : UNSUPPORTED;
  return s_interopSupported == SUPPORTED;
}

void PresentFrame_GL::toGLDepthStencil(const uint8_t* source, uint8_t* destination, size_t texels)
{
  for (size_t i = 0; i < texels; ++i)
  {
    uint32_t word;
    std::memcpy(&word, source + i * 4, 4);
    word = (word << 8) | (word >> 24);
    std::memcpy(destination + i * 4, &word, 4);
  }
}

void PresentFrame_GL::toVulkanDepthStencil(uint8_t* data, size_t texels)
{
  for (size_t i = 0; i < texels; ++i)
  {
    uint32_t word;
    std::memcpy(&word, data + i * 4, 4);
    word = (word >> 8) | (word << 24);
    std::memcpy(data + i * 4, &word, 4);
  }
}

void PresentFrame_GL::presentFrame(const FramebufferParameterEventArg* parameters)
{
  const auto& record = static_cast<const FramebufferParameterVkEventArg&>(*parameters);
  const SbVec2i32& size = record.getSize();
  SavedFullScreenState saved; // program, vertex array, viewport, active unit, units 0 and 1
  if (m_fullScreenShader == 0)
  {
    m_fullScreenShader = buildFullScreenProgram("PresentFrame_GL");
    if (m_fullScreenShader != 0 && PresentFrameGL_GL::isFPSViewerEnabled())
      m_FPSViewer.initGL();
  }
  if (m_fullScreenShader == 0)
    return;
  glViewport(0, 0, size[0], size[1]);
  glUseProgram(m_fullScreenShader);
  if (usesInterop(record))
    presentInterop(record);
  else
    presentHostCopy(record);
  if (PresentFrameGL_GL::isFPSViewerEnabled())
    m_FPSViewer.updateAndDrawGL(size[0], size[1]);
}

void PresentFrame_GL::presentHostCopy(const FramebufferParameterVkEventArg& record)
{
  PixelStoreScope pixelStore;
  glActiveTexture(GL_TEXTURE0);
  for (TargetBuffer target : {COLOR_BUFFER, DEPTH_BUFFER})
  {
    const FramebufferParameterVkEventArg::TextureInfos& infos = record.getTextureInfos(target);
    const PixelTransfer transfer = pixelTransfer(infos.textureFormat);
    const uint8_t* pixels = infos.presentData.data();
    if (infos.textureFormat == TEX_FORMAT_DEPTH24_STENCIL8)
    {
      // Rearranged into a copy: the record's data stays as the renderer wrote it.
      const size_t texels = std::min(infos.presentData.size() / 4, size_t(infos.width) * infos.height);
      m_depthScratch.resize(texels * 4);
      toGLDepthStencil(infos.presentData.data(), m_depthScratch.data(), texels);
      pixels = m_depthScratch.data();
    }
    glBindTexture(GL_TEXTURE_2D, record.getTexId(target));
    const auto width = static_cast<GLsizei>(infos.width);
    const auto height = static_cast<GLsizei>(infos.height);
    if (record.recreateGLTexture(target))
      glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(TranslatorGL::translateTextureFormat(infos.textureFormat)),
                   width, height, 0, transfer.format, transfer.type, pixels);
    else
      glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, transfer.format, transfer.type, pixels);
  }
  drawFullScreen(m_fullScreenShader, record.getColorTexId(), record.getDepthTexId());
}

void PresentFrame_GL::presentInterop(const FramebufferParameterVkEventArg& record)
{
  const GLExternalObjects& gl = GLExternalObjects::get();
  const FramebufferParameterVkEventArg::Frame& frame = record.getPreviousFrame();
  glActiveTexture(GL_TEXTURE0);
  record.recreateGLTexture(COLOR_BUFFER);
  record.recreateGLTexture(DEPTH_BUFFER);
  const GLuint textures[] = {record.getColorTexId(), record.getDepthTexId()};
  gl.waitSemaphore(frame.glRender, 0, nullptr, 2, textures, srcLayouts);
  drawFullScreen(m_fullScreenShader, textures[0], textures[1]);
  gl.signalSemaphore(frame.glPresent, 0, nullptr, 2, textures, dstLayouts);
  glFlush();
}

ReversePresentFrame_GL::~ReversePresentFrame_GL()
{
  if (m_drawFboId != 0 && eglGetCurrentContext() != EGL_NO_CONTEXT)
    glDeleteFramebuffers(1, &m_drawFboId);
}

void ReversePresentFrame_GL::reversePresentFrame(const FramebufferParameterEventArg* parameters)
{
  auto& record = const_cast<FramebufferParameterVkEventArg&>(
    static_cast<const FramebufferParameterVkEventArg&>(*parameters));
  const GLint savedRead = getInteger(GL_READ_FRAMEBUFFER_BINDING);
  const GLint savedDraw = getInteger(GL_DRAW_FRAMEBUFFER_BINDING);
  const GLint savedTexture = getInteger(GL_TEXTURE_BINDING_2D);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(savedDraw));
  if (record.useExternalMemory())
    reverseInterop(record);
  else
    reverseHostCopy(record);
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(savedTexture));
  glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(savedRead));
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(savedDraw));
}

void ReversePresentFrame_GL::reverseHostCopy(FramebufferParameterVkEventArg& record)
{
  PixelStoreScope pixelStore;
  for (TargetBuffer target : {COLOR_BUFFER, DEPTH_BUFFER})
  {
    FramebufferParameterVkEventArg::TextureInfos& infos = record.getTextureInfos(target);
    const PixelTransfer transfer = pixelTransfer(infos.textureFormat);
    infos.reversePresentData.resize(size_t(infos.width) * infos.height *
                                    FramebufferParameterVkEventArg::bytesPerPixel(infos.textureFormat));
    glReadPixels(0, 0, static_cast<GLsizei>(infos.width), static_cast<GLsizei>(infos.height), transfer.format,
                 transfer.type, infos.reversePresentData.data());
    if (infos.textureFormat == TEX_FORMAT_DEPTH24_STENCIL8)
      PresentFrame_GL::toVulkanDepthStencil(infos.reversePresentData.data(), size_t(infos.width) * infos.height);
  }
}

void ReversePresentFrame_GL::reverseInterop(const FramebufferParameterVkEventArg& record)
{
  const GLExternalObjects& gl = GLExternalObjects::get();
  const FramebufferParameterVkEventArg::Frame& previous = record.getPreviousFrame();
  const GLuint waitOn =
    record.getPreviousFrameWorkingState() == WorkState::RENDERING ? previous.glRender : previous.glPresent;
  record.recreateGLTexture(COLOR_BUFFER);
  record.recreateGLTexture(DEPTH_BUFFER);
  if (m_drawFboId == 0)
    glGenFramebuffers(1, &m_drawFboId);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_drawFboId);
  const GLuint textures[] = {record.getColorTexId(), record.getDepthTexId()};
  glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, textures[0], 0);
  glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D, textures[1], 0);
  gl.waitSemaphore(waitOn, 0, nullptr, 2, textures, srcLayouts);
  const SbVec2i32& size = record.getSize();
  glBlitFramebuffer(0, 0, size[0], size[1], 0, 0, size[0], size[1],
                    GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT, GL_NEAREST);
  gl.signalSemaphore(record.getCurrentFrame().glReversePresent, 0, nullptr, 2, textures, dstLayouts);
}

} // namespace vulkan
} // namespace dazeridodeda
