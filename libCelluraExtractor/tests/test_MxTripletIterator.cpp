// Iteration over boxes of triplets in the order of each storage layout, and the index converters
// that must agree with it.
#include <CelluraExtractorP/adaptors/MxIToIjk.h>
#include <CelluraExtractorP/adaptors/MxIjkToI.h>
#include <CelluraExtractorP/utils/MxTripletIterator.h>

#include <gtest/gtest.h>

#include <memory>
#include <sstream>

namespace
{
std::string text(const MxTriplet& t)
{
  std::ostringstream s;
  t.toStream(s);
  return s.str();
}

struct LayoutCase
{
  MiMeshIjk::StorageLayout layout;
  size_t mainDimId;
  size_t flatOf102; // flat index of cell (1, 0, 2) in a 2 x 3 x 4 block
};

const char* layoutText(MiMeshIjk::StorageLayout layout)
{
  static const char* names[] = {"IJK", "IKJ", "JKI", "JIK", "KJI", "KIJ", "UNKNOWN"};
  return names[layout];
}

std::string layoutName(const ::testing::TestParamInfo<LayoutCase>& info)
{
  return layoutText(info.param.layout);
}

void PrintTo(const LayoutCase& c, std::ostream* os)
{
  *os << "LAYOUT_" << layoutText(c.layout);
}

class CelluraEveryLayout : public ::testing::TestWithParam<LayoutCase>
{
};
} // namespace

TEST_P(CelluraEveryLayout, iteratorVisitsTheBoxInStorageOrder)
{
  const LayoutCase& c = GetParam();
  const MxTriplet counts(2, 3, 4);
  std::unique_ptr<MxTripletIterator> it = MxTripletIterator::create(c.layout, MxTriplet(0, 0, 0), counts);
  const MxIjkToI toFlat(counts, c.layout);
  EXPECT_EQ(it->getMainDimId(), c.mainDimId);
  EXPECT_EQ(it->getFirstLoopSize() * it->getSecondLoopSize() * it->getThirdLoopSize(), 24u);

  size_t visited = 0;
  for (it->begin(); !it->isAtEnd(); ++*it, ++visited)
    ASSERT_EQ(toFlat.getI(*it), visited) << text(*it);
  EXPECT_EQ(visited, 24u);

  // Stepping and jumping agree with the flat order.
  std::unique_ptr<MxTripletIterator> jump(it->clone());
  jump->begin();
  *jump += 13;
  EXPECT_EQ(toFlat.getI(*jump), 13u);
  std::unique_ptr<MxTripletIterator> start(it->clone());
  start->begin();
  EXPECT_EQ(start->distance(*jump), 13u);
  *jump += 11;
  EXPECT_TRUE(jump->isAtEnd());
  std::unique_ptr<MxTripletIterator> end(it->clone());
  end->end();
  EXPECT_EQ(*jump, *end);
}

TEST_P(CelluraEveryLayout, convertersRoundTripCellsAndNodes)
{
  const LayoutCase& c = GetParam();
  const MxTriplet counts(2, 3, 4);
  const MxIjkToI cellToFlat(counts, c.layout);
  const MxIToIjk flatToCell(counts, c.layout);
  EXPECT_EQ(cellToFlat.getI(1, 0, 2), c.flatOf102);
  EXPECT_EQ(cellToFlat.getLayout(), c.layout);

  std::vector<bool> seen(24, false);
  for (size_t id = 0; id < 24; ++id)
  {
    const MxTriplet ijk = flatToCell.getIjk(id);
    ASSERT_TRUE(ijk < counts) << id;
    ASSERT_EQ(cellToFlat.getI(ijk), id);
    seen[id] = true;
  }
  EXPECT_EQ(std::count(seen.begin(), seen.end(), true), 24);

  // Node-based converters are given cell counts and number (2 + 1) x (3 + 1) x (4 + 1) nodes.
  MxIjkToI nodeToFlat(size_t(1), size_t(1), false);
  nodeToFlat.update(counts, c.layout);
  MxIToIjk flatToNode(1, 1, false);
  flatToNode.update(counts, c.layout);
  for (size_t id = 0; id < 60; ++id)
  {
    size_t i, j, k;
    flatToNode.getIjk(id, i, j, k);
    ASSERT_TRUE(i < 3 && j < 4 && k < 5) << id;
    ASSERT_EQ(nodeToFlat.getI(i, j, k), id);
  }
  EXPECT_EQ(flatToNode.getNumI(), 3u);
  EXPECT_EQ(flatToNode.getNumIxJ(), 12u);
}

INSTANTIATE_TEST_SUITE_P(CelluraLayouts, CelluraEveryLayout,
                         ::testing::Values(LayoutCase{MiMeshIjk::LAYOUT_IJK, 0, 14}, LayoutCase{MiMeshIjk::LAYOUT_IKJ, 0, 18},
                                           LayoutCase{MiMeshIjk::LAYOUT_JKI, 1, 5}, LayoutCase{MiMeshIjk::LAYOUT_JIK, 1, 6},
                                           LayoutCase{MiMeshIjk::LAYOUT_KJI, 2, 13}, LayoutCase{MiMeshIjk::LAYOUT_KIJ, 2, 15},
                                           LayoutCase{MiMeshIjk::LAYOUT_UNKNOWN, 2, 13}),
                         layoutName);

TEST(CelluraMxTripletIterator, ijkAndKjiOrdersOfASmallBox)
{
  MxTripletIjk ijk(MxTriplet(0, 0, 0), MxTriplet(2, 2, 2));
  ijk.begin();
  std::string order;
  std::vector<size_t> wrapped;
  for (; !ijk.isAtEnd(); wrapped.push_back(ijk.forward()))
    order += text(ijk);
  EXPECT_EQ(order, "(0,0,0)(0,0,1)(0,1,0)(0,1,1)(1,0,0)(1,0,1)(1,1,0)(1,1,1)");
  EXPECT_EQ(wrapped, (std::vector<size_t>{0, 1, 0, 2, 0, 1, 0, 2}));
  EXPECT_EQ(ijk, MxTriplet(2, 0, 0));

  MxTripletKji kji(MxTriplet(0, 0, 0), MxTriplet(2, 2, 2));
  order.clear();
  for (kji.begin(); !kji.isAtEnd(); ++kji)
    order += text(kji);
  EXPECT_EQ(order, "(0,0,0)(1,0,0)(0,1,0)(1,1,0)(0,0,1)(1,0,1)(0,1,1)(1,1,1)");
  EXPECT_EQ(kji, MxTriplet(0, 0, 2));
}

TEST(CelluraMxTripletIterator, jumpsDistancesAndSliceBlocks)
{
  MxTripletIjk it(MxTriplet(0, 0, 0), MxTriplet(2, 3, 4));
  it = MxTriplet(0, 1, 2);
  MxTripletIjk from(it);
  it += 7;
  EXPECT_EQ(it, MxTriplet(1, 0, 1));
  EXPECT_EQ(from.distance(it), 7u);
  it = MxTriplet(1, 2, 3);
  EXPECT_TRUE(it.isAtLastFirstLoop() && it.isAtLastSecondLoop() && it.isAtLastThirdLoop());
  ++it;
  EXPECT_EQ(it, MxTriplet(2, 0, 0));
  EXPECT_TRUE(it.isAtEnd());

  MxTripletIjk slices(MxTriplet(0, 0, 0), MxTriplet(4, 3, 2));
  slices = MxTriplet(1, 0, 0);
  EXPECT_EQ(slices.getRangeDim(MxTriplet(3, 0, 0)), MxTriplet(2, 3, 2));
  EXPECT_EQ(slices.getRangeDim(MxTriplet(3, 1, 0)), MxTriplet(3, 3, 2));
  EXPECT_EQ(slices.getRangeDim(), MxTriplet(4, 3, 2));
}

TEST(CelluraMxTripletIterator, growingTheBoxStopsAtZeroAndAtTheLimit)
{
  MxTripletJki it(MxTriplet(0, 2, 1), MxTriplet(3, 4, 5));
  it = MxTriplet(1, 2, 3);
  bool grownMin[3];
  bool grownMax[3];
  it.extendRange(MxTriplet(3, 6, 5), grownMin, grownMax);
  // Loops: first i, second k, third j.
  EXPECT_EQ(std::vector<bool>(grownMin, grownMin + 3), (std::vector<bool>{false, true, true}));
  EXPECT_EQ(std::vector<bool>(grownMax, grownMax + 3), (std::vector<bool>{false, false, true}));
  EXPECT_EQ(it.getMinRange(), MxTriplet(0, 1, 0));
  EXPECT_EQ(it.getMaxRange(), MxTriplet(3, 5, 5));
  EXPECT_EQ(it, MxTriplet(1, 2, 3));

  bool grown[3];
  it.increaseInternalLoopsMaxRange(MxTriplet(9, 9, 9), grown);
  EXPECT_TRUE(grown[0] && grown[1]);
  EXPECT_EQ(it.getMaxRange(), MxTriplet(4, 5, 6));
}

TEST(CelluraMxTripletIterator, advancingOverAnEmptyInnerRangeReachesTheEnd)
{
  // (first, second) loop ranges, one of them empty; every layout's loop class is tried.
  const MxTriplet maxima[] = {MxTriplet(0, 3, 4), MxTriplet(2, 0, 4), MxTriplet(2, 3, 0)};
  for (int l = 0; l < 6; ++l)
  {
    for (const MxTriplet& max : maxima)
    {
      std::unique_ptr<MxTripletIterator> it =
        MxTripletIterator::create(static_cast<MiMeshIjk::StorageLayout>(l), MxTriplet(0, 0, 0), max);
      if (it->getFirstLoopSize() * it->getSecondLoopSize() != 0)
        continue;
      it->begin();
      *it += 0;
      EXPECT_EQ(*it, MxTriplet(0, 0, 0));
      *it += 7;
      EXPECT_TRUE(it->isAtEnd()) << text(*it);
    }
  }
}
