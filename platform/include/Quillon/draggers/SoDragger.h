#pragma once
#include <Quillon/SbLine.h>
#include <Quillon/SbMatrix.h>
#include <Quillon/SbPlane.h>
#include <Quillon/SbViewVolume.h>
#include <Quillon/SbViewportRegion.h>
#include <Quillon/fields/SoSFBool.h>
#include <Quillon/nodekits/SoBaseKit.h>

#include <vector>

class SoEvent;

// Node kit that the user drags with the mouse. A button-1 press on its geometry grabs the
// events (start); pointer motions then move it (motion), and the release ends the drag
// (finish). The dragger's values live in the space of its parent ("local" space); its own
// geometry is drawn under the motion matrix its values give.
class SoDragger : public SoBaseKit
{
  SO_KIT_HEADER(SoDragger)
public:
  typedef void SoDraggerCB(void* userData, SoDragger* dragger);

  SoSFBool isActive;

  static void initClass();
  static void exitClass();

  void addStartCallback(SoDraggerCB* callback, void* userData = nullptr);
  void removeStartCallback(SoDraggerCB* callback, void* userData = nullptr);
  void addMotionCallback(SoDraggerCB* callback, void* userData = nullptr);
  void removeMotionCallback(SoDraggerCB* callback, void* userData = nullptr);
  void addFinishCallback(SoDraggerCB* callback, void* userData = nullptr);
  void removeFinishCallback(SoDraggerCB* callback, void* userData = nullptr);
  void addValueChangedCallback(SoDraggerCB* callback, void* userData = nullptr);
  void removeValueChangedCallback(SoDraggerCB* callback, void* userData = nullptr);
  // Returns the previous setting.
  SbBool enableValueChangedCallbacks(SbBool flag);
  SbBool isValueChangedCallbacksEnabled() const { return m_valueChangedEnabled; }

  // Matrix of the dragger's values (its geometry is drawn under it).
  virtual SbMatrix getMotionMatrix() const { return SbMatrix::identity(); }
  // Local (parent) space to world and back, as at the start of the drag.
  const SbMatrix& getLocalToWorldMatrix() const { return m_localToWorld; }
  const SbMatrix& getWorldToLocalMatrix() const { return m_worldToLocal; }
  const SbVec3f& getWorldStartingPoint() const { return m_worldStart; }
  SbVec3f getLocalStartingPoint() const;
  const SoEvent* getEvent() const { return m_event; }
  const SbViewVolume& getViewVolume() const { return m_viewVolume; }
  const SbViewportRegion& getViewportRegion() const { return m_viewport; }

  void doAction(SoAction* action) override;
  void GLRender(SoGLRenderAction* action) override;
  void callback(SoCallbackAction* action) override;
  void getBoundingBox(SoGetBoundingBoxAction* action) override;
  void getMatrix(SoGetMatrixAction* action) override;
  void rayPick(SoRayPickAction* action) override;
  void handleEvent(SoHandleEventAction* action) override;

protected:
  SoDragger();
  ~SoDragger() override;

  // Drag steps of the subclasses: the grab, each motion, the release.
  virtual void dragStart() {}
  virtual void drag() {}
  virtual void dragFinish() {}
  // Calls the value-changed callbacks (when enabled).
  void valueChanged();

  // The point under the current event on a line, or on a plane, of local space.
  SbVec3f projectOnLocalLine(const SbLine& line) const;
  SbBool projectOnLocalPlane(const SbPlane& plane, SbVec3f& point) const;

private:
  struct Callback
  {
    SoDraggerCB* function;
    void* data;
  };
  static void add(std::vector<Callback>& list, SoDraggerCB* function, void* data);
  static void remove(std::vector<Callback>& list, SoDraggerCB* function, void* data);
  void call(const std::vector<Callback>& list);
  // Event ray in local space.
  SbLine localEventRay() const;

  std::vector<Callback> m_start, m_motion, m_finish, m_valueChanged;
  bool m_valueChangedEnabled = true;
  SbMatrix m_localToWorld = SbMatrix::identity();
  SbMatrix m_worldToLocal = SbMatrix::identity();
  SbVec3f m_worldStart{0.f, 0.f, 0.f};
  SbViewVolume m_viewVolume;
  SbViewportRegion m_viewport;
  const SoEvent* m_event = nullptr;
};
