#include <DazeriDodeda/GL/FPSViewer.h>

#include "utils/GL/ProgramBuilderGL.h"

#include <Quillon/SoGLGlew.h>
#include <Quillon/SoPreferences.h>

#include <algorithm>
#include <cctype>
#include <string>

namespace dazeridodeda
{
namespace
{
constexpr unsigned blankGlyph = 10;
constexpr unsigned glyphCount = 11;

// Each digit from its top row to its bottom row; the fourth column is spacing.
const char* const digitRows[10][5] = {
    {"###.", "#.#.", "#.#.", "#.#.", "###."}, {".#..", ".#..", ".#..", ".#..", ".#.."},
    {"###.", "..#.", "###.", "#...", "###."}, {"###.", "..#.", "###.", "..#.", "###."},
    {"#.#.", "#.#.", "###.", "..#.", "..#."}, {"###.", "#...", "###.", "..#.", "###."},
    {"###.", "#...", "###.", "#.#.", "###."}, {"###.", "..#.", "..#.", "..#.", "..#."},
    {"###.", "#.#.", "###.", "#.#.", "###."}, {"###.", "#.#.", "###.", "..#.", "###."}};

// Pixels from the top-left: three 12 x 15 quads at y 10 to 25.
const float quadPositions[24] = {22, 10, 22, 25, 10, 25, 10, 10, 34, 10, 34, 25, 22, 25, 22, 10,
                                 46, 10, 46, 25, 34, 25, 34, 10};
const unsigned quadIndices[18] = {0, 1, 3, 1, 2, 3, 4, 5, 7, 5, 6, 7, 8, 9, 11, 9, 10, 11};

const char* const overlayVertexShader = R"(#version 410 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aTexCoord;
uniform vec2 vpSize;
out vec2 texCoords;
void main()
{
  gl_Position = vec4(2.0 * aPos.x / vpSize.x - 1.0, -2.0 * aPos.y / vpSize.y + 1.0, 0.0, 1.0);
  texCoords = aTexCoord;
}
)";

const char* const overlayFragmentShader = R"(#version 410 core
uniform sampler2D charTex;
uniform vec3 digitColor;
in vec2 texCoords;
out vec4 FragColor;
void main()
{
  FragColor = vec4(digitColor, texture(charTex, texCoords).r);
}
)";

bool useCoreProfile()
{
  static const bool core = SoPreferences::getBool("QLN_DAZERIDODEDA_USE_GLCORE", false);
  return core;
}
} // namespace

FPSViewer::~FPSViewer()
{
  if (eglGetCurrentContext() == EGL_NO_CONTEXT)
    return;
  const GLuint buffers[3] = {m_VBO, m_texVBO, m_EBO};
  glDeleteBuffers(3, buffers);
  if (m_texture != 0)
    glDeleteTextures(1, &m_texture);
  if (m_shaderProgram != 0)
    glDeleteProgram(m_shaderProgram);
}

std::array<unsigned char, 4 * 55> FPSViewer::glyphTexels()
{
  std::array<unsigned char, 4 * 55> texels{};
  for (unsigned digit = 0; digit < 10; ++digit)
    for (unsigned row = 0; row < 5; ++row)
    {
      // Row 0 of the data is the bottom row of glyph 0.
      const unsigned textureRow = digit * 5 + (4 - row);
      for (unsigned column = 0; column < 4; ++column)
        texels[textureRow * 4 + column] = digitRows[digit][row][column] == '#' ? 255 : 0;
    }
  return texels;
}

std::array<unsigned, 3> FPSViewer::digitsFor(unsigned fps)
{
  if (fps > 999)
    return {{9, 9, 9}};
  const unsigned tens = fps / 10 == 0 ? blankGlyph : (fps / 10) % 10;
  const unsigned hundreds = fps / 100 == 0 ? blankGlyph : (fps / 100) % 10;
  return {{hundreds, tens, fps % 10}};
}

std::array<float, 24> FPSViewer::texCoordsFor(const std::array<unsigned, 3>& glyphs)
{
  const float step = 1.0f / glyphCount;
  std::array<float, 24> coords{};
  for (size_t quad = 0; quad < 3; ++quad)
  {
    const float bottom = static_cast<float>(glyphs[quad]) * step;
    const float top = static_cast<float>(glyphs[quad] + 1) * step;
    const float values[8] = {1, top, 1, bottom, 0, bottom, 0, top};
    std::copy(values, values + 8, coords.begin() + static_cast<long>(quad * 8));
  }
  return coords;
}

void FPSViewer::initGL()
{
  const std::array<unsigned char, 4 * 55> texels = glyphTexels();
  glGenTextures(1, &m_texture);
  glBindTexture(GL_TEXTURE_2D, m_texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexStorage2D(GL_TEXTURE_2D, 1, GL_R8, 4, 55);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 4, 55, GL_RED, GL_UNSIGNED_BYTE, texels.data());
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindTexture(GL_TEXTURE_2D, 0);

  glGenBuffers(1, &m_VBO);
  glBindBuffer(GL_ARRAY_BUFFER, m_VBO);
  glBufferData(GL_ARRAY_BUFFER, sizeof(quadPositions), quadPositions, GL_STATIC_DRAW);
  glGenBuffers(1, &m_texVBO);
  glBindBuffer(GL_ARRAY_BUFFER, m_texVBO);
  glBufferData(GL_ARRAY_BUFFER, 24 * sizeof(float), nullptr, GL_STREAM_DRAW);
  glGenBuffers(1, &m_EBO);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_EBO);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof(quadIndices), quadIndices, GL_STATIC_DRAW);
  updateFPSDisplay(0);
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);

  m_shaderProgram = utils::GL::buildProgram("FPSViewer", overlayVertexShader, overlayFragmentShader);
  if (m_shaderProgram == 0)
    return;
  std::string renderer = SoPreferences::getString("QLN_DAZERIDODEDA_RENDERER", "GL").toStdString();
  std::transform(renderer.begin(), renderer.end(), renderer.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  const bool vulkan = renderer == "VK" || renderer == "VULKAN";
  GLint previous = 0;
  glGetIntegerv(GL_CURRENT_PROGRAM, &previous);
  glUseProgram(m_shaderProgram);
  glUniform3f(glGetUniformLocation(m_shaderProgram, "digitColor"), vulkan ? 1.0f : 0.0f, vulkan ? 0.0f : 1.0f, 0.0f);
  glUniform1i(glGetUniformLocation(m_shaderProgram, "charTex"), 0);
  glUseProgram(static_cast<GLuint>(previous));
}

void FPSViewer::updateFPSDisplay(unsigned fps)
{
  m_glyphs = digitsFor(fps);
  if (m_texVBO == 0)
    return;
  const std::array<float, 24> coords = texCoordsFor(m_glyphs);
  GLint previous = 0;
  glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &previous);
  glBindBuffer(GL_ARRAY_BUFFER, m_texVBO);
  glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof(float) * coords.size(), coords.data());
  glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(previous));
}

void FPSViewer::updateAndDrawGL(int viewportWidth, int viewportHeight)
{
  const double now = m_elapsedTime.getElapsed();
  while (!m_frameTimes.empty() && m_frameTimes.front() <= now - 1.0)
    m_frameTimes.pop_front();
  m_frameTimes.push_back(now);
  if (now - lastFPSDisplayUpdateTime >= 0.25)
  {
    updateFPSDisplay(static_cast<unsigned>(m_frameTimes.size()));
    lastFPSDisplayUpdateTime = now;
  }
  if (m_shaderProgram == 0)
    return;

  // The attribute stack is a compatibility-profile feature: under the core profile the blend
  // and depth settings are saved and restored one by one.
  const bool core = useCoreProfile();
  GLboolean blend = GL_FALSE;
  GLboolean depthTest = GL_FALSE;
  GLint blendFactors[4] = {GL_ONE, GL_ZERO, GL_ONE, GL_ZERO};
  if (core)
  {
    blend = glIsEnabled(GL_BLEND);
    depthTest = glIsEnabled(GL_DEPTH_TEST);
    glGetIntegerv(GL_BLEND_SRC_RGB, &blendFactors[0]);
    glGetIntegerv(GL_BLEND_DST_RGB, &blendFactors[1]);
    glGetIntegerv(GL_BLEND_SRC_ALPHA, &blendFactors[2]);
    glGetIntegerv(GL_BLEND_DST_ALPHA, &blendFactors[3]);
  }
  else
    glPushAttrib(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  GLint previousProgram = 0;
  glGetIntegerv(GL_CURRENT_PROGRAM, &previousProgram);
  GLint previousArrayBuffer = 0;
  glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &previousArrayBuffer);

  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(m_shaderProgram);
  glUniform2f(glGetUniformLocation(m_shaderProgram, "vpSize"), static_cast<float>(viewportWidth),
              static_cast<float>(viewportHeight));
  glActiveTexture(GL_TEXTURE0);
  GLint previousTexture = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &previousTexture);
  glBindTexture(GL_TEXTURE_2D, m_texture);
  glDisable(GL_DEPTH_TEST);

  GLint previousVertexArray = 0;
  glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &previousVertexArray);
  GLuint vertexArray = 0;
  if (core)
    glGenVertexArrays(1, &vertexArray);
  glBindVertexArray(vertexArray);
  glBindBuffer(GL_ARRAY_BUFFER, m_VBO);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 8, nullptr);
  glBindBuffer(GL_ARRAY_BUFFER, m_texVBO);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 8, nullptr);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_EBO);
  glDrawElements(GL_TRIANGLES, 18, GL_UNSIGNED_INT, nullptr);
  glDisableVertexAttribArray(0);
  glDisableVertexAttribArray(1);
  glBindVertexArray(static_cast<GLuint>(previousVertexArray));
  if (vertexArray != 0)
    glDeleteVertexArrays(1, &vertexArray);

  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previousTexture));
  glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(previousArrayBuffer));
  glUseProgram(static_cast<GLuint>(previousProgram));
  if (core)
  {
    blend ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
    depthTest ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST);
    glBlendFuncSeparate(static_cast<GLenum>(blendFactors[0]), static_cast<GLenum>(blendFactors[1]),
                        static_cast<GLenum>(blendFactors[2]), static_cast<GLenum>(blendFactors[3]));
  }
  else
    glPopAttrib();
}

} // namespace dazeridodeda
