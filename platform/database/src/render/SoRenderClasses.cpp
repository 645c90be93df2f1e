#include "SoRenderClasses.h"

#include <Quillon/actions/SoGLRenderAction.h>
#include <Quillon/elements/SoRenderToTargetElement.h>
#include <Quillon/nodes/SoRenderToTarget.h>
#include <Quillon/nodes/SoResetTransform.h>
#include <Quillon/nodes/SoScreenQuad.h>
#include <Quillon/nodes/SoSetMatrix.h>

namespace quillon
{
void initRenderClasses()
{
  SoRenderToTargetElement::initClass();
  SoGLRenderAction::enableElement(SoRenderToTargetElement::getClassTypeId(),
                                  SoRenderToTargetElement::getClassStackIndex());
  SoRenderToTarget::initClass();
  node::SoScreenQuad::initClass();
  node::SoSetMatrix::initClass();
  node::SoMultiPathNode::initClass();
  SoResetTransform::initClass();
}
} // namespace quillon
