// View volumes, planes, lines, viewport regions and colours.

#include "math_test_util.h"

#include <Quillon/SbColor.h>
#include <Quillon/SbColorRGBA.h>
#include <Quillon/SbLinear.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

const float kHalfPi = 1.57079632679f;

struct Projection
{
  SbVec3f world;
  SbVec3f screen;
};

void expectProjections(const SbViewVolume& vv, const std::vector<Projection>& table)
{
  for (const Projection& p : table)
  {
    SbVec3f screen;
    vv.projectToScreen(p.world, screen);
    EXPECT_VEC_NEAR(screen, p.screen, 1e-5f) << "world point " << p.world;
  }
}

} // namespace

TEST(SbViewVolume, PerspectiveProjectionOfPoints)
{
  SbViewVolume vv;
  vv.perspective(kHalfPi, 1.f, 1.f, 10.f); // 90 degrees: the near rectangle spans [-1, 1]
  EXPECT_EQ(vv.getProjectionType(), SbViewVolume::PERSPECTIVE);
  EXPECT_FLOAT_EQ(vv.getWidth(), 2.f);
  EXPECT_FLOAT_EQ(vv.getDepth(), 9.f);
  expectProjections(vv, {
    {{0, 0, -1}, {0.5f, 0.5f, 0.f}},      // centre of the near plane
    {{0, 0, -10}, {0.5f, 0.5f, 1.f}},     // centre of the far plane
    {{1, 1, -1}, {1.f, 1.f, 0.f}},        // upper-right near corner
    {{0.5f, 0, -2}, {0.625f, 0.5f, 5.f / 9.f}}, // x: 0.5 / 2 = 0.25 in NDC; depth NDC 1/9
    {{-10, 0, -10}, {0.f, 0.5f, 1.f}},
  });

  // The combined matrix and the two factors.
  SbMatrix affine, proj;
  vv.getMatrices(affine, proj);
  EXPECT_MAT_NEAR(affine, SbMatrix::identity(), 1e-6f);
  EXPECT_MAT_NEAR(proj, SbMatrix(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -11.f / 9.f, -1, 0, 0, -20.f / 9.f, 0), 1e-6f);
  EXPECT_MAT_NEAR(vv.getMatrix(), affine * proj, 1e-6f);
}

TEST(SbViewVolume, OrthographicProjectionOfPoints)
{
  SbViewVolume vv;
  vv.ortho(-2, 2, -1, 1, 1, 3);
  expectProjections(vv, {
    {{1, 0.5f, -2}, {0.75f, 0.75f, 0.5f}},
    {{-2, -1, -1}, {0.f, 0.f, 0.f}},
    {{2, 1, -3}, {1.f, 1.f, 1.f}},
  });
  EXPECT_VEC_NEAR(vv.getSightPoint(2), SbVec3f(0, 0, -2), 1e-6f);
}

TEST(SbViewVolume, MovedCameraProjectsTheMovedPoints)
{
  SbViewVolume vv;
  vv.perspective(kHalfPi, 1.f, 1.f, 10.f);
  vv.rotateCamera(SbRotation(SbVec3f(0, 1, 0), kHalfPi)); // now looking along -x
  vv.translateCamera(SbVec3f(0, 0, 5));
  EXPECT_VEC_NEAR(vv.getProjectionDirection(), SbVec3f(-1, 0, 0), 1e-6f);
  expectProjections(vv, {
    {{-1, 0, 5}, {0.5f, 0.5f, 0.f}},
    {{-10, 0, 5}, {0.5f, 0.5f, 1.f}},
  });
  EXPECT_TRUE(vv.intersect(SbVec3f(-3, 0, 5)));
  EXPECT_FALSE(vv.intersect(SbVec3f(3, 0, 5))); // behind the camera
}

TEST(SbViewVolume, InsideTestsLinesAndPlanes)
{
  SbViewVolume vv;
  vv.perspective(kHalfPi, 1.f, 1.f, 10.f);
  const std::vector<std::pair<SbVec3f, bool>> points = {
    {{0, 0, -5}, true}, {{4.9f, 0, -5}, true}, {{5.1f, 0, -5}, false},
    {{0, 0, -0.5f}, false}, {{0, 0, -11}, false}, {{0, 0, 5}, false},
  };
  for (const auto& [p, inside] : points)
    EXPECT_EQ(vv.intersect(p), inside) << p;

  EXPECT_VEC_NEAR(vv.getSightPoint(5), SbVec3f(0, 0, -5), 1e-6f);
  const SbPlane plane = vv.getPlane(5);
  EXPECT_VEC_NEAR(plane.getNormal(), SbVec3f(0, 0, 1), 1e-6f);
  EXPECT_FLOAT_EQ(plane.getDistanceFromOrigin(), -5.f);

  SbLine line;
  vv.projectPointToLine(SbVec2f(1.f, 0.5f), line); // right edge of the view
  EXPECT_VEC_NEAR(line.getPosition(), SbVec3f(1, 0, -1), 1e-5f);
  EXPECT_VEC_NEAR(vv.getPlanePoint(4, SbVec2f(1.f, 0.5f)), SbVec3f(4, 0, -4), 1e-4f);

  // Projected box of the corners, in normalised screen coordinates.
  const SbBox3f projected = vv.getProjectedBbox(SbBox3f(-1, -1, -2, 1, 1, -2));
  EXPECT_VEC_NEAR(projected.getMin(), SbVec3f(0.25f, 0.25f, 5.f / 9.f), 1e-5f);
  EXPECT_VEC_NEAR(projected.getMax(), SbVec3f(0.75f, 0.75f, 5.f / 9.f), 1e-5f);

  SbViewVolume other;
  other.perspective(kHalfPi, 1.f, 1.f + 1e-8f, 10.f);
  EXPECT_TRUE(vv.equals(other, 1e-7f));
  other.perspective(kHalfPi, 1.f, 1.01f, 10.f);
  EXPECT_FALSE(vv.equals(other, 1e-7f));
}

TEST(SbPlane, IntersectionAndTransform)
{
  const SbPlane z1(SbVec3f(0, 0, 2), 1.f); // z = 1, normal normalised
  SbVec3f hit;
  ASSERT_TRUE(z1.intersect(SbLine(SbVec3f(1, 1, 5), SbVec3f(1, 1, 4)), hit));
  EXPECT_VEC_NEAR(hit, SbVec3f(1, 1, 1), 1e-6f);
  EXPECT_FALSE(z1.intersect(SbLine(SbVec3f(0, 0, 0), SbVec3f(1, 0, 0)), hit)); // parallel
  EXPECT_TRUE(z1.isInHalfSpace(SbVec3f(0, 0, 1)));
  EXPECT_FALSE(z1.isInHalfSpace(SbVec3f(0, 0, 0.5f)));
  EXPECT_FLOAT_EQ(z1.getDistance(SbVec3f(3, 3, 4)), 3.f);

  struct Case
  {
    const char* name;
    SbMatrix m;
    SbVec3f normal;
    float distance;
  };
  SbMatrix t, s, r;
  t.setTranslate(SbVec3f(0, 0, 2));
  s.setScale(SbVec3f(1, 1, 2));
  r.setRotate(SbRotation(SbVec3f(1, 0, 0), kHalfPi)); // +z turns to -y
  for (const Case& c : std::vector<Case>{{"translate", t, {0, 0, 1}, 3}, {"scale", s, {0, 0, 1}, 2},
                                         {"rotate", r, {0, -1, 0}, 1}, {"scale*translate", s * t, {0, 0, 1}, 4}})
  {
    SbPlane p = z1;
    p.transform(c.m);
    EXPECT_VEC_NEAR(p.getNormal(), c.normal, 1e-6f) << c.name;
    EXPECT_NEAR(p.getDistanceFromOrigin(), c.distance, 1e-6f) << c.name;
  }

  // Non-uniform scale: transformed points of the plane stay on the transformed plane.
  const SbVec3f a(1, 0, 0), b(0, 1, 0), c(0, 0, 7);
  SbPlane slanted(a, b, c);
  SbMatrix m;
  m.setTransform(SbVec3f(1, 2, 3), SbRotation(SbVec3f(1, 1, 1), 0.5f), SbVec3f(2, 0.5f, 3));
  slanted.transform(m);
  for (const SbVec3f& p : {a, b, c})
  {
    SbVec3f q;
    m.multVecMatrix(p, q);
    EXPECT_NEAR(slanted.getDistance(q), 0.f, 1e-5f) << p;
  }
}

TEST(SbLine, ClosestPointsAndBoxCrossing)
{
  const SbLine xAxis(SbVec3f(0, 0, 0), SbVec3f(2, 0, 0));
  EXPECT_EQ(xAxis.getDirection(), SbVec3f(1, 0, 0));
  EXPECT_EQ(xAxis.getClosestPoint(SbVec3f(3, 4, 5)), SbVec3f(3, 0, 0));

  SbVec3f p1, p2;
  ASSERT_TRUE(xAxis.getClosestPoints(SbLine(SbVec3f(1, 1, 2), SbVec3f(1, 2, 2)), p1, p2));
  EXPECT_VEC_NEAR(p1, SbVec3f(1, 0, 0), 1e-6f);
  EXPECT_VEC_NEAR(p2, SbVec3f(1, 0, 2), 1e-6f);
  EXPECT_FALSE(xAxis.getClosestPoints(SbLine(SbVec3f(0, 1, 0), SbVec3f(1, 1, 0)), p1, p2));

  const SbBox3f box(1, -1, -1, 3, 1, 1);
  SbVec3f enter, exit;
  ASSERT_TRUE(xAxis.intersect(box, enter, exit));
  EXPECT_EQ(enter, SbVec3f(1, 0, 0));
  EXPECT_EQ(exit, SbVec3f(3, 0, 0));
  // Reversed direction: entry and exit follow the direction; the origin lies beyond the box.
  ASSERT_TRUE(SbLine(SbVec3f(5, 0, 0), SbVec3f(4, 0, 0)).intersect(box, enter, exit));
  EXPECT_EQ(enter, SbVec3f(3, 0, 0));
  EXPECT_EQ(exit, SbVec3f(1, 0, 0));
  EXPECT_FALSE(SbLine(SbVec3f(0, 2, 0), SbVec3f(1, 2, 0)).intersect(box, enter, exit));
  EXPECT_FALSE(xAxis.intersect(SbBox3f(), enter, exit));
  ASSERT_TRUE(SbLine(SbVec3f(0, 0, 0), SbVec3f(1, 1, 0)).intersect(box, enter, exit));
  EXPECT_VEC_NEAR(enter, SbVec3f(1, 1, 0), 1e-6f);
  EXPECT_VEC_NEAR(exit, SbVec3f(1, 1, 0), 1e-6f); // grazes the edge
}

TEST(SbViewportRegion, PixelsAndFractions)
{
  SbViewportRegion region;
  EXPECT_EQ(region.getWindowSize(), SbVec2s(100, 100));
  EXPECT_EQ(region.getViewportSizePixels(), SbVec2s(100, 100));
  EXPECT_EQ(region.getViewportSize(), SbVec2f(1, 1));

  region.setViewportPixels(50, 0, 50, 100);
  EXPECT_EQ(region.getViewportOrigin(), SbVec2f(0.5f, 0.f));
  EXPECT_EQ(region.getViewportSize(), SbVec2f(0.5f, 1.f));
  region.setWindowSize(200, 100); // the fractions stay
  EXPECT_EQ(region.getViewportOriginPixels(), SbVec2s(100, 0));
  EXPECT_EQ(region.getViewportSizePixels_i32(), SbVec2i32(100, 100));
  EXPECT_FLOAT_EQ(region.getViewportAspectRatio(), 1.f);

  SbViewportRegion big(40000, 10);
  EXPECT_EQ(big.getWindowSize_i32(), SbVec2i32(40000, 10));
  EXPECT_EQ(big.getWindowSize(), SbVec2s(32767, 10)); // clamped, not wrapped

  SbViewportRegion none(0, 0);
  none.setViewportPixels(0, 0, 10, 10); // no division by zero
  EXPECT_EQ(none.getViewportSize(), SbVec2f(0, 0));
  EXPECT_FLOAT_EQ(none.getViewportAspectRatio(), 1.f);
  EXPECT_FLOAT_EQ(region.getPixelsPerPoint(), 1.f);
  EXPECT_TRUE(region != SbViewportRegion());
}

TEST(SbColor, HsvConversion)
{
  struct Case
  {
    float h, s, v;
    SbColor rgb;
  };
  const std::vector<Case> cases = {
    {0.f, 1.f, 1.f, {1, 0, 0}},         {1.f / 6.f, 1.f, 1.f, {1, 1, 0}}, {1.f / 3.f, 1.f, 1.f, {0, 1, 0}},
    {0.5f, 1.f, 1.f, {0, 1, 1}},        {2.f / 3.f, 1.f, 1.f, {0, 0, 1}}, {5.f / 6.f, 1.f, 0.5f, {0.5f, 0, 0.5f}},
    {0.25f, 0.f, 0.4f, {0.4f, 0.4f, 0.4f}}, {1.f, 1.f, 1.f, {1, 0, 0}},   {0.f, 0.5f, 1.f, {1, 0.5f, 0.5f}},
  };
  for (const Case& c : cases)
  {
    SbColor color;
    color.setHSVValue(c.h, c.s, c.v);
    EXPECT_VEC_NEAR(color, c.rgb, 1e-6f) << "hsv " << c.h << ' ' << c.s << ' ' << c.v;
    float h, s, v;
    color.getHSVValue(h, s, v);
    SbColor back;
    back.setHSVValue(h, s, v);
    EXPECT_VEC_NEAR(back, c.rgb, 1e-6f);
    EXPECT_FLOAT_EQ(v, c.v);
  }
}

TEST(SbColor, PackedValues)
{
  EXPECT_EQ(SbColor(1, 0.5f, 0).getPackedValue(0.25f), 0xFF8000BFu);
  EXPECT_EQ(SbColor(2, -1, 1).getPackedValue(), 0xFF00FFFFu); // clamped
  float transparency = 0;
  SbColor c;
  c.setPackedValue(0x00FF0080u, transparency);
  EXPECT_VEC_NEAR(c, SbColor(0, 1, 0), 1e-6f);
  EXPECT_NEAR(transparency, 1.f - 128.f / 255.f, 1e-6f);

  const SbColorRGBA rgba(1, 0, 0.2f, 0.5f);
  EXPECT_EQ(SbColorRGBA().getPackedValue(), 0u); // transparent black
  EXPECT_EQ(rgba.getPackedValue(), 0xFF003380u);
  EXPECT_EQ(rgba.getLEPackedValue(), 0x803300FFu);
  SbColorRGBA back;
  back.setLEPackedValue(rgba.getLEPackedValue());
  EXPECT_EQ(back.getPackedValue(), rgba.getPackedValue());
  back.setPackedValue(0x11223344u);
  EXPECT_EQ(back.getLEPackedValue(), 0x44332211u);
  EXPECT_EQ(SbColorRGBA(SbColor(1, 0, 0.2f), 0.5f), rgba);
}
