#include "renderer/GL/ShaderProgramGL.h"

#include "renderer/GL/BufferGL.h"
#include "renderer/GL/TranslatorGL.h"
#include "utils/Logger.h"

#include <algorithm>

namespace dazeridodeda
{
namespace
{
// Reads an info log of 'length' bytes (its terminating zero included) and keeps only the text.
template <typename ReadLog> void readInfoLog(GLint length, std::string& text, ReadLog readLog)
{
  if (length < 2)
    return;
  text.assign(static_cast<size_t>(length), '\0');
  GLsizei written = 0;
  readLog(length, &written, &text[0]);
  text.resize(static_cast<size_t>(std::max<GLsizei>(0, std::min<GLsizei>(written, length - 1))));
}
} // namespace

// ShaderObjectGL

bool ShaderObjectGL::create(const ShaderObjectProperties& properties)
{
  m_shaderType = TranslatorGL::translateShaderType(properties.type);
  m_shaderObject = glCreateShader(m_shaderType);
  if (m_shaderObject == 0)
    return false;
  const GLchar* source = properties.sourceCode.c_str();
  glShaderSource(m_shaderObject, 1, &source, nullptr);
  glCompileShader(m_shaderObject);
  GLint compiled = 0;
  glGetShaderiv(m_shaderObject, GL_COMPILE_STATUS, &compiled);
  return compiled != 0;
}

void ShaderObjectGL::getErrorMessage(std::string& errorMessage)
{
  if (m_shaderObject == 0)
    return;
  GLint length = 0;
  glGetShaderiv(m_shaderObject, GL_INFO_LOG_LENGTH, &length);
  readInfoLog(length, errorMessage, [this](GLint size, GLsizei* written, GLchar* text) {
    glGetShaderInfoLog(m_shaderObject, size, written, text);
  });
}

void ShaderObjectGL::destroy()
{
  if (m_shaderObject != 0 && glIsShader(m_shaderObject))
    glDeleteShader(m_shaderObject);
  m_shaderObject = 0;
}

// ShaderProgramGL

bool ShaderProgramGL::create(const ShaderProgramProperties&, const std::vector<unsigned>& shaderObjects)
{
  m_shaderProgram = glCreateProgram();
  for (unsigned shader : shaderObjects)
    glAttachShader(m_shaderProgram, shader);
  return link();
}

bool ShaderProgramGL::link()
{
  if (!m_feedbackOutputs.empty())
  {
    std::vector<const GLchar*> names;
    for (const std::string& name : m_feedbackOutputs)
      names.push_back(name.c_str());
    glTransformFeedbackVaryings(m_shaderProgram, static_cast<GLsizei>(names.size()), names.data(),
                                m_feedbackOutputMode);
  }
  glLinkProgram(m_shaderProgram);
  GLint linked = 0;
  glGetProgramiv(m_shaderProgram, GL_LINK_STATUS, &linked);
  if (linked == 0)
    return false;

  GLint nameSize = 0, count = 0;
  glGetProgramiv(m_shaderProgram, GL_ACTIVE_ATTRIBUTE_MAX_LENGTH, &nameSize);
  glGetProgramiv(m_shaderProgram, GL_ACTIVE_ATTRIBUTES, &count);
  std::vector<GLchar> name(static_cast<size_t>(std::max(nameSize, 1)));
  for (GLint i = 0; i < count; ++i)
  {
    GLint size = 0;
    GLenum type = 0;
    glGetActiveAttrib(m_shaderProgram, static_cast<GLuint>(i), static_cast<GLsizei>(name.size()), nullptr, &size,
                      &type, name.data());
    const int location = glGetAttribLocation(m_shaderProgram, name.data());
    if (location != -1)
      m_attribData[name.data()] = ShaderAttribGL{size, type, location};
  }

  m_uniformLocations.clear();
  count = 0;
  glGetProgramiv(m_shaderProgram, GL_ACTIVE_UNIFORMS, &count);
  if (count > 0)
  {
    glGetProgramiv(m_shaderProgram, GL_ACTIVE_UNIFORM_MAX_LENGTH, &nameSize);
    name.assign(static_cast<size_t>(std::max(nameSize, 1)), '\0');
    for (GLint i = 0; i < count; ++i)
    {
      GLint size = 0;
      GLenum type = 0;
      glGetActiveUniform(m_shaderProgram, static_cast<GLuint>(i), static_cast<GLsizei>(name.size()), nullptr, &size,
                         &type, name.data());
      const int location = glGetUniformLocation(m_shaderProgram, name.data());
      if (location == -1)
        continue;
      const std::string reported(name.data());
      m_uniformLocations[reported] = location;
      if (size <= 0)
        continue;
      const std::string base = reported.substr(0, reported.rfind('['));
      m_uniformLocations[base] = location;
      for (GLint s = 1; s < size; ++s)
      {
        const std::string element = base + "[" + std::to_string(s) + "]";
        m_uniformLocations[element] = location + s;
        const int actual = glGetUniformLocation(m_shaderProgram, element.c_str());
        if (actual != location + s)
          Logger::error("The uniform array does not have successive uniform locations ({} != {})", actual,
                        location + s);
      }
    }
  }

  m_shaderMergedUniform = glGetUniformLocation(m_shaderProgram, "QlnUseMergedShaderBuffers");
  initActiveResources(GL_SHADER_STORAGE_BLOCK, m_shaderStorageIndices);
  initActiveResources(GL_UNIFORM_BLOCK, m_uniformBlocksIndices);
  return true;
}

void ShaderProgramGL::initActiveResources(GLenum interface, std::unordered_map<std::string, unsigned>& table)
{
  table.clear();
  GLint count = 0;
  glGetProgramInterfaceiv(m_shaderProgram, interface, GL_ACTIVE_RESOURCES, &count);
  for (GLint i = 0; i < count; ++i)
  {
    const GLenum property = GL_NAME_LENGTH;
    GLint length = 0;
    glGetProgramResourceiv(m_shaderProgram, interface, static_cast<GLuint>(i), 1, &property, 1, nullptr, &length);
    std::vector<GLchar> name(static_cast<size_t>(std::max(length, 1)), '\0');
    glGetProgramResourceName(m_shaderProgram, interface, static_cast<GLuint>(i), static_cast<GLsizei>(name.size()),
                             nullptr, name.data());
    table[name.data()] = static_cast<unsigned>(i);
  }
}

void ShaderProgramGL::use(int patchVertices)
{
  glPatchParameteri(GL_PATCH_VERTICES, patchVertices);
  glUseProgram(m_shaderProgram);
}

void ShaderProgramGL::setShaderBufferBlockBinding(ShaderBufferGL* buffer, unsigned bindingPoint) const
{
  if (buffer->getType() == GL_UNIFORM_BUFFER)
  {
    auto found = m_uniformBlocksIndices.find(buffer->getName());
    if (found != m_uniformBlocksIndices.end())
      glUniformBlockBinding(m_shaderProgram, found->second, bindingPoint);
    return;
  }
  auto found = m_shaderStorageIndices.find(buffer->getName());
  if (found != m_shaderStorageIndices.end())
    glShaderStorageBlockBinding(m_shaderProgram, found->second, bindingPoint);
}

void ShaderProgramGL::setShaderBufferMerged(bool merged) const
{
  glUniform1i(m_shaderMergedUniform, merged ? 1 : 0);
}

bool ShaderProgramGL::registerFeedbackOutputs(std::vector<std::string>& names, TransformFeedback type)
{
  m_feedbackOutputs = names;
  m_feedbackOutputMode = type != FEEDBACK_INTERLEAVED_ATTRIBS ? GL_SEPARATE_ATTRIBS : GL_INTERLEAVED_ATTRIBS;
  return true;
}

int ShaderProgramGL::getUniformLocation(const std::string& name) const
{
  auto found = m_uniformLocations.find(name);
  return found == m_uniformLocations.end() ? -1 : found->second;
}

int ShaderProgramGL::getAttribLocation(const std::string& name) const
{
  auto found = m_attribData.find(name);
  return found == m_attribData.end() ? -1 : found->second.location;
}

void ShaderProgramGL::getErrorMessage(std::string& errorMessage)
{
  if (m_shaderProgram == 0)
    return;
  GLint length = 0;
  glGetProgramiv(m_shaderProgram, GL_INFO_LOG_LENGTH, &length);
  readInfoLog(length, errorMessage, [this](GLint size, GLsizei* written, GLchar* text) {
    glGetProgramInfoLog(m_shaderProgram, size, written, text);
  });
}

void ShaderProgramGL::destroy()
{
  if (m_shaderProgram != 0 && glIsProgram(m_shaderProgram))
    glDeleteProgram(m_shaderProgram);
  m_shaderProgram = 0;
}

} // namespace dazeridodeda
