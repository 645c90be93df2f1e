#pragma once
// The full-screen pass of the present paths: one triangle covering the viewport that writes a
// colour texture (unit 0) and a depth texture (unit 1), and the guard that saves and restores
// the caller's bindings the pass changes.

#include <Quillon/SoGLGlew.h>

namespace dazeridodeda
{
namespace utils
{
namespace GL
{

// QLN_DAZERIDODEDA_USE_GLCORE, read once: the pass binds a vertex array of its own.
bool useCoreProfile();
// The linked program (uniforms "tex0" and "depthTex" on units 0 and 1), or 0.
GLuint buildFullScreenProgram(const char* name);
GLint getInteger(GLenum name);
// Binds to GL_TEXTURE_2D of the active unit with nearest filtering.
void bindNearest(GLuint texture);
// Colour from unit 0, depth from unit 1, written over the whole viewport.
void drawFullScreen(GLuint program, GLuint colorTexture, GLuint depthTexture);

// The caller's bindings that a full-screen pass changes: program, vertex array, viewport, the
// active unit and the 2D textures of units 0 and 1. Restored on destruction, each texture on
// its own unit.
class SavedFullScreenState
{
public:
  SavedFullScreenState();
  ~SavedFullScreenState();
  SavedFullScreenState(const SavedFullScreenState&) = delete;
  SavedFullScreenState& operator=(const SavedFullScreenState&) = delete;

private:
  GLint m_vertexArray = 0;
  GLint m_program = 0;
  GLint m_activeUnit = GL_TEXTURE0;
  GLint m_viewport[4] = {0, 0, 0, 0};
  GLint m_textures[2] = {0, 0};
  GLuint m_temporaryVertexArray = 0;
};

} // namespace GL
} // namespace utils
} // namespace dazeridodeda
