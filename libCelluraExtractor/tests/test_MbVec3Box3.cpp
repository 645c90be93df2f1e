// Vector and box value types.
#include <CelluraExtractorP/utils/MbBox2.h>
#include <CelluraExtractorP/utils/MxCoord3f.h>
#include <CelluraExtractorP/utils/MxVec2.h>
#include <CelluraNexo/MbBox3.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>

TEST(CelluraMbVec3, arithmeticAndNormalize)
{
  const MbVec3d a(1, 2, 3);
  const MbVec3d b(4, 5, 6);
  EXPECT_EQ(a.cross(b), MbVec3d(-3, 6, -3));
  EXPECT_EQ(a.dot(b), 32.0);
  EXPECT_EQ(a * b, MbVec3d(4, 10, 18));
  EXPECT_EQ(b / a, MbVec3d(4, 2.5, 2));
  EXPECT_EQ(2.0 * a, a * 2.0);
  EXPECT_EQ(-a, MbVec3d(-1, -2, -3));

  MbVec3d v(3, 0, 4);
  EXPECT_EQ(v.normalize(), 5.0);
  EXPECT_EQ(v, MbVec3d(0.6, 0, 0.8));
  MbVec3d zero;
  EXPECT_EQ(zero.normalize(), 0.0);
  EXPECT_EQ(zero, MbVec3d(0, 0, 0));

  std::ostringstream s;
  s << MbVec3d(1.5, -2, 0);
  EXPECT_EQ(s.str(), "(1.5,-2,0)");
}

TEST(CelluraMbVec3, equalityFollowsTheElementType)
{
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_FALSE(MbVec3d(1, nan, 0) == MbVec3d(1, nan, 0));
  EXPECT_TRUE(MbVec3d(1, nan, 0) != MbVec3d(1, nan, 0));
  EXPECT_EQ(MbVec3d(-0.0, 0, 0), MbVec3d(0.0, 0, 0));

  EXPECT_EQ(MbVec3d(MbVec3ui(1, 2, 3)), MbVec3d(1, 2, 3));
}

TEST(CelluraMbBox3, emptyBoxAndExtension)
{
  MbBox3d box;
  const double big = std::numeric_limits<double>::max();
  EXPECT_EQ(box.getMin(), MbVec3d(big, big, big));
  EXPECT_EQ(box.getMax(), MbVec3d(-big, -big, -big));
  EXPECT_TRUE(box.isEmpty());
  EXPECT_FALSE(box.intersect(MbVec3d(0, 0, 0)));
  EXPECT_EQ(box.getCenter(), MbVec3d(0, 0, 0));
  EXPECT_TRUE(std::isinf(box.getSize()[0]) && box.getSize()[0] < 0);

  box.extendBy(MbVec3d(1, 2, 3));
  EXPECT_EQ(box.getMin(), MbVec3d(1, 2, 3));
  EXPECT_EQ(box.getMax(), MbVec3d(1, 2, 3));
  EXPECT_FALSE(box.isEmpty());

  box.extendBy(MbVec3d(std::nan(""), 5, 0));
  EXPECT_EQ(box.getMin(), MbVec3d(1, 2, 0));
  EXPECT_EQ(box.getMax(), MbVec3d(1, 5, 3));

  MbBox3d other;
  other.extendBy(box);
  EXPECT_EQ(other.getMin(), box.getMin());
  box.extendBy(MbBox3d());
  EXPECT_EQ(other.getMax(), box.getMax());

  const MbBox3s shortBox;
  EXPECT_EQ(shortBox.getMin(), MbVec3s(32767, 32767, 32767));
  EXPECT_EQ(shortBox.getMax(), MbVec3s(-32768, -32768, -32768));
}

TEST(CelluraMbBox3, closedIntersectionAndXOnlyEmptiness)
{
  const MbBox3d box(0, 0, 0, 1, 1, 1);
  EXPECT_TRUE(box.intersect(MbVec3d(1, 0.5, 0)));
  EXPECT_TRUE(box.intersect(MbVec3d(1, 1, 1)));
  EXPECT_FALSE(box.intersect(MbVec3d(1.0000001, 0.5, 0.5)));
  EXPECT_TRUE(box.intersect(MbBox3d(1, 0, 0, 2, 1, 1)));
  EXPECT_FALSE(box.intersect(MbBox3d(0, 1.5, 0, 1, 2, 1)));

  // Bounds are stored as given; only a reversed x interval makes a box empty.
  const MbBox3d reversedY(0, 5, 0, 1, 2, 1);
  EXPECT_FALSE(reversedY.isEmpty());
  EXPECT_EQ(reversedY.getMin(), MbVec3d(0, 5, 0));
}

TEST(CelluraMxCoord3f, orderAndConversion)
{
  EXPECT_TRUE(MxCoord3f(MbVec3d(1, 5, 0)) < MxCoord3f(MbVec3d(2, 0, 0)));
  EXPECT_TRUE(MxCoord3f(MbVec3d(1, 5, 0)) < MxCoord3f(MbVec3d(1, 6, -9)));
  EXPECT_FALSE(MxCoord3f(MbVec3d(1, 5, 0)) < MxCoord3f(MbVec3d(1, 5, 0)));
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_FALSE(MxCoord3f(MbVec3d(nan, 0, 0)) < MxCoord3f(MbVec3d(1, 0, 0)));
  EXPECT_FALSE(MxCoord3f(MbVec3d(1, 0, 0)) < MxCoord3f(MbVec3d(nan, 0, 0)));

  const MbVec3d original(0.1, 0.2, 0.3);
  const MbVec3d roundTrip = MxCoord3f(original);
  EXPECT_NE(roundTrip, original);
  EXPECT_EQ(roundTrip[0], double(0.1f));
}

TEST(CelluraMxVec2, orthogonalAndDot)
{
  MxVec2d v(1, 2);
  v.orthogonal();
  EXPECT_EQ(v[0], 2.0);
  EXPECT_EQ(v[1], -1.0);
  EXPECT_EQ(v.dot(MxVec2d(1, 2)), 0.0);
  const MxVec2d d = MxVec2d(5, 5) - MxVec2d(2, 1);
  EXPECT_EQ(d[0], 3.0);
  EXPECT_EQ(d[1], 4.0);

  const MbBox2d box(MbVec3d(0, 1, 9), MbVec3d(2, 3, 9));
  EXPECT_EQ(box.getMax()[1], 3.0);
}
