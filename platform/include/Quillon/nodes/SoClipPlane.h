#pragma once
#include <Quillon/fields/SoSFBool.h>
#include <Quillon/fields/SoSFPlane.h>
#include <Quillon/nodes/SoSubNode.h>

// Clips the following shapes to the side of the plane its normal points to.
class SoClipPlane : public SoNode
{
  SO_NODE_HEADER(SoClipPlane)
public:
  SoSFPlane plane;
  SoSFBool on;
  SoClipPlane();
  static void initClass();
  static void exitClass();
  void doAction(SoAction* action) override;
  void GLRender(SoGLRenderAction* action) override;
  void callback(SoCallbackAction* action) override;

protected:
  ~SoClipPlane() override = default;
};
