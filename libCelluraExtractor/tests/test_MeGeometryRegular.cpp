// Node coordinates of a regular grid from its box and cell counts.
#include <CelluraExtractorP/utils/MeGeometryRegular.h>

#include <gtest/gtest.h>

namespace
{
class Box : public MiGeometryRegular
{
public:
  Box(MbVec3d min, MbVec3d max) : m_min(min), m_max(max) {}
  size_t getTimeStamp() const override { return 1; }
  MbVec3d getMin() const override { return m_min; }
  MbVec3d getMax() const override { return m_max; }

private:
  MbVec3d m_min;
  MbVec3d m_max;
};
} // namespace

TEST(CelluraMeGeometryRegular, volumeFormStartsAtTheLowerCornerWhateverTheCornerOrder)
{
  for (const Box& box : {Box(MbVec3d(0, 0, 0), MbVec3d(10, 20, 30)), Box(MbVec3d(10, 20, 30), MbVec3d(0, 0, 0))})
  {
    const MeGeometryRegular grid(box, MxTriplet(10, 4, 3));
    EXPECT_EQ(grid.getCoord(1, 1, 1), MbVec3d(1, 5, 10));
    EXPECT_EQ(grid[MxTriplet(10, 4, 3)], MbVec3d(10, 20, 30));
    EXPECT_EQ(grid[MxTriplet(0, 0, 0)], MbVec3d(0, 0, 0));
  }
}

TEST(CelluraMeGeometryRegular, lineFormKeepsTheDirectionOfTheBox)
{
  const Box reversed(MbVec3d(10, 20, 30), MbVec3d(0, 0, 0));
  const MeGeometryRegular line(reversed, size_t(10));
  EXPECT_EQ(line[size_t(0)], MbVec3d(10, 20, 30));
  EXPECT_EQ(line[size_t(10)], MbVec3d(0, 0, 0));
  EXPECT_EQ(line[size_t(5)], MbVec3d(5, 10, 15));
}

TEST(CelluraMeGeometryRegular, emptyCountsLeaveTheGridAtTheOrigin)
{
  const Box box(MbVec3d(1, 2, 3), MbVec3d(4, 5, 6));
  EXPECT_EQ(MeGeometryRegular(box, MxTriplet(0, 0, 0)).getCoord(3, 2, 1), MbVec3d(0, 0, 0));
  MeGeometryRegular line(box, size_t(3));
  line.init(box, 0);
  EXPECT_EQ(line[size_t(3)], MbVec3d(4, 5, 6));
}
