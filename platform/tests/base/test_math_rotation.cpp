// Rotations: quaternion <-> axis/angle <-> matrix, composition order, vector rotation.

#include "math_test_util.h"

#include <Quillon/SbMatrix.h>
#include <Quillon/SbRotation.h>

#include <gtest/gtest.h>

#include <vector>

namespace {
const float kPi = 3.14159265f;
}

TEST(SbRotation, MatrixAndAxisAngleRoundTrip)
{
  struct Case
  {
    SbVec3f axis; // unit
    float angle;  // in (0, pi]
    SbVec3f from;
    SbVec3f to;   // from turned by the rotation
  };
  const float h = 0.70710678f;
  const std::vector<Case> cases = {
    {{0, 0, 1}, kPi / 2, {1, 0, 0}, {0, 1, 0}},
    {{1, 0, 0}, kPi / 2, {0, 1, 0}, {0, 0, 1}},
    {{0, 1, 0}, kPi / 2, {0, 0, 1}, {1, 0, 0}},
    {{0, 0, 1}, kPi, {1, 0, 0}, {-1, 0, 0}},
    {{h, h, 0}, kPi, {1, 0, 0}, {0, 1, 0}},
    {{0, 0, 1}, kPi / 4, {1, 0, 0}, {h, h, 0}},
  };
  for (size_t i = 0; i < cases.size(); ++i)
  {
    const Case& c = cases[i];
    const SbRotation r(c.axis, c.angle);
    SbMatrix m;
    r.getValue(m);

    SbVec3f viaMatrix, viaRotation;
    m.multVecMatrix(c.from, viaMatrix);
    r.multVec(c.from, viaRotation);
    EXPECT_VEC_NEAR(viaMatrix, c.to, 1e-6f) << "case " << i;
    EXPECT_VEC_NEAR(viaRotation, c.to, 1e-6f) << "case " << i;

    SbVec3f axis;
    float angle;
    SbRotation(m).getValue(axis, angle);
    EXPECT_NEAR(angle, c.angle, 1e-5f) << "case " << i;
    EXPECT_VEC_NEAR(axis, c.axis, 1e-5f) << "case " << i;
  }
}

TEST(SbRotation, ProductAppliesTheLeftRotationFirst)
{
  const SbRotation a(SbVec3f(0, 0, 1), kPi / 2);
  const SbRotation b(SbVec3f(1, 0, 0), kPi / 2);
  SbMatrix ma, mb, mab;
  a.getValue(ma);
  b.getValue(mb);
  (a * b).getValue(mab);
  EXPECT_MAT_NEAR(mab, ma * mb, 1e-6f);

  SbVec3f v;
  (a * b).multVec(SbVec3f(1, 0, 0), v); // x -> y (about z) -> z (about x)
  EXPECT_VEC_NEAR(v, SbVec3f(0, 0, 1), 1e-6f);

  EXPECT_TRUE((a * a.inverse()).equals(SbRotation::identity(), 1e-6f));
}

TEST(SbRotation, ShortestArcBetweenDirections)
{
  const std::vector<std::pair<SbVec3f, SbVec3f>> cases = {
    {{1, 0, 0}, {0, 1, 0}}, {{0, 0, 2}, {0, 3, 0}}, {{1, 0, 0}, {1, 0, 0}},
    {{1, 0, 0}, {-1, 0, 0}}, {{0, 1, 1}, {0, -1, -1}},
  };
  for (const auto& [from, to] : cases)
  {
    SbVec3f turned;
    SbRotation(from, to).multVec(from, turned);
    SbVec3f unitTo = to;
    unitTo.normalize();
    turned.normalize();
    EXPECT_VEC_NEAR(turned, unitTo, 1e-6f) << from << " -> " << to;
  }
}

TEST(SbRotation, DegenerateInputsGiveTheIdentity)
{
  EXPECT_EQ(SbRotation(SbVec3f(0, 0, 0), 1.f), SbRotation::identity());
  EXPECT_EQ(SbRotation(0.f, 0.f, 0.f, 0.f), SbRotation::identity());
  SbRotation q(0.f, 0.f, 2.f, 0.f); // normalised on the way in
  EXPECT_FLOAT_EQ(q.getValue()[2], 1.f);
}

TEST(SbRotation, SlerpHalfway)
{
  const SbRotation a = SbRotation::identity();
  const SbRotation b(SbVec3f(0, 0, 1), kPi / 2);
  EXPECT_TRUE(SbRotation::slerp(a, b, 0.5f).equals(SbRotation(SbVec3f(0, 0, 1), kPi / 4), 1e-6f));
  EXPECT_TRUE(SbRotation::slerp(a, b, 1.f).equals(b, 1e-6f));
}
