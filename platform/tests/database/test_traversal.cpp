// Actions over scenes: state restoring, bounding boxes, picking, search, primitives, matrices.
#include "database_test_util.h"

#include <Quillon/SoPickedPoint.h>
#include <Quillon/SoPrimitiveVertex.h>
#include <Quillon/actions/SoCallbackAction.h>
#include <Quillon/actions/SoGetBoundingBoxAction.h>
#include <Quillon/actions/SoGetMatrixAction.h>
#include <Quillon/actions/SoGetPrimitiveCountAction.h>
#include <Quillon/actions/SoRayPickAction.h>
#include <Quillon/actions/SoSearchAction.h>
#include <Quillon/details/SoDetail.h>
#include <Quillon/elements/SoCoordinateElement.h>
#include <Quillon/elements/SoModelMatrixElement.h>
#include <Quillon/misc/SoCache.h>
#include <Quillon/nodes/SoCallback.h>
#include <Quillon/nodes/SoCamera.h>
#include <Quillon/nodes/SoCoordinate3.h>
#include <Quillon/nodes/SoCube.h>
#include <Quillon/nodes/SoIndexedFaceSet.h>
#include <Quillon/nodes/SoPropertyNodes.h>
#include <Quillon/nodes/SoSeparator.h>
#include <Quillon/nodes/SoSphere.h>
#include <Quillon/nodes/SoSwitch.h>
#include <Quillon/nodes/SoTransformation.h>

#include <array>
#include <cmath>

namespace
{
void expectVec(const SbVec3f& actual, const SbVec3f& expected, float tolerance = 1e-5f)
{
  EXPECT_TRUE(actual.equals(expected, tolerance)) << "(" << actual[0] << ", " << actual[1] << ", " << actual[2]
                                                  << ") vs (" << expected[0] << ", " << expected[1] << ", "
                                                  << expected[2] << ")";
}

// What a callback node saw of the state.
struct StateProbe
{
  std::vector<SbVec3f> translations;
  std::vector<SbVec3f> firstCoords;
  static void cb(void* data, SoAction* action)
  {
    auto* probe = static_cast<StateProbe*>(data);
    SoState* state = action->getState();
    const SbMatrix& m = SoModelMatrixElement::get(state);
    probe->translations.emplace_back(m[3][0], m[3][1], m[3][2]);
    probe->firstCoords.push_back(SoCoordinateElement::getInstance(state)->get3(0));
  }
};

SoTranslation* translation(float x, float y, float z)
{
  auto* node = new SoTranslation;
  node->translation.setValue(x, y, z);
  return node;
}

SoCoordinate3* coordinates(std::initializer_list<SbVec3f> points)
{
  auto* node = new SoCoordinate3;
  node->point.setValues(0, static_cast<int>(points.size()), points.begin());
  return node;
}

// Transformed box: cube 2 x 4 x 6, scaled x3 along x, turned 90 degrees about z, moved by (1, 2, 3).
SoSeparator* transformedCubeScene(SoCube** cubeOut = nullptr)
{
  auto* root = new SoSeparator;
  auto* xf = new SoTransform;
  xf->translation.setValue(1.f, 2.f, 3.f);
  xf->rotation.setValue(SbVec3f(0.f, 0.f, 1.f), static_cast<float>(M_PI / 2));
  xf->scaleFactor.setValue(3.f, 1.f, 1.f);
  auto* cube = new SoCube;
  cube->width = 2.f;
  cube->height = 4.f;
  cube->depth = 6.f;
  root->addChild(xf);
  root->addChild(cube);
  if (cubeOut)
    *cubeOut = cube;
  return root;
}

TEST(State, SeparatorsRestoreReplacedAndAccumulatedElements)
{
  StateProbe probe;
  SoRef<SoSeparator> root = new SoSeparator;
  auto* inner = new SoSeparator;
  auto* probeNode = new SoCallback;
  probeNode->setCallback(&StateProbe::cb, &probe);
  root->addChild(translation(1.f, 0.f, 0.f));
  root->addChild(coordinates({SbVec3f(1.f, 1.f, 1.f)}));
  root->addChild(inner);
  inner->addChild(translation(0.f, 2.f, 0.f));
  inner->addChild(coordinates({SbVec3f(2.f, 2.f, 2.f)}));
  inner->addChild(probeNode);
  root->addChild(probeNode);

  SoCallbackAction action;
  action.apply(root);
  ASSERT_EQ(probe.translations.size(), 2u);
  expectVec(probe.translations[0], SbVec3f(1.f, 2.f, 0.f)); // accumulated inside
  expectVec(probe.firstCoords[0], SbVec3f(2.f, 2.f, 2.f));  // replaced inside
  expectVec(probe.translations[1], SbVec3f(1.f, 0.f, 0.f)); // restored after the separator
  expectVec(probe.firstCoords[1], SbVec3f(1.f, 1.f, 1.f));
}

TEST(State, PushPopKeepsDepthAndCachesSeeChangedElements)
{
  SoCallbackAction action;
  SoRef<SoSeparator> empty = new SoSeparator;
  action.apply(empty);
  SoState* state = action.getState();
  SoRef<SoCoordinate3> coords = coordinates({SbVec3f(5.f, 5.f, 5.f)});
  SoRef<SoCache> cache = new SoCache(state);
  {
    SoState::PushPop level(state);
    SoCacheElement::set(state, cache);
    SoCoordinateElement::getInstance(state); // read: the cache depends on it
    EXPECT_TRUE(cache->isValid(state));
    SoCoordinateElement::set3(state, coords, 1, coords->point.getValues(0));
    EXPECT_FALSE(cache->isValid(state));
    EXPECT_NE(cache->getInvalidElement(state), nullptr);
  }
  EXPECT_EQ(state->getDepth(), 0);
  EXPECT_TRUE(cache->isValid(state)); // the original element is back
  cache->invalidate();
  EXPECT_FALSE(cache->isValid(state));
}

TEST(BoundingBox, TransformedShapeGivesAnalyticBox)
{
  SoRef<SoSeparator> root = transformedCubeScene();
  SoGetBoundingBoxAction action(SbViewportRegion(100, 100));
  action.apply(root);
  const SbBox3f box = action.getBoundingBox();
  expectVec(box.getMin(), SbVec3f(-1.f, -1.f, 0.f));
  expectVec(box.getMax(), SbVec3f(3.f, 5.f, 6.f));
  expectVec(action.getCenter(), SbVec3f(1.f, 2.f, 3.f));
}

TEST(RayPick, WorldRayHitsTheTransformedShapeAtTheAnalyticPoint)
{
  SoCube* cube = nullptr;
  SoRef<SoSeparator> root = transformedCubeScene(&cube);
  SoRayPickAction action(SbViewportRegion(100, 100));
  action.setRay(SbVec3f(1.5f, 2.5f, 100.f), SbVec3f(0.f, 0.f, -1.f));
  action.apply(root);
  SoPickedPoint* point = action.getPickedPoint();
  ASSERT_NE(point, nullptr);
  expectVec(point->getPoint(), SbVec3f(1.5f, 2.5f, 6.f));
  expectVec(point->getNormal(), SbVec3f(0.f, 0.f, 1.f));
  // Object space: undo the move, the quarter turn and the x scale.
  expectVec(point->getObjectPoint(), SbVec3f(0.5f / 3.f, -0.5f, 3.f));
  EXPECT_EQ(point->getPath()->getTail(), cube);
  EXPECT_EQ(point->getPath()->getHead(), root.ptr());
  ASSERT_NE(point->getDetail(), nullptr);
  EXPECT_TRUE(point->getDetail()->isOfType(SoFaceDetail::getClassTypeId()));
  EXPECT_EQ(action.getPickedPointList().size(), 1u);

  action.setPickAll(TRUE);
  action.apply(root);
  ASSERT_EQ(action.getPickedPointList().size(), 2u);
  expectVec(action.getPickedPoint(0)->getPoint(), SbVec3f(1.5f, 2.5f, 6.f));
  expectVec(action.getPickedPoint(1)->getPoint(), SbVec3f(1.5f, 2.5f, 0.f));

  action.setRay(SbVec3f(10.f, 10.f, 100.f), SbVec3f(0.f, 0.f, -1.f));
  action.apply(root);
  EXPECT_EQ(action.getPickedPoint(), nullptr);
}

TEST(RayPick, ViewportPointThroughTheCamera)
{
  SoRef<SoSeparator> root = new SoSeparator;
  auto* camera = new SoOrthographicCamera;
  camera->position.setValue(1.f, 2.f, 20.f);
  camera->height = 4.f;
  camera->nearDistance = 1.f;
  camera->farDistance = 100.f;
  root->addChild(camera);
  SoSeparator* scene = transformedCubeScene();
  root->addChild(scene);
  SoRayPickAction action(SbViewportRegion(100, 100));
  action.setPoint(SbVec2s(75, 50)); // a quarter of the view right of the centre: x = 1 + 1
  action.apply(root);
  ASSERT_NE(action.getPickedPoint(), nullptr);
  expectVec(action.getPickedPoint()->getPoint(), SbVec3f(2.f, 2.f, 6.f), 1e-4f);
}

TEST(RayPick, UnpickableShapesAreSkipped)
{
  SoRef<SoSeparator> root = new SoSeparator;
  auto* style = new SoPickStyle;
  style->style = SoPickStyle::UNPICKABLE;
  auto* hidden = new SoSeparator;
  hidden->addChild(style);
  hidden->addChild(new SoCube);
  root->addChild(hidden);
  auto* behind = new SoCube;
  root->addChild(translation(0.f, 0.f, -10.f));
  root->addChild(behind);
  SoRayPickAction action(SbViewportRegion(100, 100));
  action.setRay(SbVec3f(0.f, 0.f, 100.f), SbVec3f(0.f, 0.f, -1.f));
  action.apply(root);
  ASSERT_NE(action.getPickedPoint(), nullptr);
  EXPECT_EQ(action.getPickedPoint()->getPath()->getTail(), behind);
  expectVec(action.getPickedPoint()->getPoint(), SbVec3f(0.f, 0.f, -9.f));
}

TEST(Switch, ChoosesItsChildOrInheritsTheLastChoice)
{
  SoRef<SoSeparator> root = new SoSeparator;
  auto* outer = new SoSwitch;
  auto* inner = new SoSwitch;
  outer->whichChild = 1;
  inner->whichChild = SO_SWITCH_INHERIT;
  auto* small = new SoCube;
  auto* large = new SoCube;
  large->width = 10.f;
  outer->addChild(new SoSphere);
  outer->addChild(inner);
  inner->addChild(small);
  inner->addChild(large);
  root->addChild(outer);
  SoGetBoundingBoxAction action(SbViewportRegion(10, 10));
  action.apply(root);
  EXPECT_FLOAT_EQ(action.getBoundingBox().getMax()[0], 5.f); // the inner switch took child 1 too
  outer->whichChild = SO_SWITCH_NONE;
  action.apply(root);
  EXPECT_TRUE(action.getBoundingBox().isEmpty());
}

TEST(ScreenSize, OfABoxThroughAnOrthographicCamera)
{
  SoRef<SoSeparator> root = new SoSeparator;
  auto* camera = new SoOrthographicCamera;
  camera->position.setValue(0.f, 0.f, 10.f);
  camera->height = 4.f; // 100 pixels for 4 units
  auto* probe = new SoCallback;
  SbVec2s size;
  probe->setCallback(
    [](void* data, SoAction* action) {
      SoShape::getScreenSize(action->getState(), SbBox3f(-1.f, -0.5f, -1.f, 1.f, 0.5f, 1.f),
                             *static_cast<SbVec2s*>(data));
    },
    &size);
  root->addChild(camera);
  root->addChild(probe);
  SoCallbackAction action(SbViewportRegion(100, 100));
  action.apply(root);
  EXPECT_EQ(size, SbVec2s(50, 25));
}

TEST(Search, ByTypeAndByNameFindsThePaths)
{
  SoRef<SoSeparator> root = new SoSeparator;
  auto* first = new SoCube;
  auto* group = new SoGroup;
  auto* second = new SoCube;
  second->setName("secondCube");
  auto* hidden = new SoSwitch;
  auto* third = new SoCube;
  root->addChild(first);
  root->addChild(group);
  group->addChild(second);
  group->addChild(hidden);
  hidden->addChild(third);

  SoSearchAction search;
  search.setType(SoCube::getClassTypeId());
  search.apply(root);
  ASSERT_NE(search.getPath(), nullptr);
  EXPECT_EQ(search.getPath()->getTail(), first);
  EXPECT_EQ(search.getPath()->getLength(), 2);

  search.setInterest(SoSearchAction::ALL);
  search.apply(root);
  ASSERT_EQ(search.getPaths().getLength(), 2); // the inactive switch child is not searched
  EXPECT_EQ(search.getPaths()[1]->getTail(), second);
  EXPECT_EQ(search.getPaths()[1]->getIndex(1), 1);
  EXPECT_EQ(search.getPaths()[1]->getIndex(2), 0);
  search.setSearchingAll(TRUE);
  search.apply(root);
  EXPECT_EQ(search.getPaths().getLength(), 3);

  search.reset();
  search.setName("secondCube");
  search.apply(root);
  ASSERT_NE(search.getPath(), nullptr);
  EXPECT_EQ(search.getPath()->getTail(), second);
  EXPECT_EQ(search.getPath()->getNode(1), group);

  search.reset();
  search.setName("noSuchName");
  search.apply(root);
  EXPECT_EQ(search.getPath(), nullptr);
}

struct TriangleCollector
{
  std::vector<std::array<SbVec3f, 3>> triangles;
  std::vector<int> faces;
  SbMatrix model;
  static void cb(void* data, SoCallbackAction* action, const SoPrimitiveVertex* v1, const SoPrimitiveVertex* v2,
                 const SoPrimitiveVertex* v3)
  {
    auto* self = static_cast<TriangleCollector*>(data);
    self->triangles.push_back({v1->getPoint(), v2->getPoint(), v3->getPoint()});
    self->faces.push_back(static_cast<const SoFaceDetail*>(v1->getDetail())->getFaceIndex());
    self->model = action->getModelMatrix();
  }
};

TEST(CallbackAction, YieldsTheTrianglesOfAnIndexedFaceSet)
{
  SoRef<SoSeparator> root = new SoSeparator;
  root->addChild(translation(0.f, 0.f, 7.f));
  root->addChild(coordinates({SbVec3f(0.f, 0.f, 0.f), SbVec3f(1.f, 0.f, 0.f), SbVec3f(1.f, 1.f, 0.f),
                              SbVec3f(0.f, 1.f, 0.f), SbVec3f(2.f, 0.f, 0.f)}));
  auto* faces = new SoIndexedFaceSet;
  const int32_t indices[] = {0, 1, 2, 3, -1, 1, 4, 2, -1};
  faces->coordIndex.setValues(0, 9, indices);
  root->addChild(faces);

  TriangleCollector collector;
  SoCallbackAction action;
  action.addTriangleCallback(SoIndexedFaceSet::getClassTypeId(), &TriangleCollector::cb, &collector);
  action.apply(root);
  ASSERT_EQ(collector.triangles.size(), 3u);
  const SbVec3f expected[3][3] = {{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}},
                                  {{0, 0, 0}, {1, 1, 0}, {0, 1, 0}},
                                  {{1, 0, 0}, {2, 0, 0}, {1, 1, 0}}};
  for (int t = 0; t < 3; ++t)
    for (int v = 0; v < 3; ++v)
      expectVec(collector.triangles[static_cast<size_t>(t)][static_cast<size_t>(v)], expected[t][v]);
  EXPECT_EQ(collector.faces, (std::vector<int>{0, 0, 1}));
  EXPECT_FLOAT_EQ(collector.model[3][2], 7.f);

  SoGetPrimitiveCountAction count;
  count.apply(root);
  EXPECT_EQ(count.getTriangleCount(), 3);
}

TEST(CallbackAction, ReportsTheCurrentPropertiesToCallbacks)
{
  struct Seen
  {
    SbColor diffuse;
    float transparency = -1.f;
    int lightModel = -1;
    SbName font;
    float fontSize = 0.f;
  } seen;
  SoRef<SoSeparator> root = new SoSeparator;
  auto* material = new SoMaterial;
  material->diffuseColor.setValue(SbColor(0.f, 1.f, 0.f));
  material->transparency = 0.25f;
  auto* model = new SoLightModel;
  model->model = SoLightModel::BASE_COLOR;
  auto* font = new SoFont;
  font->name = SbName("Mono");
  font->size = 14.f;
  root->addChild(material);
  root->addChild(model);
  root->addChild(font);
  root->addChild(new SoCube);
  SoCallbackAction action;
  action.addPreCallback(
    SoCube::getClassTypeId(),
    [](void* data, SoCallbackAction* a, const SoNode*) {
      auto* s = static_cast<Seen*>(data);
      SbColor ambient, specular, emission;
      float shininess;
      a->getMaterial(ambient, s->diffuse, specular, emission, shininess, s->transparency);
      s->lightModel = a->getLightModel();
      s->font = a->getFontName();
      s->fontSize = a->getFontSize();
      return SoCallbackAction::CONTINUE;
    },
    &seen);
  action.apply(root);
  EXPECT_EQ(seen.diffuse, SbColor(0.f, 1.f, 0.f));
  EXPECT_FLOAT_EQ(seen.transparency, 0.25f);
  EXPECT_EQ(seen.lightModel, SoLightModel::BASE_COLOR);
  EXPECT_EQ(seen.font, SbName("Mono"));
  EXPECT_FLOAT_EQ(seen.fontSize, 14.f);
}

TEST(CallbackAction, OutOfRangeIndicesAreReportedAndTheFaceSkipped)
{
  qlntest::ErrorCapture errors;
  SoRef<SoSeparator> root = new SoSeparator;
  root->addChild(coordinates({SbVec3f(0.f, 0.f, 0.f), SbVec3f(1.f, 0.f, 0.f), SbVec3f(1.f, 1.f, 0.f)}));
  auto* faces = new SoIndexedFaceSet;
  const int32_t indices[] = {0, 1, 9, -1, 0, 1, 2, -1};
  faces->coordIndex.setValues(0, 8, indices);
  root->addChild(faces);
  SoGetPrimitiveCountAction count;
  count.apply(root);
  EXPECT_EQ(count.getTriangleCount(), 1);
  EXPECT_NE(errors.all().find("out of range"), std::string::npos);
}

TEST(CallbackAction, PreCallbackPruneSkipsTheSubgraph)
{
  SoRef<SoSeparator> root = transformedCubeScene();
  TriangleCollector collector;
  SoCallbackAction action;
  action.addPreCallback(
    SoSeparator::getClassTypeId(),
    [](void*, SoCallbackAction*, const SoNode*) { return SoCallbackAction::PRUNE; }, nullptr);
  action.addTriangleCallback(SoShape::getClassTypeId(), &TriangleCollector::cb, &collector);
  action.apply(root);
  EXPECT_TRUE(collector.triangles.empty());
}

TEST(GetMatrixAction, AccumulatesAlongAPath)
{
  SoCube* cube = nullptr;
  SoRef<SoSeparator> root = transformedCubeScene(&cube);
  SoRef<SoPath> path = new SoPath(root);
  path->append(cube);
  ASSERT_EQ(path->getLength(), 2);
  SoGetMatrixAction action;
  action.apply(path);
  SbVec3f corner;
  action.getMatrix().multVecMatrix(SbVec3f(1.f, 2.f, 3.f), corner);
  expectVec(corner, SbVec3f(-1.f, 5.f, 6.f));
  SbVec3f back;
  action.getInverse().multVecMatrix(corner, back);
  expectVec(back, SbVec3f(1.f, 2.f, 3.f));
}
} // namespace
