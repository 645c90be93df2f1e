// 2x2 and 3x3 matrices.
#include <CelluraExtractorP/utils/MbMatrix2d.h>
#include <CelluraExtractorP/utils/MbMatrix3d.h>

#include <gtest/gtest.h>

namespace
{
void expectEntries(const MbMatrix2d& m, double a11, double a12, double a21, double a22)
{
  EXPECT_EQ(m, MbMatrix2d(a11, a12, a21, a22)) << m[0][0] << " " << m[0][1] << " " << m[1][0] << " " << m[1][1];
}
} // namespace

TEST(CelluraMbMatrix2d, inverseAndConstructionFromVectors)
{
  MbMatrix2d singular(1, 2, 2, 4);
  EXPECT_FALSE(singular.inverse());
  expectEntries(singular, 1, 2, 2, 4);

  MbMatrix2d diagonal(2, 0, 0, 4);
  EXPECT_TRUE(diagonal.inverse());
  expectEntries(diagonal, 0.5, 0, 0, 0.25);

  MbMatrix2d general(1, 2, 3, 4);
  EXPECT_TRUE(general.inverse());
  expectEntries(general, -2, 1, 1.5, -0.5);

  // Axis 1 of both vectors is dropped.
  expectEntries(MbMatrix2d(MbVec3d(1, 2, 3), MbVec3d(4, 5, 6), 1, true), 1, 3, 4, 6);
  expectEntries(MbMatrix2d(MbVec3d(1, 2, 3), MbVec3d(4, 5, 6), 1, false), 1, 4, 3, 6);
  expectEntries(MbMatrix2d(MbVec3d(1, 2, 3), MbVec3d(4, 5, 6), 0, true), 2, 3, 5, 6);
  expectEntries(MbMatrix2d(MxVec2d(1, 2), MxVec2d(3, 4), false), 1, 3, 2, 4);
  expectEntries(MbMatrix2d(1, 2, 3, 4).transpose(), 1, 3, 2, 4);
  EXPECT_EQ(MbMatrix2d::getDeterminant(1, 2, 3, 4), -2.0);

  MxVec2d column;
  MbMatrix2d(1, 2, 3, 4).multMatrixVec(MxVec2d(1, 1), column);
  EXPECT_EQ(column[0], 3.0);
  EXPECT_EQ(column[1], 7.0);
  MxVec2d row;
  MbMatrix2d(1, 2, 3, 4).multVecMatrix(MxVec2d(1, 1), row);
  EXPECT_EQ(row[0], 4.0);
  EXPECT_EQ(row[1], 6.0);
}

TEST(CelluraMbMatrix3d, inverseLeavesIdentityAndSingularMatricesUnchanged)
{
  MbMatrix3d singular(MbVec3d(1, 2, 3), MbVec3d(2, 4, 6), MbVec3d(0, 0, 1));
  singular.inverse();
  EXPECT_EQ(singular[1][2], 6.0);
  EXPECT_EQ(singular[0][0], 1.0);

  MbMatrix3d identity(MbVec3d(1, 0, 0), MbVec3d(0, 1, 0), MbVec3d(0, 0, 1));
  identity.inverse();
  EXPECT_EQ(identity[1][1], 1.0);

  MbMatrix3d zero{MbVec3d(), MbVec3d(), MbVec3d()};
  zero.inverse();
  EXPECT_EQ(zero[0][0], 0.0);
}

TEST(CelluraMbMatrix3d, inverseTimesMatrixIsIdentity)
{
  const MbMatrix3d m(MbVec3d(2, 1, 0), MbVec3d(0, 3, 1), MbVec3d(1, 0, 4));
  MbMatrix3d inv = m;
  inv.inverse();
  EXPECT_DOUBLE_EQ(m.det(), 25.0);
  EXPECT_DOUBLE_EQ(MbMatrix3d::getDeterminant(2, 0, 1, 1, 3, 0, 0, 1, 4), m.det()); // the columns of m
  for (int r = 0; r < 3; ++r)
  {
    const MbVec3d row(m[r][0], m[r][1], m[r][2]);
    const MbVec3d product = row * inv;
    for (int c = 0; c < 3; ++c)
      EXPECT_NEAR(product[c], r == c ? 1.0 : 0.0, 1e-15);
  }
}
