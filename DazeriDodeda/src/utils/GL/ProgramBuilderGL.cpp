#include "utils/GL/ProgramBuilderGL.h"

#include "utils/Logger.h"

#include <string>
#include <vector>

namespace dazeridodeda
{
namespace utils
{
namespace GL
{
namespace
{
std::string shaderLog(GLuint shader)
{
  GLint length = 0;
  glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
  std::vector<char> text(static_cast<size_t>(length > 0 ? length : 1), '\0');
  glGetShaderInfoLog(shader, static_cast<GLsizei>(text.size()), nullptr, text.data());
  return text.data();
}

std::string programLog(GLuint program)
{
  GLint length = 0;
  glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
  std::vector<char> text(static_cast<size_t>(length > 0 ? length : 1), '\0');
  glGetProgramInfoLog(program, static_cast<GLsizei>(text.size()), nullptr, text.data());
  return text.data();
}

GLuint compile(const char* name, GLenum stage, const char* source)
{
  const GLuint shader = glCreateShader(stage);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint compiled = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
  if (compiled == GL_TRUE)
    return shader;
  Logger::error("[{}] {} shader failed to compile: {}", name, stage == GL_VERTEX_SHADER ? "Vertex" : "Fragment",
                shaderLog(shader));
  glDeleteShader(shader);
  return 0;
}
} // namespace

GLuint buildProgram(const char* name, const char* vertexSource, const char* fragmentSource,
                    std::initializer_list<std::pair<GLuint, const char*>> attribLocations)
{
  const GLuint vertex = compile(name, GL_VERTEX_SHADER, vertexSource);
  const GLuint fragment = compile(name, GL_FRAGMENT_SHADER, fragmentSource);
  if (vertex == 0 || fragment == 0)
  {
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    return 0;
  }
  const GLuint program = glCreateProgram();
  glAttachShader(program, vertex);
  glAttachShader(program, fragment);
  glDeleteShader(vertex);
  glDeleteShader(fragment);
  for (const auto& location : attribLocations)
    glBindAttribLocation(program, location.first, location.second);
  glLinkProgram(program);
  GLint linked = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &linked);
  if (linked == GL_TRUE)
    return program;
  Logger::error("[{}] Program failed to link: {}", name, programLog(program));
  glDeleteProgram(program);
  return 0;
}

} // namespace GL
} // namespace utils
} // namespace dazeridodeda
