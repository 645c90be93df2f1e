#pragma once
#include <Quillon/fields/SoMFUInt32.h>
#include <Quillon/fields/SoSFBool.h>
#include <Quillon/nodes/SoSubNode.h>

// Diffuse colours with opacity as packed 0xRRGGBBAA values. With `override` on, nodes below
// cannot change the colours again.
class SoPackedColor : public SoNode
{
  SO_NODE_HEADER(SoPackedColor)
public:
  SoMFUInt32 orderedRGBA;
  SoSFBool override;
  SoPackedColor();
  static void initClass();
  static void exitClass();
  void doAction(SoAction* action) override;
  void GLRender(SoGLRenderAction* action) override;
  void callback(SoCallbackAction* action) override;

protected:
  ~SoPackedColor() override = default;
};
