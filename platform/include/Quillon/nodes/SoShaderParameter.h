#pragma once
#include <Quillon/SbDataType.h>
#include <Quillon/fields/SoMFFloat.h>
#include <Quillon/fields/SoMFInt32.h>
#include <Quillon/fields/SoMFVec2f.h>
#include <Quillon/fields/SoMFVec3f.h>
#include <Quillon/fields/SoMFVec4f.h>
#include <Quillon/fields/SoSFBufferObject.h>
#include <Quillon/fields/SoSFEnum.h>
#include <Quillon/fields/SoSFFloat.h>
#include <Quillon/fields/SoSFInt32.h>
#include <Quillon/fields/SoSFMatrix.h>
#include <Quillon/fields/SoSFNode.h>
#include <Quillon/fields/SoSFString.h>
#include <Quillon/fields/SoSFVec2f.h>
#include <Quillon/fields/SoSFVec2i32.h>
#include <Quillon/fields/SoSFVec3f.h>
#include <Quillon/fields/SoSFVec3i32.h>
#include <Quillon/fields/SoSFVec4f.h>
#include <Quillon/nodes/SoSubNode.h>

class SoState;

// A named input of a shader program.
class SoShaderParameter : public SoNode
{
  SO_NODE_ABSTRACT_HEADER(SoShaderParameter)
public:
  SoSFString name;
  SoSFInt32 identifier;
  static void initClass();
  static void exitClass();

protected:
  SoShaderParameter();
  ~SoShaderParameter() override = default;
};

// A uniform: set on the program of the shader object holding it, or, traversed in the scene,
// on the current program of the following shapes.
class SoUniformShaderParameter : public SoShaderParameter
{
  SO_NODE_ABSTRACT_HEADER(SoUniformShaderParameter)
public:
  static void initClass();
  static void exitClass();
  // Sets the uniform on the bound program; does nothing when the program has no such uniform.
  void apply(SoState* state, unsigned program);
  void GLRender(SoGLRenderAction* action) override;
  void doAction(SoAction* action) override;

protected:
  SoUniformShaderParameter();
  ~SoUniformShaderParameter() override = default;
  virtual void setUniform(SoState* state, int location) = 0;
};

#define QLN_UNIFORM_PARAMETER_CLASS(className, fieldType)                                                              \
  class className : public SoUniformShaderParameter                                                                    \
  {                                                                                                                    \
    SO_NODE_HEADER(className)                                                                                          \
  public:                                                                                                              \
    fieldType value;                                                                                                   \
    className();                                                                                                       \
    static void initClass();                                                                                           \
    static void exitClass();                                                                                           \
                                                                                                                       \
  protected:                                                                                                           \
    ~className() override = default;                                                                                   \
    void setUniform(SoState* state, int location) override;                                                            \
  };

QLN_UNIFORM_PARAMETER_CLASS(SoShaderParameter1i, SoSFInt32)
QLN_UNIFORM_PARAMETER_CLASS(SoShaderParameter1f, SoSFFloat)
QLN_UNIFORM_PARAMETER_CLASS(SoShaderParameter2f, SoSFVec2f)
QLN_UNIFORM_PARAMETER_CLASS(SoShaderParameter2i, SoSFVec2i32)
QLN_UNIFORM_PARAMETER_CLASS(SoShaderParameter3f, SoSFVec3f)
QLN_UNIFORM_PARAMETER_CLASS(SoShaderParameter3i, SoSFVec3i32)
QLN_UNIFORM_PARAMETER_CLASS(SoShaderParameter4f, SoSFVec4f)
QLN_UNIFORM_PARAMETER_CLASS(SoShaderParameterMatrix, SoSFMatrix)
// Arrays of 4x4 matrices, 16 values per matrix in row-vector order.
QLN_UNIFORM_PARAMETER_CLASS(SoShaderParameterMatrixArray, SoMFFloat)
QLN_UNIFORM_PARAMETER_CLASS(SoShaderParameterArray1i, SoMFInt32)
QLN_UNIFORM_PARAMETER_CLASS(SoShaderParameterArray1f, SoMFFloat)
QLN_UNIFORM_PARAMETER_CLASS(SoShaderParameterArray2f, SoMFVec2f)
QLN_UNIFORM_PARAMETER_CLASS(SoShaderParameterArray3f, SoMFVec3f)
QLN_UNIFORM_PARAMETER_CLASS(SoShaderParameterArray4f, SoMFVec4f)

#undef QLN_UNIFORM_PARAMETER_CLASS

// A texture bound as an image for load and store: the uniform is the image unit.
class SoShaderParameterImage : public SoUniformShaderParameter
{
  SO_NODE_HEADER(SoShaderParameterImage)
public:
  enum AccessMode
  {
    READ_ONLY = 0,
    WRITE_ONLY = 1,
    READ_WRITE = 2
  };
  SoSFNode texture;
  SoSFEnum accessMode;
  SoSFInt32 unit;
  SoShaderParameterImage();
  static void initClass();
  static void exitClass();
  // GLSL layout qualifier of an internal format ("rgba8", "r32f"...); empty when it has none.
  static SbString getGLSLFormatLayout(int internalFormat);

protected:
  ~SoShaderParameterImage() override = default;
  void setUniform(SoState* state, int location) override;
};

// A per-vertex attribute read from a buffer: `components` values of `type` per vertex.
class SoVertexShaderParameterBufferObject : public SoShaderParameter
{
  SO_NODE_HEADER(SoVertexShaderParameterBufferObject)
public:
  SoSFBufferObject value;
  SoSFInt32 components;
  SoSFEnum type; // SbDataType::DataType
  SoVertexShaderParameterBufferObject();
  static void initClass();
  static void exitClass();

protected:
  ~SoVertexShaderParameterBufferObject() override = default;
};
