#include "renderer/GL/TextureGL.h"

#include "renderer/GL/TranslatorGL.h"
#include "utils/Logger.h"

#include <Quillon/SoPreferences.h>

#include <algorithm>
#include <cstring>

namespace dazeridodeda
{
namespace
{
constexpr GLenum CubeFaces = 6;

// Saves the caller's binding of a target, binds a texture, and restores the binding when done.
class ScopedTextureBinding
{
public:
  ScopedTextureBinding(GLenum target, GLenum binding, GLuint texture) : m_target(target)
  {
    glGetIntegerv(binding, &m_previous);
    glBindTexture(target, texture);
  }
  ~ScopedTextureBinding() { glBindTexture(m_target, static_cast<GLuint>(m_previous)); }
  ScopedTextureBinding(const ScopedTextureBinding&) = delete;
  ScopedTextureBinding& operator=(const ScopedTextureBinding&) = delete;

private:
  GLenum m_target;
  GLint m_previous = 0;
};

GLsizei dim(uint32_t value)
{
  return static_cast<GLsizei>(value);
}

// Size of a level: width, height and depth halve, layer counts stay.
struct LevelSize
{
  GLsizei w, h, d;
};

LevelSize levelSize(GLenum target, uint32_t width, uint32_t height, uint32_t depth, size_t level)
{
  auto halve = [level](uint32_t v) { return std::max<GLsizei>(1, static_cast<GLsizei>(v >> level)); };
  switch (target)
  {
  case GL_TEXTURE_1D_ARRAY:
    return {halve(width), dim(height), 1};
  case GL_TEXTURE_2D_ARRAY:
    return {halve(width), halve(height), dim(depth)};
  case GL_TEXTURE_CUBE_MAP_ARRAY:
    return {halve(width), halve(height), dim(depth) * static_cast<GLsizei>(CubeFaces)};
  default:
    return {halve(width), halve(height), halve(depth)};
  }
}

unsigned componentsOf(GLenum format)
{
  switch (format)
  {
  case GL_STENCIL_INDEX:
  case GL_DEPTH_COMPONENT:
  case GL_RED:
  case GL_GREEN:
  case GL_BLUE:
  case GL_RED_INTEGER:
  case GL_GREEN_INTEGER:
  case GL_BLUE_INTEGER:
    return 1;
  case GL_RG:
  case GL_RG_INTEGER:
  case GL_DEPTH_STENCIL:
    return 2;
  case GL_RGB:
  case GL_BGR:
  case GL_RGB_INTEGER:
  case GL_BGR_INTEGER:
    return 3;
  default:
    return 4;
  }
}

size_t bytesPerTexel(GLenum type, unsigned components)
{
  switch (type)
  {
  case GL_BYTE:
  case GL_UNSIGNED_BYTE:
    return components;
  case GL_SHORT:
  case GL_UNSIGNED_SHORT:
  case GL_HALF_FLOAT:
    return components * 2u;
  case GL_INT:
  case GL_UNSIGNED_INT:
  case GL_FLOAT:
    return components * 4u;
  case GL_UNSIGNED_SHORT_4_4_4_4:
  case GL_UNSIGNED_SHORT_5_5_5_1:
  case GL_UNSIGNED_SHORT_5_6_5:
  case GL_UNSIGNED_SHORT_5_6_5_REV:
  case GL_UNSIGNED_SHORT_4_4_4_4_REV:
  case GL_UNSIGNED_SHORT_1_5_5_5_REV:
    return 2;
  case GL_UNSIGNED_INT_8_8_8_8:
  case GL_UNSIGNED_INT_10_10_10_2:
  case GL_UNSIGNED_INT_8_8_8_8_REV:
  case GL_UNSIGNED_INT_2_10_10_10_REV:
  case GL_UNSIGNED_INT_24_8:
  case GL_UNSIGNED_INT_10F_11F_11F_REV:
  case GL_UNSIGNED_INT_5_9_9_9_REV:
    return 4;
  case GL_FLOAT_32_UNSIGNED_INT_24_8_REV:
    return 8;
  default:
    return 1;
  }
}

bool isCubeLike(GLenum target)
{
  return target == GL_TEXTURE_CUBE_MAP || target == GL_TEXTURE_CUBE_MAP_ARRAY;
}
} // namespace

GLenum TextureGL::bindingOf(GLenum target)
{
  switch (target)
  {
  case GL_TEXTURE_1D:
    return GL_TEXTURE_BINDING_1D;
  case GL_TEXTURE_1D_ARRAY:
    return GL_TEXTURE_BINDING_1D_ARRAY;
  case GL_TEXTURE_2D_MULTISAMPLE:
    return GL_TEXTURE_BINDING_2D_MULTISAMPLE;
  case GL_TEXTURE_2D_ARRAY:
    return GL_TEXTURE_BINDING_2D_ARRAY;
  case GL_TEXTURE_2D_MULTISAMPLE_ARRAY:
    return GL_TEXTURE_BINDING_2D_MULTISAMPLE_ARRAY;
  case GL_TEXTURE_3D:
    return GL_TEXTURE_BINDING_3D;
  case GL_TEXTURE_CUBE_MAP:
    return GL_TEXTURE_BINDING_CUBE_MAP;
  case GL_TEXTURE_CUBE_MAP_ARRAY:
    return GL_TEXTURE_BINDING_CUBE_MAP_ARRAY;
  case GL_TEXTURE_BUFFER:
    return GL_TEXTURE_BINDING_BUFFER;
  default:
    return GL_TEXTURE_BINDING_2D;
  }
}

void TextureGL::translate(const TextureProperties& properties)
{
  m_target = TranslatorGL::translateTextureType(properties.texType);
  m_binding = bindingOf(m_target);
  m_internalFormat = TranslatorGL::translateTextureFormat(properties.texFormat);
  if (!properties.compressedImage)
    m_externalFormat = TranslatorGL::translateImageFormat(properties.imgFormat);
  if (properties.texFormat == TEX_FORMAT_DEPTH24_STENCIL8)
    m_dataType = GL_UNSIGNED_INT_24_8;
  else if (properties.texFormat == TEX_FORMAT_DEPTH32F_STENCIL8)
    m_dataType = GL_FLOAT_32_UNSIGNED_INT_24_8_REV;
  else
    m_dataType = TranslatorGL::translateDataType(properties.imgDataType);
  for (int i = 0; i < 4; ++i)
    m_swizzleMask[i] = static_cast<GLint>(TranslatorGL::translateTextureSwizzle(properties.swizzleMask[i]));
  m_sampleCount = properties.sampleCount;
  m_immutable = properties.immutableStorage;
  m_isCompressed = properties.compressedImage;
}

void TextureGL::setup(const TextureProperties& properties)
{
  const GLenum previousTarget = m_target;
  translate(properties);
  if (m_target != previousTarget)
  {
    // A new name: the render targets attaching this texture must attach it again.
    deleteTexture();
    glGenTextures(1, &m_id);
    setDirty(true);
  }
  {
    ScopedTextureBinding binding(m_target, m_binding, m_id);
    m_width = properties.width;
    m_height = properties.height;
    m_depth = properties.depth;
    freeData();
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (m_target != GL_TEXTURE_2D_MULTISAMPLE)
    {
      glTexParameteri(m_target, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
      glTexParameteri(m_target, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
      glTexParameteri(m_target, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
      glTexParameteri(m_target, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    glTexParameteriv(m_target, GL_TEXTURE_SWIZZLE_RGBA, m_swizzleMask);
    glTexParameteri(m_target, GL_TEXTURE_BASE_LEVEL, properties.baseLevel);
    glTexParameteri(m_target, GL_TEXTURE_MAX_LEVEL, properties.maxLevel);

    const size_t entries = properties.imgData.size();
    size_t levels = entries;
    if (isCubeLike(m_target))
    {
      if (entries % CubeFaces != 0)
        Logger::error("[TextureGL] Texture cubemap needs 6 faces for each mipmap levels.");
      levels = entries / CubeFaces;
    }
    if (entries == 0)
      allocateEmptyTexture(m_width, m_height, m_depth);
    else if (m_isCompressed)
      specifyCompressed(properties, levels);
    else if (m_immutable)
      specifyImmutable(properties, levels);
    else
      specifyMutable(properties, levels);
  }
  if (properties.label.getLength() > 0)
    glObjectLabel(GL_TEXTURE, m_id, static_cast<GLsizei>(properties.label.getLength()), properties.label.getString());
  setDirty(false);
}

void TextureGL::specifyMutable(const TextureProperties& p, size_t levels)
{
  const GLint internal = static_cast<GLint>(m_internalFormat);
  std::vector<unsigned char> gathered;
  for (size_t l = 0; l < levels; ++l)
  {
    const LevelSize s = levelSize(m_target, m_width, m_height, m_depth, l);
    const GLint level = static_cast<GLint>(l);
    switch (m_target)
    {
    case GL_TEXTURE_1D:
      glTexImage1D(m_target, level, internal, s.w, 0, m_externalFormat, m_dataType, p.imgData[l]);
      break;
    case GL_TEXTURE_1D_ARRAY:
    case GL_TEXTURE_2D:
      glTexImage2D(m_target, level, internal, s.w, s.h, 0, m_externalFormat, m_dataType, p.imgData[l]);
      break;
    case GL_TEXTURE_2D_ARRAY:
    case GL_TEXTURE_3D:
      glTexImage3D(m_target, level, internal, s.w, s.h, s.d, 0, m_externalFormat, m_dataType, p.imgData[l]);
      break;
    case GL_TEXTURE_CUBE_MAP:
      for (GLenum f = 0; f < CubeFaces; ++f)
        glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + f, level, internal, s.w, s.h, 0, m_externalFormat, m_dataType,
                     p.imgData[l * CubeFaces + f]);
      break;
    case GL_TEXTURE_CUBE_MAP_ARRAY:
      gathered.resize(CubeFaces * p.imageSize(static_cast<uint8_t>(l)));
      p.gatherCubeMapArrayLevel(static_cast<uint8_t>(l), gathered.data());
      glTexImage3D(m_target, level, internal, s.w, s.h, s.d, 0, m_externalFormat, m_dataType, gathered.data());
      break;
    case GL_TEXTURE_2D_MULTISAMPLE:
      glTexImage2DMultisample(m_target, m_sampleCount, m_internalFormat, dim(m_width), dim(m_height), GL_TRUE);
      return;
    case GL_TEXTURE_2D_MULTISAMPLE_ARRAY:
      glTexImage3DMultisample(m_target, m_sampleCount, m_internalFormat, dim(m_width), dim(m_height), dim(m_depth),
                              GL_TRUE);
      return;
    default:
      return;
    }
  }
}

void TextureGL::specifyImmutable(const TextureProperties& p, size_t levels)
{
  const GLsizei n = static_cast<GLsizei>(levels);
  switch (m_target)
  {
  case GL_TEXTURE_1D:
    glTexStorage1D(m_target, n, m_internalFormat, dim(m_width));
    break;
  case GL_TEXTURE_1D_ARRAY:
  case GL_TEXTURE_2D:
  case GL_TEXTURE_CUBE_MAP:
    glTexStorage2D(m_target, n, m_internalFormat, dim(m_width), dim(m_height));
    break;
  case GL_TEXTURE_2D_ARRAY:
  case GL_TEXTURE_3D:
    glTexStorage3D(m_target, n, m_internalFormat, dim(m_width), dim(m_height), dim(m_depth));
    break;
  case GL_TEXTURE_CUBE_MAP_ARRAY:
    glTexStorage3D(m_target, n, m_internalFormat, dim(m_width), dim(m_height), dim(m_depth) * 6);
    break;
  case GL_TEXTURE_2D_MULTISAMPLE:
    glTexStorage2DMultisample(m_target, m_sampleCount, m_internalFormat, dim(m_width), dim(m_height), GL_TRUE);
    return;
  case GL_TEXTURE_2D_MULTISAMPLE_ARRAY:
    glTexStorage3DMultisample(m_target, m_sampleCount, m_internalFormat, dim(m_width), dim(m_height), dim(m_depth),
                              GL_TRUE);
    return;
  default:
    return;
  }
  std::vector<unsigned char> gathered;
  for (size_t l = 0; l < levels; ++l)
  {
    const LevelSize s = levelSize(m_target, m_width, m_height, m_depth, l);
    const GLint level = static_cast<GLint>(l);
    switch (m_target)
    {
    case GL_TEXTURE_1D:
      glTexSubImage1D(m_target, level, 0, s.w, m_externalFormat, m_dataType, p.imgData[l]);
      break;
    case GL_TEXTURE_1D_ARRAY:
    case GL_TEXTURE_2D:
      glTexSubImage2D(m_target, level, 0, 0, s.w, s.h, m_externalFormat, m_dataType, p.imgData[l]);
      break;
    case GL_TEXTURE_2D_ARRAY:
    case GL_TEXTURE_3D:
      glTexSubImage3D(m_target, level, 0, 0, 0, s.w, s.h, s.d, m_externalFormat, m_dataType, p.imgData[l]);
      break;
    case GL_TEXTURE_CUBE_MAP:
      for (GLenum f = 0; f < CubeFaces; ++f)
        glTexSubImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + f, level, 0, 0, s.w, s.h, m_externalFormat, m_dataType,
                        p.imgData[l * CubeFaces + f]);
      break;
    case GL_TEXTURE_CUBE_MAP_ARRAY:
      gathered.resize(CubeFaces * p.imageSize(static_cast<uint8_t>(l)));
      p.gatherCubeMapArrayLevel(static_cast<uint8_t>(l), gathered.data());
      glTexSubImage3D(m_target, level, 0, 0, 0, s.w, s.h, s.d, m_externalFormat, m_dataType, gathered.data());
      break;
    default:
      break;
    }
  }
}

void TextureGL::specifyCompressed(const TextureProperties& p, size_t levels)
{
  if (p.compressedImgSize.empty())
  {
    Logger::error("[TextureGL] Compressed texture must specify a size.");
    return;
  }
  // Only the levels that bring a size.
  levels = std::min(levels, p.compressedImgSize.size());
  std::vector<unsigned char> gathered;
  for (size_t l = 0; l < levels; ++l)
  {
    const LevelSize s = levelSize(m_target, m_width, m_height, m_depth, l);
    const GLint level = static_cast<GLint>(l);
    const GLsizei size = static_cast<GLsizei>(p.compressedImgSize[l]);
    switch (m_target)
    {
    case GL_TEXTURE_1D:
      glCompressedTexImage1D(m_target, level, m_internalFormat, s.w, 0, size, p.imgData[l]);
      break;
    case GL_TEXTURE_1D_ARRAY:
    case GL_TEXTURE_2D:
      glCompressedTexImage2D(m_target, level, m_internalFormat, s.w, s.h, 0, size, p.imgData[l]);
      break;
    case GL_TEXTURE_2D_ARRAY:
    case GL_TEXTURE_3D:
      glCompressedTexImage3D(m_target, level, m_internalFormat, s.w, s.h, s.d, 0, size, p.imgData[l]);
      break;
    case GL_TEXTURE_CUBE_MAP:
      for (GLenum f = 0; f < CubeFaces; ++f)
        glCompressedTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + f, level, m_internalFormat, s.w, s.h, 0, size,
                               p.imgData[l * CubeFaces + f]);
      break;
    case GL_TEXTURE_CUBE_MAP_ARRAY:
      gathered.resize(CubeFaces * p.imageSize(static_cast<uint8_t>(l)));
      p.gatherCubeMapArrayLevel(static_cast<uint8_t>(l), gathered.data());
      glCompressedTexImage3D(m_target, level, m_internalFormat, s.w, s.h, s.d, 0,
                             static_cast<GLsizei>(gathered.size()), gathered.data());
      break;
    default:
      return;
    }
  }
}

void TextureGL::allocateEmptyTexture(unsigned width, unsigned height, unsigned depth)
{
  if (m_isCompressed)
  {
    Logger::error("[TextureGL] Creating a compressed texture without providing its data is not allowed.");
    return;
  }
  const GLsizei w = dim(width), h = dim(height), d = dim(depth);
  if (m_immutable)
  {
    switch (m_target)
    {
    case GL_TEXTURE_1D:
      glTexStorage1D(m_target, 1, m_internalFormat, w);
      break;
    case GL_TEXTURE_2D:
    case GL_TEXTURE_1D_ARRAY:
    case GL_TEXTURE_CUBE_MAP:
      glTexStorage2D(m_target, 1, m_internalFormat, w, h);
      break;
    case GL_TEXTURE_3D:
    case GL_TEXTURE_2D_ARRAY:
      glTexStorage3D(m_target, 1, m_internalFormat, w, h, d);
      break;
    case GL_TEXTURE_CUBE_MAP_ARRAY:
      glTexStorage3D(m_target, 1, m_internalFormat, w, h, d * 6);
      break;
    case GL_TEXTURE_2D_MULTISAMPLE:
      glTexStorage2DMultisample(m_target, m_sampleCount, m_internalFormat, w, h, GL_TRUE);
      break;
    case GL_TEXTURE_2D_MULTISAMPLE_ARRAY:
      glTexStorage3DMultisample(m_target, m_sampleCount, m_internalFormat, w, h, d, GL_TRUE);
      break;
    default:
      break;
    }
    return;
  }
  const GLint internal = static_cast<GLint>(m_internalFormat);
  switch (m_target)
  {
  case GL_TEXTURE_1D:
    glTexImage1D(m_target, 0, internal, w, 0, m_externalFormat, m_dataType, nullptr);
    break;
  case GL_TEXTURE_2D:
  case GL_TEXTURE_1D_ARRAY:
    glTexImage2D(m_target, 0, internal, w, h, 0, m_externalFormat, m_dataType, nullptr);
    break;
  case GL_TEXTURE_3D:
  case GL_TEXTURE_2D_ARRAY:
    glTexImage3D(m_target, 0, internal, w, h, d, 0, m_externalFormat, m_dataType, nullptr);
    break;
  case GL_TEXTURE_CUBE_MAP:
    for (GLenum f = 0; f < CubeFaces; ++f)
      glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + f, 0, internal, w, h, 0, m_externalFormat, m_dataType, nullptr);
    break;
  case GL_TEXTURE_CUBE_MAP_ARRAY:
    glTexImage3D(m_target, 0, internal, w, h, d * 6, 0, m_externalFormat, m_dataType, nullptr);
    break;
  case GL_TEXTURE_2D_MULTISAMPLE:
    glTexImage2DMultisample(m_target, m_sampleCount, m_internalFormat, w, h, GL_TRUE);
    break;
  case GL_TEXTURE_2D_MULTISAMPLE_ARRAY:
    glTexImage3DMultisample(m_target, m_sampleCount, m_internalFormat, w, h, d, GL_TRUE);
    break;
  default:
    break;
  }
}

void TextureGL::resize(unsigned width, unsigned height, unsigned depth)
{
  if (m_immutable)
  {
    Logger::error("[TextureGL] Immutable textures dimensions and format can not be modified after creation.");
    return;
  }
  {
    ScopedTextureBinding binding(m_target, m_binding, m_id);
    allocateEmptyTexture(width, height, depth);
  }
  freeData();
  m_width = width;
  m_height = height;
  m_depth = depth;
}

void TextureGL::updateData(const TextureDataProperties& region)
{
  const GLenum format = TranslatorGL::translateImageFormat(region.imgFormat);
  const GLenum type = TranslatorGL::translateDataType(region.imgDataType);
  const GLenum face = std::min<GLenum>(region.face, 5);
  const GLint level = region.mipLevel;
  const GLint x = static_cast<GLint>(region.xOffset), y = static_cast<GLint>(region.yOffset),
              z = static_cast<GLint>(region.zOffset);
  const GLsizei w = dim(region.width), h = dim(region.height), d = dim(region.depth);
  ScopedTextureBinding binding(m_target, m_binding, m_id);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, static_cast<GLint>(region.rowLength));
  glPixelStorei(GL_UNPACK_IMAGE_HEIGHT, static_cast<GLint>(region.imageHeight));
  switch (m_target)
  {
  case GL_TEXTURE_1D:
    glTexSubImage1D(m_target, level, x, w, format, type, region.imgData);
    break;
  case GL_TEXTURE_2D:
  case GL_TEXTURE_1D_ARRAY:
    glTexSubImage2D(m_target, level, x, y, w, h, format, type, region.imgData);
    break;
  case GL_TEXTURE_3D:
  case GL_TEXTURE_2D_ARRAY:
    glTexSubImage3D(m_target, level, x, y, z, w, h, d, format, type, region.imgData);
    break;
  case GL_TEXTURE_CUBE_MAP:
    glTexSubImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, level, x, y, w, h, format, type, region.imgData);
    break;
  case GL_TEXTURE_CUBE_MAP_ARRAY:
    // depth counts whole cubes; zOffset is a layer-face index.
    glTexSubImage3D(m_target, level, x, y, z, w, h, d * 6, format, type, region.imgData);
    break;
  case GL_TEXTURE_2D_MULTISAMPLE:
    glTexImage2DMultisample(m_target, m_sampleCount, format, w, h, GL_FALSE);
    break;
  default:
    break;
  }
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glPixelStorei(GL_UNPACK_IMAGE_HEIGHT, 0);
}

void TextureGL::updateBatchData(const TextureUpdateBatchDataProperties& properties)
{
  for (const TextureDataProperties& region : properties.subImages)
    updateData(region);
}

void TextureGL::generateMipmap()
{
  glEnable(GL_TEXTURE_CUBE_MAP_SEAMLESS);
  ScopedTextureBinding binding(m_target, m_binding, m_id);
  glGenerateMipmap(m_target);
}

size_t TextureGL::computeTextureSize() const
{
  const size_t w = m_width, h = m_height, d = m_depth;
  size_t texels = w * h;
  switch (m_target)
  {
  case GL_TEXTURE_1D:
    texels = w;
    break;
  case GL_TEXTURE_3D:
  case GL_TEXTURE_2D_ARRAY:
    texels = w * h * d;
    break;
  case GL_TEXTURE_CUBE_MAP:
    texels = w * h * CubeFaces;
    break;
  case GL_TEXTURE_CUBE_MAP_ARRAY:
    texels = w * h * d * CubeFaces;
    break;
  default:
    break;
  }
  return texels * bytesPerTexel(m_dataType, componentsOf(m_externalFormat));
}

void TextureGL::readbackData()
{
  std::lock_guard<std::mutex> lock(m_dataMutex);
  if (!m_data)
  {
    // Zeroed: a read-back the driver refuses (multisample, compressed) leaves no stale bytes.
    m_dataSize = computeTextureSize();
    m_data.reset(new unsigned char[m_dataSize]());
  }
  GLint packAlignment = 4;
  glGetIntegerv(GL_PACK_ALIGNMENT, &packAlignment);
  {
    ScopedTextureBinding binding(m_target, m_binding, m_id);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    if (m_target == GL_TEXTURE_CUBE_MAP)
    {
      const size_t faceSize = m_dataSize / CubeFaces;
      for (GLenum f = 0; f < CubeFaces; ++f)
        glGetTexImage(GL_TEXTURE_CUBE_MAP_POSITIVE_X + f, 0, m_externalFormat, m_dataType,
                      m_data.get() + f * faceSize);
    }
    else
    {
      glGetTexImage(m_target, 0, m_externalFormat, m_dataType, m_data.get());
    }
  }
  glPixelStorei(GL_PACK_ALIGNMENT, packAlignment);
}

size_t TextureGL::copyData(void* destination, size_t size) const
{
  std::lock_guard<std::mutex> lock(m_dataMutex);
  if (!m_data)
    return 0;
  const size_t count = std::min(size, m_dataSize);
  std::memcpy(destination, m_data.get(), count);
  return count;
}

void TextureGL::freeData()
{
  std::lock_guard<std::mutex> lock(m_dataMutex);
  m_data.reset();
  m_dataSize = 0;
}

void TextureGL::destroy()
{
  deleteTexture();
  BaseResourceGL::destroy();
}

void TextureGL::deleteTexture()
{
  if (m_id != 0 && glIsTexture(m_id))
    glDeleteTextures(1, &m_id);
  m_id = 0;
  freeData();
}

void TextureGL::bind(unsigned unit, bool on)
{
  glActiveTexture(GL_TEXTURE0 + unit);
  glBindTexture(m_target, on ? m_id : 0);
  static const bool isCoreProfile = SoPreferences::getBool("QLN_DAZERIDODEDA_USE_GLCORE", false);
  // Fixed-function texturing of the compatibility profile.
  static constexpr GLenum validEnums[] = {GL_TEXTURE_1D, GL_TEXTURE_2D, GL_TEXTURE_3D, GL_TEXTURE_CUBE_MAP};
  if (isCoreProfile || std::find(std::begin(validEnums), std::end(validEnums), m_target) == std::end(validEnums))
    return;
  if (on)
    glEnable(m_target);
  else
    glDisable(m_target);
}

void TextureGL::unbindAllTargets(unsigned unit)
{
  glActiveTexture(GL_TEXTURE0 + unit);
  for (GLenum target : {GL_TEXTURE_1D, GL_TEXTURE_2D, GL_TEXTURE_2D_MULTISAMPLE, GL_TEXTURE_3D, GL_TEXTURE_CUBE_MAP})
    glBindTexture(target, 0);
  for (GLenum target : {GL_TEXTURE_1D, GL_TEXTURE_2D, GL_TEXTURE_3D, GL_TEXTURE_CUBE_MAP})
    glDisable(target);
}

// TextureImageGL

bool TextureImageGL::matches(const TextureImageProperties& properties, const TextureGL* texture) const
{
  return m_parameter && m_parameter->getName() == properties.name && m_texture == texture &&
         m_unit == properties.unit && m_level == properties.mipmap &&
         m_layered == (properties.layer < 0 ? GL_TRUE : GL_FALSE) && m_layer == std::max<int>(0, properties.layer) &&
         m_access == TranslatorGL::translateImageAccess(static_cast<SbEnums::BufferAccess>(properties.access));
}

void TextureImageGL::create(const TextureImageProperties& properties, TextureGL* texture)
{
  if (matches(properties, texture))
    return;
  ShaderParameter1i parameter;
  parameter.name = properties.name;
  parameter.value = properties.unit;
  if (!m_parameter)
    m_parameter = std::make_shared<ShaderParameterGL1i>();
  m_parameter->create(parameter);
  m_texture = texture;
  m_unit = properties.unit;
  m_level = properties.mipmap;
  m_layered = properties.layer < 0 ? GL_TRUE : GL_FALSE;
  m_layer = std::max<int>(0, properties.layer);
  m_access = TranslatorGL::translateImageAccess(static_cast<SbEnums::BufferAccess>(properties.access));
  m_isValid = false;
}

void TextureImageGL::bind()
{
  glBindImageTexture(m_unit, m_texture ? m_texture->getId() : 0, m_level, m_layered, m_layer, m_access,
                     m_texture ? m_texture->getInternalFormat() : GL_R8);
  m_isValid = true;
}

void TextureImageGL::unbind(unsigned unit)
{
  glBindImageTexture(unit, 0, 0, GL_FALSE, 0, GL_READ_ONLY, GL_R8);
}

} // namespace dazeridodeda
