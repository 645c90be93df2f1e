#include <Quillon/SbRotation.h>
#include <Quillon/SoBufferObject.h>
#include <Quillon/actions/SoCallbackAction.h>
#include <Quillon/actions/SoGLRenderAction.h>
#include <Quillon/actions/SoGetBoundingBoxAction.h>
#include <Quillon/actions/SoGetPrimitiveCountAction.h>
#include <Quillon/actions/SoRayPickAction.h>
#include <Quillon/elements/SoDrawStateElements.h>
#include <Quillon/elements/SoModelMatrixElement.h>
#include <Quillon/elements/SoPropertyElements.h>
#include <Quillon/nodes/SoAlgebraicShape.h>
#include <Quillon/nodes/SoBBox.h>
#include <Quillon/nodes/SoMultipleInstance.h>

#include "SoNodeClassSource.h"
#include "SoRoundShapes.h"

#include <cmath>

// Instance parameters.

SO_NODE_SOURCE(SoInstanceParameter)
QLN_NODE_CLASS_FUNCTIONS(SoInstanceParameter, SoNode, "Node")

SoInstanceParameter::SoInstanceParameter()
{
  SO_NODE_CONSTRUCTOR(SoInstanceParameter);
  SO_NODE_ADD_FIELD(name, (""));
  SO_NODE_ADD_FIELD(value, (nullptr));
  SO_NODE_ADD_FIELD(divisor, (1u));
  SO_NODE_ADD_FIELD(components, (3));
}

const char* SoInstanceParameter::getPredefinedParameterName(PredefinedParameters kind)
{
  static const char* const names[] = {"Translation", "Rotation", "Scale", "ScaleFactor", "Color", "Transparency"};
  const auto i = static_cast<size_t>(kind);
  return i < sizeof(names) / sizeof(names[0]) ? names[i] : "";
}

SoInstanceParameter* SoInstanceParameter::createPredefinedParameter(PredefinedParameters kind, SoBufferObject* buffer,
                                                                    uint32_t divisor)
{
  static const int components[] = {3, 4, 3, 1, 3, 1};
  auto* parameter = new SoInstanceParameter;
  parameter->name.setValue(getPredefinedParameterName(kind));
  parameter->components.setValue(components[std::min<size_t>(static_cast<size_t>(kind), 5)]);
  parameter->divisor.setValue(divisor);
  parameter->value.setValue(buffer);
  return parameter;
}

// Multiple instances.

SO_NODE_SOURCE(SoMultipleInstance)
QLN_NODE_CLASS_FUNCTIONS(SoMultipleInstance, SoGroup, "Group")
QLN_FORWARD_TO_DO_ACTION(SoMultipleInstance, GLRender, SoGLRenderAction)
QLN_FORWARD_TO_DO_ACTION(SoMultipleInstance, callback, SoCallbackAction)
QLN_FORWARD_TO_DO_ACTION(SoMultipleInstance, rayPick, SoRayPickAction)
QLN_FORWARD_TO_DO_ACTION(SoMultipleInstance, getPrimitiveCount, SoGetPrimitiveCountAction)

SoMultipleInstance::SoMultipleInstance()
{
  SO_NODE_CONSTRUCTOR(SoMultipleInstance);
  SO_NODE_ADD_FIELD(numInstances, (1));
  SO_NODE_ADD_FIELD(parameters, (nullptr));
  parameters.setNum(0);
  parameters.setDefault(TRUE);
}

namespace
{
// The values of one instance read from the predefined parameters, mapped while alive.
class InstanceValues
{
public:
  explicit InstanceValues(const SoMFNode& parameters)
  {
    for (int i = 0; i < parameters.getNum(); ++i)
    {
      auto* p = static_cast<SoInstanceParameter*>(parameters[i]);
      if (p == nullptr || !p->isOfType(SoInstanceParameter::getClassTypeId()) || p->value.getValue() == nullptr)
        continue;
      for (int kind = 0; kind < 6; ++kind)
        if (p->name.getValue() ==
            SbName(SoInstanceParameter::getPredefinedParameterName(static_cast<SoInstanceParameter::PredefinedParameters>(kind))))
        {
          SoBufferObject* buffer = p->value.getValue();
          Mapped& m = m_mapped[kind];
          m.data = static_cast<const float*>(buffer->map(SoBufferObject::READ_ONLY));
          m.buffer = m.data ? buffer : nullptr;
          m.components = std::max(1, p->components.getValue());
          m.count = buffer->getSize() / (sizeof(float) * static_cast<size_t>(m.components));
          m.divisor = std::max(1u, p->divisor.getValue());
        }
    }
  }
  ~InstanceValues()
  {
    for (Mapped& m : m_mapped)
      if (m.buffer)
        m.buffer->unmap();
  }
  InstanceValues(const InstanceValues&) = delete;
  InstanceValues& operator=(const InstanceValues&) = delete;

  // Values of a kind for an instance, null when absent.
  const float* get(int kind, int instance) const
  {
    const Mapped& m = m_mapped[kind];
    const size_t index = static_cast<size_t>(instance) / m.divisor;
    return m.buffer && index < m.count ? m.data + index * static_cast<size_t>(m.components) : nullptr;
  }

private:
  struct Mapped
  {
    SoBufferObject* buffer = nullptr;
    const float* data = nullptr;
    int components = 1;
    size_t count = 0;
    uint32_t divisor = 1;
  };
  Mapped m_mapped[6];
};
} // namespace

void SoMultipleInstance::doAction(SoAction* action)
{
  SoState* state = action->getState();
  const InstanceValues values(parameters);
  for (int i = 0; i < numInstances.getValue() && !action->hasTerminated(); ++i)
  {
    SoState::PushPop level(state);
    // Scale, then rotation, then translation (row vectors: v * S * R * T).
    SbMatrix instance = SbMatrix::identity();
    SbMatrix step;
    if (const float* s = values.get(SoInstanceParameter::SCALE, i))
    {
      step.setScale(SbVec3f(s[0], s[1], s[2]));
      instance.multRight(step);
    }
    if (const float* f = values.get(SoInstanceParameter::SCALE_FACTOR, i))
    {
      step.setScale(f[0]);
      instance.multRight(step);
    }
    if (const float* q = values.get(SoInstanceParameter::ROTATION, i))
    {
      step.setRotate(SbRotation(q[0], q[1], q[2], q[3]));
      instance.multRight(step);
    }
    if (const float* t = values.get(SoInstanceParameter::TRANSLATION, i))
    {
      step.setTranslate(SbVec3f(t[0], t[1], t[2]));
      instance.multRight(step);
    }
    SoModelMatrixElement::mult(state, this, instance);
    const float* color = values.get(SoInstanceParameter::COLOR, i);
    const float* transparency = values.get(SoInstanceParameter::TRANSPARENCY, i);
    if (color != nullptr || transparency != nullptr)
    {
      SoMaterialValues m = SoMaterialElement::get(state);
      if (color != nullptr)
        m.diffuse = SbColor(color[0], color[1], color[2]);
      if (transparency != nullptr)
        m.transparency = transparency[0];
      SoMaterialElement::set(state, this, m);
      SoDiffuseColorElement::set(state, this, {SbVec4f(m.diffuse[0], m.diffuse[1], m.diffuse[2], 1.f - m.transparency)});
    }
    getChildren()->traverse(action);
  }
}

void SoMultipleInstance::getBoundingBox(SoGetBoundingBoxAction* action)
{
  doAction(action);
}

// Algebraic shapes.

SO_NODE_ABSTRACT_SOURCE(SoAlgebraicShape)
SO_NODE_SOURCE(SoAlgebraicCylinder)
SO_NODE_SOURCE(SoAlgebraicCone)
SO_NODE_SOURCE(SoAlgebraicSphere)
QLN_ABSTRACT_NODE_CLASS_FUNCTIONS(SoAlgebraicShape, SoShape, "Shape")
QLN_NODE_CLASS_FUNCTIONS(SoAlgebraicCylinder, SoAlgebraicShape, "AlgebraicShape")
QLN_NODE_CLASS_FUNCTIONS(SoAlgebraicCone, SoAlgebraicShape, "AlgebraicShape")
QLN_NODE_CLASS_FUNCTIONS(SoAlgebraicSphere, SoAlgebraicShape, "AlgebraicShape")

namespace
{
// Algebraic surfaces are smooth: many segments whatever the complexity.
const int kAlgebraicSegments = 48;
} // namespace

SoAlgebraicShape::SoAlgebraicShape()
{
  SO_NODE_CONSTRUCTOR(SoAlgebraicShape);
  SO_NODE_ADD_FIELD(hasTransparency, (FALSE));
}

void SoAlgebraicShape::GLRender(SoGLRenderAction* action)
{
  if (!hasTransparency.getValue())
  {
    SoShape::GLRender(action);
    return;
  }
  SoState::PushPop level(action->getState());
  SoMaterialElement::setHasTransparency(action->getState(), TRUE);
  SoShape::GLRender(action);
}

SoAlgebraicCylinder::SoAlgebraicCylinder()
{
  SO_NODE_CONSTRUCTOR(SoAlgebraicCylinder);
  SO_NODE_ADD_FIELD(radius, (1.f));
  SO_NODE_ADD_FIELD(height, (1.f));
  SO_NODE_ADD_FIELD(capping, (TRUE));
}

void SoAlgebraicCylinder::computeBBox(SoAction* action, SbBox3f& box, SbVec3f& center)
{
  (void)action;
  const float r = std::fabs(radius.getValue()), h = std::fabs(height.getValue()) / 2.f;
  box.setBounds(-r, -h, -r, r, h, r);
  center = SbVec3f(0.f, 0.f, 0.f);
}

void SoAlgebraicCylinder::generatePrimitives(SoAction* action)
{
  quillon::tessellateCylinder(kAlgebraicSegments, radius.getValue(), height.getValue(), true, capping.getValue(),
                              capping.getValue(),
                              [&](const std::vector<SbVec3f>& points, int part, const std::vector<SbVec3f>* normals) {
                                emitPolygon(action, points, part, nullptr, normals);
                              });
}

SoAlgebraicCone::SoAlgebraicCone()
{
  SO_NODE_CONSTRUCTOR(SoAlgebraicCone);
  SO_NODE_ADD_FIELD(radius, (1.f));
  SO_NODE_ADD_FIELD(height, (1.f));
  SO_NODE_ADD_FIELD(capping, (TRUE));
}

void SoAlgebraicCone::computeBBox(SoAction* action, SbBox3f& box, SbVec3f& center)
{
  (void)action;
  const float r = std::fabs(radius.getValue()), h = std::fabs(height.getValue()) / 2.f;
  box.setBounds(-r, -h, -r, r, h, r);
  center = SbVec3f(0.f, 0.f, 0.f);
}

void SoAlgebraicCone::generatePrimitives(SoAction* action)
{
  quillon::tessellateCone(kAlgebraicSegments, radius.getValue(), height.getValue(), true, capping.getValue(),
                          [&](const std::vector<SbVec3f>& points, int part, const std::vector<SbVec3f>* normals) {
                            emitPolygon(action, points, part, nullptr, normals);
                          });
}

SoAlgebraicSphere::SoAlgebraicSphere()
{
  SO_NODE_CONSTRUCTOR(SoAlgebraicSphere);
  SO_NODE_ADD_FIELD(radius, (1.f));
}

void SoAlgebraicSphere::computeBBox(SoAction* action, SbBox3f& box, SbVec3f& center)
{
  (void)action;
  const float r = std::fabs(radius.getValue());
  box.setBounds(-r, -r, -r, r, r, r);
  center = SbVec3f(0.f, 0.f, 0.f);
}

void SoAlgebraicSphere::generatePrimitives(SoAction* action)
{
  quillon::tessellateSphere(kAlgebraicSegments, radius.getValue(),
                            [&](const std::vector<SbVec3f>& points, int part, const std::vector<SbVec3f>* normals) {
                              emitPolygon(action, points, part, nullptr, normals);
                            });
}

// Bounding-box override.

SO_NODE_SOURCE(SoBBox)
QLN_NODE_CLASS_FUNCTIONS(SoBBox, SoNode, "Node")

SoBBox::SoBBox()
{
  SO_NODE_CONSTRUCTOR(SoBBox);
  SO_NODE_ADD_FIELD(mode, (USER_DEFINED));
  SO_NODE_ADD_FIELD(boundingBox, (SbBox3f(0.f, 0.f, 0.f, 0.f, 0.f, 0.f)));
  SO_NODE_DEFINE_ENUM_VALUE(Mode, NO_BOUNDING_BOX);
  SO_NODE_DEFINE_ENUM_VALUE(Mode, USER_DEFINED);
  SO_NODE_DEFINE_ENUM_VALUE(Mode, DISABLE);
  SO_NODE_SET_SF_ENUM_TYPE(mode, Mode);
}

void SoBBox::getBoundingBox(SoGetBoundingBoxAction* action)
{
  if (mode.getValue() == DISABLE)
    return;
  if (mode.getValue() == USER_DEFINED && !boundingBox.getValue().isEmpty())
  {
    action->extendBy(boundingBox.getValue());
    action->setCenter(boundingBox.getValue().getCenter(), TRUE);
  }
  SoBBoxTypeValues v;
  v.mode = mode.getValue();
  SoBBoxTypeElement::set(action->getState(), this, v);
}
