#include <Quillon/SoDebugError.h>
#include <Quillon/actions/SoGLRenderAction.h>
#include <Quillon/elements/SoShadowGroupElement.h>
#include <Quillon/nodes/SoShadowGroup.h>

#include "../nodes/SoNodeClassSource.h"

SO_ELEMENT_SOURCE(SoShadowGroupElement)

void SoShadowGroupElement::initClass()
{
  if (classTypeId.isBad())
    SO_ELEMENT_INIT_CLASS(SoShadowGroupElement, SoReplacedElement);
}

void SoShadowGroupElement::exitClass() { SO_ELEMENT_EXIT_CLASS(SoShadowGroupElement); }

void SoShadowGroupElement::set(SoState* state, SoShadowGroup* group, ShadowPass pass)
{
  SoShadowGroupValue value;
  value.group = group;
  value.pass = pass;
  SoReplacedValueElementT::set(state, group, value);
}

SO_NODE_SOURCE(SoShadowGroup)
QLN_NODE_CLASS_FUNCTIONS(SoShadowGroup, SoSeparator, "Separator")

SoShadowGroup::SoShadowGroup()
{
  SO_NODE_CONSTRUCTOR(SoShadowGroup);
  SO_NODE_ADD_FIELD(isActive, (TRUE));
  SO_NODE_ADD_FIELD(intensity, (0.5f));
}

void SoShadowGroup::GLRender(SoGLRenderAction* action)
{
  if (action->abortNow())
    return;
  SoState::PushPop scope(action->getState());
  if (isActive.getValue())
  {
    SoDebugError::postWarningOnce("SoShadowGroup::GLRender",
                                  "Shadows are not supported: the children are drawn without shadows");
    SoShadowGroupElement::set(action->getState(), this, SoShadowGroupElement::NO_SHADOW);
  }
  SoGroup::GLRender(action);
}
