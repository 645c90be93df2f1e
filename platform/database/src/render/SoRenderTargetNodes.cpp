#include <Quillon/SoGLGlew.h>
#include <Quillon/actions/SoCallbackAction.h>
#include <Quillon/actions/SoGLRenderAction.h>
#include <Quillon/actions/SoGetBoundingBoxAction.h>
#include <Quillon/actions/SoGetMatrixAction.h>
#include <Quillon/actions/SoPickAction.h>
#include <Quillon/elements/SoModelMatrixElement.h>
#include <Quillon/elements/SoRenderToTargetElement.h>
#include <Quillon/elements/SoViewElements.h>
#include <Quillon/nodes/SoRenderToTarget.h>
#include <Quillon/nodes/SoResetTransform.h>
#include <Quillon/nodes/SoScreenQuad.h>
#include <Quillon/nodes/SoSetMatrix.h>
#include <Quillon/nodes/SoTexture.h>
#include <Quillon/SoPrimitiveVertex.h>

#include "../nodes/SoNodeClassSource.h"

#include <algorithm>

// Render to target.

SO_NODE_SOURCE(SoRenderToTarget)
QLN_NODE_CLASS_FUNCTIONS(SoRenderToTarget, SoSeparator, "Separator")

SoRenderToTarget::SoRenderToTarget()
{
  SO_NODE_CONSTRUCTOR(SoRenderToTarget);
  SO_NODE_ADD_FIELD(targets, (nullptr));
  SO_NODE_ADD_FIELD(layers, (0));
  SO_NODE_ADD_FIELD(modes, (AUTO));
  SO_NODE_ADD_FIELD(clearColorValue, (SbVec4f(0.f, 0.f, 0.f, 0.f)));
  SO_NODE_ADD_FIELD(clearDepthValue, (1.f));
  SO_NODE_ADD_FIELD(clearTargets, (TRUE));
  SO_NODE_ADD_FIELD(size, (SbVec2i32(0, 0)));
  SO_NODE_ADD_FIELD(antialiasingQuality, (0.f));
  SO_NODE_ADD_FIELD(enableFragmentsQuery, (FALSE));
  targets.setNum(0);
  layers.setNum(0);
  modes.setNum(0);
}

SbBool SoRenderToTarget::isSupported(SoState* state)
{
  (void)state;
  // Framebuffer objects are core in every OpenGL version the drawing layer runs on.
  return TRUE;
}

void SoRenderToTarget::GLRender(SoGLRenderAction* action)
{
  SoState* state = action->getState();
  SoRenderToTargetElement::Parameters p;
  p.size = size.getValue();
  const int numTargets = std::min(targets.getNum(), SoRenderToTargetElement::NUM_ATTACHMENTS);
  for (int a = 0; a < numTargets; ++a)
  {
    SoNode* node = targets[a];
    if (node != nullptr && node->isOfType(SoTexture::getClassTypeId()))
      p.targets[static_cast<size_t>(a)] = static_cast<SoTexture*>(node);
    if (a < layers.getNum())
      p.layers[static_cast<size_t>(a)] = layers[a];
    if (a < modes.getNum())
      p.modes[static_cast<size_t>(a)] = modes[a];
  }
  if (clearColorValue.getNum() > 0)
    for (int a = 0; a < DEPTH; ++a)
      p.clearColorValues[static_cast<size_t>(a)] = clearColorValue[std::min(a, clearColorValue.getNum() - 1)];
  p.clearDepthValue = clearDepthValue.getValue();
  p.clearTargets = clearTargets.getValue() != 0;
  p.antialiasingQuality = antialiasingQuality.getValue();
  p.enableFragmentsQuery = enableFragmentsQuery.getValue() != 0;
  state->push();
  SoRenderToTargetElement::set(state, this, p);
  SoGroup::GLRender(action);
  state->pop();
  if (p.enableFragmentsQuery)
    m_fragments = SoRenderToTargetElement::getLastFragmentsCount();
}

// Screen quad.

namespace quillon
{
namespace node
{
SO_NODE_SOURCE(SoScreenQuad)
QLN_NODE_CLASS_FUNCTIONS(SoScreenQuad, SoShape, "Shape")

SoScreenQuad::SoScreenQuad() { SO_NODE_CONSTRUCTOR(SoScreenQuad); }

void SoScreenQuad::GLRender(SoGLRenderAction* action)
{
  SoState* state = action->getState();
  SoState::PushPop scope(state);
  SoModelMatrixElement::makeIdentity(state, this);
  SoViewingMatrixElement::set(state, this, SbMatrix::identity());
  SoProjectionMatrixElement::set(state, this, SbMatrix::identity());
  SoShape::GLRender(action);
}

void SoScreenQuad::computeBBox(SoAction* action, SbBox3f& box, SbVec3f& center)
{
  (void)action;
  // It covers the screen, not a region of the scene.
  box.makeEmpty();
  center.setValue(0.f, 0.f, 0.f);
}

void SoScreenQuad::generatePrimitives(SoAction* action)
{
  static const float corners[6][2] = {{0.f, 0.f}, {1.f, 0.f}, {1.f, 1.f}, {0.f, 0.f}, {1.f, 1.f}, {0.f, 1.f}};
  SoPrimitiveVertex v;
  v.setNormal(SbVec3f(0.f, 0.f, 1.f));
  beginShape(action, TRIANGLES);
  for (const auto& c : corners)
  {
    v.setPoint(SbVec3f(2.f * c[0] - 1.f, 2.f * c[1] - 1.f, 0.f));
    v.setTextureCoords(SbVec4f(c[0], c[1], 0.f, 1.f));
    shapeVertex(&v);
  }
  endShape();
}

// Set matrix.

SO_NODE_SOURCE(SoSetMatrix)
QLN_NODE_CLASS_FUNCTIONS(SoSetMatrix, SoNode, "Node")

SoSetMatrix::SoSetMatrix()
{
  SO_NODE_CONSTRUCTOR(SoSetMatrix);
  SO_NODE_ADD_FIELD(matrix, (SbMatrix::identity()));
  SO_NODE_ADD_FIELD(matrixType, (MODEL));
  SO_NODE_DEFINE_ENUM_VALUE(MatrixType, MODEL);
  SO_NODE_DEFINE_ENUM_VALUE(MatrixType, VIEW);
  SO_NODE_DEFINE_ENUM_VALUE(MatrixType, PROJECTION);
  SO_NODE_SET_SF_ENUM_TYPE(matrixType, MatrixType);
}

void SoSetMatrix::doAction(SoAction* action)
{
  SoState* state = action->getState();
  switch (matrixType.getValue())
  {
  case VIEW:
    SoViewingMatrixElement::set(state, this, matrix.getValue());
    break;
  case PROJECTION:
    SoProjectionMatrixElement::set(state, this, matrix.getValue());
    break;
  default:
    SoModelMatrixElement::set(state, this, matrix.getValue());
    break;
  }
}

void SoSetMatrix::GLRender(SoGLRenderAction* action) { doAction(action); }
void SoSetMatrix::callback(SoCallbackAction* action) { doAction(action); }
void SoSetMatrix::getBoundingBox(SoGetBoundingBoxAction* action) { doAction(action); }
void SoSetMatrix::pick(SoPickAction* action) { doAction(action); }

void SoSetMatrix::getMatrix(SoGetMatrixAction* action)
{
  if (matrixType.getValue() != MODEL)
    return;
  action->getMatrix() = matrix.getValue();
  action->getInverse() = matrix.getValue().inverse();
}

// Multi-path node.

SO_NODE_SOURCE(SoMultiPathNode)
QLN_NODE_CLASS_FUNCTIONS(SoMultiPathNode, SoNode, "Node")

SoMultiPathNode::SoMultiPathNode() { SO_NODE_CONSTRUCTOR(SoMultiPathNode); }

void SoMultiPathNode::setPathList(const SoPathList& paths)
{
  m_paths = paths;
  touch();
}

void SoMultiPathNode::doAction(SoAction* action)
{
  for (int i = 0; i < m_paths.getLength() && !action->hasTerminated(); ++i)
  {
    SoState::PushPop scope(action->getState());
    action->forwardTraversal(m_paths[i]);
  }
}

void SoMultiPathNode::GLRender(SoGLRenderAction* action) { doAction(action); }
void SoMultiPathNode::callback(SoCallbackAction* action) { doAction(action); }
void SoMultiPathNode::getBoundingBox(SoGetBoundingBoxAction* action) { doAction(action); }
void SoMultiPathNode::pick(SoPickAction* action) { doAction(action); }
} // namespace node
} // namespace quillon

// Reset transform.

SO_NODE_SOURCE(SoResetTransform)
QLN_NODE_CLASS_FUNCTIONS(SoResetTransform, SoTransformation, "Transformation")

SoResetTransform::SoResetTransform()
{
  SO_NODE_CONSTRUCTOR(SoResetTransform);
  SO_NODE_ADD_FIELD(whatToReset, (TRANSFORM));
  SO_NODE_DEFINE_ENUM_VALUE(ResetType, TRANSFORM);
  SO_NODE_DEFINE_ENUM_VALUE(ResetType, BBOX);
  SO_NODE_SET_SF_ENUM_TYPE(whatToReset, ResetType);
}

void SoResetTransform::doAction(SoAction* action)
{
  if ((whatToReset.getValue() & TRANSFORM) != 0)
    SoModelMatrixElement::makeIdentity(action->getState(), this);
}

void SoResetTransform::GLRender(SoGLRenderAction* action) { doAction(action); }
void SoResetTransform::callback(SoCallbackAction* action) { doAction(action); }
void SoResetTransform::pick(SoPickAction* action) { doAction(action); }

void SoResetTransform::getBoundingBox(SoGetBoundingBoxAction* action)
{
  if ((whatToReset.getValue() & BBOX) != 0)
  {
    action->resetBoundingBox();
    action->resetCenter();
  }
  doAction(action);
}

void SoResetTransform::getMatrix(SoGetMatrixAction* action)
{
  if ((whatToReset.getValue() & TRANSFORM) == 0)
    return;
  action->getMatrix() = SbMatrix::identity();
  action->getInverse() = SbMatrix::identity();
}
