#pragma once
#include <Quillon/fields/SoSFBool.h>
#include <Quillon/fields/SoSFEnum.h>
#include <Quillon/fields/SoSFFilePathString.h>
#include <Quillon/fields/SoSFNode.h>
#include <Quillon/nodes/SoSubNode.h>

class SoState;

// One stage's GLSL source of a shader program: text, or a file found through the scene-file
// directories or among the in-memory text files. Its `parameter` nodes are applied to the
// program that uses it.
class SoShaderObject : public SoNode
{
  SO_NODE_ABSTRACT_HEADER(SoShaderObject)
public:
  enum SourceType
  {
    ARB_PROGRAM = 0,
    CG_PROGRAM = 1,
    GLSL_PROGRAM = 2,
    FILENAME = 3
  };
  enum ShaderType
  {
    VERTEX = 0,
    FRAGMENT = 1,
    GEOMETRY = 2,
    TESSELLATION_CONTROL = 3,
    TESSELLATION_EVALUATION = 4
  };

  SoSFBool isActive;
  SoSFEnum sourceType;
  SoSFFilePathString sourceProgram;
  SoMFNode parameter;

  static void initClass();
  static void exitClass();

  virtual ShaderType getShaderType() const = 0;
  void setSourceProgram(const SbString& source) { sourceProgram.setValue(source); }
  // Adds a uniform parameter node of class T with the given name and value.
  template <class T, class V>
  T* addShaderParameter(const SbString& name, const V& value)
  {
    T* p = new T;
    p->name.setValue(name);
    p->value.setValue(value);
    parameter.set1Value(parameter.getNum(), p);
    return p;
  }

  // Objects made by the libraries themselves rather than by the application.
  void setIsInternal(bool internal) { m_internal = internal; }
  bool isInternal() const { return m_internal; }

  static SbBool isShaderObjectAvailable(SoState* state)
  {
    (void)state;
    return TRUE;
  }
  static SbBool isSupported(SourceType type, SoState* state = nullptr)
  {
    (void)state;
    return type == GLSL_PROGRAM || type == FILENAME;
  }

  // Source text with the include directives expanded; FALSE (and an error posted naming the
  // file) when the source or an included file is missing.
  SbBool getSourceText(SbString& text) const;
  // File name of the source, or a short description of text given directly.
  SbString getSourceName() const;

protected:
  SoShaderObject();
  ~SoShaderObject() override = default;

private:
  bool m_internal = false;
};

#define QLN_SHADER_OBJECT_CLASS(className, stage)                                                                      \
  class className : public SoShaderObject                                                                              \
  {                                                                                                                    \
    SO_NODE_HEADER(className)                                                                                          \
  public:                                                                                                              \
    className();                                                                                                       \
    static void initClass();                                                                                           \
    static void exitClass();                                                                                           \
    ShaderType getShaderType() const override { return stage; }                                                        \
    static SbBool isSupported(SourceType type, SoState* state = nullptr)                                               \
    {                                                                                                                  \
      return SoShaderObject::isSupported(type, state);                                                                 \
    }                                                                                                                  \
                                                                                                                       \
  protected:                                                                                                           \
    ~className() override = default;                                                                                   \
  };

QLN_SHADER_OBJECT_CLASS(SoVertexShader, VERTEX)
QLN_SHADER_OBJECT_CLASS(SoFragmentShader, FRAGMENT)
QLN_SHADER_OBJECT_CLASS(SoGeometryShader, GEOMETRY)
QLN_SHADER_OBJECT_CLASS(SoTessellationControlShader, TESSELLATION_CONTROL)
QLN_SHADER_OBJECT_CLASS(SoTessellationEvaluationShader, TESSELLATION_EVALUATION)

#undef QLN_SHADER_OBJECT_CLASS
