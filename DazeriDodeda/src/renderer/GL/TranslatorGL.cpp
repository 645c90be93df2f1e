#include "renderer/GL/TranslatorGL.h"

#include <Quillon/SoGLGlew.h>
#include <Quillon/SoPreferences.h>

namespace dazeridodeda
{

unsigned TranslatorGL::translateComparisonFunc(SbEnums::ComparisonFunction value)
{
  static constexpr GLenum Table[] = {
      GL_NEVER, GL_LESS, GL_LEQUAL, GL_GREATER,
      GL_GEQUAL, GL_EQUAL, GL_NOTEQUAL, GL_ALWAYS,
  };
  return Table[value];
}

unsigned TranslatorGL::translateStencilOp(StencilOperation value)
{
  static constexpr GLenum Table[] = {
      GL_KEEP, GL_ZERO, GL_REPLACE, GL_INCR,
      GL_INCR_WRAP, GL_DECR, GL_DECR_WRAP, GL_INVERT,
  };
  return Table[value];
}

unsigned TranslatorGL::translateBlendFunc(SbEnums::BlendFunction value)
{
  static constexpr GLenum Table[] = {
      GL_FUNC_ADD, GL_FUNC_SUBTRACT, GL_FUNC_REVERSE_SUBTRACT, GL_MIN,
      GL_MAX,
  };
  return Table[value];
}

unsigned TranslatorGL::translateBlendFactor(SbEnums::BlendFactor value)
{
  static constexpr GLenum Table[] = {
      GL_ZERO, GL_ONE, GL_SRC_COLOR, GL_ONE_MINUS_SRC_COLOR,
      GL_DST_COLOR, GL_ONE_MINUS_DST_COLOR, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA,
      GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA, GL_CONSTANT_COLOR, GL_ONE_MINUS_CONSTANT_COLOR,
      GL_CONSTANT_ALPHA, GL_ONE_MINUS_CONSTANT_ALPHA, GL_SRC_ALPHA_SATURATE, GL_SRC1_COLOR,
      GL_ONE_MINUS_SRC1_COLOR, GL_SRC1_ALPHA, GL_ONE_MINUS_SRC1_ALPHA,
  };
  return Table[value];
}

unsigned TranslatorGL::translateLogicalOp(SbEnums::LogicalOperation value)
{
  static constexpr GLenum Table[] = {
      GL_NOOP, GL_CLEAR, GL_SET, GL_COPY,
      GL_COPY_INVERTED, GL_INVERT, GL_AND, GL_NAND,
      GL_AND_REVERSE, GL_AND_INVERTED, GL_OR, GL_NOR,
      GL_XOR, GL_OR_REVERSE, GL_OR_INVERTED, GL_EQUIV,
  };
  return Table[value];
}

unsigned TranslatorGL::translateTextureAddress(TextureAddressMode value)
{
  // Core profiles have no GL_CLAMP.
  static const bool isCoreProfile = SoPreferences::getBool("QLN_DAZERIDODEDA_USE_GLCORE", false);
  static constexpr GLenum Table[] = {
      GL_MIRROR_CLAMP_TO_EDGE, GL_CLAMP, GL_REPEAT, GL_CLAMP_TO_BORDER, GL_CLAMP_TO_EDGE, GL_MIRRORED_REPEAT,
  };
  if (value == TEX_ADDRESS_CLAMP && isCoreProfile)
    return GL_CLAMP_TO_EDGE;
  return Table[value];
}

unsigned TranslatorGL::translateDataType(const SbDataType& value)
{
  static constexpr GLenum Table[] = {
      GL_UNSIGNED_BYTE, GL_UNSIGNED_SHORT, GL_UNSIGNED_INT, GL_UNSIGNED_BYTE,
      GL_BYTE, GL_SHORT, GL_INT, GL_UNSIGNED_BYTE,
      GL_UNSIGNED_BYTE, GL_UNSIGNED_BYTE, GL_FLOAT, GL_DOUBLE,
      GL_UNSIGNED_BYTE,
  };
  return Table[value.getType()];
}

unsigned TranslatorGL::translateTextureType(TextureType value)
{
  static constexpr GLenum Table[] = {
      GL_TEXTURE_1D, GL_TEXTURE_1D_ARRAY, GL_TEXTURE_2D, GL_TEXTURE_2D_MULTISAMPLE,
      GL_TEXTURE_2D_ARRAY, GL_TEXTURE_2D_MULTISAMPLE_ARRAY, GL_TEXTURE_3D, GL_TEXTURE_CUBE_MAP,
      GL_TEXTURE_CUBE_MAP_ARRAY, GL_TEXTURE_BUFFER,
  };
  return Table[value];
}

unsigned TranslatorGL::translateImageFormat(SbEnums::ImageDataFormat value)
{
  static constexpr GLenum Table[] = {
      GL_DEPTH_COMPONENT, GL_STENCIL_INDEX, GL_DEPTH_STENCIL, GL_RED,
      GL_GREEN, GL_BLUE, GL_RG, GL_RGB,
      GL_RGBA, GL_BGR, GL_BGRA, GL_RED_INTEGER,
      GL_GREEN_INTEGER, GL_BLUE_INTEGER, GL_RG_INTEGER, GL_RGB_INTEGER,
      GL_RGBA_INTEGER, GL_BGR_INTEGER, GL_BGRA_INTEGER,
  };
  return Table[value];
}

unsigned TranslatorGL::translateTextureFormat(TextureFormat value)
{
  static constexpr GLenum Table[] = {
      GL_R8, GL_R8_SNORM, GL_R16, GL_R16_SNORM,
      GL_RG8, GL_RG8_SNORM, GL_RG16, GL_RG16_SNORM,
      GL_R3_G3_B2, GL_RGB4, GL_RGB5, GL_RGB565,
      GL_RGB8, GL_RGB8_SNORM, GL_RGB10, GL_RGB12,
      GL_RGB16, GL_RGB16_SNORM, GL_RGBA2, GL_RGBA4,
      GL_RGB5_A1, GL_RGBA8, GL_RGBA8_SNORM, GL_RGB10_A2,
      GL_RGB10_A2UI, GL_RGBA12, GL_RGBA16, GL_RGBA16_SNORM,
      GL_SRGB8, GL_SRGB8_ALPHA8, GL_R16F, GL_RG16F,
      GL_RGB16F, GL_RGBA16F, GL_R32F, GL_RG32F,
      GL_RGB32F, GL_RGBA32F, GL_R11F_G11F_B10F, GL_RGB9_E5,
      GL_R8I, GL_R8UI, GL_R16I, GL_R16UI,
      GL_R32I, GL_R32UI, GL_RG8I, GL_RG8UI,
      GL_RG16I, GL_RG16UI, GL_RG32I, GL_RG32UI,
      GL_RGB8I, GL_RGB8UI, GL_RGB16I, GL_RGB16UI,
      GL_RGB32I, GL_RGB32UI, GL_RGBA8I, GL_RGBA8UI,
      GL_RGBA16I, GL_RGBA16UI, GL_RGBA32I, GL_RGBA32UI,
      GL_COMPRESSED_RED_RGTC1, GL_COMPRESSED_SIGNED_RED_RGTC1, GL_COMPRESSED_RG_RGTC2, GL_COMPRESSED_SIGNED_RG_RGTC2,
      GL_COMPRESSED_RGBA_BPTC_UNORM, GL_COMPRESSED_SRGB_ALPHA_BPTC_UNORM, GL_COMPRESSED_RGB_BPTC_SIGNED_FLOAT, GL_COMPRESSED_RGB_BPTC_UNSIGNED_FLOAT,
      GL_COMPRESSED_RGB_S3TC_DXT1_EXT, GL_COMPRESSED_SRGB_S3TC_DXT1_EXT, GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT1_EXT,
      GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT3_EXT, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT5_EXT,
      GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT32, GL_DEPTH_COMPONENT32F,
      GL_DEPTH24_STENCIL8, GL_DEPTH32F_STENCIL8, GL_STENCIL_INDEX8,
  };
  return Table[value];
}

unsigned TranslatorGL::translateTextureSwizzle(TextureSwizzle value)
{
  static constexpr GLenum Table[] = {
      GL_RED, GL_BLUE, GL_GREEN, GL_ALPHA,
      GL_ZERO, GL_ONE,
  };
  return Table[value];
}

unsigned TranslatorGL::translatePrimitiveType(PrimitiveType value)
{
  static constexpr GLenum Table[] = {
      GL_POINTS, GL_LINES, GL_LINE_LOOP, GL_LINE_STRIP,
      GL_TRIANGLES, GL_TRIANGLE_STRIP, GL_TRIANGLE_FAN, GL_PATCHES,
      GL_QUADS, GL_QUAD_STRIP, GL_POLYGON,
  };
  return Table[value];
}

unsigned TranslatorGL::translateTexGenFunc(SbEnums::TexGenFunction value)
{
  static constexpr GLenum Table[] = {
      GL_OBJECT_LINEAR, GL_EYE_LINEAR, GL_SPHERE_MAP, GL_NORMAL_MAP,
      GL_REFLECTION_MAP,
  };
  return Table[value];
}

unsigned TranslatorGL::translateShaderType(SbEnums::ShaderType value)
{
  static constexpr GLenum Table[] = {
      GL_VERTEX_SHADER, GL_GEOMETRY_SHADER, GL_FRAGMENT_SHADER, GL_TESS_CONTROL_SHADER,
      GL_TESS_EVALUATION_SHADER, GL_COMPUTE_SHADER, GL_INVALID_ENUM, GL_INVALID_ENUM,
      GL_INVALID_ENUM, GL_INVALID_ENUM, GL_INVALID_ENUM,
  };
  return Table[value];
}

unsigned TranslatorGL::translateQueryType(const SbEnums::QueryType& value)
{
  static constexpr GLenum Table[] = {
      GL_SAMPLES_PASSED, GL_ANY_SAMPLES_PASSED, GL_ANY_SAMPLES_PASSED_CONSERVATIVE, GL_PRIMITIVES_GENERATED,
      GL_TRANSFORM_FEEDBACK_PRIMITIVES_WRITTEN, GL_TIME_ELAPSED, GL_TIMESTAMP,
  };
  return Table[value];
}

unsigned TranslatorGL::translateAttachment(RenderTargetAttachment value)
{
  static constexpr GLenum Table[] = {
      GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1, GL_COLOR_ATTACHMENT2, GL_COLOR_ATTACHMENT3,
      GL_COLOR_ATTACHMENT4, GL_COLOR_ATTACHMENT5, GL_COLOR_ATTACHMENT6, GL_COLOR_ATTACHMENT7,
      GL_COLOR_ATTACHMENT8, GL_COLOR_ATTACHMENT9, GL_COLOR_ATTACHMENT10, GL_COLOR_ATTACHMENT11,
      GL_COLOR_ATTACHMENT12, GL_COLOR_ATTACHMENT13, GL_COLOR_ATTACHMENT14, GL_COLOR_ATTACHMENT15,
      GL_MAX_COLOR_ATTACHMENTS, GL_DEPTH_ATTACHMENT, GL_STENCIL_ATTACHMENT, GL_DEPTH_STENCIL_ATTACHMENT,
  };
  return Table[value];
}

unsigned TranslatorGL::translateBufferAccess(SbEnums::BufferAccess value)
{
  static constexpr GLenum Table[] = {
      GL_MAP_READ_BIT, GL_MAP_WRITE_BIT, GL_MAP_READ_BIT | GL_MAP_WRITE_BIT,
  };
  return Table[value];
}

unsigned TranslatorGL::translateImageAccess(SbEnums::BufferAccess value)
{
  static constexpr GLenum Table[] = {
      GL_READ_ONLY, GL_WRITE_ONLY, GL_READ_WRITE,
  };
  return Table[value];
}

unsigned TranslatorGL::translateMemoryBarrier(const MemoryBarrierBitField& value)
{
  // Engine bit n maps to entry n.
  static constexpr GLbitfield Bits[] = {
      GL_VERTEX_ATTRIB_ARRAY_BARRIER_BIT, GL_ELEMENT_ARRAY_BARRIER_BIT,
      GL_UNIFORM_BARRIER_BIT, GL_TEXTURE_FETCH_BARRIER_BIT,
      GL_SHADER_IMAGE_ACCESS_BARRIER_BIT, GL_COMMAND_BARRIER_BIT,
      GL_PIXEL_BUFFER_BARRIER_BIT, GL_TEXTURE_UPDATE_BARRIER_BIT,
      GL_BUFFER_UPDATE_BARRIER_BIT, GL_FRAMEBUFFER_BARRIER_BIT,
      GL_TRANSFORM_FEEDBACK_BARRIER_BIT, GL_QUERY_BUFFER_BARRIER_BIT,
      GL_ATOMIC_COUNTER_BARRIER_BIT, GL_CLIENT_MAPPED_BUFFER_BARRIER_BIT,
      GL_SHADER_STORAGE_BARRIER_BIT,
  };
  const uint32_t engineBits = static_cast<uint32_t>(value.getValue());
  if (engineBits == SbEnums::MEM_ALL)
    return GL_ALL_BARRIER_BITS;
  GLbitfield result = 0;
  for (unsigned bit = 0; bit < sizeof(Bits) / sizeof(Bits[0]); ++bit)
  {
    if (engineBits & (1u << bit))
      result |= Bits[bit];
  }
  return result;
}

} // namespace dazeridodeda
