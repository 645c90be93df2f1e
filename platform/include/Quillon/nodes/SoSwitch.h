#pragma once
#include <Quillon/fields/SoSFInt32.h>
#include <Quillon/nodes/SoGroup.h>

#define SO_SWITCH_NONE (-1)
#define SO_SWITCH_INHERIT (-2)
#define SO_SWITCH_ALL (-3)

// Group that traverses one chosen child (or none, or all).
class SoSwitch : public SoGroup
{
  SO_NODE_HEADER(SoSwitch)
public:
  SoSFInt32 whichChild;

  SoSwitch();
  explicit SoSwitch(int numChildren);
  static void initClass();
  static void exitClass();

  void doAction(SoAction* action) override;
  void GLRender(SoGLRenderAction* action) override;
  void callback(SoCallbackAction* action) override;
  void getBoundingBox(SoGetBoundingBoxAction* action) override;
  void getMatrix(SoGetMatrixAction* action) override;
  void handleEvent(SoHandleEventAction* action) override;
  void pick(SoPickAction* action) override;
  void rayPick(SoRayPickAction* action) override;
  void search(SoSearchAction* action) override;
  void getPrimitiveCount(SoGetPrimitiveCountAction* action) override;

protected:
  ~SoSwitch() override = default;
};
