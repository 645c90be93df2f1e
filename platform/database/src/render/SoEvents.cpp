#include <Quillon/events/SoLocation2Event.h>
#include <Quillon/events/SoMouseButtonEvent.h>

SoType SoEvent::s_classTypeId;
SoType SoButtonEvent::s_classTypeId;
SoType SoMouseButtonEvent::s_classTypeId;
SoType SoLocation2Event::s_classTypeId;

void SoEvent::initClass()
{
  if (s_classTypeId.isBad())
    s_classTypeId = SoType::createType(SoTypedObject::getClassTypeId(), "SoEvent");
}

void SoButtonEvent::initClass()
{
  SoEvent::initClass();
  if (s_classTypeId.isBad())
    s_classTypeId = SoType::createType(SoEvent::getClassTypeId(), "SoButtonEvent");
}

void SoMouseButtonEvent::initClass()
{
  SoButtonEvent::initClass();
  if (s_classTypeId.isBad())
    s_classTypeId = SoType::createType(SoButtonEvent::getClassTypeId(), "SoMouseButtonEvent");
}

void SoLocation2Event::initClass()
{
  SoEvent::initClass();
  if (s_classTypeId.isBad())
    s_classTypeId = SoType::createType(SoEvent::getClassTypeId(), "SoLocation2Event");
}

void SoEvent::initClasses()
{
  SoEvent::initClass();
  SoButtonEvent::initClass();
  SoMouseButtonEvent::initClass();
  SoLocation2Event::initClass();
}

SbVec2s SoEvent::getPosition(const SbViewportRegion& viewport) const
{
  const SbVec2s origin = viewport.getViewportOriginPixels();
  return SbVec2s(static_cast<short>(m_position[0] - origin[0]), static_cast<short>(m_position[1] - origin[1]));
}

SbVec2f SoEvent::getNormalizedPosition(const SbViewportRegion& viewport) const
{
  const SbVec2s local = getPosition(viewport);
  const SbVec2s size = viewport.getViewportSizePixels();
  return SbVec2f(size[0] > 0 ? static_cast<float>(local[0]) / size[0] : 0.f,
                 size[1] > 0 ? static_cast<float>(local[1]) / size[1] : 0.f);
}

SbBool SoMouseButtonEvent::isButtonPressEvent(const SoEvent* event, Button button)
{
  if (event == nullptr || !event->isOfType(getClassTypeId()))
    return FALSE;
  const auto* e = static_cast<const SoMouseButtonEvent*>(event);
  return e->getState() == DOWN && (button == ANY || e->getButton() == button);
}

SbBool SoMouseButtonEvent::isButtonReleaseEvent(const SoEvent* event, Button button)
{
  if (event == nullptr || !event->isOfType(getClassTypeId()))
    return FALSE;
  const auto* e = static_cast<const SoMouseButtonEvent*>(event);
  return e->getState() == UP && (button == ANY || e->getButton() == button);
}
