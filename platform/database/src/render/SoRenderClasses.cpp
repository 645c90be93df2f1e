#include "SoRenderClasses.h"

#include <Quillon/actions/SoGLRenderAction.h>
#include <Quillon/actions/SoTraversalPass.h>
#include <Quillon/elements/SoMultiPassElement.h>
#include <Quillon/elements/SoTransparencyTypeElement.h>
#include <Quillon/elements/SoUpdateAreaElement.h>
#include <Quillon/elements/SoRenderToTargetElement.h>
#include <Quillon/elements/SoShadowGroupElement.h>
#include <Quillon/draggers/SoTabBoxDragger.h>
#include <Quillon/draggers/SoTranslate1Dragger.h>
#include <Quillon/events/SoEvent.h>
#include <Quillon/nodes/SoBackground.h>
#include <Quillon/nodes/SoBufferedShape.h>
#include <Quillon/nodes/SoRenderToTarget.h>
#include <Quillon/nodes/SoRenderToTextureProperty.h>
#include <Quillon/nodes/SoResetTransform.h>
#include <Quillon/nodes/SoScreenQuad.h>
#include <Quillon/nodes/SoSetMatrix.h>
#include <Quillon/nodes/SoShadowGroup.h>

namespace quillon
{
void initRenderClasses()
{
  SoRenderToTargetElement::initClass();
  SoGLRenderAction::enableElement(SoRenderToTargetElement::getClassTypeId(),
                                  SoRenderToTargetElement::getClassStackIndex());
  SoMultiPassElement::initClass();
  SoTransparencyTypeElement::initClass();
  SoUpdateAreaElement::initClass();
  SoGLRenderAction::enableElement(SoMultiPassElement::getClassTypeId(), SoMultiPassElement::getClassStackIndex());
  SoGLRenderAction::enableElement(SoTransparencyTypeElement::getClassTypeId(),
                                  SoTransparencyTypeElement::getClassStackIndex());
  SoGLRenderAction::enableElement(SoUpdateAreaElement::getClassTypeId(), SoUpdateAreaElement::getClassStackIndex());
  SoTraversalPass::initClass();
  SoTraversalPassMain::initClass();
  SoTraversalPassOpaque::initClass();
  SoTraversalPassTransparent::initClass();
  SoTraversalPassHighlight::initClass();
  SoTraversalPassPostProcess::initClass();
  SoTraversalPassFrontBuffer::initClass();
  SoShadowGroupElement::initClass();
  SoGLRenderAction::enableElement(SoShadowGroupElement::getClassTypeId(), SoShadowGroupElement::getClassStackIndex());
  SoShadowGroup::initClass();
  SoRenderToTarget::initClass();
  SoRenderToTextureProperty::initClass();
  node::SoScreenQuad::initClass();
  node::SoSetMatrix::initClass();
  node::SoMultiPathNode::initClass();
  SoResetTransform::initClass();
  SoBufferedShape::initClass();
  SoBackground::initClass();
  SoGradientBackground::initClass();
  SoEvent::initClasses();
  SoDragger::initClass();
  SoTranslate1Dragger::initClass();
  SoTabBoxDragger::initClass();
}
} // namespace quillon
