#include "renderer/GL/RenderTargetGL.h"

#include "renderer/GL/TextureGL.h"
#include "renderer/GL/TranslatorGL.h"
#include "utils/Logger.h"

#include <algorithm>

namespace dazeridodeda
{

RenderTargetGL::~RenderTargetGL()
{
  // The framebuffer goes with destroy() on the executing thread; here only the links go.
  BaseResourceGL::destroy();
}

void RenderTargetGL::destroy()
{
  deleteFramebuffer();
  BaseResourceGL::destroy();
  m_textures.clear();
  m_textureLinks.clear();
}

void RenderTargetGL::onChildDestroyed(BaseResourceGL* child)
{
  // A destroyed texture must never be reached again, and its name may be reused.
  for (size_t i = 0; i < m_textureLinks.size(); ++i)
    if (m_textureLinks[i] == child)
    {
      m_textureLinks[i] = nullptr;
      m_textures[i] = nullptr;
    }
  setDirty(true);
}

void RenderTargetGL::update(const RenderTargetProperties& properties, const std::vector<TextureGL*>& textures)
{
  // The same list under handles that now name other textures (or a texture again after its
  // destruction) is a change too.
  if (properties == m_properties && textures == m_textures)
    return;
  BaseResourceGL::destroy();
  m_textureLinks.assign(textures.size(), nullptr);
  for (size_t i = 0; i < textures.size(); ++i)
    if (textures[i])
    {
      addChild(textures[i]);
      m_textureLinks[i] = textures[i];
    }
  m_properties = properties;
  m_textures = textures;
  update();
}

void RenderTargetGL::use()
{
  if (needRecreate())
    update();
  glBindFramebuffer(GL_FRAMEBUFFER, m_id);
  // The switch is context-wide: each target sets it for itself.
  if (m_properties.sRGB)
    glEnable(GL_FRAMEBUFFER_SRGB);
  else
    glDisable(GL_FRAMEBUFFER_SRGB);
}

void RenderTargetGL::create()
{
  glGenFramebuffers(1, &m_id);
}

void RenderTargetGL::deleteFramebuffer()
{
  if (m_id != 0 && glIsFramebuffer(m_id))
    glDeleteFramebuffers(1, &m_id);
  m_id = 0;
}

void RenderTargetGL::detachAll()
{
  for (const AttachmentInfos& entry : m_targetAttached)
  {
    if (entry.target == GL_INVALID_ENUM)
      break;
    setupFramebufferTexture(0, entry);
  }
}

void RenderTargetGL::setupFramebufferTexture(GLuint textureId, const AttachmentInfos& entry)
{
  switch (entry.target)
  {
  case GL_TEXTURE_3D:
  case GL_TEXTURE_1D_ARRAY:
  case GL_TEXTURE_2D_ARRAY:
  case GL_TEXTURE_CUBE_MAP_ARRAY:
  case GL_TEXTURE_2D_MULTISAMPLE_ARRAY:
    glFramebufferTextureLayer(GL_FRAMEBUFFER, entry.attachment, textureId, entry.mipLevel, entry.layer);
    break;
  case GL_TEXTURE_CUBE_MAP:
    if (entry.layer <= 5)
      glFramebufferTexture2D(GL_FRAMEBUFFER, entry.attachment, GL_TEXTURE_CUBE_MAP_POSITIVE_X + entry.layer, textureId,
                             entry.mipLevel);
    break;
  default:
    glFramebufferTexture(GL_FRAMEBUFFER, entry.attachment, textureId, entry.mipLevel);
    break;
  }
}

void RenderTargetGL::update()
{
  GLint saved = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &saved);
  if (needRecreate())
  {
    const bool wasBound = m_id != 0 && static_cast<GLuint>(saved) == m_id;
    deleteFramebuffer();
    create();
    if (wasBound)
      saved = static_cast<GLint>(m_id);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, m_id);
  detachAll();

  m_targetAttached.fill(AttachmentInfos());
  m_colorTargetAttached = 0;
  m_depthTargetAttached = false;
  m_stencilTargetAttached = false;
  m_depthStencilTargetAttached = false;
  std::vector<GLenum> drawBuffers;

  size_t filled = 0;
  bool tableFull = false;
  const size_t count = std::min(m_properties.renderTargets.size(), m_textures.size());
  for (size_t i = 0; i < count; ++i)
  {
    TextureGL* texture = m_textures[i];
    if (!texture)
      continue;
    const RenderTextureProperty& property = m_properties.renderTargets[i];
    if (filled + 1 >= MaxAttachmentEntries)
    {
      tableFull = true;
      continue;
    }
    const auto attachment = static_cast<RenderTargetAttachment>(property.attachment);
    AttachmentInfos& entry = m_targetAttached[filled++];
    entry.target = texture->getTarget();
    entry.attachment = TranslatorGL::translateAttachment(attachment);
    entry.layer = property.layer;
    entry.mipLevel = property.mipLevel;
    if (attachment < MAX_COLOR_ATTACHMENT)
    {
      m_colorTargetAttached |= 1u << attachment;
      drawBuffers.push_back(GL_COLOR_ATTACHMENT0 + attachment);
    }
    else if (attachment == DEPTH_ATTACHMENT)
      m_depthTargetAttached = true;
    else if (attachment == STENCIL_ATTACHMENT)
      m_stencilTargetAttached = true;
    else if (attachment == DEPTH_STENCIL_ATTACHMENT)
      m_depthStencilTargetAttached = true;
    setupFramebufferTexture(texture->getId(), entry);
  }
  if (tableFull)
    Logger::error("[RenderTargetGL] Number of attachments is greater than the maximum number of attachments.");

  if (drawBuffers.empty())
  {
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
  }
  else if (drawBuffers.size() <= MaxDrawBuffers)
  {
    glDrawBuffers(static_cast<GLsizei>(drawBuffers.size()), drawBuffers.data());
    glReadBuffer(drawBuffers.front());
  }
  else
    Logger::error("[RenderTargetGL] Number of color attachments is greater than the maximum number of draw buffers.");

  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(saved));
  setDirty(false);
}

} // namespace dazeridodeda
