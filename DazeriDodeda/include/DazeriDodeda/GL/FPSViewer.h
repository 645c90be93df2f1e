#pragma once
// Three-digit frames-per-second counter drawn in the top-left corner of the current viewport
// after each present. The rate is the number of presents in the last second, refreshed at most
// four times a second; leading zeros show blank and rates above 999 show 999.

#include <Quillon/SbElapsedTime.h>

#include <array>
#include <deque>

namespace dazeridodeda
{

class FPSViewer
{
public:
  FPSViewer() = default;
  ~FPSViewer();
  FPSViewer(const FPSViewer&) = delete;
  FPSViewer& operator=(const FPSViewer&) = delete;

  // Glyph texture, buffers and program; needs a current context.
  void initGL();
  void updateAndDrawGL(int viewportWidth, int viewportHeight);
  void updateFPSDisplay(unsigned fps);

  // Glyph of the hundreds, tens and units quads: 0 to 9 the digits, 10 the blank glyph.
  static std::array<unsigned, 3> digitsFor(unsigned fps);
  // Texture coordinates of the 12 vertices showing these glyphs.
  static std::array<float, 24> texCoordsFor(const std::array<unsigned, 3>& glyphs);
  // The 4 x 55 glyph texture, row 0 at the bottom.
  static std::array<unsigned char, 4 * 55> glyphTexels();

  const std::array<unsigned, 3>& getDisplayedGlyphs() const { return m_glyphs; }

private:
  unsigned m_VBO = 0;
  unsigned m_texVBO = 0;
  unsigned m_EBO = 0;
  unsigned m_shaderProgram = 0;
  unsigned m_texture = 0;
  SbElapsedTime m_elapsedTime;
  std::deque<double> m_frameTimes;
  double lastFPSDisplayUpdateTime = 0.0;
  std::array<unsigned, 3> m_glyphs{{10, 10, 10}};
};

} // namespace dazeridodeda
