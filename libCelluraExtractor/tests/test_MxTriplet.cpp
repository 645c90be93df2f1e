// Index triplets and doublets, and the per-layout tables.
#include <CelluraExtractorP/extractors/MxExtractError.h>
#include <CelluraExtractorP/utils/MxDoublet.h>
#include <CelluraExtractorP/utils/MxTriplet.h>

#include <gtest/gtest.h>

#include <sstream>

namespace
{
template <typename T>
std::string text(const T& tuple)
{
  std::ostringstream s;
  tuple.toStream(s);
  return s.str();
}
} // namespace

TEST(CelluraMxTriplet, componentsAbove16BitsAreRefusedAtConstruction)
{
  // 70000 would silently become 4464.
  try
  {
    MxTriplet t(70000, 0, 0);
    FAIL() << "built " << text(t);
  }
  catch (const MxExtractError& e)
  {
    EXPECT_NE(std::string(e.what()).find("70000"), std::string::npos) << e.what();
  }
  EXPECT_THROW(MxTriplet(65536), MxExtractError);
  EXPECT_THROW(MxTriplet(MbVec3ui(1, 1, 1u << 20)), MxExtractError);
  MxTriplet t;
  EXPECT_THROW(t.set(0, 65536, 0), MxExtractError);
  EXPECT_THROW(t = 100000ul, MxExtractError);

  // An extent may reach 65535.
  EXPECT_EQ(MxTriplet(65535, 0, 1).getI(), 65535u);
}

TEST(CelluraMxTriplet, arithmeticWrapsSoThatOutsideNeighboursAreUndefined)
{
  const MxTriplet below = MxTriplet(0, 0, 0) + MxTriplet::PREV_J;
  EXPECT_EQ(below, MxTriplet(0, 65535, 0));
  EXPECT_TRUE(below.isUndefined());
  EXPECT_TRUE(MxTriplet::undefined.isUndefined());
  EXPECT_FALSE(MxTriplet(3, 4, 5).isUndefined());

  EXPECT_EQ(MxTriplet(3, 4, 5) + MxTriplet::NEXT_K, MxTriplet(3, 4, 6));
  EXPECT_EQ(MxTriplet(3, 4, 5) - MiMesh::DIMENSION_I, MxTriplet(2, 4, 5));
  EXPECT_EQ(MxTriplet(1, 2, 3) - 2ul, MxTriplet(65535, 0, 1));
  EXPECT_EQ(MxTriplet(65535, 2, 3) + MxTriplet(1, 1, 1), MxTriplet(0, 3, 4));
  EXPECT_EQ(MxTriplet::max(MxTriplet(1, 9, 3), MxTriplet(4, 2, 3)), MxTriplet(4, 9, 3));

  MxTriplet t(5, 5, 5);
  t.move(MiMesh::DIMENSION_K, -7);
  EXPECT_EQ(t, MxTriplet(5, 5, 65534));
}

TEST(CelluraMxTriplet, containmentTestsDifferFromLexicographicOrder)
{
  EXPECT_TRUE(MxTriplet(1, 2, 3) < MxTriplet(2, 3, 4));
  EXPECT_FALSE(MxTriplet(1, 5, 3) < MxTriplet(2, 3, 4));
  EXPECT_TRUE(MxTriplet(1, 5, 3).isLessThan(MxTriplet(2, 3, 4)));
  EXPECT_TRUE(MxTriplet(2, 3, 4) <= MxTriplet(2, 3, 4));
  EXPECT_FALSE(MxTriplet(2, 3, 4) < MxTriplet(2, 3, 4));
  EXPECT_TRUE(MxTriplet(2, 3, 4).isEqualTo(MxTriplet(2, 3, 4)));
}

TEST(CelluraMxTriplet, printForms)
{
  EXPECT_EQ(text(MxTriplet(1, 2, 3)), "(1,2,3)");
  EXPECT_EQ(text(MxDoublet(7, 8)), "(7,8)");
}

TEST(CelluraMxTriplet, directionAndDimensionTables)
{
  for (MxTriplet::Direction d : MxTriplet::s_allDirections)
  {
    EXPECT_EQ(MxTriplet::s_oppositeDirections[d], (d + 3) % 6);
    EXPECT_EQ(MxTriplet::dimension(d), d % 3);
  }
  EXPECT_EQ(MxTriplet::previousDirection(MiMesh::DIMENSION_J), MxTriplet::PREV_J);
  EXPECT_EQ(MxTriplet::nextDirection(MiMesh::DIMENSION_K), MxTriplet::NEXT_K);
  for (size_t p = 0; p < 3; ++p)
    EXPECT_EQ(MxTriplet::dimension(MiMeshIjk::LAYOUT_UNKNOWN, p), MxTriplet::dimension(MiMeshIjk::LAYOUT_KJI, p));
  EXPECT_EQ(MxTriplet::mainDimension(MiMeshIjk::LAYOUT_UNKNOWN), MiMesh::DIMENSION_K);
  EXPECT_EQ(MxTriplet::mainDimension(MiMeshIjk::LAYOUT_IKJ), MiMesh::DIMENSION_I);
  EXPECT_EQ(MxTriplet::mainDimension(MiMeshIjk::LAYOUT_JIK), MiMesh::DIMENSION_J);
  EXPECT_EQ(MxTriplet::mainDimension(static_cast<MiMeshIjk::StorageLayout>(-3)), MiMesh::DIMENSION_K);

  MiMesh::Dimension dims[3];
  const MbVec3ui extents = MxTriplet::orderDimensions(dims, MiMeshIjk::LAYOUT_JKI, MxTriplet(4, 5, 6));
  EXPECT_EQ(dims[0], MiMesh::DIMENSION_J);
  EXPECT_EQ(dims[2], MiMesh::DIMENSION_I);
  EXPECT_EQ(extents, MbVec3ui(5, 6, 4));
}

TEST(CelluraMxTriplet, directionShiftsOfALayout)
{
  int64_t shifts[6];
  MxTriplet::directionShifts(shifts, MiMeshIjk::LAYOUT_IJK, MxTriplet(4, 5, 6));
  EXPECT_EQ(std::vector<int64_t>(shifts, shifts + 6), (std::vector<int64_t>{-30, -6, -1, 30, 6, 1}));
  MxTriplet::directionShifts(shifts, MiMeshIjk::LAYOUT_KJI, MxTriplet(4, 5, 6));
  EXPECT_EQ(std::vector<int64_t>(shifts, shifts + 6), (std::vector<int64_t>{-1, -4, -20, 1, 4, 20}));
}

// A slice of 50000 x 50000 holds 2.5e9 entries: the shift across it does not fit 32 bits.
TEST(CelluraMxTriplet, directionShiftsOfSlicesAbove2Pow31)
{
  int64_t shifts[6];
  MxTriplet::directionShifts(shifts, MiMeshIjk::LAYOUT_IJK, MxTriplet(1, 50000, 50000));
  EXPECT_EQ(shifts[MxTriplet::NEXT_I], int64_t(2500000000));
  EXPECT_EQ(shifts[MxTriplet::PREV_I], -int64_t(2500000000));
  MxTriplet::directionShifts(shifts, MiMeshIjk::LAYOUT_KJI, MxTriplet(65535, 65535, 2));
  EXPECT_EQ(shifts[MxTriplet::NEXT_K], int64_t(65535) * 65535);
  EXPECT_EQ(shifts[MxTriplet::PREV_J], -int64_t(65535));
}

TEST(CelluraMxDoublet, componentsAndOrder)
{
  const MxDoublet d(7, 8);
  EXPECT_EQ(d.getK(), std::numeric_limits<size_t>::max());
  EXPECT_TRUE(d.isLessThan(MxDoublet(7, 9)));
  EXPECT_FALSE(d.isLessThan(MxDoublet(6, 100)));
  EXPECT_TRUE(d == MxDoublet(7, 8));
  EXPECT_EQ((MxDoublet(1, 1) - MxDoublet(2, 0)).i(), std::numeric_limits<size_t>::max());
}
