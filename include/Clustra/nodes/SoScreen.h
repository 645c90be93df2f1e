#pragma once
// A planar screen in space, given by its corner points.
#include <Clustra/nodes/SoBaseScreen.h>

#include <Quillon/fields/SoSFEnum.h>
#include <Quillon/fields/SoSFVec3f.h>

class SoScreen : public SoBaseScreen
{
  SO_NODE_HEADER(SoScreen)
public:
  enum CameraMode
  {
    MONOSCOPIC = 0,
    LEFT_VIEW = 1,
    RIGHT_VIEW = 2
  };

  SoScreen();
  static void initClass();
  static void exitClass();

  SoSFVec3f lowerLeft;
  SoSFVec3f lowerRight;
  SoSFVec3f upperLeft;
  SoSFVec3f upperRight;
  SoSFEnum cameraMode;

protected:
  ~SoScreen() override;
};
