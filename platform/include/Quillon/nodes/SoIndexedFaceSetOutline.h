#pragma once
#include <Quillon/fields/SoSFBool.h>
#include <Quillon/fields/SoSFColor.h>
#include <Quillon/fields/SoSFEnum.h>
#include <Quillon/fields/SoSFFloat.h>
#include <Quillon/nodes/SoIndexedFaceSet.h>

class SoState;

// Indexed face set that also draws the edges of its faces in the same pass. With the outline
// disabled it is a plain indexed face set. Otherwise the faces take `faceColor` (colour mode
// COLOR) or the inherited colours (CONTOURING), and the edges `lineColor` or the inherited
// colours, drawn over the faces.
class SoIndexedFaceSetOutline : public SoIndexedFaceSet
{
  SO_NODE_HEADER(SoIndexedFaceSetOutline)
public:
  enum Outline
  {
    SCREENSPACE = 0,
    MODELSPACE = 1,
    DISABLED = 2
  };
  enum ColorMode
  {
    COLOR = 0,
    CONTOURING = 1
  };
  SoSFEnum outline;
  SoSFEnum faceColorMode;
  SoSFEnum lineColorMode;
  SoSFColor faceColor;
  SoSFColor lineColor;
  SoSFFloat transparency;
  SoSFFloat lineWidth;
  // Edges fade with their screen length (the fading shader of the representation library).
  SoSFBool fading;

  SoIndexedFaceSetOutline();
  static void initClass();
  static void exitClass();

  // Whether the single-pass outline can be drawn with the state (always with OpenGL).
  SbBool isCompatibleWithState(SoState* state) const
  {
    (void)state;
    return TRUE;
  }
  // Draws the faces only, whatever the outline mode, while set.
  void bypassSinglePassOutline(bool bypass) { m_bypass = bypass; }
  bool isSinglePassOutlineBypassed() const { return m_bypass; }

  void GLRender(SoGLRenderAction* action) override;

protected:
  ~SoIndexedFaceSetOutline() override = default;

private:
  bool m_bypass = false;
};
