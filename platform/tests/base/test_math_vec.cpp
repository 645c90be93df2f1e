// Vector value types: the shared template behaves the same for every component type.

#include "math_test_util.h"

#include <Quillon/SbLinear.h>

#include <gtest/gtest.h>

#include <type_traits>

template <typename V>
class SbVecTyped : public ::testing::Test
{
};
using VecTypes = ::testing::Types<SbVec2f, SbVec2d, SbVec2i32, SbVec2s, SbVec3f, SbVec3d, SbVec3i32, SbVec3s,
                                  SbVec4f, SbVec4d, SbVec4i32, SbVec4s, SbVec4ub, SbVec4b, SbVec4us, SbVec4ui32>;
TYPED_TEST_SUITE(SbVecTyped, VecTypes);

TYPED_TEST(SbVecTyped, ArithmeticAndAccessAgreeComponentwise)
{
  using V = TypeParam;
  using T = typename V::ValueType;
  constexpr int N = V::Dimension;
  static_assert(std::is_same_v<decltype(V() + V()), V>, "arithmetic keeps the public type");

  V zero;
  V a, b;
  for (int i = 0; i < N; ++i)
  {
    EXPECT_EQ(zero[i], T(0));
    a[i] = static_cast<T>(i + 2);
    b[i] = static_cast<T>(1);
  }
  const V sum = a + b;
  const V diff = a - b;
  const V twice = a * 2;
  typename V::DotType dot = 0;
  for (int i = 0; i < N; ++i)
  {
    EXPECT_EQ(sum[i], static_cast<T>(i + 3));
    EXPECT_EQ(diff[i], static_cast<T>(i + 1));
    EXPECT_EQ(twice[i], static_cast<T>(2 * (i + 2)));
    EXPECT_EQ(a.getValue()[i], a[i]);
    dot += i + 2;
  }
  EXPECT_EQ(a.dot(b), dot);
  EXPECT_EQ(a.getMaxComponent(), static_cast<T>(N + 1));
  EXPECT_TRUE(a == V(a.getValue()));
  EXPECT_TRUE(a != b);
  EXPECT_TRUE(sum - b == a);
}

TEST(SbVec, GeometryOfThreeVectors)
{
  const SbVec3f x(1, 0, 0), y(0, 1, 0);
  EXPECT_EQ(x.cross(y), SbVec3f(0, 0, 1));
  EXPECT_EQ(y.cross(x), SbVec3f(0, 0, -1));
  EXPECT_EQ(SbVec3i32(1, 2, 3).cross(SbVec3i32(4, 5, 6)), SbVec3i32(-3, 6, -3));

  SbVec3f v(3, 0, 4);
  EXPECT_FLOAT_EQ(v.length(), 5.f);
  EXPECT_FLOAT_EQ(v.normalize(), 5.f); // returns the former length
  EXPECT_VEC_NEAR(v, SbVec3f(0.6f, 0.f, 0.8f), 1e-7f);

  SbVec3d zero;
  EXPECT_EQ(zero.normalize(), 0.0);
  EXPECT_EQ(zero, SbVec3d(0, 0, 0)); // no NaN from 0 / 0

  SbVec3f n(1, -2, 3);
  n.negate();
  EXPECT_EQ(n, SbVec3f(-1, 2, -3));
  EXPECT_EQ(-n, SbVec3f(1, -2, 3));
}

TEST(SbVec, IntegerDotAndLengthDoNotOverflow)
{
  const SbVec3i32 big(100000, 100000, 0);
  EXPECT_EQ(big.dot(big), 20000000000LL);
  EXPECT_FLOAT_EQ(SbVec2s(30000, 30000).length(), 42426.407f);
}

TEST(SbVec, EqualsToleratesPerComponentDifference)
{
  const SbVec3f a(1, 2, 3);
  EXPECT_TRUE(a.equals(SbVec3f(1.05f, 1.95f, 3.f), 0.1f));
  EXPECT_FALSE(a.equals(SbVec3f(1.f, 2.f, 3.2f), 0.1f));
}

TEST(SbVec, ConversionsBetweenComponentTypes)
{
  const SbVec3f f(1.5f, -2.25f, 3.f);
  const SbVec3d d(f);
  EXPECT_EQ(d, SbVec3d(1.5, -2.25, 3.0));
  EXPECT_EQ(SbVec3f(d), f);
  EXPECT_EQ(SbVec3i32(SbVec3s(-7, 8, 9)), SbVec3i32(-7, 8, 9));
  EXPECT_EQ(SbVec3i32(f), SbVec3i32(1, -2, 3)); // truncation toward zero
  SbVec4f h;
  h.setValue(SbVec4d(1, 2, 3, 4));
  EXPECT_EQ(h, SbVec4f(1, 2, 3, 4));
  float x, y;
  SbVec2f(5, 6).getValue(x, y);
  EXPECT_EQ(x, 5.f);
  EXPECT_EQ(y, 6.f);
}
