// Axis-aligned and transformed boxes.

#include "math_test_util.h"

#include <Quillon/SbLinear.h>

#include <gtest/gtest.h>

#include <vector>

namespace {
const SbBox3f kUnit(0, 0, 0, 1, 1, 1);
}

TEST(SbBox, EmptyBoxesAndExtension)
{
  SbBox3f box;
  EXPECT_TRUE(box.isEmpty());
  EXPECT_FALSE(box.hasVolume());
  EXPECT_EQ(box.getVolume(), 0.f);
  EXPECT_EQ(box.getSize(), SbVec3f(0, 0, 0));
  EXPECT_FALSE(box.intersect(SbVec3f(0, 0, 0)));

  box.extendBy(SbBox3f()); // an empty box adds nothing
  EXPECT_TRUE(box.isEmpty());
  box.extendBy(SbVec3f(1, 2, 3));
  EXPECT_FALSE(box.isEmpty());
  EXPECT_FALSE(box.hasVolume()); // a single point
  box.extendBy(SbVec3f(-1, 0, 5));
  EXPECT_EQ(box.getMin(), SbVec3f(-1, 0, 3));
  EXPECT_EQ(box.getMax(), SbVec3f(1, 2, 5));
  box.extendBy(SbBox3f(0, 0, 0, 4, 1, 1));
  EXPECT_EQ(box, SbBox3f(-1, 0, 0, 4, 2, 5));
  EXPECT_EQ(box.getSize(), SbVec3f(5, 2, 5));
  EXPECT_EQ(box.getCenter(), SbVec3f(1.5f, 1, 2.5f));
  EXPECT_EQ(box.getVolume(), 50.f);
  box.makeEmpty();
  EXPECT_TRUE(box.isEmpty());
}

TEST(SbBox, IntersectionOfBoxesAndPoints)
{
  struct Case
  {
    SbBox3f a, b;
    bool expected;
  };
  const std::vector<Case> cases = {
    {kUnit, SbBox3f(0.5f, 0.5f, 0.5f, 2, 2, 2), true},
    {kUnit, SbBox3f(1, 1, 1, 2, 2, 2), true},          // touching corner: bounds are closed
    {kUnit, SbBox3f(1.01f, 0, 0, 2, 1, 1), false},
    {kUnit, SbBox3f(0, 0, -2, 1, 1, -0.1f), false},
    {kUnit, SbBox3f(0.2f, 0.2f, 0.2f, 0.3f, 0.3f, 0.3f), true}, // contained
    {kUnit, SbBox3f(), false},
    {SbBox3f(), SbBox3f(), false},
  };
  for (size_t i = 0; i < cases.size(); ++i)
  {
    EXPECT_EQ(cases[i].a.intersect(cases[i].b), cases[i].expected) << "case " << i;
    EXPECT_EQ(cases[i].b.intersect(cases[i].a), cases[i].expected) << "case " << i;
  }
  EXPECT_TRUE(kUnit.intersect(SbVec3f(1, 0, 0.5f)));
  EXPECT_FALSE(kUnit.intersect(SbVec3f(1, 0, 1.5f)));

  // Integer boxes: inclusive voxel bounds, centre and volume in float.
  const SbBox3i32 voxels(0, 0, 0, 3, 1, 0);
  EXPECT_TRUE(voxels.intersect(SbVec3i32(3, 1, 0)));
  EXPECT_FALSE(voxels.intersect(SbVec3i32(4, 1, 0)));
  EXPECT_TRUE(voxels.intersect(SbBox3i32(3, 1, 0, 9, 9, 9)));
  EXPECT_EQ(voxels.getSize(), SbVec3i32(3, 1, 0));
  EXPECT_EQ(voxels.getCenter(), SbVec3f(1.5f, 0.5f, 0.f));
  EXPECT_FALSE(voxels.hasVolume());
  EXPECT_EQ(SbBox3i32(0, 0, 0, 2, 3, 4).getVolume(), 24.f);
  EXPECT_EQ(SbBox3i32().getSize(), SbVec3i32(0, 0, 0));
  EXPECT_EQ(SbBox2i32(1, 2, 5, 4).getSize(), SbVec2i32(4, 2));
  EXPECT_TRUE(SbBox2f(0, 0, 1, 1).hasArea());
}

TEST(SbBox, ConversionsKeepEmptiness)
{
  EXPECT_TRUE(SbBox3s(SbBox3i32()).isEmpty());
  EXPECT_TRUE(SbBox3d(SbBox3f()).isEmpty());
  EXPECT_EQ(SbBox3s(SbBox3i32(-1, 2, 3, 40, 50, 60)), SbBox3s(-1, 2, 3, 40, 50, 60));
  EXPECT_EQ(SbBox3f(SbBox3d(0.5, 0, 0, 1, 2, 3)), SbBox3f(0.5f, 0, 0, 1, 2, 3));
}

TEST(SbBox, TransformTakesTheBoxAroundTheCorners)
{
  SbBox3f box(-1, -1, -1, 1, 1, 1);
  SbMatrix m;
  m.setTransform(SbVec3f(10, 0, 0), SbRotation(SbVec3f(0, 0, 1), 0.78539816f), SbVec3f(1, 1, 2));
  box.transform(m);
  const float r = 1.41421356f;
  EXPECT_VEC_NEAR(box.getMin(), SbVec3f(10 - r, -r, -2), 1e-5f);
  EXPECT_VEC_NEAR(box.getMax(), SbVec3f(10 + r, r, 2), 1e-5f);

  SbBox3f empty;
  empty.transform(m);
  EXPECT_TRUE(empty.isEmpty());
}

TEST(SbBox, OutsideTheClipVolume)
{
  // With the identity the clip volume is the cube [-1, 1]^3.
  const SbMatrix id = SbMatrix::identity();
  struct Case
  {
    SbBox3f box;
    bool outside;
    int bitsAfter;
  };
  const std::vector<Case> cases = {
    {SbBox3f(-0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f), false, 0}, // inside: nothing left to test
    {SbBox3f(2, 0, 0, 3, 1, 1), true, 7},                       // right of x = 1
    {SbBox3f(0, 0, -3, 0.5f, 0.5f, -2), true, 7},               // beyond z = -1
    {SbBox3f(0.5f, -0.5f, -0.5f, 1.5f, 0.5f, 0.5f), false, 1},  // straddles x = 1 only
    {SbBox3f(-2, -2, -2, 2, 2, 2), false, 7},                   // encloses the volume
  };
  for (size_t i = 0; i < cases.size(); ++i)
  {
    int bits = 7;
    EXPECT_EQ(cases[i].box.outside(id, bits), cases[i].outside) << "case " << i;
    if (!cases[i].outside)
    {
      EXPECT_EQ(bits, cases[i].bitsAfter) << "case " << i;
    }
  }
  int bits = 6; // x not asked: a box beyond x = 1 is not culled
  EXPECT_FALSE(SbBox3f(2, 0, 0, 3, 0.5f, 0.5f).outside(id, bits));
}

TEST(SbBox, TriangleAndSegmentOverlap)
{
  struct Tri
  {
    SbVec3f a, b, c;
    bool expected;
  };
  const std::vector<Tri> triangles = {
    {{0.2f, 0.2f, 0.2f}, {0.8f, 0.2f, 0.2f}, {0.5f, 0.8f, 0.5f}, true},   // inside
    {{-5, -5, 0.5f}, {5, -5, 0.5f}, {0, 5, 0.5f}, true},                  // no vertex inside, cuts through
    {{2, 2, 2}, {3, 2, 2}, {2, 3, 2}, false},                             // far away
    {{-1, -1, 1.5f}, {3, -1, 1.5f}, {-1, 3, 1.5f}, false},                // plane above the box
    {{2.2f, 0, 0.5f}, {0, 2.2f, 0.5f}, {2.2f, 2.2f, 0.5f}, false},        // passes beside the corner
    {{1.8f, 0, 0.5f}, {0, 1.8f, 0.5f}, {1.8f, 1.8f, 0.5f}, true},         // clips the corner
    {{-1, -1, -1}, {2, 2, 2}, {0.5f, 0.5f, 0.5f}, true},                  // degenerate, through the box
  };
  for (size_t i = 0; i < triangles.size(); ++i)
  {
    const Tri& t = triangles[i];
    EXPECT_EQ(kUnit.triangleBoxOverlap(t.a, t.b, t.c), t.expected) << "triangle " << i;
  }

  struct Seg
  {
    SbVec3f a, b;
    bool expected;
  };
  const std::vector<Seg> segments = {
    {{-1, 0.5f, 0.5f}, {2, 0.5f, 0.5f}, true},
    {{0.2f, 0.2f, 0.2f}, {0.3f, 0.3f, 0.3f}, true},
    {{2.2f, 0, 0.5f}, {0, 2.2f, 0.5f}, false}, // boxes overlap, segment misses the corner
    {{1.8f, 0, 0.5f}, {0, 1.8f, 0.5f}, true},
    {{-1, 0.5f, 0.5f}, {-0.1f, 0.5f, 0.5f}, false},
  };
  for (size_t i = 0; i < segments.size(); ++i)
    EXPECT_EQ(kUnit.lineSegmentBoxOverlap(segments[i].a, segments[i].b), segments[i].expected) << "segment " << i;

  EXPECT_FALSE(SbBox3f().triangleBoxOverlap(SbVec3f(0, 0, 0), SbVec3f(1, 0, 0), SbVec3f(0, 1, 0)));
}

TEST(SbBox, DistancesToPoints)
{
  EXPECT_EQ(kUnit.getClosestPoint(SbVec3f(2, 0.5f, -1)), SbVec3f(1, 0.5f, 0));
  EXPECT_EQ(kUnit.getClosestPoint(SbVec3f(0.5f, 0.5f, 0.5f)), SbVec3f(0.5f, 0.5f, 0.5f));
  EXPECT_EQ(kUnit.computeMaxDistance2(SbVec3f(0, 0, 0)), 3.f);
  EXPECT_EQ(kUnit.computeMaxDistance2(SbVec3f(2, 0.5f, 0.5f)), 4.f + 0.25f + 0.25f);
}

TEST(SbBoxXf, LocalBoxWithTransform)
{
  SbXfBox3f xf(kUnit);
  EXPECT_EQ(xf.getTransform(), SbMatrix::identity());
  SbMatrix m;
  m.setTransform(SbVec3f(5, 0, 0), SbRotation(), SbVec3f(2, 2, 2));
  xf.transform(m);
  EXPECT_EQ(xf.project(), SbBox3f(5, 0, 0, 7, 2, 2));
  EXPECT_EQ(xf.getCenter(), SbVec3f(6, 1, 1));
  EXPECT_FLOAT_EQ(xf.getVolume(), 8.f);
  EXPECT_TRUE(xf.intersect(SbVec3f(6.5f, 1.5f, 0.5f)));
  EXPECT_FALSE(xf.intersect(SbVec3f(0.5f, 0.5f, 0.5f))); // inside the local box only
  EXPECT_MAT_NEAR(xf.getInverse() * xf.getTransform(), SbMatrix::identity(), 1e-6f);
  EXPECT_EQ(SbBox3f(xf), kUnit); // the local box

  const SbXfBox3d xd(xf);
  EXPECT_EQ(xd.project(), SbBox3d(5, 0, 0, 7, 2, 2));
  EXPECT_TRUE(SbXfBox3f().isEmpty());
}
