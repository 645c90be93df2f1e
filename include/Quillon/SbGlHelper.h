#pragma once
// Small OpenGL helpers: data-type conversions, texel sizes, box corners, framebuffer clears
// and depth state.

#include <Quillon/SbBox3f.h>
#include <Quillon/SbBox3i32.h>
#include <Quillon/SbColorRGBA.h>
#include <Quillon/SbDataType.h>
#include <Quillon/SbVec3f.h>
#include <Quillon/SbVec3i32.h>

#include <GL/glew.h>

#include <cstddef>
#include <vector>

class SbGlHelper
{
public:
  struct ClearProperties
  {
    ClearProperties();
    bool clearColor;
    bool clearDepth;
    bool clearStencil;
    SbColorRGBA clearColorValue;
    float clearDepthValue;
    int clearStencilValue;
  };

  struct DepthState
  {
    GLboolean enableDepthTest = GL_FALSE;
    GLboolean enableDepthWrite = GL_FALSE;
    GLint depthFunc = GL_LESS;
  };

  // GL_INVALID_ENUM (with a warning) for a type without an OpenGL equivalent.
  static GLenum getGLType(SbDataType type);
  // UNKNOWN (with a warning) for an enum without a data type.
  static SbDataType getDataTypeFromGLType(GLenum type);
  // Bytes per texel of an internal format of the layer's table; 0 for any other format.
  static size_t getTexelSizeInBytes(GLenum internalFormat);

  // The 8 corners, min corner first; the integer box encloses its last cell (max + 1).
  static void getBboxVertices(const SbBox3f& box, std::vector<SbVec3f>& corners);
  static void getBboxVertices(const SbBox3i32& box, std::vector<SbVec3i32>& corners);

  // Clears the selected buffers of the bound framebuffer with their values.
  static void clearCurrentFrameBuffer(const ClearProperties& properties);
  // Saves the depth test, write mask and function in 'saved', then applies test on, writes
  // on and less-or-equal.
  static void setDepthParameters(DepthState& saved);
  static void restoreDepthParameters(const DepthState& state);
};
