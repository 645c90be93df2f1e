#pragma once
#include <Quillon/fields/SoSFBool.h>
#include <Quillon/fields/SoSFColor.h>
#include <Quillon/nodes/SoNode.h>
#include <Quillon/nodes/SoSubNode.h>

// Base of the nodes that fill the viewport behind the scene. They draw in the main pass only,
// without depth test or depth writes, whatever the camera.
class SoBackground : public SoNode
{
  SO_NODE_ABSTRACT_HEADER(SoBackground)
public:
  static void initClass();
  static void exitClass();
  void GLRender(SoGLRenderAction* action) override;

protected:
  SoBackground();
  ~SoBackground() override = default;
  // Draws the background; the matrices are the identity (normalised device coordinates).
  virtual void drawBackground(SoGLRenderAction* action) = 0;
};

// Vertical gradient from `color0` at the bottom to `color1` at the top (the other way round
// with `swapColors`).
class SoGradientBackground : public SoBackground
{
  SO_NODE_HEADER(SoGradientBackground)
public:
  SoSFColor color0;
  SoSFColor color1;
  SoSFBool swapColors;

  SoGradientBackground();
  static void initClass();
  static void exitClass();

protected:
  ~SoGradientBackground() override = default;
  void drawBackground(SoGLRenderAction* action) override;
};
