// Traversal passes of the render action: delayed transparent objects, registered paths, pass
// order and the abort callback.
#include "render_test_util.h"

#include <Quillon/SoRef.h>
#include <Quillon/actions/SoTraversalPass.h>
#include <Quillon/elements/SoMultiPassElement.h>
#include <Quillon/elements/SoShadowGroupElement.h>
#include <Quillon/nodes/SoCallback.h>
#include <Quillon/nodes/SoOrthographicCamera.h>
#include <Quillon/nodes/SoCoordinate3.h>
#include <Quillon/nodes/SoFaceSet.h>
#include <Quillon/nodes/SoPropertyNodes.h>
#include <Quillon/nodes/SoSeparator.h>
#include <Quillon/nodes/SoShadowGroup.h>

#include <string>
#include <vector>

namespace
{
// Full-frame quad at depth z (normalised device coordinates) in a base colour, with a transparency.
SoSeparator* quad(float z, const SbColor& color, float transparency = 0.f)
{
  auto* root = new SoSeparator;
  auto* model = new SoLightModel;
  model->model.setValue(SoLightModel::BASE_COLOR);
  auto* material = new SoMaterial;
  material->diffuseColor.setValue(color);
  material->transparency.setValue(transparency);
  auto* coords = new SoCoordinate3;
  const SbVec3f points[4] = {SbVec3f(-1, -1, z), SbVec3f(1, -1, z), SbVec3f(1, 1, z), SbVec3f(-1, 1, z)};
  coords->point.setValues(0, 4, points);
  root->addChild(model);
  root->addChild(material);
  root->addChild(coords);
  root->addChild(new SoFaceSet);
  return root;
}

void render(RenderTarget& target, SoNode* root, SoGLRenderAction::TransparencyType type)
{
  glClearColor(0.f, 0.f, 0.f, 1.f);
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  SoGLRenderAction action(SbViewportRegion(static_cast<short>(target.width()), static_cast<short>(target.height())));
  action.setTransparencyType(type);
  action.apply(root);
  glFinish();
}

std::array<int, 4> centre(RenderTarget& target)
{
  const auto pixels = target.readBytes();
  return target.pixel(pixels, target.width() / 2, target.height() / 2);
}

bool near(const std::array<int, 4>& a, const std::array<int, 4>& b)
{
  for (size_t i = 0; i < 4; ++i)
    if (std::abs(a[i] - b[i]) > 2)
      return false;
  return true;
}

class TraversalPasses : public ::testing::Test
{
protected:
  static void SetUpTestSuite() { SoDB::init(); }
};

// Log of callback nodes: their name and the pass they ran in.
struct PassLog
{
  std::vector<std::string> entries;
};

struct LoggingCallback
{
  PassLog* log;
  std::string name;
  bool delayToTransparentPass;
};

void logPass(void* data, SoAction* action)
{
  auto* cb = static_cast<LoggingCallback*>(data);
  if (!action->isOfType(SoGLRenderAction::getClassTypeId()))
    return;
  SoState* state = action->getState();
  SoTraversalPass* pass = SoMultiPassElement::getTraversalPass(state);
  ASSERT_NE(pass, nullptr);
  const bool main = pass->isOfType(SoTraversalPassMain::getClassTypeId());
  if (main && cb->delayToTransparentPass)
  {
    static_cast<SoGLRenderAction*>(action)->getMultiPassManager()->registerCurPath(
        SoTraversalPassTransparent::getClassTypeId());
    return;
  }
  cb->log->entries.push_back(cb->name + (main ? " main" : " transparent"));
}

// A pass of a module, between the transparent and the post-process passes.
class ModulePass : public SoTraversalPass
{
public:
  static SoType classType;
  SoType getTypeId() const override { return classType; }
  static void* createInstance() { return new ModulePass; }
  SoType lowerThan() const override { return SoTraversalPassPostProcess::getClassTypeId(); }
  SoType greaterThan() const override { return SoTraversalPassTransparent::getClassTypeId(); }
};
SoType ModulePass::classType;
} // namespace

TEST_F(TraversalPasses, TransparentObjectsBlendAfterTheOpaqueOnesExceptWithoutSorting)
{
  RenderTarget target(8, 8);
  ASSERT_TRUE(target.isReady());
  // The transparent blue quad comes first in the scene and lies in front of the opaque red one.
  SoRef<SoSeparator> root = new SoSeparator;
  root->addChild(quad(-0.5f, SbColor(0.f, 0.f, 1.f), 0.5f));
  root->addChild(quad(0.f, SbColor(1.f, 0.f, 0.f)));
  struct Case
  {
    SoGLRenderAction::TransparencyType type;
    std::array<int, 4> expected;
    bool warns;
  };
  const Case cases[] = {
      // Drawn opaque (its alpha written as it is): blue hides red.
      {SoGLRenderAction::NO_TRANSPARENCY, {0, 0, 255, 128}, false},
      // Drawn in scene order: the blue quad's depth hides the red one.
      {SoGLRenderAction::NO_SORT, {0, 0, 128, 255}, false},
      // Delayed: blue blends over red.
      {SoGLRenderAction::OPAQUE_FIRST, {128, 0, 128, 255}, false},
      {SoGLRenderAction::SORTED_OBJECT, {128, 0, 128, 255}, false},
      {SoGLRenderAction::SORTED_PIXEL, {128, 0, 128, 255}, true},
  };
  for (const Case& c : cases)
  {
    PostedErrors errors;
    render(target, root.ptr(), c.type);
    const auto got = centre(target);
    EXPECT_TRUE(near(got, c.expected)) << "type " << c.type << ": " << got[0] << " " << got[1] << " " << got[2] << " " << got[3];
    EXPECT_EQ(errors.anyContains("not supported"), c.warns) << "type " << c.type;
  }
}

TEST_F(TraversalPasses, SortedObjectsBlendBackToFront)
{
  RenderTarget target(8, 8);
  ASSERT_TRUE(target.isReady());
  // Seen from +z: near green first in the scene, far blue second, both half transparent.
  SoRef<SoSeparator> root = new SoSeparator;
  auto* camera = new SoOrthographicCamera;
  camera->position.setValue(SbVec3f(0.f, 0.f, 5.f));
  camera->height.setValue(2.f);
  camera->nearDistance.setValue(1.f);
  camera->farDistance.setValue(10.f);
  root->addChild(camera);
  root->addChild(quad(0.5f, SbColor(0.f, 1.f, 0.f), 0.5f));
  root->addChild(quad(-0.5f, SbColor(0.f, 0.f, 1.f), 0.5f));
  render(target, root.ptr(), SoGLRenderAction::SORTED_OBJECT);
  EXPECT_TRUE(near(centre(target), {0, 128, 64, 255})) << "blue first, green over it";
  // In scene order with depth writes off in the transparent pass: green first, blue over it.
  render(target, root.ptr(), SoGLRenderAction::OPAQUE_FIRST);
  EXPECT_TRUE(near(centre(target), {0, 64, 128, 255}));
}

TEST_F(TraversalPasses, RegisteredPathRunsInItsPassAfterTheMainOne)
{
  RenderTarget target(8, 8);
  ASSERT_TRUE(target.isReady());
  PassLog log;
  LoggingCallback delayed{&log, "delayed", true};
  LoggingCallback plain{&log, "plain", false};
  SoRef<SoSeparator> root = new SoSeparator;
  auto* first = new SoCallback;
  first->setCallback(&logPass, &delayed);
  auto* second = new SoCallback;
  second->setCallback(&logPass, &plain);
  root->addChild(first);
  root->addChild(second);
  target.render(root.ptr());
  EXPECT_EQ(log.entries, (std::vector<std::string>{"plain main", "delayed transparent"}));
  // Registered paths last one frame.
  log.entries.clear();
  delayed.delayToTransparentPass = false;
  target.render(root.ptr());
  EXPECT_EQ(log.entries, (std::vector<std::string>{"delayed main", "plain main"}));
}

TEST_F(TraversalPasses, PassesAreOrderedByTheirConstraints)
{
  if (ModulePass::classType.isBad())
    ModulePass::classType =
        SoType::createType(SoTraversalPass::getClassTypeId(), "TestModulePass", &ModulePass::createInstance);
  SoGLRenderAction action(SbViewportRegion(8, 8));
  SoMultiPassManager* manager = action.getMultiPassManager();
  // Created in a scrambled order.
  const SoType created[] = {SoTraversalPassFrontBuffer::getClassTypeId(), ModulePass::classType,
                            SoTraversalPassPostProcess::getClassTypeId(), SoTraversalPassTransparent::getClassTypeId(),
                            SoTraversalPassMain::getClassTypeId(), SoTraversalPassOpaque::getClassTypeId()};
  for (SoType type : created)
    ASSERT_NE(manager->getPass(type), nullptr);
  EXPECT_EQ(manager->getPass(SoType::badType()), nullptr);
  std::vector<SoType> order;
  for (SoTraversalPass* pass : manager->getOrderedPasses())
    order.push_back(pass->getTypeId());
  const std::vector<SoType> expected{SoTraversalPassMain::getClassTypeId(), SoTraversalPassOpaque::getClassTypeId(),
                                     SoTraversalPassTransparent::getClassTypeId(), ModulePass::classType,
                                     SoTraversalPassPostProcess::getClassTypeId(),
                                     SoTraversalPassFrontBuffer::getClassTypeId()};
  EXPECT_EQ(order, expected);
}

TEST_F(TraversalPasses, CompactPathListsDropPathsBelowOthers)
{
  SoRef<SoSeparator> root = new SoSeparator;
  auto* child = new SoSeparator;
  root->addChild(child);
  child->addChild(new SoSeparator);
  SoRef<SoPath> top = new SoPath(root.ptr());
  top->append(0);
  SoRef<SoPath> below = new SoPath(root.ptr());
  below->append(0);
  below->append(0);
  SoTraversalPassImpl impl;
  impl.registerPath(below.ptr());
  impl.registerPath(top.ptr());
  impl.registerPath(top.ptr());
  ASSERT_EQ(impl.getPathListsToApply().size(), 1u);
  EXPECT_EQ(impl.getPathListsToApply()[0]->getLength(), 1);
  EXPECT_EQ((*impl.getPathListsToApply()[0])[0], top.ptr());
  impl.setUseCompactPathList(false);
  impl.setChanged(true);
  EXPECT_EQ(impl.getPathListsToApply()[0]->getLength(), 3);
}

TEST_F(TraversalPasses, AbortCallbackPrunesAbortsOrDelaysSeparators)
{
  RenderTarget target(8, 8);
  ASSERT_TRUE(target.isReady());
  // Red and green at one depth: with the depth test LESS the first one drawn stays.
  SoRef<SoSeparator> root = new SoSeparator;
  root->addChild(quad(0.f, SbColor(1.f, 0.f, 0.f)));
  root->addChild(quad(0.f, SbColor(0.f, 1.f, 0.f)));
  struct Answers
  {
    std::vector<SoGLRenderAction::AbortCode> codes;
    size_t next = 0;
  };
  struct Case
  {
    std::vector<SoGLRenderAction::AbortCode> codes; // for the root, red, green separators
    std::array<int, 4> expected;
  };
  using A = SoGLRenderAction;
  const Case cases[] = {
      {{A::CONTINUE, A::CONTINUE, A::CONTINUE}, {255, 0, 0, 255}},
      {{A::CONTINUE, A::PRUNE, A::CONTINUE}, {0, 255, 0, 255}},
      {{A::CONTINUE, A::DELAY, A::CONTINUE}, {0, 255, 0, 255}},
      {{A::CONTINUE, A::ABORT, A::CONTINUE}, {0, 0, 0, 255}},
      {{A::PRUNE, A::CONTINUE, A::CONTINUE}, {0, 0, 0, 255}},
  };
  for (const Case& c : cases)
  {
    Answers answers{c.codes, 0};
    glClearColor(0.f, 0.f, 0.f, 1.f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    SoGLRenderAction action(SbViewportRegion(8, 8));
    action.setAbortCallback(
        [](void* data) {
          auto* a = static_cast<Answers*>(data);
          return a->next < a->codes.size() ? a->codes[a->next++] : SoGLRenderAction::CONTINUE;
        },
        &answers);
    action.apply(root.ptr());
    glFinish();
    EXPECT_EQ(centre(target), c.expected) << "case " << (&c - cases);
  }
}

TEST_F(TraversalPasses, ShadowGroupReportsNoSupportAndDrawsItsChildren)
{
  RenderTarget target(8, 8);
  ASSERT_TRUE(target.isReady());
  SoRef<SoShadowGroup> group = new SoShadowGroup;
  group->addChild(quad(0.f, SbColor(1.f, 0.f, 0.f)));
  std::pair<SoShadowGroup*, int> seen{nullptr, -1};
  auto* probe = new SoCallback;
  probe->setCallback(
      [](void* data, SoAction* action) {
        auto* s = static_cast<std::pair<SoShadowGroup*, int>*>(data);
        s->first = SoShadowGroupElement::get(action->getState());
        s->second = SoShadowGroupElement::getPass(action->getState());
      },
      &seen);
  group->addChild(probe);
  PostedErrors errors;
  render(target, group.ptr(), SoGLRenderAction::NO_SORT);
  EXPECT_TRUE(errors.anyContains("not supported"));
  EXPECT_EQ(centre(target), (std::array<int, 4>{255, 0, 0, 255}));
  EXPECT_EQ(seen.first, group.ptr());
  EXPECT_EQ(seen.second, SoShadowGroupElement::NO_SHADOW);
}
