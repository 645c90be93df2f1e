#include "renderer/GL/SamplerGL.h"

#include "renderer/GL/TranslatorGL.h"

namespace dazeridodeda
{

void SamplerGL::translate(const SamplerProperties& properties)
{
  m_magFilter = properties.magFilter == TEX_FILTER_NEAREST ? GL_NEAREST : GL_LINEAR;
  const bool nearestMin = properties.minFilter == TEX_FILTER_NEAREST;
  if (properties.mipmapFilter == TEX_FILTER_NONE)
    m_minFilter = nearestMin ? GL_NEAREST : GL_LINEAR;
  else if (properties.mipmapFilter == TEX_FILTER_NEAREST)
    m_minFilter = nearestMin ? GL_NEAREST_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_NEAREST;
  else
    m_minFilter = nearestMin ? GL_NEAREST_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_LINEAR;
  m_maxAnisotropy = properties.maxAnisotropy;
  m_sWrap = TranslatorGL::translateTextureAddress(static_cast<TextureAddressMode>(properties.sAddressMode));
  m_tWrap = TranslatorGL::translateTextureAddress(static_cast<TextureAddressMode>(properties.tAddressMode));
  m_rWrap = TranslatorGL::translateTextureAddress(static_cast<TextureAddressMode>(properties.rAddressMode));
  for (int i = 0; i < 4; ++i)
    m_borderColor[i] = properties.borderColor[i];
}

void SamplerGL::create(const SamplerProperties& properties)
{
  glGenSamplers(1, &m_id);
  update(properties);
}

void SamplerGL::update(const SamplerProperties& properties)
{
  translate(properties);
  glSamplerParameteri(m_id, GL_TEXTURE_WRAP_S, static_cast<GLint>(m_sWrap));
  glSamplerParameteri(m_id, GL_TEXTURE_WRAP_T, static_cast<GLint>(m_tWrap));
  glSamplerParameteri(m_id, GL_TEXTURE_WRAP_R, static_cast<GLint>(m_rWrap));
  glSamplerParameteri(m_id, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(m_magFilter));
  glSamplerParameteri(m_id, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(m_minFilter));
  if (m_maxAnisotropy > 1.0f)
    glSamplerParameterf(m_id, GL_TEXTURE_MAX_ANISOTROPY, m_maxAnisotropy);
  glSamplerParameterfv(m_id, GL_TEXTURE_BORDER_COLOR, m_borderColor);
}

void SamplerGL::use(unsigned int unit)
{
  glBindSampler(unit, m_id);
}

void SamplerGL::unbind(unsigned int unit)
{
  glBindSampler(unit, 0);
}

void SamplerGL::destroy()
{
  if (m_id != 0 && glIsSampler(m_id))
    glDeleteSamplers(1, &m_id);
  m_id = 0;
}

} // namespace dazeridodeda
