#include <Quillon/SbGlHelper.h>

#include <Quillon/SoDebugError.h>

#include <DazeriDodeda/CommandProperties.h>
#include <DazeriDodeda/GfxStateProperties.h>

#include "utils/GL/ContextHelpers.h"

#include <GL/glew.h>

namespace
{
struct TypePair
{
  SbDataType::DataType type;
  GLenum gl;
};

constexpr TypePair kTypes[] = {
    {SbDataType::UNSIGNED_BYTE, GL_UNSIGNED_BYTE}, {SbDataType::UNSIGNED_SHORT, GL_UNSIGNED_SHORT},
    {SbDataType::UNSIGNED_INT32, GL_UNSIGNED_INT}, {SbDataType::SIGNED_BYTE, GL_BYTE},
    {SbDataType::SIGNED_SHORT, GL_SHORT},          {SbDataType::SIGNED_INT32, GL_INT},
    {SbDataType::FLOAT, GL_FLOAT},                 {SbDataType::DOUBLE, GL_DOUBLE},
};

struct TexelSize
{
  GLenum format;
  size_t bytes;
};

constexpr TexelSize kTexelSizes[] = {
    {1, 1},
    {GL_ALPHA, 1},
    {GL_ALPHA4, 1},
    {GL_ALPHA8, 1},
    {GL_INTENSITY8, 1},
    {GL_COLOR_INDEX8_EXT, 1},
    {GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 1},
    {GL_ALPHA12, 2},
    {GL_ALPHA16, 2},
    {GL_DEPTH_COMPONENT16, 2},
    {GL_R16, 2},
    {GL_R16F, 2},
    {4, 4},
    {GL_RGBA, 4},
    {GL_DEPTH_COMPONENT, 4},
    {GL_DEPTH_COMPONENT24, 4},
    {GL_DEPTH_COMPONENT32, 4},
    {GL_RGBA8, 4},
    {GL_R32F, 4},
    {GL_RG16F, 4},
    {GL_R32UI, 4},
    {GL_INTENSITY32F_ARB, 4},
    {GL_LUMINANCE32F_ARB, 4},
    {GL_DEPTH24_STENCIL8, 4},
    {GL_RGBA16, 8},
    {GL_RG32F, 8},
    {GL_RGBA16F, 8},
    {GL_RGBA32F, 16},
};

template <class Vec, class Box>
void boxCorners(const Vec& lo, const Vec& hi, std::vector<Vec>& corners)
{
  corners.resize(8);
  corners[0] = Vec(lo[0], lo[1], lo[2]);
  corners[1] = Vec(hi[0], lo[1], lo[2]);
  corners[2] = Vec(hi[0], hi[1], lo[2]);
  corners[3] = Vec(lo[0], hi[1], lo[2]);
  corners[4] = Vec(lo[0], lo[1], hi[2]);
  corners[5] = Vec(hi[0], lo[1], hi[2]);
  corners[6] = Vec(hi[0], hi[1], hi[2]);
  corners[7] = Vec(lo[0], hi[1], hi[2]);
}
} // namespace

SbGlHelper::ClearProperties::ClearProperties()
  : clearColor(true), clearDepth(true), clearStencil(true), clearColorValue(SbVec4f(0, 0, 0, 0)), clearDepthValue(1.0f),
    clearStencilValue(0)
{
}

GLenum SbGlHelper::getGLType(SbDataType type)
{
  for (const TypePair& pair : kTypes)
    if (pair.type == type.getType())
      return pair.gl;
  SoDebugError::postWarning("SbDataType::getGLType()", "Unknown data type %d", int(type.getType()));
  return GL_INVALID_ENUM;
}

SbDataType SbGlHelper::getDataTypeFromGLType(GLenum type)
{
  for (const TypePair& pair : kTypes)
    if (pair.gl == type)
      return pair.type;
  SoDebugError::postWarning("SbDataType SbGlHelper::getDataTypeFromGLType(GLenum)", "Unknown data type %d", int(type));
  return SbDataType::UNKNOWN;
}

size_t SbGlHelper::getTexelSizeInBytes(GLenum internalFormat)
{
  for (const TexelSize& entry : kTexelSizes)
    if (entry.format == internalFormat)
      return entry.bytes;
  return 0;
}

void SbGlHelper::getBboxVertices(const SbBox3f& box, std::vector<SbVec3f>& corners)
{
  boxCorners<SbVec3f, SbBox3f>(box.getMin(), box.getMax(), corners);
}

void SbGlHelper::getBboxVertices(const SbBox3i32& box, std::vector<SbVec3i32>& corners)
{
  const SbVec3i32& hi = box.getMax();
  boxCorners<SbVec3i32, SbBox3i32>(box.getMin(), SbVec3i32(hi[0] + 1, hi[1] + 1, hi[2] + 1), corners);
}

void SbGlHelper::clearCurrentFrameBuffer(const ClearProperties& properties)
{
  dazeridodeda::ClearTargetProperties clear;
  clear.clearFlags = 0;
  if (properties.clearColor)
  {
    clear.clearColors[0] = properties.clearColorValue;
    clear.clearFlags |= dazeridodeda::COLOR_BUFFER;
  }
  if (properties.clearDepth)
  {
    clear.clearDepth = properties.clearDepthValue;
    clear.clearFlags |= dazeridodeda::DEPTH_BUFFER;
  }
  if (properties.clearStencil)
  {
    clear.clearStencil = static_cast<uint8_t>(properties.clearStencilValue);
    clear.clearFlags |= dazeridodeda::STENCIL_BUFFER;
  }
  dazeridodeda::utils::GL::clearCurrentFrameBuffer(clear);
}

void SbGlHelper::setDepthParameters(DepthState& saved)
{
  saved.enableDepthTest = glIsEnabled(GL_DEPTH_TEST);
  glGetBooleanv(GL_DEPTH_WRITEMASK, &saved.enableDepthWrite);
  glGetIntegerv(GL_DEPTH_FUNC, &saved.depthFunc);
  dazeridodeda::DepthStencilProperties depth;
  depth.enableDepthTest = true;
  depth.enableDepthWrite = true;
  depth.depthFunc = SbEnums::COMP_FUNC_LESS_EQUAL;
  dazeridodeda::utils::GL::setDepthParameters(depth);
}

void SbGlHelper::restoreDepthParameters(const DepthState& state)
{
  if (state.enableDepthTest)
    glEnable(GL_DEPTH_TEST);
  else
    glDisable(GL_DEPTH_TEST);
  glDepthMask(state.enableDepthWrite);
  glDepthFunc(static_cast<GLenum>(state.depthFunc));
}
