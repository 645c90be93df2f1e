#pragma once
#include <Quillon/SbViewportRegion.h>
#include <Quillon/actions/SoSubAction.h>

// Event delivery traversal; stops once a node marks the event handled.
class SoHandleEventAction : public SoAction
{
  SO_ACTION_HEADER(SoHandleEventAction)
public:
  explicit SoHandleEventAction(const SbViewportRegion& viewportRegion);
  static void initClass();
  static void exitClass();
  void setViewportRegion(const SbViewportRegion& region) { m_viewport = region; }
  const SbViewportRegion& getViewportRegion() const { return m_viewport; }
  void setHandled() { setTerminated(TRUE); }
  SbBool isHandled() const { return hasTerminated(); }

protected:
  void beginTraversal(SoNode* node) override;

private:
  SbViewportRegion m_viewport;
};
