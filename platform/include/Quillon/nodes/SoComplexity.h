#pragma once
#include <Quillon/fields/SoSFEnum.h>
#include <Quillon/fields/SoSFFloat.h>
#include <Quillon/nodes/SoSubNode.h>

// Tessellation complexity of the following shapes.
class SoComplexity : public SoNode
{
  SO_NODE_HEADER(SoComplexity)
public:
  enum Type
  {
    OBJECT_SPACE,
    SCREEN_SPACE,
    BOUNDING_BOX
  };
  SoSFEnum type;
  SoSFFloat value;
  SoSFFloat textureQuality;

  SoComplexity();
  static void initClass();
  static void exitClass();
  void doAction(SoAction* action) override;
  void callback(SoCallbackAction* action) override;
  void GLRender(SoGLRenderAction* action) override;
  void getBoundingBox(SoGetBoundingBoxAction* action) override;
  void rayPick(SoRayPickAction* action) override;
  void getPrimitiveCount(SoGetPrimitiveCountAction* action) override;

protected:
  ~SoComplexity() override = default;
};
