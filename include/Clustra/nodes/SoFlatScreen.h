#pragma once
// A rectangular tile of a flat display wall, with soft-edge blending of shared edges.
#include <Clustra/nodes/SoBaseScreen.h>

#include <Quillon/fields/SoSFEnum.h>
#include <Quillon/fields/SoSFFloat.h>
#include <Quillon/fields/SoSFVec4f.h>

class SoFlatScreen : public SoBaseScreen
{
  SO_NODE_HEADER(SoFlatScreen)
public:
  enum CameraMode
  {
    MONOSCOPIC = 0,
    LEFT_VIEW = 1,
    RIGHT_VIEW = 2
  };

  SoFlatScreen();
  static void initClass();
  static void exitClass();

  SoSFVec2f tileOrigin;
  SoSFVec2f tileSize;
  // Left, right, bottom, top.
  SoSFVec4f softEdgeOverlap;
  SoSFVec4f softEdgeGamma;
  SoSFString view;
  SoSFFloat rightOverlap;
  SoSFFloat leftOverlap;
  SoSFFloat topOverlap;
  SoSFFloat bottomOverlap;
  SoSFVec4f viewport;
  SoSFEnum cameraMode;

protected:
  ~SoFlatScreen() override;
};
