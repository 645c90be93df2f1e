// Multi-path node and reset transform under bounding-box traversals.
#include <Quillon/SoDB.h>
#include <Quillon/SoRef.h>
#include <Quillon/actions/SoGetBoundingBoxAction.h>
#include <Quillon/nodes/SoCube.h>
#include <Quillon/nodes/SoResetTransform.h>
#include <Quillon/nodes/SoSeparator.h>
#include <Quillon/nodes/SoSetMatrix.h>
#include <Quillon/nodes/SoTranslation.h>

#include <gtest/gtest.h>

namespace
{
SbBox3f boxOf(SoNode* root)
{
  SoGetBoundingBoxAction action(SbViewportRegion(8, 8));
  action.apply(root);
  return action.getBoundingBox();
}

SoTranslation* translation(const SbVec3f& t)
{
  auto* node = new SoTranslation;
  node->translation.setValue(t);
  return node;
}
} // namespace

TEST(HelperNodes, MultiPathNodeTraversesItsPathsBelowItself)
{
  SoDB::init();
  // Elsewhere: a cube behind a translation, and a second cube that is off the path.
  SoRef<SoSeparator> elsewhere = new SoSeparator;
  elsewhere->addChild(translation(SbVec3f(1.f, 0.f, 0.f)));
  elsewhere->addChild(new SoCube);
  auto* offPath = new SoSeparator;
  offPath->addChild(translation(SbVec3f(100.f, 0.f, 0.f)));
  offPath->addChild(new SoCube);
  elsewhere->addChild(offPath);
  SoRef<SoPath> path = new SoPath(elsewhere.ptr());
  path->append(1);
  SoPathList paths;
  paths.append(path.ptr());

  SoRef<SoSeparator> root = new SoSeparator;
  root->addChild(translation(SbVec3f(0.f, 5.f, 0.f)));
  auto* multiPath = new quillon::node::SoMultiPathNode;
  multiPath->setPathList(paths);
  root->addChild(multiPath);
  const SbBox3f box = boxOf(root.ptr());
  EXPECT_EQ(box.getMin(), SbVec3f(0.f, 4.f, -1.f));
  EXPECT_EQ(box.getMax(), SbVec3f(2.f, 6.f, 1.f));
}

TEST(HelperNodes, ResetTransformForgetsTheMatrixAndOptionallyTheBox)
{
  SoDB::init();
  SoRef<SoSeparator> root = new SoSeparator;
  root->addChild(translation(SbVec3f(10.f, 0.f, 0.f)));
  root->addChild(new SoCube);
  auto* reset = new SoResetTransform;
  root->addChild(reset);
  root->addChild(new SoCube);
  // The matrix only: the second cube at the origin, the first one still counted.
  SbBox3f box = boxOf(root.ptr());
  EXPECT_EQ(box.getMin(), SbVec3f(-1.f, -1.f, -1.f));
  EXPECT_EQ(box.getMax(), SbVec3f(11.f, 1.f, 1.f));
  // With the box: only what follows.
  reset->whatToReset.setValue(SoResetTransform::TRANSFORM | SoResetTransform::BBOX);
  box = boxOf(root.ptr());
  EXPECT_EQ(box.getMin(), SbVec3f(-1.f, -1.f, -1.f));
  EXPECT_EQ(box.getMax(), SbVec3f(1.f, 1.f, 1.f));
}
