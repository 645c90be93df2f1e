#include "utils/GL/FullScreenPass.h"

#include "utils/GL/ProgramBuilderGL.h"

#include <Quillon/SoPreferences.h>

namespace dazeridodeda
{
namespace utils
{
namespace GL
{

namespace
{
// One triangle that covers the viewport, drawn from three vertices without any vertex data.
const char* const fullScreenVertexShader = R"(#version 330
in vec2 vertex;
out vec2 tcoord;
void main()
{
  float x = -1.0 + float((gl_VertexID & 1) << 2);
  float y = -1.0 + float((gl_VertexID & 2) << 1);
  tcoord = vec2((x + 1.0) / 2.0, (y + 1.0) / 2.0);
  gl_Position = vec4(x, y, 0.0, 1.0);
}
)";

const char* const fullScreenFragmentShader = R"(#version 330
uniform sampler2D tex0;
uniform sampler2D depthTex;
in vec2 tcoord;
out vec4 color;
void main()
{
  color = texture(tex0, tcoord);
  gl_FragDepth = texture(depthTex, tcoord).x;
}
)";

} // namespace

bool useCoreProfile()
{
  static const bool core = SoPreferences::getBool("QLN_DAZERIDODEDA_USE_GLCORE", false);
  return core;
}

GLuint buildFullScreenProgram(const char* name)
{
  const GLuint program =
      utils::GL::buildProgram(name, fullScreenVertexShader, fullScreenFragmentShader, {{0, "vertex"}});
  if (program == 0)
    return 0;
  GLint previous = 0;
  glGetIntegerv(GL_CURRENT_PROGRAM, &previous);
  glUseProgram(program);
  glUniform1i(glGetUniformLocation(program, "tex0"), 0);
  glUniform1i(glGetUniformLocation(program, "depthTex"), 1);
  glUseProgram(static_cast<GLuint>(previous));
  return program;
}

GLint getInteger(GLenum name)
{
  GLint value = 0;
  glGetIntegerv(name, &value);
  return value;
}

void bindNearest(GLuint texture)
{
  glBindTexture(GL_TEXTURE_2D, texture);
  if (texture == 0)
    return;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

SavedFullScreenState::SavedFullScreenState()
{
  m_vertexArray = getInteger(GL_VERTEX_ARRAY_BINDING);
  m_program = getInteger(GL_CURRENT_PROGRAM);
  m_activeUnit = getInteger(GL_ACTIVE_TEXTURE);
  glGetIntegerv(GL_VIEWPORT, m_viewport);
  for (GLuint unit = 0; unit < 2; ++unit)
  {
    glActiveTexture(GL_TEXTURE0 + unit);
    m_textures[unit] = getInteger(GL_TEXTURE_BINDING_2D);
  }
  if (useCoreProfile())
    glGenVertexArrays(1, &m_temporaryVertexArray);
  glBindVertexArray(m_temporaryVertexArray);
}

SavedFullScreenState::~SavedFullScreenState()
{
  glBindVertexArray(static_cast<GLuint>(m_vertexArray));
  glUseProgram(static_cast<GLuint>(m_program));
  for (GLuint unit = 0; unit < 2; ++unit)
  {
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(m_textures[unit]));
  }
  glActiveTexture(static_cast<GLenum>(m_activeUnit));
  glViewport(m_viewport[0], m_viewport[1], m_viewport[2], m_viewport[3]);
  if (m_temporaryVertexArray != 0)
    glDeleteVertexArrays(1, &m_temporaryVertexArray);
}

void drawFullScreen(GLuint program, GLuint colorTexture, GLuint depthTexture)
{
  glUseProgram(program);
  glActiveTexture(GL_TEXTURE1);
  bindNearest(depthTexture);
  glActiveTexture(GL_TEXTURE0);
  bindNearest(colorTexture);
  glDrawArrays(GL_TRIANGLES, 0, 3);
}

} // namespace GL
} // namespace utils
} // namespace dazeridodeda
