// Matrices: row-vector convention (p' = p * M), products, inverses, transforms and decomposition.

#include "math_test_util.h"

#include <Quillon/SbMatrix.h>
#include <Quillon/SbMatrix3.h>
#include <Quillon/SbMatrixd.h>
#include <Quillon/SbRotation.h>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

const float kHalfPi = 1.57079632679f;

SbMatrix translation(float x, float y, float z)
{
  SbMatrix m;
  m.setTranslate(SbVec3f(x, y, z));
  return m;
}

SbMatrix scale(float x, float y, float z)
{
  SbMatrix m;
  m.setScale(SbVec3f(x, y, z));
  return m;
}

SbMatrix rotation(const SbVec3f& axis, float radians)
{
  SbMatrix m;
  m.setRotate(SbRotation(axis, radians));
  return m;
}

const SbMatrix T = translation(1, 2, 3);
const SbMatrix S = scale(2, 3, 4);
const SbMatrix Rz = rotation(SbVec3f(0, 0, 1), kHalfPi); // x -> y

} // namespace

TEST(SbMatrix, ProductsApplyTheLeftOperandFirst)
{
  struct Case
  {
    const char* name;
    SbMatrix m;
    SbVec3f point;
    SbVec3f expected;
  };
  const std::vector<Case> cases = {
    {"T", T, {1, 1, 1}, {2, 3, 4}},
    {"S", S, {1, 1, 1}, {2, 3, 4}},
    {"T*S", T * S, {1, 1, 1}, {4, 9, 16}},   // (1+1)*2, (1+2)*3, (1+3)*4
    {"S*T", S * T, {1, 1, 1}, {3, 5, 7}},    // 1*2+1, 1*3+2, 1*4+3
    {"Rz*T", Rz * T, {1, 0, 0}, {1, 3, 3}},  // (0,1,0) + (1,2,3)
    {"T*Rz", T * Rz, {1, 0, 0}, {-2, 2, 3}}, // (2,2,3) turned about z
    {"T*S*Rz", T * S * Rz, {0, 0, 0}, {-6, 2, 12}},
  };
  for (const Case& c : cases)
  {
    SbVec3f p;
    c.m.multVecMatrix(c.point, p);
    EXPECT_VEC_NEAR(p, c.expected, 1e-5f) << c.name;
  }

  // The products themselves, element by element.
  EXPECT_EQ(T * S, SbMatrix(2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 2, 6, 12, 1));
  EXPECT_EQ(S * T, SbMatrix(2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 1, 2, 3, 1));
  SbMatrix m = T;
  m.multRight(S);
  EXPECT_EQ(m, T * S);
  m = T;
  m.multLeft(S);
  EXPECT_EQ(m, S * T);
  m = T;
  m *= S;
  EXPECT_EQ(m, T * S);
}

TEST(SbMatrix, DirectionsIgnoreTranslationAndPointsDivideByW)
{
  SbVec3f d;
  (T * S).multDirMatrix(SbVec3f(1, 1, 0), d);
  EXPECT_EQ(d, SbVec3f(2, 3, 0));

  // w = 2 in the last column halves the transformed point.
  SbMatrix projective = SbMatrix::identity();
  projective[3][3] = 2;
  SbVec3f p;
  projective.multVecMatrix(SbVec3f(4, 6, 8), p);
  EXPECT_EQ(p, SbVec3f(2, 3, 4));

  // Row vector times matrix versus matrix times column vector.
  EXPECT_EQ(SbVec4f(1, 1, 1, 1) * T, SbVec4f(2, 3, 4, 1));
  EXPECT_EQ(T * SbVec4f(1, 1, 1, 1), SbVec4f(1, 1, 1, 7));
  SbVec4f col;
  T.multMatrixVec(SbVec4f(0, 0, 0, 1), col);
  EXPECT_EQ(col, SbVec4f(0, 0, 0, 1));
}

TEST(SbMatrix, InverseUndoesTheTransform)
{
  struct Case
  {
    const char* name;
    SbMatrix m;
    SbMatrix expected;
  };
  const std::vector<Case> cases = {
    {"T", T, translation(-1, -2, -3)},
    {"S", S, scale(0.5f, 1.f / 3.f, 0.25f)},
    {"T*S", T * S, SbMatrix(0.5f, 0, 0, 0, 0, 1.f / 3.f, 0, 0, 0, 0, 0.25f, 0, -1, -2, -3, 1)}, // q / s - t
    {"Rz", Rz, rotation(SbVec3f(0, 0, 1), -kHalfPi)},
  };
  for (const Case& c : cases)
  {
    EXPECT_MAT_NEAR(c.m.inverse(), c.expected, 1e-6f) << c.name;
    EXPECT_MAT_NEAR(c.m * c.m.inverse(), SbMatrix::identity(), 1e-6f) << c.name;
  }

  // A general matrix with a projective column.
  const SbMatrix g(2, 0, 1, 0, 0, 0, 1, 0.5f, 0, -1, 0, 0, 5, 6, 7, 1);
  EXPECT_MAT_NEAR(g.inverse() * g, SbMatrix::identity(), 1e-5f);

  // A singular matrix has no inverse: it comes back unchanged rather than full of NaN.
  const SbMatrix singular = scale(1, 0, 1);
  EXPECT_EQ(singular.inverse(), singular);
}

TEST(SbMatrix, DeterminantsAndTranspose)
{
  EXPECT_FLOAT_EQ((T * S).det4(), 24.f);
  EXPECT_FLOAT_EQ((T * S).det3(), 24.f);
  EXPECT_FLOAT_EQ(scale(-1, 1, 1).det4(), -1.f);
  EXPECT_NEAR(Rz.det4(), 1.f, 1e-6f);
  const SbMatrix tr = T.transpose();
  EXPECT_EQ(tr[0][3], 1.f);
  EXPECT_EQ(tr[2][3], 3.f);
  EXPECT_EQ(tr.transpose(), T);
}

TEST(SbMatrix, DefaultsAndIdentity)
{
  const SbMatrix zero;
  const SbMatrix id = SbMatrix::identity();
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
    {
      EXPECT_EQ(zero[i][j], 0.f);
      EXPECT_EQ(id[i][j], i == j ? 1.f : 0.f);
    }
  SbMatrix m = T;
  m.makeIdentity();
  EXPECT_EQ(m, id);
  EXPECT_TRUE(T.equals(translation(1, 2, 3.0000005f), 1e-6f));
  EXPECT_FALSE(T.equals(translation(1, 2, 3.01f), 1e-6f));
  // translate() appends a translation: a scale followed by a translation.
  SbMatrix st = S;
  st.translate(SbVec3f(1, 2, 3));
  EXPECT_EQ(st, S * T);
}

TEST(SbMatrix, SetTransformComposesInTheDocumentedOrder)
{
  const SbVec3f t(1, 2, 3), s(2, 3, 4), c(1, 1, 0);
  const SbRotation r(SbVec3f(0, 0, 1), kHalfPi);
  const SbRotation so(SbVec3f(1, 0, 0), kHalfPi);

  SbMatrix m;
  m.setTransform(t, r, s);
  EXPECT_MAT_NEAR(m, S * Rz * T, 1e-6f);

  SbMatrix withCenter;
  withCenter.setTransform(t, r, s, so, c);
  const SbMatrix expected = translation(-1, -1, 0) * rotation(SbVec3f(1, 0, 0), -kHalfPi) * S *
                            rotation(SbVec3f(1, 0, 0), kHalfPi) * Rz * translation(1, 1, 0) * T;
  EXPECT_MAT_NEAR(withCenter, expected, 1e-5f);
}

TEST(SbMatrix, GetTransformRebuildsTheMatrix)
{
  struct Case
  {
    SbVec3f t;
    SbRotation r;
    SbVec3f s;
    SbRotation so;
    SbVec3f c;
  };
  const std::vector<Case> cases = {
    {{1, 2, 3}, SbRotation(SbVec3f(0, 0, 1), 0.7f), {2, 2, 2}, SbRotation(), {0, 0, 0}},
    {{-4, 0, 5}, SbRotation(SbVec3f(1, 1, 0), 2.f), {1, 3, 0.5f}, SbRotation(SbVec3f(0, 1, 1), 0.4f), {0, 0, 0}},
    {{0, 1, 0}, SbRotation(SbVec3f(1, 2, 3), -1.f), {2, -1, 3}, SbRotation(), {0, 0, 0}}, // mirror
    {{3, 3, 3}, SbRotation(SbVec3f(0, 1, 0), 1.f), {1, 2, 4}, SbRotation(SbVec3f(1, 0, 0), 0.3f), {5, -2, 1}},
  };
  for (size_t i = 0; i < cases.size(); ++i)
  {
    const Case& k = cases[i];
    SbMatrix m;
    m.setTransform(k.t, k.r, k.s, k.so, k.c);
    SbVec3f t, s;
    SbRotation r, so;
    m.getTransform(t, r, s, so, k.c);
    SbMatrix rebuilt;
    rebuilt.setTransform(t, r, s, so, k.c);
    EXPECT_MAT_NEAR(rebuilt, m, 1e-4f) << "case " << i;
    EXPECT_VEC_NEAR(t, k.t, 1e-4f) << "case " << i;
    EXPECT_NEAR(s[0] * s[1] * s[2], k.s[0] * k.s[1] * k.s[2], 1e-4f) << "case " << i;
  }

  // Uniform scale: rotation and scale come back as given.
  SbMatrix m;
  m.setTransform(SbVec3f(1, 2, 3), SbRotation(SbVec3f(0, 0, 1), 0.7f), SbVec3f(2, 2, 2));
  SbVec3f t, s;
  SbRotation r, so;
  m.getTransform(t, r, s, so);
  EXPECT_VEC_NEAR(s, SbVec3f(2, 2, 2), 1e-5f);
  SbVec3f axis;
  float angle;
  r.getValue(axis, angle);
  EXPECT_NEAR(angle, 0.7f, 1e-5f);
  EXPECT_VEC_NEAR(axis, SbVec3f(0, 0, 1), 1e-5f);
}

TEST(SbMatrix, DoubleAndThreeByThreeVariants)
{
  const SbMatrixd d(T * S);
  EXPECT_EQ(d[3][2], 12.0);
  SbVec3d p;
  d.inverse().multVecMatrix(SbVec3d(4, 9, 16), p);
  EXPECT_TRUE(p.equals(SbVec3d(1, 1, 1), 1e-12));
  EXPECT_EQ(SbMatrix(d), T * S);

  const SbMatrix3 m3(0, 1, 0, -1, 0, 0, 0, 0, 2); // x -> y, y -> -x, z doubled
  SbVec3f v;
  m3.multVecMatrix(SbVec3f(1, 2, 3), v);
  EXPECT_EQ(v, SbVec3f(-2, 1, 6));
  m3.multMatrixVec(SbVec3f(1, 2, 3), v);
  EXPECT_EQ(v, SbVec3f(2, -1, 6));
  EXPECT_FLOAT_EQ(m3.det(), 2.f);
  EXPECT_MAT_NEAR(m3 * m3.inverse(), SbMatrix3::identity(), 1e-6f);
}
