#include <Quillon/misc/SoJZTVirtualTextureProxy.h>

#include <Quillon/SoBufferObject.h>
#include <Quillon/SoGLGlew.h>
#include <Quillon/actions/SoGLRenderAction.h>
#include <Quillon/elements/SoDrawStateElements.h>
#include <Quillon/nodes/SoNode.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <vector>
#include "SoGLContextId.h"

namespace
{
int componentsOf(SbEnums::ImageDataFormat format)
{
  switch (format)
  {
  case SbEnums::IMG_FORMAT_RG:
  case SbEnums::IMG_FORMAT_RG_INTEGER:
    return 2;
  case SbEnums::IMG_FORMAT_RGB:
  case SbEnums::IMG_FORMAT_BGR:
  case SbEnums::IMG_FORMAT_RGB_INTEGER:
  case SbEnums::IMG_FORMAT_BGR_INTEGER:
    return 3;
  case SbEnums::IMG_FORMAT_RGBA:
  case SbEnums::IMG_FORMAT_BGRA:
  case SbEnums::IMG_FORMAT_RGBA_INTEGER:
  case SbEnums::IMG_FORMAT_BGRA_INTEGER:
    return 4;
  default:
    return 1;
  }
}

GLenum pixelFormatOf(SbEnums::ImageDataFormat format, bool alphaTexture)
{
  switch (format)
  {
  case SbEnums::IMG_FORMAT_RG:
    return GL_RG;
  case SbEnums::IMG_FORMAT_RGB:
    return GL_RGB;
  case SbEnums::IMG_FORMAT_BGR:
    return GL_BGR;
  case SbEnums::IMG_FORMAT_RGBA:
    return GL_RGBA;
  case SbEnums::IMG_FORMAT_BGRA:
    return GL_BGRA;
  case SbEnums::IMG_FORMAT_RED_INTEGER:
    return GL_RED_INTEGER;
  case SbEnums::IMG_FORMAT_RGBA_INTEGER:
    return GL_RGBA_INTEGER;
  default:
    return alphaTexture ? GL_ALPHA : GL_RED;
  }
}

bool isAlphaFormat(SoTexture::InternalFormat format)
{
  return format == SoTexture::ALPHA8 || format == SoTexture::ALPHA12 || format == SoTexture::ALPHA16;
}

// Binds the proxy's cache texture on the current unit for the following shapes.
class VolumeTextureHolder : public SoNode
{
public:
  explicit VolumeTextureHolder(SoJZTVirtualTextureProxy* proxy) : m_proxy(proxy) {}
  // The proxy goes before the scene graphs that may still hold this node.
  void detach() { m_proxy = nullptr; }
  void GLRender(SoGLRenderAction* action) override
  {
    SoState* state = action->getState();
    if (m_proxy == nullptr || !m_proxy->isValid(state))
      return;
    const int unit = SoTextureUnitElement::get(state);
    SoTextureBinding binding;
    binding.target = m_proxy->getCacheTarget();
    binding.name = m_proxy->getCacheTexture();
    glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
    glBindTexture(binding.target, binding.name);
    SoTextureImageElement::set(state, this, unit, binding);
  }

private:
  SoJZTVirtualTextureProxy* m_proxy; // owns this node
};
} // namespace

SoJZTVirtualTextureProxy::SoJZTVirtualTextureProxy() = default;

SoJZTVirtualTextureProxy::~SoJZTVirtualTextureProxy()
{
  if (m_holder)
    static_cast<VolumeTextureHolder*>(m_holder.ptr())->detach();
  release();
}

unsigned SoJZTVirtualTextureProxy::getTarget() const { return GL_TEXTURE_3D; }
unsigned SoJZTVirtualTexture2DProxy::getTarget() const { return GL_TEXTURE_2D; }

SbVec3i32 SoJZTVirtualTextureProxy::getSlotGridDimensions() const
{
  SbVec3i32 grid;
  for (int a = 0; a < 3; ++a)
  {
    const int slot = m_tileSize[a] + (getTarget() == GL_TEXTURE_2D && a == 2 ? 0 : 2 * m_borderSize);
    grid[a] = slot > 0 ? std::max(1, m_physicalSize[a] / slot) : 1;
  }
  return grid;
}

void SoJZTVirtualTextureProxy::setPageTableTextureUnit(const SbString& nameAndUnit)
{
  const std::string text = nameAndUnit.toStdString();
  size_t digits = text.size();
  while (digits > 0 && std::isdigit(static_cast<unsigned char>(text[digits - 1])))
    --digits;
  if (digits < text.size())
    m_pageTableUnit = std::atoi(text.c_str() + digits);
}

void SoJZTVirtualTextureProxy::applySampling(unsigned target) const
{
  glTexParameteri(target, GL_TEXTURE_MIN_FILTER, m_minFilter == SoTexture::AUTO ? GL_LINEAR : m_minFilter);
  glTexParameteri(target, GL_TEXTURE_MAG_FILTER, m_magFilter == SoTexture::AUTO ? GL_LINEAR : m_magFilter);
  glTexParameteri(target, GL_TEXTURE_WRAP_S, m_wrap);
  glTexParameteri(target, GL_TEXTURE_WRAP_T, m_wrap);
  glTexParameteri(target, GL_TEXTURE_WRAP_R, m_wrap);
}

SbBool SoJZTVirtualTextureProxy::create(SoState* state)
{
  release();
  if (eglGetCurrentContext() == EGL_NO_CONTEXT)
    return FALSE;
  const GLenum target = getTarget();
  GLenum internal = SoTexture::glInternalFormatOf(m_internalFormat);
  if (internal == 0)
    internal = GL_RGBA8;
  glGenTextures(1, &m_cacheTexture);
  glBindTexture(target, m_cacheTexture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  const GLenum format = isAlphaFormat(m_internalFormat) ? GL_ALPHA : GL_RGBA;
  if (target == GL_TEXTURE_3D)
    glTexImage3D(target, 0, static_cast<GLint>(internal), m_physicalSize[0], m_physicalSize[1],
                 std::max(1, m_physicalSize[2]), 0, format, GL_UNSIGNED_BYTE, nullptr);
  else
    glTexImage2D(target, 0, static_cast<GLint>(internal), m_physicalSize[0], m_physicalSize[1], 0, format,
                 GL_UNSIGNED_BYTE, nullptr);
  applySampling(target);

  // Page table cells are read exactly.
  glGenTextures(1, &m_pageTableTexture);
  glBindTexture(target, m_pageTableTexture);
  if (target == GL_TEXTURE_3D)
    glTexImage3D(target, 0, GL_RGBA32F, m_pageTableSize[0], m_pageTableSize[1], std::max(1, m_pageTableSize[2]), 0,
                 GL_RGBA, GL_FLOAT, nullptr);
  else
    glTexImage2D(target, 0, GL_RGBA32F, m_pageTableSize[0], m_pageTableSize[1], 0, GL_RGBA, GL_FLOAT, nullptr);
  glTexParameteri(target, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glBindTexture(target, 0);

  glGenBuffers(1, &m_uniformBuffer);
  glBindBuffer(GL_UNIFORM_BUFFER, m_uniformBuffer);
  glBufferData(GL_UNIFORM_BUFFER, static_cast<GLsizeiptr>(std::max<size_t>(16, m_uniformCapacity)), nullptr,
               GL_DYNAMIC_DRAW);
  glBindBuffer(GL_UNIFORM_BUFFER, 0);

  m_context = SoGLCacheContextElement::get(state);
  m_contextId = quillon::draw::currentContextId();
  return glGetError() == GL_NO_ERROR;
}

void SoJZTVirtualTextureProxy::release()
{
  if (m_contextId != 0 && m_contextId == quillon::draw::currentContextId())
  {
    glDeleteTextures(1, &m_cacheTexture);
    glDeleteTextures(1, &m_pageTableTexture);
    glDeleteBuffers(1, &m_uniformBuffer);
  }
  m_cacheTexture = m_pageTableTexture = m_uniformBuffer = 0;
  m_contextId = 0;
  m_context = -1;
}

SbBool SoJZTVirtualTextureProxy::isValid(SoState* state) const
{
  return m_cacheTexture != 0 && m_contextId == quillon::draw::currentContextId() &&
         m_context == SoGLCacheContextElement::get(state);
}

SbBool SoJZTVirtualTextureProxy::uploadTile(SoState* state, const SbVec3i32& slot, SbEnums::ImageDataFormat format,
                                            SbDataType type, SoBufferObject* buffer)
{
  if (!isValid(state) || buffer == nullptr)
    return FALSE;
  const SbVec3i32 grid = getSlotGridDimensions();
  for (int a = 0; a < 3; ++a)
    if (slot[a] < 0 || slot[a] >= grid[a])
      return FALSE;
  const GLenum target = getTarget();
  const SbVec3i32 extent(m_tileSize[0], m_tileSize[1], target == GL_TEXTURE_2D ? 1 : m_tileSize[2]);
  const size_t bytes = static_cast<size_t>(extent[0]) * static_cast<size_t>(extent[1]) *
                       static_cast<size_t>(extent[2]) * static_cast<size_t>(componentsOf(format)) * type.getSize();
  if (buffer->getSize() < bytes)
    return FALSE;
  const void* data = buffer->map(SoBufferObject::READ_ONLY, 0, bytes);
  if (data == nullptr)
    return FALSE;
  SbVec3i32 offset;
  for (int a = 0; a < 3; ++a)
    offset[a] = slot[a] * (m_tileSize[a] + 2 * m_borderSize) + m_borderSize;
  glBindTexture(target, m_cacheTexture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  const GLenum pixelFormat = pixelFormatOf(format, isAlphaFormat(m_internalFormat));
  if (target == GL_TEXTURE_3D)
    glTexSubImage3D(target, 0, offset[0], offset[1], offset[2], extent[0], extent[1], extent[2], pixelFormat,
                    SoTexture::glTypeOf(type), data);
  else
    glTexSubImage2D(target, 0, offset[0], offset[1], extent[0], extent[1], pixelFormat, SoTexture::glTypeOf(type),
                    data);
  buffer->unmap();
  glBindTexture(target, 0);
  return glGetError() == GL_NO_ERROR;
}

void SoJZTVirtualTextureProxy::sendPageTable(SoState* state, const float* cells)
{
  if (!isValid(state) || cells == nullptr)
    return;
  const GLenum target = getTarget();
  glBindTexture(target, m_pageTableTexture);
  if (target == GL_TEXTURE_3D)
    glTexSubImage3D(target, 0, 0, 0, 0, m_pageTableSize[0], m_pageTableSize[1], std::max(1, m_pageTableSize[2]),
                    GL_RGBA, GL_FLOAT, cells);
  else
    glTexSubImage2D(target, 0, 0, 0, m_pageTableSize[0], m_pageTableSize[1], GL_RGBA, GL_FLOAT, cells);
  glBindTexture(target, 0);
}

void SoJZTVirtualTextureProxy::sendUniformData(SoState* state, const SbVec4f* values, size_t count)
{
  if (!isValid(state) || values == nullptr)
    return;
  const size_t bytes = std::min(count * sizeof(SbVec4f), m_uniformCapacity);
  glBindBuffer(GL_UNIFORM_BUFFER, m_uniformBuffer);
  glBufferSubData(GL_UNIFORM_BUFFER, 0, static_cast<GLsizeiptr>(bytes), values);
  glBindBuffer(GL_UNIFORM_BUFFER, 0);
}

void SoJZTVirtualTextureProxy::bind(SoState* state)
{
  if (!isValid(state))
    return;
  const GLenum target = getTarget();
  const int current = SoTextureUnitElement::get(state);
  glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + m_volumeUnit));
  glBindTexture(target, m_cacheTexture);
  applySampling(target);
  glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + m_pageTableUnit));
  glBindTexture(target, m_pageTableTexture);
  glBindBufferBase(GL_UNIFORM_BUFFER, static_cast<GLuint>(m_uniformBinding), m_uniformBuffer);
  glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + current));
  SoTextureBinding cache;
  cache.target = target;
  cache.name = m_cacheTexture;
  SoTextureImageElement::set(state, nullptr, m_volumeUnit, cache);
  SoTextureBinding pageTable = cache;
  pageTable.name = m_pageTableTexture;
  SoTextureImageElement::set(state, nullptr, m_pageTableUnit, pageTable);
}

void SoJZTVirtualTextureProxy::unbind(SoState* state)
{
  const GLenum target = getTarget();
  const int current = SoTextureUnitElement::get(state);
  glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + m_volumeUnit));
  glBindTexture(target, 0);
  glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + m_pageTableUnit));
  glBindTexture(target, 0);
  glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + current));
  SoTextureImageElement::set(state, nullptr, m_volumeUnit, SoTextureBinding());
  SoTextureImageElement::set(state, nullptr, m_pageTableUnit, SoTextureBinding());
}

SoNode* SoJZTVirtualTextureProxy::getVolumeTextureHolder()
{
  if (!m_holder)
    m_holder = new VolumeTextureHolder(this);
  return m_holder.ptr();
}
