// Elements of the drawing state as nodes set them and a traversal reads them back.
#include "database_test_util.h"

#include <Quillon/SoRef.h>
#include <Quillon/actions/SoCallbackAction.h>
#include <Quillon/elements/SoDrawStateElements.h>
#include <Quillon/elements/SoPropertyElements.h>
#include <Quillon/nodes/SoCallback.h>
#include <Quillon/nodes/SoLight.h>
#include <Quillon/nodes/SoMaterial.h>
#include <Quillon/nodes/SoPropertyNodes.h>
#include <Quillon/nodes/SoSeparator.h>
#include <Quillon/nodes/SoShaderParameter.h>
#include <Quillon/nodes/SoShaderProgram.h>
#include <Quillon/nodes/SoTransform.h>

#include <functional>

namespace
{
// Runs `probe` on the state where the callback node stands.
SoCallback* probeNode(std::function<void(SoState*)>* probe)
{
  auto* node = new SoCallback;
  node->setCallback([](void* data, SoAction* action) { (*static_cast<std::function<void(SoState*)>*>(data))(action->getState()); },
                    probe);
  return node;
}

void traverse(SoNode* root)
{
  SoCallbackAction action;
  action.apply(root);
}
} // namespace

TEST(DrawElements, PropertyNodesSetTheDrawingState)
{
  SoDB::init();
  SoRef<SoSeparator> root = new SoSeparator;
  auto* hints = new SoShapeHints;
  hints->vertexOrdering.setValue(SoShapeHints::CLOCKWISE);
  hints->shapeType.setValue(SoShapeHints::SOLID);
  hints->creaseAngle.setValue(0.75f);
  auto* offset = new SoPolygonOffset;
  offset->factor.setValue(2.f);
  offset->units.setValue(3.f);
  auto* unit = new SoTextureUnit;
  unit->unit.setValue(3);
  auto* material = new SoMaterial;
  material->transparency.setValue(0.25f);
  material->specularColor.setValue(SbColor(0.1f, 0.2f, 0.3f));
  auto* program = new SoShaderProgram;
  auto* parameter = new SoShaderParameter1f;
  parameter->name.setValue("gain");

  bool probed = false;
  std::function<void(SoState*)> inside = [&](SoState* state) {
    probed = true;
    int ordering, shape, face;
    SoShapeHintsElement::get(state, ordering, shape, face);
    EXPECT_EQ(ordering, SoShapeHintsElement::CLOCKWISE);
    EXPECT_EQ(shape, SoShapeHintsElement::SOLID);
    EXPECT_FLOAT_EQ(SoCreaseAngleElement::get(state), 0.75f);
    float factor, units;
    int styles;
    SbBool on;
    SoPolygonOffsetElement::get(state, factor, units, styles, on);
    EXPECT_EQ(factor, 2.f);
    EXPECT_EQ(units, 3.f);
    EXPECT_TRUE(on);
    EXPECT_EQ(SoTextureUnitElement::getActiveTextureUnit(state), 3);
    EXPECT_TRUE(SoMaterialElement::isTransparent(state));
    EXPECT_EQ(SoMaterialElement::getTransparency(state, 0), 0.25f);
    EXPECT_EQ(SoMaterialElement::getSpecular(state), SbColor(0.1f, 0.2f, 0.3f));
    EXPECT_EQ(SoShaderProgramElement::get(state), program);
    ASSERT_EQ(SoUniformShaderParameterElement::get(state).size(), 1u);
    EXPECT_EQ(SoUniformShaderParameterElement::get(state)[0], parameter);
  };
  std::function<void(SoState*)> after = [&](SoState* state) {
    // The separator restored everything.
    EXPECT_EQ(SoTextureUnitElement::getActiveTextureUnit(state), 0);
    EXPECT_FALSE(SoMaterialElement::isTransparent(state));
    EXPECT_EQ(SoShaderProgramElement::get(state), nullptr);
    EXPECT_TRUE(SoUniformShaderParameterElement::get(state).empty());
    EXPECT_EQ(SoCreaseAngleElement::get(state), 0.f);
  };
  auto* group = new SoSeparator;
  for (SoNode* n : std::vector<SoNode*>{hints, offset, unit, material, program, parameter, probeNode(&inside)})
    group->addChild(n);
  root->addChild(group);
  root->addChild(probeNode(&after));
  traverse(root.ptr());
  EXPECT_TRUE(probed);
}

TEST(DrawElements, LightsAndClipPlanesArePlacedByTheModelMatrix)
{
  SoDB::init();
  SoRef<SoSeparator> root = new SoSeparator;
  auto* transform = new SoTransform;
  transform->rotation.setValue(SbRotation(SbVec3f(0.f, 1.f, 0.f), static_cast<float>(M_PI / 2)));
  transform->translation.setValue(SbVec3f(0.f, 0.f, 4.f));
  auto* light = new SoDirectionalLight;
  light->direction.setValue(SbVec3f(0.f, 0.f, -1.f));
  auto* point = new SoPointLight;
  point->location.setValue(SbVec3f(1.f, 0.f, 0.f));
  auto* off = new SoPointLight;
  off->on.setValue(FALSE);
  std::function<void(SoState*)> probe = [&](SoState* state) {
    SoClipPlaneElement::add(state, nullptr, SbPlane(SbVec3f(1.f, 0.f, 0.f), 0.f));
    const std::vector<SoLightValue>& lights = SoLightElement::get(state);
    ASSERT_EQ(lights.size(), 2u) << "a light switched off adds nothing";
    // Towards the light: +z turned a quarter about y gives +x.
    EXPECT_NEAR(lights[0].position[0], 1.f, 1e-6f);
    EXPECT_NEAR(lights[0].position[2], 0.f, 1e-6f);
    EXPECT_EQ(lights[0].position[3], 0.f);
    // The point at x = 1 goes to z = -1, then moves by the translation.
    EXPECT_NEAR(lights[1].position[2], 3.f, 1e-5f);
    EXPECT_EQ(lights[1].position[3], 1.f);
    ASSERT_EQ(SoClipPlaneElement::getNum(state), 1);
    EXPECT_NEAR(SoClipPlaneElement::get(state, 0).getNormal()[2], -1.f, 1e-6f);
    SoClipPlaneElement::enable(state, FALSE);
    EXPECT_FALSE(SoClipPlaneElement::isEnabled(state));
  };
  for (SoNode* n : std::vector<SoNode*>{transform, light, point, off, probeNode(&probe)})
    root->addChild(n);
  traverse(root.ptr());
}
