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
#include <Quillon/nodes/SoTexture.h>
#include <Quillon/nodes/SoTransform.h>
#include <Quillon/actions/SoWriteAction.h>

#include <cstdlib>
#include <cstring>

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

TEST(DrawElements, Image3FieldReadsWritesAndOwnsItsSamples)
{
  SoDB::init();
  const char* text = "#Quillon V2.0 ascii\nTexture3 { images 2 1 2 1 10 0.5 -2 3.25 1e-3 }\n";
  SoInput in;
  in.setBuffer(text, std::strlen(text));
  SoRef<SoSeparator> root = SoDB::readAll(&in);
  ASSERT_TRUE(root);
  auto* texture = static_cast<SoTexture3*>(root->getChild(0));
  SbVec3s size;
  int nc = 0;
  SoSFImage::DataType type;
  const auto* samples = static_cast<const float*>(texture->images.getValue(size, nc, type));
  ASSERT_NE(samples, nullptr);
  EXPECT_EQ(size, SbVec3s(2, 1, 2));
  EXPECT_EQ(nc, 1);
  EXPECT_EQ(type, SoSFImage::FLOAT);
  EXPECT_EQ(samples[1], -2.f);
  EXPECT_EQ(samples[3], 1e-3f);

  // Written and read again: the same samples.
  SoOutput out;
  out.setBuffer(std::malloc(16), 16, &std::realloc);
  SoWriteAction writer(&out);
  writer.apply(texture);
  void* buffer = nullptr;
  size_t bytes = 0;
  out.getBuffer(buffer, bytes);
  SoInput again;
  again.setBuffer(static_cast<const char*>(buffer), bytes);
  SoRef<SoSeparator> reread = SoDB::readAll(&again);
  ASSERT_TRUE(reread);
  EXPECT_TRUE(static_cast<SoTexture3*>(reread->getChild(0))->images.isSame(texture->images));
  std::free(buffer);

  // The field takes memory given with NO_COPY_AND_DELETE (the sanitizer run checks its release).
  auto* owned = new unsigned short[4]{1, 2, 3, 65535};
  texture->images.setValue(SbVec3s(4, 1, 1), 1, SoSFImage::UNSIGNED_SHORT, owned, SoSFImage3::NO_COPY_AND_DELETE);
  EXPECT_EQ(static_cast<const unsigned short*>(texture->images.getValue(size, nc, type))[3], 65535);
  texture->images.setValue(SbVec3s(1, 1, 1), 4, static_cast<const unsigned char*>(nullptr));
  EXPECT_EQ(texture->images.getByteCount(), 4u);
}
