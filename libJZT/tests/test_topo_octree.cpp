// Tile numbering, existing tiles and file ids of the tile octree.
#include <JZT/SoJZTTopoOctree.h>

#include "JztTestUtils.h"

#include <Quillon/SoPreferences.h>

#include <set>

using qln::jzt::test::ErrorCapture;

namespace
{
struct LayoutCase
{
  const char* name;
  SbVec3i32 dimension;
  SbVec3i32 tileDim;
  int border;
  int levelMax;
  int64_t numTileIDs;
  std::vector<int> fileIDsPerLevel;
  int maxChildren;
};

class TopoLayout : public ::testing::TestWithParam<LayoutCase>
{
};

TEST_P(TopoLayout, LevelsIdsAndExistingTilesPerLevel)
{
  const LayoutCase& c = GetParam();
  SoJZTTopoOctree topo;
  topo.init(c.dimension, c.tileDim, c.border);
  ASSERT_TRUE(topo.isInitialized());
  EXPECT_EQ(topo.getLevelMax(), c.levelMax);
  EXPECT_EQ(topo.getNumTileIDs(), c.numTileIDs);
  EXPECT_EQ(topo.getMaxNumChildren(), c.maxChildren);
  int total = 0;
  for (int l = 0; l <= c.levelMax; ++l)
  {
    EXPECT_EQ(topo.getNumFileIDsAtDepth(l), c.fileIDsPerLevel[static_cast<size_t>(l)]) << "level " << l;
    total += c.fileIDsPerLevel[static_cast<size_t>(l)];
    EXPECT_EQ(topo.getSumFileIDsAtDepth(l), total);
  }
  EXPECT_EQ(topo.getNumFileIDs(), total);

  // Dense numbering: file ids 0..n-1 follow ascending tile ids, level by level.
  int64_t previous = -1;
  for (int f = 0; f < topo.getNumFileIDs(); ++f)
  {
    const int64_t id = topo.getTileID(f).getID();
    EXPECT_GT(id, previous);
    EXPECT_EQ(topo.getFileID(id), f);
    EXPECT_EQ(topo.getFileIDReverseTable(id), f);
    EXPECT_TRUE(topo[id]->exist());
    previous = id;
  }
}

INSTANTIATE_TEST_SUITE_P(
  Examples, TopoLayout,
  ::testing::Values(LayoutCase{"Cube256Tile64",{256, 256, 256}, {64, 64, 64}, 0, 2, 73, {1, 8, 64}, 8},
                    LayoutCase{"Cube128Border1",{128, 128, 128}, {64, 64, 64}, 1, 2, 73, {1, 8, 27}, 8},
                    LayoutCase{"ThinSlab",{100, 100, 10}, {64, 64, 64}, 0, 1, 9, {1, 4}, 4},
                    LayoutCase{"OneSliceImage",{1000, 600, 1}, {128, 128, 128}, 0, 3, 585, {1, 4, 12, 40}, 4},
                    LayoutCase{"SingleTile",{50, 40, 30}, {64, 64, 64}, 0, 0, 1, {1}, 4}),
  [](const ::testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

TEST(TopoOctree, ParentChildAndLevelArithmetic)
{
  SoJZTTopoOctree topo;
  topo.init(SbVec3i32(256, 256, 256), SbVec3i32(64, 64, 64), 0);
  EXPECT_EQ(topo.parent(0), -1);
  EXPECT_EQ(topo.parent(8), 0);
  EXPECT_EQ(topo.parent(9), 1);
  EXPECT_EQ(topo.parent(72), 8);
  EXPECT_EQ(topo.children(0), 1);
  EXPECT_EQ(topo.children(1), 9);
  EXPECT_TRUE(topo.hasChildren(8));
  EXPECT_FALSE(topo.hasChildren(9));
  EXPECT_EQ(topo.level(0), 0);
  EXPECT_EQ(topo.level(8), 1);
  EXPECT_EQ(topo.level(9), 2);
  EXPECT_EQ(topo.level(1000), 2); // beyond the full octree: the deepest level
  for (int64_t t = 1; t < 73; ++t)
  {
    // Child c of a parent covers the upper half along X/Y/Z for bits 0/1/2 of c.
    const int64_t p = topo.parent(t);
    const int c = static_cast<int>(t - topo.children(p));
    const SbVec3i32 pp = topo.getTileSpacePos(p, topo.level(p));
    const SbVec3i32 tp = topo.getTileSpacePos(t, topo.level(t));
    for (int axis = 0; axis < 3; ++axis)
      EXPECT_EQ(tp[axis], 2 * pp[axis] + ((c >> axis) & 1)) << "tile " << t;
    EXPECT_EQ(topo.getTileSpaceID(tp, topo.level(t)).getID(), t);
  }
}

TEST(TopoOctree, VoxelBoxesAndVoxelLookups)
{
  SoJZTTopoOctree topo;
  topo.init(SbVec3i32(128, 128, 128), SbVec3i32(64, 64, 64), 1);
  // Level 2 tiles start 63 voxels apart; level 1 tiles 126 apart and twice as large.
  const SoJZTTileID last(topo.getTileSpaceID(SbVec3i32(2, 2, 2), 2));
  EXPECT_EQ(topo.getTileOrigin(last.getID()), SbVec3i32(126, 126, 126));
  EXPECT_EQ(topo.getTilePos(last), SbBox3i32(SbVec3i32(126, 126, 126), SbVec3i32(189, 189, 189)));
  EXPECT_EQ(topo.getTilePos(SoJZTTileID(2)), SbBox3i32(SbVec3i32(126, 0, 0), SbVec3i32(253, 127, 127)));
  EXPECT_EQ(topo.getTileID(SbVec3i32(127, 0, 0), 0).getID(), topo.getTileSpaceID(SbVec3i32(2, 0, 0), 2).getID());
  EXPECT_EQ(topo.getTileID(SbVec3i32(5, 5, 5), 2).getID(), 0);
  EXPECT_EQ(topo.getTileID(SbVec3i32(189, 0, 0), 0).getID(), -1); // past the rounded-up grid
  EXPECT_EQ(topo.getTileID(SbVec3i32(-1, 0, 0), 0).getID(), -1);
}

TEST(TopoOctree, NeighboursAndOctantOrder)
{
  SoJZTTopoOctree topo;
  topo.init(SbVec3i32(256, 256, 256), SbVec3i32(64, 64, 64), 0);
  const SoJZTTileID corner = topo.getTileSpaceID(SbVec3i32(0, 0, 0), 2);
  EXPECT_EQ(topo.getNeighborTile(corner, SoJZTTopoOctree::LEFT).getID(), -1);
  EXPECT_EQ(topo.getNeighborTile(corner, SoJZTTopoOctree::RIGHT | SoJZTTopoOctree::TOP).getID(),
            topo.getTileSpaceID(SbVec3i32(1, 1, 0), 2).getID());
  EXPECT_EQ(topo.getNeighborTile(topo.getTileSpaceID(SbVec3i32(3, 0, 0), 2), SoJZTTopoOctree::RIGHT).getID(), -1);
  EXPECT_EQ(SoJZTTopoOctree::opposite(1 | 8 | 32), 2 | 4 | 16);
  EXPECT_EQ(SoJZTTopoOctree::opposite(1 | 2), 2); // the minus bit wins

  int order[8];
  SoJZTTopoOctree::getOrderedOctant(order, SbVec3f(-1.f, 1.f, -1.f));
  EXPECT_EQ(order[0], 5); // eye at -X, +Y, -Z: the farthest child is +X, -Y, +Z
  EXPECT_EQ(order[7], 2); // and the nearest -X, +Y, -Z
  std::set<int> all(order, order + 8);
  EXPECT_EQ(all.size(), 8u);
}

TEST(TopoOctree, LookupsOfMissingTiles)
{
  SoJZTTopoOctree topo;
  topo.init(SbVec3i32(128, 128, 128), SbVec3i32(64, 64, 64), 1);
  ErrorCapture errors;
  EXPECT_EQ(topo.getFileID(SoJZTTileID(73)), -1);
  EXPECT_EQ(topo.getFileID(SoJZTTileID(-3)), -1);
  EXPECT_TRUE(errors.posts.empty());
  // A level-2 tile at X position 3 lies beyond the 128-voxel volume.
  const SoJZTTileID outside = topo.getTileSpaceID(SbVec3i32(3, 0, 0), 2);
  EXPECT_EQ(topo.getFileID(outside), -1);
  EXPECT_FALSE(topo[outside.getID()]->exist());
  EXPECT_EQ(topo[outside.getID()], &SoJZTTopoOctree::nullNode());

  EXPECT_EQ(topo.level(-5), -1);
  EXPECT_TRUE(errors.has("int SoJZTTopoOctree::level(int64_t) const", "given tileID is invalid: -5"));
}

TEST(TopoOctree, UninitialisedQueriesPostAndAnswerNeutral)
{
  SoJZTTopoOctree topo;
  ErrorCapture errors;
  EXPECT_EQ(topo.getLevelMax(), 0);
  EXPECT_EQ(topo.getNumFileIDs(), 0);
  EXPECT_EQ(topo.getTileOrigin(3), SbVec3i32(-1, -1, -1));
  EXPECT_EQ(topo(0), nullptr);
  EXPECT_TRUE(errors.has("int SoJZTTopoOctree::getLevelMax() const",
                         "accessing an uninitialized topoOctree, app should call topo->init() first"));
  EXPECT_TRUE(errors.has("SoJZTOctreeNode* SoJZTTopoOctree::operator()(int) const",
                         "accessing an uninitialized topoOctree, app should call topo->init() first"));
}

TEST(TopoOctree, SetUpCorrectionsAndRefusals)
{
  {
    ErrorCapture errors;
    SoJZTTopoOctree topo;
    topo.init(SbVec3i32(128, 128, 128), SbVec3i32(64, 64, 64), 64);
    EXPECT_TRUE(errors.has("SoJZTTopoOctree::init", "Tile dimension is inferior to border size"));
    EXPECT_TRUE(topo.isInitialized());
    EXPECT_EQ(topo.getLevelMax(), 1); // continues with border 0
  }
  {
    ErrorCapture errors;
    SoJZTTopoOctree topo, reference;
    topo.init(SbVec3i32(20, 18, 10), SbVec3i32(8, 8, 8), -1);
    reference.init(SbVec3i32(20, 18, 10), SbVec3i32(8, 8, 8), 0);
    EXPECT_TRUE(errors.has("SoJZTTopoOctree::init", "Border size is negative"));
    ASSERT_TRUE(topo.isInitialized());
    EXPECT_EQ(topo.getNumFileIDs(), reference.getNumFileIDs()); // continues with border 0
  }
  {
    // A thin volume one voxel deep: its tiles are no deeper than the border.
    ErrorCapture errors;
    SoJZTTopoOctree topo;
    topo.init(SbVec3i32(20, 18, 1), SbVec3i32(8, 8, 8), 1);
    EXPECT_TRUE(errors.has("SoJZTTopoOctree::init", "Tile dimension is inferior to border size"));
    ASSERT_TRUE(topo.isInitialized());
    EXPECT_EQ(topo.getTileSize(), SbVec3i32(8, 8, 1));
    std::set<int64_t> ids;
    for (int f = 0; f < topo.getNumFileIDs(); ++f)
    {
      const int64_t id = topo.getTileID(f).getID();
      EXPECT_GE(id, 0) << f;
      EXPECT_EQ(topo.getFileID(SoJZTTileID(id)), f);
      ids.insert(id);
    }
    EXPECT_EQ(ids.size(), size_t(topo.getNumFileIDs()));
  }
  {
    // Thin volume: a cube equal to the tile keeps 8 children only without the rule.
    SoJZTTopoOctree topo;
    topo.useThinOptim(false);
    topo.init(SbVec3i32(64, 64, 64), SbVec3i32(64, 64, 64), 0);
    EXPECT_EQ(topo.getMaxNumChildren(), 8);
    SoJZTTopoOctree thin;
    thin.init(SbVec3i32(64, 64, 64), SbVec3i32(64, 64, 64), 0);
    EXPECT_EQ(thin.getMaxNumChildren(), 4);
  }
  // Zero sizes are refused: no tiles, no division by zero later on.
  const SbVec3i32 refused[][2] = {{SbVec3i32(0, 64, 64), SbVec3i32(64, 64, 64)},
                                  {SbVec3i32(128, 128, 128), SbVec3i32(64, 0, 64)},
                                  {SbVec3i32(-4, 64, 64), SbVec3i32(64, 64, 64)}};
  for (const auto& sizes : refused)
  {
    ErrorCapture errors;
    SoJZTTopoOctree topo;
    topo.init(sizes[0], sizes[1], 0);
    EXPECT_FALSE(topo.isInitialized());
    EXPECT_TRUE(topo.isEmpty());
    EXPECT_FALSE(errors.posts.empty());
  }
}

TEST(TopoOctree, DeepOctreeWithoutTableAnswersLikeTheTable)
{
  // levelMax 9: no file-id table, lookups use the binary search.
  SoJZTTopoOctree deep;
  deep.init(SbVec3i32(4096, 4, 4), SbVec3i32(8, 8, 8), 0);
  ASSERT_EQ(deep.getLevelMax(), 9);
  EXPECT_FALSE(deep.hasFileIDTable());
  for (int f = 0; f < deep.getNumFileIDs(); f += 7)
    EXPECT_EQ(deep.getFileID(deep.getTileID(f)), f);
  EXPECT_EQ(deep.getFileID(deep.getTileSpaceID(SbVec3i32(0, 1, 0), 9)), -1); // Y beyond the volume

  SoJZTTopoOctree shallow;
  shallow.init(SbVec3i32(1024, 4, 4), SbVec3i32(8, 8, 8), 0);
  ASSERT_EQ(shallow.getLevelMax(), 7);
  EXPECT_TRUE(shallow.hasFileIDTable());
  for (int64_t t = 0; t < shallow.getNumTileIDs(); t += 97)
    EXPECT_EQ(shallow.getFileID(t), shallow.getFileIDReverseTable(t)) << t;
}
} // namespace
