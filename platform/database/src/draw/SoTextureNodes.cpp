#include <Quillon/SoDebugError.h>
#include <Quillon/SoGLGlew.h>
#include <Quillon/SoInput.h>
#include <Quillon/actions/SoCallbackAction.h>
#include <Quillon/actions/SoGLRenderAction.h>
#include <Quillon/elements/SoDrawStateElements.h>
#include <Quillon/nodes/SoRenderToTextureProperty.h>
#include <Quillon/nodes/SoTexture.h>

#include "../nodes/SoNodeClassSource.h"
#include "SoGLTargetFormat.h"
#include "SoImageFileReader.h"

#include <algorithm>
#include <cstring>
#include "SoGLContextId.h"

SO_NODE_ABSTRACT_SOURCE(SoTexture)
SO_NODE_SOURCE(SoTexture2)
SO_NODE_SOURCE(SoTexture3)
QLN_ABSTRACT_NODE_CLASS_FUNCTIONS(SoTexture, SoNode, "Node")
QLN_NODE_CLASS_FUNCTIONS(SoTexture2, SoTexture, "Texture")
QLN_NODE_CLASS_FUNCTIONS(SoTexture3, SoTexture, "Texture")

namespace
{
GLenum glFormatOfComponents(int numComponents)
{
  static const GLenum formats[] = {GL_RED, GL_RG, GL_RGB, GL_RGBA};
  return formats[std::min(3, std::max(0, numComponents - 1))];
}

GLenum glTypeOfData(SbDataType type)
{
  switch (static_cast<SbDataType::DataType>(type))
  {
  case SbDataType::UNSIGNED_SHORT:
    return GL_UNSIGNED_SHORT;
  case SbDataType::UNSIGNED_INT32:
    return GL_UNSIGNED_INT;
  case SbDataType::SIGNED_BYTE:
    return GL_BYTE;
  case SbDataType::SIGNED_SHORT:
    return GL_SHORT;
  case SbDataType::SIGNED_INT32:
    return GL_INT;
  case SbDataType::FLOAT:
    return GL_FLOAT;
  default:
    return GL_UNSIGNED_BYTE;
  }
}

// Internal format chosen from the samples when the node asks for none.
GLenum autoInternalFormat(int numComponents, SbDataType type)
{
  static const GLenum bytes[] = {GL_R8, GL_RG8, GL_RGB8, GL_RGBA8};
  static const GLenum shorts[] = {GL_R16, GL_RG16, GL_RGB16, GL_RGBA16};
  static const GLenum floats[] = {GL_R32F, GL_RG32F, GL_RGB32F, GL_RGBA32F};
  const int i = std::min(3, std::max(0, numComponents - 1));
  switch (static_cast<SbDataType::DataType>(type))
  {
  case SbDataType::UNSIGNED_SHORT:
  case SbDataType::SIGNED_SHORT:
    return shorts[i];
  case SbDataType::FLOAT:
  case SbDataType::DOUBLE:
    return floats[i];
  default:
    return bytes[i];
  }
}

GLenum explicitInternalFormat(int format)
{
  if (format == SoTexture::DEPTH24)
    return GL_DEPTH_COMPONENT24;
  if (format == SoTexture::DEPTH32F)
    return GL_DEPTH_COMPONENT32F;
  if (format == SoTexture::DEPTH24_STENCIL8)
    return GL_DEPTH24_STENCIL8;
  switch (format)
  {
  case SoTexture::ALPHA8:
    return GL_ALPHA8;
  case SoTexture::ALPHA12:
    return GL_ALPHA12;
  case SoTexture::ALPHA16:
    return GL_ALPHA16;
  case SoTexture::LUMINANCE8:
    return GL_LUMINANCE8;
  case SoTexture::R8:
    return GL_R8;
  case SoTexture::R16:
    return GL_R16;
  case SoTexture::RG8:
    return GL_RG8;
  case SoTexture::RG16:
    return GL_RG16;
  case SoTexture::RGB8:
    return GL_RGB8;
  case SoTexture::RGB16:
    return GL_RGB16;
  case SoTexture::RGBA8:
    return GL_RGBA8;
  case SoTexture::RGBA16:
    return GL_RGBA16;
  case SoTexture::COMPRESSED_RGBA:
    return GL_COMPRESSED_RGBA;
  case SoTexture::R16F:
    return GL_R16F;
  case SoTexture::R32F:
    return GL_R32F;
  case SoTexture::RG16F:
    return GL_RG16F;
  case SoTexture::RG32F:
    return GL_RG32F;
  case SoTexture::RGB16F:
    return GL_RGB16F;
  case SoTexture::RGB32F:
    return GL_RGB32F;
  case SoTexture::RGBA16F:
    return GL_RGBA16F;
  case SoTexture::RGBA_FLOAT32:
    return GL_RGBA32F;
  case SoTexture::R32I:
    return GL_R32I;
  case SoTexture::R32UI:
    return GL_R32UI;
  default:
    return 0;
  }
}

bool isMipmapFilter(int filter)
{
  return filter >= SoTexture::NEAREST_MIPMAP_NEAREST && filter <= SoTexture::LINEAR_MIPMAP_LINEAR;
}

size_t texelBytes(int numComponents, SbDataType type)
{
  return static_cast<size_t>(numComponents) * type.getSize();
}
} // namespace

unsigned SoTexture::glInternalFormatOf(int format) { return explicitInternalFormat(format); }
unsigned SoTexture::glTypeOf(SbDataType type) { return glTypeOfData(type); }

SoTexture::SoTexture()
{
  SO_NODE_CONSTRUCTOR(SoTexture);
  SO_NODE_ADD_FIELD(internalFormat, (AUTO_INTERNAL_FORMAT));
  SO_NODE_ADD_FIELD(minFilter, (AUTO));
  SO_NODE_ADD_FIELD(magFilter, (AUTO));
  SO_NODE_ADD_FIELD(wrapS, (REPEAT));
  SO_NODE_ADD_FIELD(wrapT, (REPEAT));
  SO_NODE_ADD_FIELD(model, (MODULATE));
  SO_NODE_DEFINE_ENUM_VALUE(InternalFormat, AUTO_INTERNAL_FORMAT);
  SO_NODE_DEFINE_ENUM_VALUE(InternalFormat, ALPHA8);
  SO_NODE_DEFINE_ENUM_VALUE(InternalFormat, ALPHA16);
  SO_NODE_DEFINE_ENUM_VALUE(InternalFormat, R8);
  SO_NODE_DEFINE_ENUM_VALUE(InternalFormat, R16);
  SO_NODE_DEFINE_ENUM_VALUE(InternalFormat, RGB8);
  SO_NODE_DEFINE_ENUM_VALUE(InternalFormat, RGBA8);
  SO_NODE_DEFINE_ENUM_VALUE(InternalFormat, RGBA16);
  SO_NODE_DEFINE_ENUM_VALUE(InternalFormat, R32F);
  SO_NODE_DEFINE_ENUM_VALUE(InternalFormat, RGBA16F);
  SO_NODE_DEFINE_ENUM_VALUE(InternalFormat, RGBA_FLOAT32);
  SO_NODE_SET_SF_ENUM_TYPE(internalFormat, InternalFormat);
  SO_NODE_DEFINE_ENUM_VALUE(Filter, AUTO);
  SO_NODE_DEFINE_ENUM_VALUE(Filter, NEAREST);
  SO_NODE_DEFINE_ENUM_VALUE(Filter, LINEAR);
  SO_NODE_DEFINE_ENUM_VALUE(Filter, NEAREST_MIPMAP_NEAREST);
  SO_NODE_DEFINE_ENUM_VALUE(Filter, LINEAR_MIPMAP_NEAREST);
  SO_NODE_DEFINE_ENUM_VALUE(Filter, NEAREST_MIPMAP_LINEAR);
  SO_NODE_DEFINE_ENUM_VALUE(Filter, LINEAR_MIPMAP_LINEAR);
  SO_NODE_SET_SF_ENUM_TYPE(minFilter, Filter);
  SO_NODE_SET_SF_ENUM_TYPE(magFilter, Filter);
  SO_NODE_DEFINE_ENUM_VALUE(Wrap, CLAMP);
  SO_NODE_DEFINE_ENUM_VALUE(Wrap, REPEAT);
  SO_NODE_DEFINE_ENUM_VALUE(Wrap, CLAMP_TO_BORDER);
  SO_NODE_DEFINE_ENUM_VALUE(Wrap, CLAMP_TO_EDGE);
  SO_NODE_DEFINE_ENUM_VALUE(Wrap, MIRRORED_REPEAT);
  SO_NODE_SET_SF_ENUM_TYPE(wrapS, Wrap);
  SO_NODE_SET_SF_ENUM_TYPE(wrapT, Wrap);
  SO_NODE_DEFINE_ENUM_VALUE(Model, MODULATE);
  SO_NODE_DEFINE_ENUM_VALUE(Model, DECAL);
  SO_NODE_DEFINE_ENUM_VALUE(Model, BLEND);
  SO_NODE_DEFINE_ENUM_VALUE(Model, REPLACE);
  SO_NODE_SET_SF_ENUM_TYPE(model, Model);
}

SoTexture::~SoTexture()
{
  for (auto& c : m_contexts)
    if (c.second.name != 0 && c.second.contextId == quillon::draw::currentContextId())
      glDeleteTextures(1, &c.second.name);
}

SbBool SoTexture::isSupported(HW_Feature feature, SoState* state)
{
  (void)state;
  return feature != HW_COMPRESSION_S3TC && feature != HW_COMPRESSION_CONVERSION;
}

void SoTexture::setImageData(const SbVec3i32& size, int numComponents, SbDataType type, const void* data)
{
  m_image.size = size;
  m_image.numComponents = numComponents;
  m_image.type = type;
  const size_t bytes = static_cast<size_t>(std::max(0, size[0])) * static_cast<size_t>(std::max(0, size[1])) *
                       static_cast<size_t>(std::max(1, size[2])) * texelBytes(numComponents, type);
  m_image.bytes.assign(static_cast<const unsigned char*>(data), static_cast<const unsigned char*>(data) + (data ? bytes : 0));
  m_image.bytes.resize(bytes);
  m_targetFormat = 0;
  for (auto& c : m_contexts)
    c.second.dirty = true;
  touch();
}

unsigned SoTexture::allocateRenderTarget(SoState* state, const SbVec3i32& size, unsigned glInternalFormat)
{
  if (eglGetCurrentContext() == EGL_NO_CONTEXT)
    return 0;
  ContextTexture& texture = m_contexts[SoGLCacheContextElement::get(state)];
  const bool sameStorage = m_targetFormat == glInternalFormat && m_image.size == size && texture.name != 0 &&
                           texture.contextId == quillon::draw::currentContextId() && !texture.dirty;
  if (sameStorage)
    return texture.name;
  m_targetFormat = glInternalFormat;
  m_image.size = size;
  m_image.bytes.clear();
  for (auto& c : m_contexts)
    c.second.dirty = true;
  GLint previous = 0;
  glGetIntegerv(getTarget() == GL_TEXTURE_3D ? GL_TEXTURE_BINDING_3D : GL_TEXTURE_BINDING_2D, &previous);
  const unsigned name = install(state).name;
  glBindTexture(getTarget(), static_cast<GLuint>(previous));
  return name;
}

void SoTexture::setRenderedImage(const SbVec3i32& size, int numComponents, SbDataType type,
                                 std::vector<unsigned char> bytes)
{
  m_image.size = size;
  m_image.numComponents = numComponents;
  m_image.type = type;
  m_image.bytes = std::move(bytes);
}

SbBool SoTexture::setSubImage(const SbBox3i32& region, const void* data)
{
  const SbVec3i32& lo = region.getMin();
  const SbVec3i32& hi = region.getMax();
  const SbVec3i32& size = m_image.size;
  for (int a = 0; a < 3; ++a)
    if (lo[a] < 0 || hi[a] < lo[a] || hi[a] >= std::max(1, size[a]))
      return FALSE;
  if (m_image.bytes.empty() || data == nullptr)
    return FALSE;
  const size_t texel = texelBytes(m_image.numComponents, m_image.type);
  const size_t rowBytes = static_cast<size_t>(hi[0] - lo[0] + 1) * texel;
  SubImage sub;
  sub.region = region;
  const auto* src = static_cast<const unsigned char*>(data);
  sub.bytes.assign(src, src + rowBytes * static_cast<size_t>(hi[1] - lo[1] + 1) * static_cast<size_t>(hi[2] - lo[2] + 1));
  // Keep the memory image whole, for contexts that upload it later.
  size_t offset = 0;
  for (int z = lo[2]; z <= hi[2]; ++z)
    for (int y = lo[1]; y <= hi[1]; ++y, offset += rowBytes)
    {
      const size_t dst = ((static_cast<size_t>(z) * static_cast<size_t>(size[1]) + static_cast<size_t>(y)) *
                              static_cast<size_t>(size[0]) + static_cast<size_t>(lo[0])) * texel;
      std::memcpy(&m_image.bytes[dst], src + offset, rowBytes);
    }
  for (auto& c : m_contexts)
    if (!c.second.dirty)
      c.second.pendingSubImages.push_back(sub);
  return TRUE;
}

unsigned SoTexture::getGLInternalFormat() const
{
  const GLenum chosen = explicitInternalFormat(internalFormat.getValue());
  if (chosen != 0)
    return chosen;
  if (!m_image.bytes.empty())
    return autoInternalFormat(m_image.numComponents, m_image.type);
  ImageData field;
  getFieldImage(field);
  return autoInternalFormat(std::max(1, field.numComponents), field.type);
}

unsigned SoTexture::getGLTexture(SoState* state) const
{
  // Without a state: the texture of the first context that has one.
  if (state == nullptr)
    return m_contexts.empty() ? 0 : m_contexts.begin()->second.name;
  const auto it = m_contexts.find(SoGLCacheContextElement::get(state));
  return it == m_contexts.end() ? 0 : it->second.name;
}

void SoTexture::setWrapParameters(unsigned target) const
{
  glTexParameteri(target, GL_TEXTURE_WRAP_S, wrapS.getValue());
  glTexParameteri(target, GL_TEXTURE_WRAP_T, wrapT.getValue());
}

void SoTexture::upload(SoState* state, ContextTexture& texture)
{
  (void)state;
  const GLenum target = getTarget();
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  if (texture.dirty && m_targetFormat != 0)
  {
    const SbVec3i32& s = m_image.size;
    const quillon::draw::TargetPixelFormat pixel = quillon::draw::targetPixelFormat(m_targetFormat);
    if (target == GL_TEXTURE_3D)
      glTexImage3D(target, 0, static_cast<GLint>(m_targetFormat), s[0], s[1], std::max(1, s[2]), 0, pixel.format,
                   pixel.type, nullptr);
    else
      glTexImage2D(target, 0, static_cast<GLint>(m_targetFormat), s[0], s[1], 0, pixel.format, pixel.type, nullptr);
    texture.dirty = false;
    texture.pendingSubImages.clear();
  }
  if (texture.dirty)
  {
    ImageData field;
    const ImageData* image = &m_image;
    if (m_image.bytes.empty())
    {
      getFieldImage(field);
      image = &field;
    }
    const GLenum internal = getGLInternalFormat();
    const SbVec3i32& s = image->size;
    const void* data = image->bytes.empty() ? nullptr : image->bytes.data();
    if (target == GL_TEXTURE_3D)
      glTexImage3D(target, 0, static_cast<GLint>(internal), s[0], s[1], std::max(1, s[2]), 0,
                   glFormatOfComponents(image->numComponents), glTypeOfData(image->type), data);
    else
      glTexImage2D(target, 0, static_cast<GLint>(internal), s[0], s[1], 0, glFormatOfComponents(image->numComponents),
                   glTypeOfData(image->type), data);
    texture.dirty = false;
    texture.pendingSubImages.clear();
  }
  for (const SubImage& sub : texture.pendingSubImages)
  {
    const SbVec3i32& lo = sub.region.getMin();
    const SbVec3i32 extent = sub.region.getMax() - lo + SbVec3i32(1, 1, 1);
    if (target == GL_TEXTURE_3D)
      glTexSubImage3D(target, 0, lo[0], lo[1], lo[2], extent[0], extent[1], extent[2], glFormatOfComponents(m_image.numComponents),
                      glTypeOfData(m_image.type), sub.bytes.data());
    else
      glTexSubImage2D(target, 0, lo[0], lo[1], extent[0], extent[1], glFormatOfComponents(m_image.numComponents),
                      glTypeOfData(m_image.type), sub.bytes.data());
  }
  texture.pendingSubImages.clear();
  if (isMipmapFilter(minFilter.getValue()))
    glGenerateMipmap(target);
}

SoTextureBinding SoTexture::install(SoState* state)
{
  SoTextureBinding binding;
  binding.texture = this;
  binding.target = getTarget();
  if (eglGetCurrentContext() == EGL_NO_CONTEXT)
    return binding;
  ContextTexture& texture = m_contexts[SoGLCacheContextElement::get(state)];
  if (texture.name == 0 || texture.contextId != quillon::draw::currentContextId())
  {
    glGenTextures(1, &texture.name);
    texture.contextId = quillon::draw::currentContextId();
    texture.dirty = true;
  }
  glBindTexture(binding.target, texture.name);
  upload(state, texture);
  const float quality = SoTextureQualityElement::get(state);
  const GLint automatic = quality < 0.5f ? GL_NEAREST : GL_LINEAR;
  glTexParameteri(binding.target, GL_TEXTURE_MIN_FILTER, minFilter.getValue() == AUTO ? automatic : minFilter.getValue());
  glTexParameteri(binding.target, GL_TEXTURE_MAG_FILTER,
                  magFilter.getValue() == AUTO || isMipmapFilter(magFilter.getValue()) ? automatic
                                                                                         : magFilter.getValue());
  setWrapParameters(binding.target);
  binding.name = texture.name;
  return binding;
}

void SoTexture::notify(SoNotList* list)
{
  // Render-target storage holds rendered texels: a field change does not reallocate it.
  if (m_targetFormat == 0)
    for (auto& c : m_contexts)
      c.second.dirty = true;
  SoNode::notify(list);
}

void SoTexture::doAction(SoAction* action)
{
  SoState* state = action->getState();
  SoTextureBinding binding;
  binding.texture = this;
  binding.target = getTarget();
  binding.name = getGLTexture(state);
  SoTextureImageElement::set(state, this, SoTextureUnitElement::get(state), binding);
}

void SoTexture::callback(SoCallbackAction* action) { doAction(action); }

void SoTexture::GLRender(SoGLRenderAction* action)
{
  SoState* state = action->getState();
  const int unit = SoTextureUnitElement::get(state);
  glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
  SoTextureImageElement::set(state, this, unit, install(state));
}

// 2D.

SoTexture2::SoTexture2()
{
  SO_NODE_CONSTRUCTOR(SoTexture2);
  SO_NODE_ADD_FIELD(filename, (""));
  SO_NODE_ADD_FIELD(image, (SbVec2s(0, 0), 0, nullptr));
  SO_NODE_ADD_FIELD(renderToTextureProperty, (nullptr));
}

void SoTexture2::GLRender(SoGLRenderAction* action)
{
  SoNode* property = renderToTextureProperty.getValue();
  if (property != nullptr && property->isOfType(SoRenderToTextureProperty::getClassTypeId()))
    static_cast<SoRenderToTextureProperty*>(property)->renderInto(action, this);
  SoTexture::GLRender(action);
}

unsigned SoTexture2::getTarget() const { return GL_TEXTURE_2D; }

void SoTexture2::getFieldImage(ImageData& data) const
{
  SbVec2s size;
  int nc = 0;
  const unsigned char* bytes = image.getValue(size, nc);
  if ((bytes == nullptr || size[0] <= 0 || size[1] <= 0) && !filename.getValue().isEmpty())
  {
    int width = 0, height = 0;
    const SbString path = SoInput::findAbsolutePath(filename.getValue());
    m_readStatus = !path.isEmpty() && quillon::draw::readImageFile(path.toStdString(), width, height,
                                                                   data.numComponents, data.bytes)
                       ? 1
                       : 0;
    if (m_readStatus == 0)
    {
      SoDebugError::post("SoTexture2", "cannot read the image file \"%s\"", filename.getValue().getString());
      data = ImageData();
      return;
    }
    data.size = SbVec3i32(width, height, 1);
    data.type = SbDataType::UNSIGNED_BYTE;
    return;
  }
  data.size = SbVec3i32(size[0], size[1], 1);
  data.numComponents = nc;
  data.type = SbDataType::UNSIGNED_BYTE;
  const size_t n = static_cast<size_t>(size[0]) * static_cast<size_t>(size[1]) * static_cast<size_t>(nc);
  data.bytes.assign(bytes, bytes ? bytes + n : bytes);
}

// 3D.

SoTexture3::SoTexture3()
{
  SO_NODE_CONSTRUCTOR(SoTexture3);
  SO_NODE_ADD_FIELD(images, (SbVec3s(0, 0, 0), 0, SoSFImage::UNSIGNED_BYTE, nullptr));
  SO_NODE_ADD_FIELD(wrapR, (REPEAT));
  SO_NODE_SET_SF_ENUM_TYPE(wrapR, Wrap);
}

unsigned SoTexture3::getTarget() const { return GL_TEXTURE_3D; }

void SoTexture3::getFieldImage(ImageData& data) const
{
  SbVec3s size;
  int nc = 0;
  SoSFImage::DataType type;
  const auto* samples = static_cast<const unsigned char*>(images.getValue(size, nc, type));
  data.size = SbVec3i32(size[0], size[1], size[2]);
  data.numComponents = nc;
  data.type = static_cast<SbDataType::DataType>(type);
  data.bytes.assign(samples, samples ? samples + images.getByteCount() : samples);
}

void SoTexture3::setWrapParameters(unsigned target) const
{
  SoTexture::setWrapParameters(target);
  glTexParameteri(target, GL_TEXTURE_WRAP_R, wrapR.getValue());
}
