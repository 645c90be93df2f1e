#pragma once
// Pixel transfer format of render-target storage: what texels of an internal format are read
// and written as.
#include <Quillon/SbDataType.h>
#include <Quillon/SoGLGlew.h>

namespace quillon
{
namespace draw
{
struct TargetPixelFormat
{
  GLenum format;
  GLenum type;
  int numComponents;
  SbDataType dataType;
  bool depth;
  bool stencil;
};

inline TargetPixelFormat targetPixelFormat(GLenum internalFormat)
{
  switch (internalFormat)
  {
  case GL_DEPTH_COMPONENT16:
  case GL_DEPTH_COMPONENT24:
  case GL_DEPTH_COMPONENT32:
  case GL_DEPTH_COMPONENT32F:
    return {GL_DEPTH_COMPONENT, GL_FLOAT, 1, SbDataType::FLOAT, true, false};
  case GL_DEPTH24_STENCIL8:
    return {GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, 1, SbDataType::UNSIGNED_INT32, true, true};
  case GL_R32F:
  case GL_R16F:
    return {GL_RED, GL_FLOAT, 1, SbDataType::FLOAT, false, false};
  case GL_RG32F:
  case GL_RG16F:
    return {GL_RG, GL_FLOAT, 2, SbDataType::FLOAT, false, false};
  case GL_RGB32F:
  case GL_RGB16F:
    return {GL_RGB, GL_FLOAT, 3, SbDataType::FLOAT, false, false};
  case GL_RGBA32F:
  case GL_RGBA16F:
    return {GL_RGBA, GL_FLOAT, 4, SbDataType::FLOAT, false, false};
  case GL_R8:
  case GL_LUMINANCE8:
  case GL_ALPHA8:
    return {GL_RED, GL_UNSIGNED_BYTE, 1, SbDataType::UNSIGNED_BYTE, false, false};
  default:
    return {GL_RGBA, GL_UNSIGNED_BYTE, 4, SbDataType::UNSIGNED_BYTE, false, false};
  }
}
} // namespace draw
} // namespace quillon
