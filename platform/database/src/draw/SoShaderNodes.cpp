#include <Quillon/SoDebugError.h>
#include <Quillon/SoGLGlew.h>
#include <Quillon/actions/SoGLRenderAction.h>
#include <Quillon/elements/SoDrawStateElements.h>
#include <Quillon/misc/SoGLTextureUnitManager.h>
#include <Quillon/nodes/SoShaderParameter.h>
#include <Quillon/nodes/SoShaderProgram.h>
#include <Quillon/nodes/SoTexture.h>

#include "../nodes/SoNodeClassSource.h"
#include "SoCoreShaderLibrary.h"
#include "SoGLShaderProgram.h"
#include "SoGLShapeDrawer.h"

#include <set>

SO_NODE_ABSTRACT_SOURCE(SoShaderObject)
SO_NODE_SOURCE(SoVertexShader)
SO_NODE_SOURCE(SoFragmentShader)
SO_NODE_SOURCE(SoGeometryShader)
SO_NODE_SOURCE(SoTessellationControlShader)
SO_NODE_SOURCE(SoTessellationEvaluationShader)
SO_NODE_SOURCE(SoShaderProgram)

QLN_ABSTRACT_NODE_CLASS_FUNCTIONS(SoShaderObject, SoNode, "Node")
QLN_NODE_CLASS_FUNCTIONS(SoVertexShader, SoShaderObject, "ShaderObject")
QLN_NODE_CLASS_FUNCTIONS(SoFragmentShader, SoShaderObject, "ShaderObject")
QLN_NODE_CLASS_FUNCTIONS(SoGeometryShader, SoShaderObject, "ShaderObject")
QLN_NODE_CLASS_FUNCTIONS(SoTessellationControlShader, SoShaderObject, "ShaderObject")
QLN_NODE_CLASS_FUNCTIONS(SoTessellationEvaluationShader, SoShaderObject, "ShaderObject")
QLN_NODE_CLASS_FUNCTIONS(SoShaderProgram, SoNode, "Node")

// Shader objects.

SoShaderObject::SoShaderObject()
{
  SO_NODE_CONSTRUCTOR(SoShaderObject);
  SO_NODE_ADD_FIELD(isActive, (TRUE));
  SO_NODE_ADD_FIELD(sourceType, (FILENAME));
  SO_NODE_ADD_FIELD(sourceProgram, (""));
  SO_NODE_ADD_FIELD(parameter, (nullptr));
  parameter.setNum(0);
  parameter.setDefault(TRUE);
  SO_NODE_DEFINE_ENUM_VALUE(SourceType, ARB_PROGRAM);
  SO_NODE_DEFINE_ENUM_VALUE(SourceType, CG_PROGRAM);
  SO_NODE_DEFINE_ENUM_VALUE(SourceType, GLSL_PROGRAM);
  SO_NODE_DEFINE_ENUM_VALUE(SourceType, FILENAME);
  SO_NODE_SET_SF_ENUM_TYPE(sourceType, SourceType);
}

#define QLN_SHADER_OBJECT_CONSTRUCTOR(className)                                                                       \
  className::className() { SO_NODE_CONSTRUCTOR(className); }
QLN_SHADER_OBJECT_CONSTRUCTOR(SoVertexShader)
QLN_SHADER_OBJECT_CONSTRUCTOR(SoFragmentShader)
QLN_SHADER_OBJECT_CONSTRUCTOR(SoGeometryShader)
QLN_SHADER_OBJECT_CONSTRUCTOR(SoTessellationControlShader)
QLN_SHADER_OBJECT_CONSTRUCTOR(SoTessellationEvaluationShader)

SbString SoShaderObject::getSourceName() const
{
  if (sourceType.getValue() == FILENAME)
    return sourceProgram.getValue();
  return SbString("inline source of ") + getTypeId().getName().getString();
}

SbBool SoShaderObject::getSourceText(SbString& text) const
{
  std::string out, error;
  bool ok = false;
  if (sourceType.getValue() == FILENAME)
    ok = quillon::shader::loadSource(sourceProgram.getValue().toStdString(), out, error);
  else if (sourceType.getValue() == GLSL_PROGRAM)
    ok = quillon::shader::expandIncludes(sourceProgram.getValue().toStdString(), getSourceName().toStdString(), out,
                                         error);
  else
    error = "unsupported source type of " + getSourceName().toStdString();
  if (!ok)
  {
    SoDebugError::post("SoShaderObject::getSourceText", "%s", error.c_str());
    return FALSE;
  }
  text = SbString(out);
  return TRUE;
}

// Program.

SoShaderProgram::SoShaderProgram()
{
  SO_NODE_CONSTRUCTOR(SoShaderProgram);
  SO_NODE_ADD_FIELD(shaderObject, (nullptr));
  SO_NODE_ADD_FIELD(vertexProgramTwoSide, (FALSE));
  SO_NODE_ADD_FIELD(shadowShader, (FALSE));
  SO_NODE_ADD_FIELD(generateTransparency, (FALSE));
  SO_NODE_ADD_FIELD(maxGeometryOutputVertices, (-1));
  shaderObject.setNum(0);
  shaderObject.setDefault(TRUE);
}

SoShaderProgram::~SoShaderProgram() = default;

template <class T>
T* SoShaderProgram::setShaderAt(int pos, const SbString& source, SoShaderObject::SourceType type)
{
  if (pos < 0)
    return nullptr;
  T* object = new T;
  object->sourceProgram.setValue(source);
  object->sourceType.setValue(type);
  shaderObject.set1Value(pos, object);
  return object;
}

template <class T>
T* SoShaderProgram::getShaderAt(int pos) const
{
  if (pos < 0 || pos >= shaderObject.getNum())
    return nullptr;
  SoNode* node = shaderObject[pos];
  return node != nullptr && node->isOfType(T::getClassTypeId()) ? static_cast<T*>(node) : nullptr;
}

SoVertexShader* SoShaderProgram::setVertexShader(int pos, const SbString& s, SoShaderObject::SourceType t)
{
  return setShaderAt<SoVertexShader>(pos, s, t);
}
SoFragmentShader* SoShaderProgram::setFragmentShader(int pos, const SbString& s, SoShaderObject::SourceType t)
{
  return setShaderAt<SoFragmentShader>(pos, s, t);
}
SoGeometryShader* SoShaderProgram::setGeometryShader(int pos, const SbString& s, SoShaderObject::SourceType t)
{
  return setShaderAt<SoGeometryShader>(pos, s, t);
}
SoTessellationControlShader* SoShaderProgram::setTessellationControlShader(int pos, const SbString& s,
                                                                           SoShaderObject::SourceType t)
{
  return setShaderAt<SoTessellationControlShader>(pos, s, t);
}
SoTessellationEvaluationShader* SoShaderProgram::setTessellationEvaluationShader(int pos, const SbString& s,
                                                                                 SoShaderObject::SourceType t)
{
  return setShaderAt<SoTessellationEvaluationShader>(pos, s, t);
}
SoVertexShader* SoShaderProgram::getVertexShader(int pos) const { return getShaderAt<SoVertexShader>(pos); }
SoFragmentShader* SoShaderProgram::getFragmentShader(int pos) const { return getShaderAt<SoFragmentShader>(pos); }
SoGeometryShader* SoShaderProgram::getGeometryShader(int pos) const { return getShaderAt<SoGeometryShader>(pos); }

void SoShaderProgram::changed(NotificationMode mode)
{
  invalidate();
  if (mode == ENABLE_NOTIFICATIONS)
    touch();
}

void SoShaderProgram::setDefine(const char* name, const char* value, NotificationMode mode)
{
  if (name == nullptr)
    return;
  if (value == nullptr)
  {
    removeDefine(name, mode);
    return;
  }
  auto it = m_defines.find(name);
  if (it != m_defines.end() && it->second == value)
    return;
  m_defines[name] = value;
  changed(mode);
}

void SoShaderProgram::removeDefine(const char* name, NotificationMode mode)
{
  if (name != nullptr && m_defines.erase(name) != 0)
    changed(mode);
}

SbBool SoShaderProgram::getDefine(const char* name, SbString& value) const
{
  const auto it = name ? m_defines.find(name) : m_defines.end();
  if (it == m_defines.end())
    return FALSE;
  value = SbString(it->second);
  return TRUE;
}

void SoShaderProgram::setHiddenShaderObject(const SbString& name, SoShaderObject* object)
{
  if (object == nullptr)
  {
    removeHiddenShaderObject(name);
    return;
  }
  m_hidden[name.toStdString()] = object;
  changed(ENABLE_NOTIFICATIONS);
}

SoShaderObject* SoShaderProgram::getHiddenShaderObject(const SbString& name) const
{
  const auto it = m_hidden.find(name.toStdString());
  return it == m_hidden.end() ? nullptr : it->second.ptr();
}

void SoShaderProgram::removeHiddenShaderObject(const SbString& name)
{
  if (m_hidden.erase(name.toStdString()) != 0)
    changed(ENABLE_NOTIFICATIONS);
}

void SoShaderProgram::invalidate()
{
  if (m_gl)
    m_gl->invalidate();
  m_failedContexts.clear();
}

void SoShaderProgram::notify(SoNotList* list)
{
  // Uniform values are set at each use: only other changes need a new build.
  const SoNotRec* origin = list != nullptr ? list->getFirstRec() : nullptr;
  const bool fromParameter = origin != nullptr && origin->getBase() != nullptr &&
                             origin->getBase()->isOfType(SoShaderParameter::getClassTypeId());
  if (!fromParameter)
    invalidate();
  SoNode::notify(list);
}

int SoShaderProgram::offsetToTextureUnit(SoGLRenderAction* action, const char* name)
{
  SoGLTextureUnitManager* manager = SoGLTextureUnitManager::getInstance(action);
  if (manager == nullptr)
    return 0;
  return name == nullptr ? manager->getLowestTopUnit() : manager->getUnit(SbString(name));
}

SoShaderProgram* SoShaderProgram::getShadowPassShader()
{
  if (!m_shadowShader)
    m_shadowShader = generateShadowShader();
  return m_shadowShader.ptr();
}

std::vector<SoShaderObject*> SoShaderProgram::getActiveShaderObjects() const
{
  std::vector<SoShaderObject*> objects;
  for (int i = 0; i < shaderObject.getNum(); ++i)
  {
    SoNode* node = shaderObject[i];
    if (node != nullptr && node->isOfType(SoShaderObject::getClassTypeId()) &&
        static_cast<SoShaderObject*>(node)->isActive.getValue())
      objects.push_back(static_cast<SoShaderObject*>(node));
  }
  for (const auto& hidden : m_hidden)
    if (hidden.second && hidden.second->isActive.getValue())
      objects.push_back(hidden.second.ptr());
  return objects;
}

unsigned SoShaderProgram::bind(SoState* state)
{
  if (eglGetCurrentContext() == EGL_NO_CONTEXT)
    return 0;
  const int context = SoGLCacheContextElement::get(state);
  if (!m_gl)
    m_gl.reset(new SoGLShaderProgram);
  GLuint program = m_gl->get(context);
  if (program == 0)
  {
    if (m_failedContexts.count(context) != 0)
      return 0;
    std::vector<std::vector<quillon::shader::StageSource>> stages(5);
    for (SoShaderObject* object : getActiveShaderObjects())
    {
      SbString text;
      if (!object->getSourceText(text))
      {
        m_lastError = "source of " + object->getSourceName().toStdString() + " cannot be read";
        m_failedContexts.insert(context);
        return 0;
      }
      stages[static_cast<size_t>(object->getShaderType())].push_back(
          {object->getSourceName().toStdString(), text.toStdString()});
    }
    std::string log;
    program = m_gl->build(context, stages, m_defines, log);
    if (program == 0)
    {
      m_lastError = log;
      m_failedContexts.insert(context);
      SoDebugError::post("SoShaderProgram::bind", "%s", log.c_str());
      return 0;
    }
    m_lastError.clear();
  }
  glUseProgram(program);
  for (SoShaderObject* object : getActiveShaderObjects())
    for (int i = 0; i < object->parameter.getNum(); ++i)
    {
      SoNode* node = object->parameter[i];
      if (node != nullptr && node->isOfType(SoUniformShaderParameter::getClassTypeId()))
        static_cast<SoUniformShaderParameter*>(node)->apply(state, program);
    }
  return program;
}

SbString SoShaderProgram::getLastError() const { return SbString(m_lastError); }

void SoShaderProgram::doAction(SoAction* action)
{
  SoShaderProgramElement::set(action->getState(), this, this);
}

void SoShaderProgram::GLRender(SoGLRenderAction* action)
{
  doAction(action);
  // Bound with the core's uniforms, for drawing done without shapes too.
  quillon::draw::setCoreUniforms(action->getState(), bind(action->getState()));
}

// Parameters.

SO_NODE_ABSTRACT_SOURCE(SoShaderParameter)
SO_NODE_ABSTRACT_SOURCE(SoUniformShaderParameter)
QLN_ABSTRACT_NODE_CLASS_FUNCTIONS(SoShaderParameter, SoNode, "Node")
QLN_ABSTRACT_NODE_CLASS_FUNCTIONS(SoUniformShaderParameter, SoShaderParameter, "ShaderParameter")

SoShaderParameter::SoShaderParameter()
{
  SO_NODE_CONSTRUCTOR(SoShaderParameter);
  SO_NODE_ADD_FIELD(name, (""));
  SO_NODE_ADD_FIELD(identifier, (0));
}

SoUniformShaderParameter::SoUniformShaderParameter()
{
  SO_NODE_CONSTRUCTOR(SoUniformShaderParameter);
}

void SoUniformShaderParameter::apply(SoState* state, unsigned program)
{
  if (program == 0 || name.getValue().isEmpty())
    return;
  const GLint location = glGetUniformLocation(program, name.getValue().getString());
  if (location >= 0)
    setUniform(state, location);
}

void SoUniformShaderParameter::doAction(SoAction* action)
{
  SoUniformShaderParameterElement::add(action->getState(), this);
}

void SoUniformShaderParameter::GLRender(SoGLRenderAction* action)
{
  doAction(action);
  // Also on the program in use now, for drawing done without shapes.
  GLint current = 0;
  glGetIntegerv(GL_CURRENT_PROGRAM, &current);
  if (current != 0)
    apply(action->getState(), static_cast<unsigned>(current));
}

#define QLN_UNIFORM_PARAMETER_SOURCE(className, defaultValue, setCall)                                                 \
  SO_NODE_SOURCE(className)                                                                                            \
  QLN_NODE_CLASS_FUNCTIONS(className, SoUniformShaderParameter, "UniformShaderParameter")                              \
  className::className()                                                                                               \
  {                                                                                                                    \
    SO_NODE_CONSTRUCTOR(className);                                                                                    \
    SO_NODE_ADD_FIELD(value, defaultValue);                                                                            \
  }                                                                                                                    \
  void className::setUniform(SoState* state, int location)                                                             \
  {                                                                                                                    \
    (void)state;                                                                                                       \
    setCall;                                                                                                           \
  }

QLN_UNIFORM_PARAMETER_SOURCE(SoShaderParameter1i, (0), glUniform1i(location, value.getValue()))
QLN_UNIFORM_PARAMETER_SOURCE(SoShaderParameter1f, (0.f), glUniform1f(location, value.getValue()))
QLN_UNIFORM_PARAMETER_SOURCE(SoShaderParameter2f, (SbVec2f(0.f, 0.f)), glUniform2fv(location, 1, value.getValue().getValue()))
QLN_UNIFORM_PARAMETER_SOURCE(SoShaderParameter2i, (SbVec2i32(0, 0)), glUniform2iv(location, 1, value.getValue().getValue()))
QLN_UNIFORM_PARAMETER_SOURCE(SoShaderParameter3f, (SbVec3f(0.f, 0.f, 0.f)), glUniform3fv(location, 1, value.getValue().getValue()))
QLN_UNIFORM_PARAMETER_SOURCE(SoShaderParameter3i, (SbVec3i32(0, 0, 0)), glUniform3iv(location, 1, value.getValue().getValue()))
QLN_UNIFORM_PARAMETER_SOURCE(SoShaderParameter4f, (SbVec4f(0.f, 0.f, 0.f, 0.f)), glUniform4fv(location, 1, value.getValue().getValue()))
QLN_UNIFORM_PARAMETER_SOURCE(SoShaderParameterMatrix, (SbMatrix::identity()),
                             glUniformMatrix4fv(location, 1, GL_FALSE, &value.getValue()[0][0]))
QLN_UNIFORM_PARAMETER_SOURCE(SoShaderParameterMatrixArray, (0.f), value.setNum(value.getNum() / 16 * 16);
                             glUniformMatrix4fv(location, value.getNum() / 16, GL_FALSE, value.getValues(0)))
QLN_UNIFORM_PARAMETER_SOURCE(SoShaderParameterArray1i, (0), glUniform1iv(location, value.getNum(), value.getValues(0)))
QLN_UNIFORM_PARAMETER_SOURCE(SoShaderParameterArray1f, (0.f), glUniform1fv(location, value.getNum(), value.getValues(0)))
QLN_UNIFORM_PARAMETER_SOURCE(SoShaderParameterArray2f, (SbVec2f(0.f, 0.f)),
                             glUniform2fv(location, value.getNum(), value.getValues(0)[0].getValue()))
QLN_UNIFORM_PARAMETER_SOURCE(SoShaderParameterArray3f, (SbVec3f(0.f, 0.f, 0.f)),
                             glUniform3fv(location, value.getNum(), value.getValues(0)[0].getValue()))
QLN_UNIFORM_PARAMETER_SOURCE(SoShaderParameterArray4f, (SbVec4f(0.f, 0.f, 0.f, 0.f)),
                             glUniform4fv(location, value.getNum(), value.getValues(0)[0].getValue()))

SO_NODE_SOURCE(SoShaderParameterImage)
QLN_NODE_CLASS_FUNCTIONS(SoShaderParameterImage, SoUniformShaderParameter, "UniformShaderParameter")

SoShaderParameterImage::SoShaderParameterImage()
{
  SO_NODE_CONSTRUCTOR(SoShaderParameterImage);
  SO_NODE_ADD_FIELD(texture, (nullptr));
  SO_NODE_ADD_FIELD(accessMode, (READ_ONLY));
  SO_NODE_ADD_FIELD(unit, (0));
  SO_NODE_DEFINE_ENUM_VALUE(AccessMode, READ_ONLY);
  SO_NODE_DEFINE_ENUM_VALUE(AccessMode, WRITE_ONLY);
  SO_NODE_DEFINE_ENUM_VALUE(AccessMode, READ_WRITE);
  SO_NODE_SET_SF_ENUM_TYPE(accessMode, AccessMode);
}

SbString SoShaderParameterImage::getGLSLFormatLayout(int internalFormat)
{
  switch (internalFormat)
  {
  case SoTexture::RGBA8:
    return "rgba8";
  case SoTexture::RGBA16:
    return "rgba16";
  case SoTexture::RGBA16F:
    return "rgba16f";
  case SoTexture::RGBA_FLOAT32:
    return "rgba32f";
  case SoTexture::ALPHA8:
  case SoTexture::LUMINANCE8:
  case SoTexture::R8:
    return "r8";
  case SoTexture::ALPHA16:
  case SoTexture::R16:
    return "r16";
  case SoTexture::R16F:
    return "r16f";
  case SoTexture::R32F:
    return "r32f";
  case SoTexture::RG8:
    return "rg8";
  case SoTexture::RG16:
    return "rg16";
  case SoTexture::RG16F:
    return "rg16f";
  case SoTexture::RG32F:
    return "rg32f";
  case SoTexture::R32I:
    return "r32i";
  case SoTexture::R32UI:
    return "r32ui";
  default:
    return "";
  }
}

void SoShaderParameterImage::setUniform(SoState* state, int location)
{
  auto* tex = static_cast<SoTexture*>(texture.getValue());
  if (tex == nullptr || !tex->isOfType(SoTexture::getClassTypeId()))
    return;
  GLuint name = tex->getGLTexture(state);
  if (name == 0)
    name = tex->install(state).name;
  static const GLenum access[] = {GL_READ_ONLY, GL_WRITE_ONLY, GL_READ_WRITE};
  glBindImageTexture(static_cast<GLuint>(unit.getValue()), name, 0, GL_TRUE, 0,
                     access[std::min(2, std::max(0, accessMode.getValue()))], tex->getGLInternalFormat());
  glUniform1i(location, unit.getValue());
}

SO_NODE_SOURCE(SoVertexShaderParameterBufferObject)
QLN_NODE_CLASS_FUNCTIONS(SoVertexShaderParameterBufferObject, SoShaderParameter, "ShaderParameter")

SoVertexShaderParameterBufferObject::SoVertexShaderParameterBufferObject()
{
  SO_NODE_CONSTRUCTOR(SoVertexShaderParameterBufferObject);
  SO_NODE_ADD_FIELD(value, (nullptr));
  SO_NODE_ADD_FIELD(components, (4));
  SO_NODE_ADD_FIELD(type, (SbDataType::FLOAT));
}
