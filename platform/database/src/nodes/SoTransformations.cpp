#include <Quillon/actions/SoCallbackAction.h>
#include <Quillon/actions/SoGLRenderAction.h>
#include <Quillon/actions/SoGetBoundingBoxAction.h>
#include <Quillon/actions/SoGetMatrixAction.h>
#include <Quillon/actions/SoGetPrimitiveCountAction.h>
#include <Quillon/actions/SoHandleEventAction.h>
#include <Quillon/actions/SoRayPickAction.h>
#include <Quillon/actions/SoSearchAction.h>
#include <Quillon/actions/SoWriteAction.h>
#include <Quillon/elements/SoComplexityElement.h>
#include <Quillon/elements/SoCoordinateElement.h>
#include <Quillon/elements/SoModelMatrixElement.h>
#include <Quillon/elements/SoViewElements.h>
#include <Quillon/nodes/SoCallback.h>
#include <Quillon/nodes/SoCamera.h>
#include <Quillon/nodes/SoComplexity.h>
#include <Quillon/nodes/SoCoordinate3.h>
#include <Quillon/nodes/SoTransformation.h>

#include <cmath>

#include "SoNodeClassSource.h"

SO_NODE_ABSTRACT_SOURCE(SoTransformation)
SO_NODE_SOURCE(SoTransform)
SO_NODE_SOURCE(SoTranslation)
SO_NODE_SOURCE(SoRotation)
SO_NODE_SOURCE(SoScale)
SO_NODE_SOURCE(SoMatrixTransform)
SO_NODE_SOURCE(SoCoordinate3)
SO_NODE_SOURCE(SoComplexity)
SO_NODE_ABSTRACT_SOURCE(SoCamera)
SO_NODE_SOURCE(SoPerspectiveCamera)
SO_NODE_SOURCE(SoOrthographicCamera)
SO_NODE_SOURCE(SoCallback)

QLN_ABSTRACT_NODE_CLASS_FUNCTIONS(SoTransformation, SoNode, "Node")
QLN_NODE_CLASS_FUNCTIONS(SoTransform, SoTransformation, "Transformation")
QLN_NODE_CLASS_FUNCTIONS(SoTranslation, SoTransformation, "Transformation")
QLN_NODE_CLASS_FUNCTIONS(SoRotation, SoTransformation, "Transformation")
QLN_NODE_CLASS_FUNCTIONS(SoScale, SoTransformation, "Transformation")
QLN_NODE_CLASS_FUNCTIONS(SoMatrixTransform, SoTransformation, "Transformation")
QLN_NODE_CLASS_FUNCTIONS(SoCoordinate3, SoNode, "Node")
QLN_NODE_CLASS_FUNCTIONS(SoComplexity, SoNode, "Node")
QLN_ABSTRACT_NODE_CLASS_FUNCTIONS(SoCamera, SoNode, "Node")
QLN_NODE_CLASS_FUNCTIONS(SoPerspectiveCamera, SoCamera, "Camera")
QLN_NODE_CLASS_FUNCTIONS(SoOrthographicCamera, SoCamera, "Camera")
QLN_NODE_CLASS_FUNCTIONS(SoCallback, SoNode, "Node")

// Transformations.

SoTransformation::SoTransformation()
{
  SO_NODE_CONSTRUCTOR(SoTransformation);
}

void SoTransformation::doAction(SoAction* action)
{
  SoModelMatrixElement::mult(action->getState(), this, getTransformMatrix());
}

QLN_FORWARD_TO_DO_ACTION(SoTransformation, GLRender, SoGLRenderAction)
QLN_FORWARD_TO_DO_ACTION(SoTransformation, callback, SoCallbackAction)
QLN_FORWARD_TO_DO_ACTION(SoTransformation, getBoundingBox, SoGetBoundingBoxAction)
QLN_FORWARD_TO_DO_ACTION(SoTransformation, pick, SoPickAction)
QLN_FORWARD_TO_DO_ACTION(SoTransformation, rayPick, SoRayPickAction)
QLN_FORWARD_TO_DO_ACTION(SoTransformation, getPrimitiveCount, SoGetPrimitiveCountAction)

void SoTransformation::getMatrix(SoGetMatrixAction* action)
{
  action->mult(getTransformMatrix());
}

SoTransform::SoTransform()
{
  SO_NODE_CONSTRUCTOR(SoTransform);
  SO_NODE_ADD_FIELD(translation, (SbVec3f(0.f, 0.f, 0.f)));
  SO_NODE_ADD_FIELD(rotation, (SbRotation()));
  SO_NODE_ADD_FIELD(scaleFactor, (SbVec3f(1.f, 1.f, 1.f)));
  SO_NODE_ADD_FIELD(scaleOrientation, (SbRotation()));
  SO_NODE_ADD_FIELD(center, (SbVec3f(0.f, 0.f, 0.f)));
}

SbMatrix SoTransform::getTransformMatrix() const
{
  SbMatrix m;
  m.setTransform(translation.getValue(), rotation.getValue(), scaleFactor.getValue(), scaleOrientation.getValue(),
                 center.getValue());
  return m;
}

void SoTransform::setMatrix(const SbMatrix& matrix)
{
  SbVec3f t, s;
  SbRotation r, so;
  matrix.getTransform(t, r, s, so, center.getValue());
  translation = t;
  rotation = r;
  scaleFactor = s;
  scaleOrientation = so;
}

SoTranslation::SoTranslation()
{
  SO_NODE_CONSTRUCTOR(SoTranslation);
  SO_NODE_ADD_FIELD(translation, (SbVec3f(0.f, 0.f, 0.f)));
}

SbMatrix SoTranslation::getTransformMatrix() const
{
  SbMatrix m;
  m.setTranslate(translation.getValue());
  return m;
}

SoRotation::SoRotation()
{
  SO_NODE_CONSTRUCTOR(SoRotation);
  SO_NODE_ADD_FIELD(rotation, (SbRotation()));
}

SbMatrix SoRotation::getTransformMatrix() const
{
  SbMatrix m;
  m.setRotate(rotation.getValue());
  return m;
}

SoScale::SoScale()
{
  SO_NODE_CONSTRUCTOR(SoScale);
  SO_NODE_ADD_FIELD(scaleFactor, (SbVec3f(1.f, 1.f, 1.f)));
}

SbMatrix SoScale::getTransformMatrix() const
{
  SbMatrix m;
  m.setScale(scaleFactor.getValue());
  return m;
}

SoMatrixTransform::SoMatrixTransform()
{
  SO_NODE_CONSTRUCTOR(SoMatrixTransform);
  SO_NODE_ADD_FIELD(matrix, (SbMatrix::identity()));
}

// Coordinates.

SoCoordinate3::SoCoordinate3()
{
  SO_NODE_CONSTRUCTOR(SoCoordinate3);
  SO_NODE_ADD_FIELD(point, (SbVec3f(0.f, 0.f, 0.f)));
}

void SoCoordinate3::doAction(SoAction* action)
{
  SoCoordinateElement::set3(action->getState(), this, point.getNum(), point.getValues(0));
}

QLN_FORWARD_TO_DO_ACTION(SoCoordinate3, GLRender, SoGLRenderAction)
QLN_FORWARD_TO_DO_ACTION(SoCoordinate3, callback, SoCallbackAction)
QLN_FORWARD_TO_DO_ACTION(SoCoordinate3, getBoundingBox, SoGetBoundingBoxAction)
QLN_FORWARD_TO_DO_ACTION(SoCoordinate3, pick, SoPickAction)
QLN_FORWARD_TO_DO_ACTION(SoCoordinate3, rayPick, SoRayPickAction)
QLN_FORWARD_TO_DO_ACTION(SoCoordinate3, getPrimitiveCount, SoGetPrimitiveCountAction)

// Complexity.

SoComplexity::SoComplexity()
{
  SO_NODE_CONSTRUCTOR(SoComplexity);
  SO_NODE_ADD_FIELD(type, (OBJECT_SPACE));
  SO_NODE_ADD_FIELD(value, (0.5f));
  SO_NODE_ADD_FIELD(textureQuality, (0.5f));
  SO_NODE_DEFINE_ENUM_VALUE(Type, OBJECT_SPACE);
  SO_NODE_DEFINE_ENUM_VALUE(Type, SCREEN_SPACE);
  SO_NODE_DEFINE_ENUM_VALUE(Type, BOUNDING_BOX);
  SO_NODE_SET_SF_ENUM_TYPE(type, Type);
}

void SoComplexity::doAction(SoAction* action)
{
  SoState* state = action->getState();
  if (!type.isIgnored())
    SoComplexityTypeElement::set(state, this, type.getValue());
  if (!value.isIgnored())
    SoComplexityElement::set(state, this, value.getValue());
}

QLN_FORWARD_TO_DO_ACTION(SoComplexity, callback, SoCallbackAction)
QLN_FORWARD_TO_DO_ACTION(SoComplexity, GLRender, SoGLRenderAction)
QLN_FORWARD_TO_DO_ACTION(SoComplexity, getBoundingBox, SoGetBoundingBoxAction)
QLN_FORWARD_TO_DO_ACTION(SoComplexity, rayPick, SoRayPickAction)
QLN_FORWARD_TO_DO_ACTION(SoComplexity, getPrimitiveCount, SoGetPrimitiveCountAction)

// Cameras.

SoCamera::SoCamera()
{
  SO_NODE_CONSTRUCTOR(SoCamera);
  SO_NODE_ADD_FIELD(viewportMapping, (ADJUST_CAMERA));
  SO_NODE_ADD_FIELD(position, (SbVec3f(0.f, 0.f, 1.f)));
  SO_NODE_ADD_FIELD(orientation, (SbRotation()));
  SO_NODE_ADD_FIELD(aspectRatio, (1.f));
  SO_NODE_ADD_FIELD(nearDistance, (1.f));
  SO_NODE_ADD_FIELD(farDistance, (10.f));
  SO_NODE_ADD_FIELD(focalDistance, (5.f));
  SO_NODE_DEFINE_ENUM_VALUE(ViewportMapping, CROP_VIEWPORT_FILL_FRAME);
  SO_NODE_DEFINE_ENUM_VALUE(ViewportMapping, CROP_VIEWPORT_LINE_FRAME);
  SO_NODE_DEFINE_ENUM_VALUE(ViewportMapping, CROP_VIEWPORT_NO_FRAME);
  SO_NODE_DEFINE_ENUM_VALUE(ViewportMapping, ADJUST_CAMERA);
  SO_NODE_DEFINE_ENUM_VALUE(ViewportMapping, LEAVE_ALONE);
  SO_NODE_SET_SF_ENUM_TYPE(viewportMapping, ViewportMapping);
}

void SoCamera::pointAt(const SbVec3f& targetPoint)
{
  SbVec3f dir = targetPoint - position.getValue();
  if (dir.normalize() == 0.f)
    return;
  orientation = SbRotation(SbVec3f(0.f, 0.f, -1.f), dir);
}

void SoCamera::doAction(SoAction* action)
{
  SoState* state = action->getState();
  float aspect = aspectRatio.getValue();
  if (viewportMapping.getValue() == ADJUST_CAMERA &&
      state->isElementEnabled(SoViewportRegionElement::getClassStackIndex()))
    aspect = SoViewportRegionElement::get(state).getViewportAspectRatio();
  const SbViewVolume volume = getViewVolume(aspect);
  SbMatrix affine, projection;
  volume.getMatrices(affine, projection);
  SoViewVolumeElement::set(state, this, volume);
  SoViewingMatrixElement::set(state, this, affine);
  SoProjectionMatrixElement::set(state, this, projection);
}

QLN_FORWARD_TO_DO_ACTION(SoCamera, GLRender, SoGLRenderAction)
QLN_FORWARD_TO_DO_ACTION(SoCamera, callback, SoCallbackAction)
QLN_FORWARD_TO_DO_ACTION(SoCamera, getBoundingBox, SoGetBoundingBoxAction)
QLN_FORWARD_TO_DO_ACTION(SoCamera, handleEvent, SoHandleEventAction)
QLN_FORWARD_TO_DO_ACTION(SoCamera, getPrimitiveCount, SoGetPrimitiveCountAction)

void SoCamera::rayPick(SoRayPickAction* action)
{
  doAction(action);
  action->computeWorldSpaceRay();
}

SoPerspectiveCamera::SoPerspectiveCamera()
{
  SO_NODE_CONSTRUCTOR(SoPerspectiveCamera);
  SO_NODE_ADD_FIELD(heightAngle, (static_cast<float>(M_PI / 4.0)));
}

SbViewVolume SoPerspectiveCamera::getViewVolume(float useAspectRatio) const
{
  const float aspect = useAspectRatio > 0.f ? useAspectRatio : aspectRatio.getValue();
  SbViewVolume volume;
  volume.perspective(heightAngle.getValue(), aspect, nearDistance.getValue(), farDistance.getValue());
  volume.rotateCamera(orientation.getValue());
  volume.translateCamera(position.getValue());
  return volume;
}

SoOrthographicCamera::SoOrthographicCamera()
{
  SO_NODE_CONSTRUCTOR(SoOrthographicCamera);
  SO_NODE_ADD_FIELD(height, (2.f));
}

SbViewVolume SoOrthographicCamera::getViewVolume(float useAspectRatio) const
{
  const float aspect = useAspectRatio > 0.f ? useAspectRatio : aspectRatio.getValue();
  const float h = height.getValue() / 2.f;
  SbViewVolume volume;
  volume.ortho(-h * aspect, h * aspect, -h, h, nearDistance.getValue(), farDistance.getValue());
  volume.rotateCamera(orientation.getValue());
  volume.translateCamera(position.getValue());
  return volume;
}

// Callback node.

SoCallback::SoCallback()
{
  SO_NODE_CONSTRUCTOR(SoCallback);
}

void SoCallback::doAction(SoAction* action)
{
  if (m_func)
    m_func(m_data, action);
}

QLN_FORWARD_TO_DO_ACTION(SoCallback, GLRender, SoGLRenderAction)
QLN_FORWARD_TO_DO_ACTION(SoCallback, callback, SoCallbackAction)
QLN_FORWARD_TO_DO_ACTION(SoCallback, getBoundingBox, SoGetBoundingBoxAction)
QLN_FORWARD_TO_DO_ACTION(SoCallback, getMatrix, SoGetMatrixAction)
QLN_FORWARD_TO_DO_ACTION(SoCallback, handleEvent, SoHandleEventAction)
QLN_FORWARD_TO_DO_ACTION(SoCallback, pick, SoPickAction)
QLN_FORWARD_TO_DO_ACTION(SoCallback, rayPick, SoRayPickAction)
QLN_FORWARD_TO_DO_ACTION(SoCallback, getPrimitiveCount, SoGetPrimitiveCountAction)

void SoCallback::search(SoSearchAction* action)
{
  SoNode::search(action);
  if (!action->hasTerminated())
    doAction(action);
}

void SoCallback::write(SoWriteAction* action)
{
  SoNode::write(action);
}
