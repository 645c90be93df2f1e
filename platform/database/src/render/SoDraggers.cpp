#include <Quillon/SoPickedPoint.h>
#include <Quillon/actions/SoCallbackAction.h>
#include <Quillon/actions/SoGLRenderAction.h>
#include <Quillon/actions/SoGetBoundingBoxAction.h>
#include <Quillon/actions/SoRayPickAction.h>
#include <Quillon/actions/SoGetMatrixAction.h>
#include <Quillon/actions/SoHandleEventAction.h>
#include <Quillon/draggers/SoTabBoxDragger.h>
#include <Quillon/draggers/SoTranslate1Dragger.h>
#include <Quillon/elements/SoModelMatrixElement.h>
#include <Quillon/elements/SoViewElements.h>
#include <Quillon/events/SoLocation2Event.h>
#include <Quillon/events/SoMouseButtonEvent.h>
#include <Quillon/nodes/SoCube.h>
#include <Quillon/nodes/SoPropertyNodes.h>
#include <Quillon/nodes/SoSeparator.h>

#include "../nodes/SoNodeClassSource.h"

#include <algorithm>
#include <cmath>

// Dragger base.

SO_KIT_SOURCE(SoDragger)

void SoDragger::initClass()
{
  if (classTypeId.isBad())
    SO_KIT_INIT_ABSTRACT_CLASS(SoDragger, SoBaseKit, "BaseKit");
}

void SoDragger::exitClass() { SO_KIT_EXIT_CLASS(SoDragger); }

SoDragger::SoDragger()
{
  SO_KIT_CONSTRUCTOR(SoDragger);
  SO_KIT_ADD_FIELD(isActive, (FALSE));
  SO_KIT_INIT_INSTANCE();
}

SoDragger::~SoDragger() = default;

void SoDragger::add(std::vector<Callback>& list, SoDraggerCB* function, void* data) { list.push_back({function, data}); }

void SoDragger::remove(std::vector<Callback>& list, SoDraggerCB* function, void* data)
{
  for (auto it = list.begin(); it != list.end(); ++it)
    if (it->function == function && it->data == data)
    {
      list.erase(it);
      return;
    }
}

void SoDragger::call(const std::vector<Callback>& list)
{
  // A callback may change the list.
  const std::vector<Callback> copy = list;
  for (const Callback& c : copy)
    c.function(c.data, this);
}

void SoDragger::addStartCallback(SoDraggerCB* f, void* d) { add(m_start, f, d); }
void SoDragger::removeStartCallback(SoDraggerCB* f, void* d) { remove(m_start, f, d); }
void SoDragger::addMotionCallback(SoDraggerCB* f, void* d) { add(m_motion, f, d); }
void SoDragger::removeMotionCallback(SoDraggerCB* f, void* d) { remove(m_motion, f, d); }
void SoDragger::addFinishCallback(SoDraggerCB* f, void* d) { add(m_finish, f, d); }
void SoDragger::removeFinishCallback(SoDraggerCB* f, void* d) { remove(m_finish, f, d); }
void SoDragger::addValueChangedCallback(SoDraggerCB* f, void* d) { add(m_valueChanged, f, d); }
void SoDragger::removeValueChangedCallback(SoDraggerCB* f, void* d) { remove(m_valueChanged, f, d); }

SbBool SoDragger::enableValueChangedCallbacks(SbBool flag)
{
  const SbBool previous = m_valueChangedEnabled;
  m_valueChangedEnabled = flag != 0;
  return previous;
}

void SoDragger::valueChanged()
{
  if (m_valueChangedEnabled)
    call(m_valueChanged);
}

SbVec3f SoDragger::getLocalStartingPoint() const
{
  SbVec3f local;
  m_worldToLocal.multVecMatrix(m_worldStart, local);
  return local;
}

SbLine SoDragger::localEventRay() const
{
  SbVec3f nearPoint, farPoint;
  const SbVec2f position = m_event != nullptr ? m_event->getNormalizedPosition(m_viewport) : SbVec2f(0.5f, 0.5f);
  m_viewVolume.projectPointToLine(position, nearPoint, farPoint);
  m_worldToLocal.multVecMatrix(nearPoint, nearPoint);
  m_worldToLocal.multVecMatrix(farPoint, farPoint);
  return SbLine(nearPoint, farPoint);
}

SbVec3f SoDragger::projectOnLocalLine(const SbLine& line) const
{
  SbVec3f onLine, onRay;
  // A ray parallel to the line gives no closest point: stay at the line's origin.
  if (!line.getClosestPoints(localEventRay(), onLine, onRay))
    return line.getPosition();
  return onLine;
}

SbBool SoDragger::projectOnLocalPlane(const SbPlane& plane, SbVec3f& point) const
{
  return plane.intersect(localEventRay(), point) ? TRUE : FALSE;
}

void SoDragger::doAction(SoAction* action)
{
  SoState::PushPop scope(action->getState());
  SoModelMatrixElement::mult(action->getState(), this, getMotionMatrix());
  SoBaseKit::doAction(action);
}

void SoDragger::GLRender(SoGLRenderAction* action) { doAction(action); }
void SoDragger::callback(SoCallbackAction* action) { doAction(action); }
void SoDragger::getBoundingBox(SoGetBoundingBoxAction* action) { doAction(action); }
void SoDragger::rayPick(SoRayPickAction* action) { doAction(action); }

void SoDragger::getMatrix(SoGetMatrixAction* action)
{
  // Along a path into the dragger's parts, the motion matrix counts.
  int numIndices;
  const int* indices;
  if (action->getPathCode(numIndices, indices) != SoAction::IN_PATH)
    return;
  const SbMatrix motion = getMotionMatrix();
  action->getMatrix().multLeft(motion);
  action->getInverse().multRight(motion.inverse());
  SoBaseKit::getMatrix(action);
}

void SoDragger::handleEvent(SoHandleEventAction* action)
{
  const SoEvent* event = action->getEvent();
  if (event == nullptr)
    return;
  if (action->getGrabber() == this)
  {
    m_event = event;
    if (event->isOfType(SoLocation2Event::getClassTypeId()))
    {
      drag();
      call(m_motion);
      action->setHandled();
    }
    else if (SoMouseButtonEvent::isButtonReleaseEvent(event, SoMouseButtonEvent::BUTTON1))
    {
      dragFinish();
      isActive.setValue(FALSE);
      call(m_finish);
      action->releaseGrabber();
      action->setHandled();
    }
    m_event = nullptr;
    return;
  }
  if (!SoMouseButtonEvent::isButtonPressEvent(event, SoMouseButtonEvent::BUTTON1))
    return;
  const SoPickedPoint* picked = action->getPickedPoint();
  if (picked == nullptr || !picked->getPath()->containsNode(this))
    return;
  SoState* state = action->getState();
  m_localToWorld = SoModelMatrixElement::get(state);
  m_worldToLocal = m_localToWorld.inverse();
  m_viewVolume = SoViewVolumeElement::get(state);
  m_viewport = action->getViewportRegion();
  m_worldStart = picked->getPoint();
  m_event = event;
  isActive.setValue(TRUE);
  action->setGrabber(this);
  dragStart();
  call(m_start);
  action->setHandled();
  m_event = nullptr;
}

// Translate along x.

SO_KIT_SOURCE(SoTranslate1Dragger)

void SoTranslate1Dragger::initClass()
{
  if (classTypeId.isBad())
    SO_KIT_INIT_CLASS(SoTranslate1Dragger, SoDragger, "Dragger");
}

void SoTranslate1Dragger::exitClass() { SO_KIT_EXIT_CLASS(SoTranslate1Dragger); }

SoTranslate1Dragger::SoTranslate1Dragger()
{
  SO_KIT_CONSTRUCTOR(SoTranslate1Dragger);
  SO_KIT_ADD_CATALOG_ENTRY(translator, SoSeparator, TRUE, this, , TRUE);
  SO_KIT_ADD_FIELD(translation, (SbVec3f(0.f, 0.f, 0.f)));
  SO_KIT_INIT_INSTANCE();
  auto* geometry = new SoSeparator;
  auto* bar = new SoCube;
  bar->width.setValue(2.f);
  bar->height.setValue(0.2f);
  bar->depth.setValue(0.2f);
  geometry->addChild(bar);
  setPart("translator", geometry);
}

SbMatrix SoTranslate1Dragger::getMotionMatrix() const
{
  SbMatrix m;
  m.setTranslate(translation.getValue());
  return m;
}

void SoTranslate1Dragger::dragStart() { m_startTranslation = translation.getValue(); }

void SoTranslate1Dragger::drag()
{
  const SbVec3f start = getLocalStartingPoint();
  const SbVec3f point = projectOnLocalLine(SbLine(start, start + SbVec3f(1.f, 0.f, 0.f)));
  const SbVec3f moved = m_startTranslation + SbVec3f(point[0] - start[0], 0.f, 0.f);
  if (moved == translation.getValue())
    return;
  translation.setValue(moved);
  valueChanged();
}

// Tab box.

SO_KIT_SOURCE(SoTabBoxDragger)

void SoTabBoxDragger::initClass()
{
  if (classTypeId.isBad())
    SO_KIT_INIT_CLASS(SoTabBoxDragger, SoDragger, "Dragger");
}

void SoTabBoxDragger::exitClass() { SO_KIT_EXIT_CLASS(SoTabBoxDragger); }

SoTabBoxDragger::SoTabBoxDragger()
{
  SO_KIT_CONSTRUCTOR(SoTabBoxDragger);
  SO_KIT_ADD_CATALOG_ENTRY(faces, SoSeparator, TRUE, this, boxGeom, TRUE);
  SO_KIT_ADD_CATALOG_ENTRY(boxGeom, SoSeparator, TRUE, this, , TRUE);
  SO_KIT_ADD_FIELD(translation, (SbVec3f(0.f, 0.f, 0.f)));
  SO_KIT_ADD_FIELD(scaleFactor, (SbVec3f(1.f, 1.f, 1.f)));
  SO_KIT_INIT_INSTANCE();
  // Picked faces are invisible; the outline shows the box.
  auto* faceGeometry = new SoSeparator;
  auto* invisible = new SoDrawStyle;
  invisible->style.setValue(SoDrawStyle::INVISIBLE);
  faceGeometry->addChild(invisible);
  faceGeometry->addChild(new SoCube);
  setPart("faces", faceGeometry);
  auto* outline = new SoSeparator;
  auto* lines = new SoDrawStyle;
  lines->style.setValue(SoDrawStyle::LINES);
  outline->addChild(lines);
  outline->addChild(new SoCube);
  setPart("boxGeom", outline);
}

SbMatrix SoTabBoxDragger::getMotionMatrix() const
{
  SbMatrix scale, translate;
  scale.setScale(scaleFactor.getValue());
  translate.setTranslate(translation.getValue());
  return scale * translate;
}

void SoTabBoxDragger::dragStart()
{
  m_startTranslation = translation.getValue();
  m_startScale = scaleFactor.getValue();
  // The start point in box space: the face is the axis where it lies on the box (|x| = 1).
  SbVec3f boxPoint;
  getMotionMatrix().inverse().multVecMatrix(getLocalStartingPoint(), boxPoint);
  m_faceAxis = 0;
  for (int a = 1; a < 3; ++a)
    if (std::fabs(boxPoint[a]) > std::fabs(boxPoint[m_faceAxis]))
      m_faceAxis = a;
  // Tabs: the outer quarter of the face along an in-plane axis.
  m_scaleSides = SbVec3f(0.f, 0.f, 0.f);
  for (int a = 0; a < 3; ++a)
    if (a != m_faceAxis && std::fabs(boxPoint[a]) > 0.75f)
      m_scaleSides[a] = boxPoint[a] > 0.f ? 1.f : -1.f;
  m_state = m_scaleSides == SbVec3f(0.f, 0.f, 0.f) ? TRANSLATING : SCALING;
}

void SoTabBoxDragger::drag()
{
  const SbVec3f start = getLocalStartingPoint();
  SbVec3f normal(0.f, 0.f, 0.f);
  normal[m_faceAxis] = 1.f;
  SbVec3f point;
  if (!projectOnLocalPlane(SbPlane(normal, start), point))
    return;
  SbVec3f delta = point - start;
  delta[m_faceAxis] = 0.f;
  SbVec3f newTranslation = m_startTranslation;
  SbVec3f newScale = m_startScale;
  if (m_state == TRANSLATING)
    newTranslation += delta;
  else
    for (int a = 0; a < 3; ++a)
      if (m_scaleSides[a] != 0.f)
      {
        // The dragged side follows the pointer, the opposite one stays.
        newScale[a] = m_startScale[a] + m_scaleSides[a] * delta[a] / 2.f;
        newTranslation[a] = m_startTranslation[a] + delta[a] / 2.f;
      }
  if (newTranslation == translation.getValue() && newScale == scaleFactor.getValue())
    return;
  translation.setValue(newTranslation);
  scaleFactor.setValue(newScale);
  valueChanged();
}

void SoTabBoxDragger::dragFinish() { m_state = INACTIVE; }
