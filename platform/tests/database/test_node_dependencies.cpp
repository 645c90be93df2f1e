// Validity of results computed from the traversal state.
#include <Quillon/SoDB.h>
#include <Quillon/SoRef.h>
#include <Quillon/actions/SoCallbackAction.h>
#include <Quillon/actions/SoGetBoundingBoxAction.h>
#include <Quillon/elements/SoModelMatrixElement.h>
#include <Quillon/elements/SoPropertyElements.h>
#include <Quillon/misc/SoNodeDependencies.h>
#include <Quillon/nodes/SoCallback.h>
#include <Quillon/nodes/SoCube.h>
#include <Quillon/nodes/SoMaterial.h>
#include <Quillon/nodes/SoSeparator.h>
#include <Quillon/nodes/SoTranslation.h>

#include <gtest/gtest.h>

#include <functional>

namespace
{
// A scene of a material, a translation and a callback that runs the probe with the state.
class DependencyScene
{
public:
  explicit DependencyScene(std::function<void(SoState*)> probe) : m_probe(std::move(probe))
  {
    m_root = new SoSeparator;
    material = new SoMaterial;
    translation = new SoTranslation;
    auto* callback = new SoCallback;
    callback->setCallback(
        [](void* data, SoAction* action) { static_cast<DependencyScene*>(data)->m_probe(action->getState()); }, this);
    m_root->addChild(material);
    m_root->addChild(translation);
    m_root->addChild(callback);
  }
  void traverse()
  {
    SoCallbackAction action;
    action.apply(m_root.ptr());
  }
  SoMaterial* material;
  SoTranslation* translation;

private:
  std::function<void(SoState*)> m_probe;
  SoRef<SoSeparator> m_root;
};
} // namespace

TEST(NodeDependencies, ValidUntilATrackedElementOrFieldChanges)
{
  SoDB::init();
  SoRef<SoNodeDependencies> dependencies = new SoNodeDependencies;
  dependencies->addDependency<SoMaterialElement>();
  std::vector<bool> validity;
  DependencyScene scene([&](SoState* state) {
    validity.push_back(dependencies->isValid(state));
    dependencies->updateCache(state);
  });
  scene.traverse();
  scene.traverse();
  // An untracked element changes: still valid.
  scene.translation->translation.setValue(SbVec3f(1.f, 0.f, 0.f));
  scene.traverse();
  // The tracked one changes.
  scene.material->diffuseColor.setValue(SbColor(1.f, 0.f, 0.f));
  scene.traverse();
  scene.traverse();
  EXPECT_EQ(validity, (std::vector<bool>{false, true, true, false, true}));

  // A field dependency, and an explicit invalidation.
  SoMaterial* other = new SoMaterial;
  SoRef<SoMaterial> keep = other;
  dependencies->addDependency(other->shininess);
  validity.clear();
  scene.traverse();
  scene.traverse();
  other->shininess.setValue(0.9f);
  scene.traverse();
  dependencies->invalidate();
  scene.traverse();
  EXPECT_EQ(validity, (std::vector<bool>{false, true, false, false}));
}

TEST(NodeDependencies, ValidityForSomeElementsOnly)
{
  SoDB::init();
  SoRef<SoNodeDependencies> dependencies = new SoNodeDependencies;
  dependencies->addDependency<SoMaterialElement>();
  dependencies->addDependency<SoModelMatrixElement>();
  std::vector<std::pair<bool, bool>> seen; // (all, material only)
  DependencyScene scene([&](SoState* state) {
    seen.emplace_back(dependencies->isValid(state),
                      dependencies->isValid(state, {SoMaterialElement::getClassTypeId()}));
    dependencies->updateCache(state);
  });
  scene.traverse();
  scene.translation->translation.setValue(SbVec3f(0.f, 2.f, 0.f));
  scene.traverse();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1], std::make_pair(false, true));
}

TEST(BoundingBoxCache, SeparatorKeepsItsChildrensBoxUntilSomethingBelowChanges)
{
  SoDB::init();
  SoRef<SoSeparator> root = new SoSeparator;
  root->boundingBoxCaching.setValue(SoSeparator::OFF); // only the inner separator caches
  auto* outer = new SoTranslation;
  auto* separator = new SoSeparator;
  auto* inner = new SoTranslation;
  auto* cube = new SoCube;
  int traversals = 0;
  auto* counter = new SoCallback;
  counter->setCallback([](void* data, SoAction*) { ++*static_cast<int*>(data); }, &traversals);
  root->addChild(outer);
  root->addChild(separator);
  separator->addChild(counter);
  separator->addChild(inner);
  separator->addChild(cube);
  SoGetBoundingBoxAction action(SbViewportRegion(8, 8));
  const auto boxOf = [&]() {
    action.apply(root.ptr());
    return action.getBoundingBox();
  };
  EXPECT_EQ(boxOf().getMax(), SbVec3f(1.f, 1.f, 1.f));
  EXPECT_EQ(traversals, 1);
  // Moved from outside: the cached box moves with it, the children are not traversed again.
  outer->translation.setValue(SbVec3f(10.f, 0.f, 0.f));
  EXPECT_EQ(boxOf().getMax(), SbVec3f(11.f, 1.f, 1.f));
  EXPECT_EQ(action.getCenter(), SbVec3f(10.f, 0.f, 0.f));
  EXPECT_EQ(traversals, 1);
  // A change below: measured again.
  inner->translation.setValue(SbVec3f(0.f, 5.f, 0.f));
  EXPECT_EQ(boxOf().getMax(), SbVec3f(11.f, 6.f, 1.f));
  EXPECT_EQ(traversals, 2);
  cube->width.setValue(4.f);
  EXPECT_EQ(boxOf().getMax(), SbVec3f(12.f, 6.f, 1.f));
  EXPECT_EQ(traversals, 3);
  // Caching off: every request traverses.
  separator->boundingBoxCaching.setValue(SoSeparator::OFF);
  boxOf();
  boxOf();
  EXPECT_EQ(traversals, 5);
}
