#pragma once
#include <Quillon/SbViewportRegion.h>
#include <Quillon/actions/SoSubAction.h>

#include <memory>

class SoEvent;
class SoPickedPoint;
class SoRayPickAction;

// Event delivery traversal; stops once a node marks the event handled. While a node holds the
// grab, events go to it alone.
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
  ~SoHandleEventAction() override;

  void setEvent(const SoEvent* event) { m_event = event; }
  const SoEvent* getEvent() const { return m_event; }
  void setGrabber(SoNode* node);
  void releaseGrabber() { setGrabber(nullptr); }
  SoNode* getGrabber() const { return m_grabber; }
  // Scene picked under the event (default: the node the action is applied to).
  void setPickRoot(SoNode* node);
  SoNode* getPickRoot() const { return m_pickRoot; }
  void setPickRadius(float radiusInPixels) { m_pickRadius = radiusInPixels; }
  // The nearest object under the event's position, picked once per application; null if none.
  const SoPickedPoint* getPickedPoint();

protected:
  void beginTraversal(SoNode* node) override;

private:
  SbViewportRegion m_viewport;
  const SoEvent* m_event = nullptr;
  SoNode* m_grabber = nullptr;
  SoNode* m_pickRoot = nullptr;
  SoNode* m_appliedRoot = nullptr;
  float m_pickRadius = 5.f;
  bool m_picked = false;
  std::unique_ptr<SoRayPickAction> m_pickAction;
};
