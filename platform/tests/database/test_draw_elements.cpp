// Elements of the drawing state as nodes set them and a traversal reads them back.
#include "database_test_util.h"

#include <Quillon/SoRef.h>
#include <Quillon/actions/SoCallbackAction.h>
#include <Quillon/elements/SoDrawStateElements.h>
#include <Quillon/elements/SoInteractionElements.h>
#include <Quillon/misc/SoProgressIndicator.h>
#include <Quillon/nodes/SoInteractiveComplexity.h>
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

TEST(DrawElements, InteractiveComplexityLowersFieldsWhileInteracting)
{
  SoDB::init();
  SoRef<SoPolygonOffset> offset = new SoPolygonOffset; // "on" is TRUE
  SoRef<SoDrawStyle> drawStyle = new SoDrawStyle;
  drawStyle->style.setValue(SoDrawStyle::FILLED);
  drawStyle->lineWidth.setValue(3.f);
  struct Case
  {
    int mode;
    bool interacting;
    bool expectLowered;
  };
  const Case cases[] = {
      {SoInteractiveComplexity::AUTO, false, false},
      {SoInteractiveComplexity::AUTO, true, true},
      {SoInteractiveComplexity::FORCE_INTERACTION, false, true},
      {SoInteractiveComplexity::FORCE_STILL, true, false},
      {SoInteractiveComplexity::DISABLED, true, false},
  };
  for (const Case& c : cases)
  {
    SoRef<SoSeparator> root = new SoSeparator;
    auto* complexity = new SoInteractiveComplexity;
    complexity->fieldSettings.set1Value(0, "SoPolygonOffset on FALSE");
    complexity->fieldSettings.set1Value(1, "SoDrawStyle style LINES");
    complexity->fieldSettings.set1Value(2, "DrawStyle lineWidth 1 4");
    complexity->interactiveMode.setValue(c.mode);
    complexity->refinementDelay.setValue(0.f);
    bool probed = false;
    std::function<void(SoState*)> probe = [&](SoState* state) {
      probed = true;
      EXPECT_EQ(SoInteractiveComplexityElement::getLast(state), complexity);
      EXPECT_EQ(SoInteractiveComplexityElement::getBooleanFieldValue(state, offset->on), c.expectLowered ? FALSE : TRUE)
          << "mode " << c.mode;
      EXPECT_EQ(SoInteractiveComplexityElement::getEnumFieldValue(state, drawStyle->style),
                c.expectLowered ? SoDrawStyle::LINES : SoDrawStyle::FILLED)
          << "mode " << c.mode;
      EXPECT_EQ(SoInteractiveComplexityElement::getScalarFieldValue(state, drawStyle->lineWidth),
                c.expectLowered ? 1.f : 3.f)
          << "mode " << c.mode;
      EXPECT_EQ(SoInteractiveComplexityElement::isBounded(state, drawStyle->lineWidth) != 0,
                c.mode != SoInteractiveComplexity::DISABLED);
      EXPECT_FALSE(SoInteractiveComplexityElement::isBounded(state, drawStyle->style));
    };
    std::function<void(SoState*)> interact = [&](SoState* state) { SoInteractionElement::set(state, c.interacting); };
    root->addChild(probeNode(&interact));
    root->addChild(complexity);
    root->addChild(probeNode(&probe));
    traverse(root.ptr());
    EXPECT_TRUE(probed);
  }
}

TEST(DrawElements, ProgressIndicatorRaisesItsEventsInOrder)
{
  SoProgressIndicator progress;
  std::vector<std::string> events;
  progress.onBeginTask.add([&](SoProgressIndicator::TaskEventArg& a) { events.push_back("task " + a.getTaskName().toStdString()); });
  progress.onBeginSubTask.add(
      [&](SoProgressIndicator::SubTaskEventArg& a) { events.push_back("sub " + std::to_string(a.getSubTask())); });
  const size_t stepHandler = progress.onEndStep.add(
      [&](SoProgressIndicator::StepEventArg& a) { events.push_back("step " + std::to_string(a.getStep())); });
  progress.onEndSubTask.add(
      [&](SoProgressIndicator::SubTaskEventArg& a) { events.push_back("end sub " + std::to_string(a.getSubTask())); });
  progress.onEndTask.add([&](SoProgressIndicator::TaskEventArg&) { events.push_back("end"); });
  progress.beginTask("render", 2);
  progress.beginSubTask("pass", 2);
  progress.endStep();
  progress.endStep();
  progress.endSubTask();
  EXPECT_TRUE(progress.onEndStep.remove(stepHandler));
  progress.beginSubTask("pass", 1);
  progress.endStep();
  progress.endSubTask();
  progress.endTask();
  EXPECT_EQ(events, (std::vector<std::string>{"task render", "sub 0", "step 0", "step 1", "end sub 0", "sub 1",
                                               "end sub 1", "end"}));
}
