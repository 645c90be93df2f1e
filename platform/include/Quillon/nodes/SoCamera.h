#pragma once
#include <Quillon/SbViewVolume.h>
#include <Quillon/fields/SoSFEnum.h>
#include <Quillon/fields/SoSFFloat.h>
#include <Quillon/fields/SoSFRotation.h>
#include <Quillon/fields/SoSFVec3f.h>
#include <Quillon/nodes/SoSubNode.h>

// Base of cameras: sets the view volume, viewing and projection matrices of the state.
class SoCamera : public SoNode
{
  SO_NODE_ABSTRACT_HEADER(SoCamera)
public:
  enum ViewportMapping
  {
    CROP_VIEWPORT_FILL_FRAME,
    CROP_VIEWPORT_LINE_FRAME,
    CROP_VIEWPORT_NO_FRAME,
    ADJUST_CAMERA,
    LEAVE_ALONE
  };
  enum StereoMode
  {
    MONOSCOPIC,
    LEFT_VIEW,
    RIGHT_VIEW
  };
  SoSFEnum viewportMapping;
  SoSFVec3f position;
  SoSFRotation orientation;
  SoSFFloat aspectRatio;
  SoSFFloat nearDistance;
  SoSFFloat farDistance;
  SoSFFloat focalDistance;

  static void initClass();
  static void exitClass();

  // View volume for an aspect ratio (0: the aspectRatio field).
  virtual SbViewVolume getViewVolume(float useAspectRatio = 0.f) const = 0;
  void pointAt(const SbVec3f& targetPoint);
  void setStereoMode(StereoMode mode) { m_stereoMode = mode; }
  StereoMode getStereoMode() const { return m_stereoMode; }

  void doAction(SoAction* action) override;
  void GLRender(SoGLRenderAction* action) override;
  void callback(SoCallbackAction* action) override;
  void getBoundingBox(SoGetBoundingBoxAction* action) override;
  void handleEvent(SoHandleEventAction* action) override;
  void rayPick(SoRayPickAction* action) override;
  void getPrimitiveCount(SoGetPrimitiveCountAction* action) override;

protected:
  SoCamera();
  ~SoCamera() override = default;

private:
  StereoMode m_stereoMode = MONOSCOPIC;
};

class SoPerspectiveCamera : public SoCamera
{
  SO_NODE_HEADER(SoPerspectiveCamera)
public:
  SoSFFloat heightAngle;
  SoPerspectiveCamera();
  static void initClass();
  static void exitClass();
  SbViewVolume getViewVolume(float useAspectRatio = 0.f) const override;

protected:
  ~SoPerspectiveCamera() override = default;
};

class SoOrthographicCamera : public SoCamera
{
  SO_NODE_HEADER(SoOrthographicCamera)
public:
  SoSFFloat height;
  SoOrthographicCamera();
  static void initClass();
  static void exitClass();
  SbViewVolume getViewVolume(float useAspectRatio = 0.f) const override;

protected:
  ~SoOrthographicCamera() override = default;
};
