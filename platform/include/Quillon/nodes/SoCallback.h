#pragma once
#include <Quillon/nodes/SoSubNode.h>

typedef void SoCallbackCB(void* userData, SoAction* action);

// Calls an application function in every traversal.
class SoCallback : public SoNode
{
  SO_NODE_HEADER(SoCallback)
public:
  SoCallback();
  static void initClass();
  static void exitClass();
  void setCallback(SoCallbackCB* func, void* userData = nullptr)
  {
    m_func = func;
    m_data = userData;
  }

  void doAction(SoAction* action) override;
  void GLRender(SoGLRenderAction* action) override;
  void callback(SoCallbackAction* action) override;
  void getBoundingBox(SoGetBoundingBoxAction* action) override;
  void getMatrix(SoGetMatrixAction* action) override;
  void handleEvent(SoHandleEventAction* action) override;
  void pick(SoPickAction* action) override;
  void rayPick(SoRayPickAction* action) override;
  void search(SoSearchAction* action) override;
  void write(SoWriteAction* action) override;
  void getPrimitiveCount(SoGetPrimitiveCountAction* action) override;

protected:
  ~SoCallback() override = default;

private:
  SoCallbackCB* m_func = nullptr;
  void* m_data = nullptr;
};
