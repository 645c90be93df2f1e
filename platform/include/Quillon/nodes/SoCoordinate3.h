#pragma once
#include <Quillon/fields/SoMFVec3f.h>
#include <Quillon/nodes/SoSubNode.h>

// Sets the current coordinates.
class SoCoordinate3 : public SoNode
{
  SO_NODE_HEADER(SoCoordinate3)
public:
  SoMFVec3f point;
  SoCoordinate3();
  static void initClass();
  static void exitClass();
  void doAction(SoAction* action) override;
  void GLRender(SoGLRenderAction* action) override;
  void callback(SoCallbackAction* action) override;
  void getBoundingBox(SoGetBoundingBoxAction* action) override;
  void pick(SoPickAction* action) override;
  void rayPick(SoRayPickAction* action) override;
  void getPrimitiveCount(SoGetPrimitiveCountAction* action) override;

protected:
  ~SoCoordinate3() override = default;
};
