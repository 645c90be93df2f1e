// Tile load balancing on flat screens: rows, then columns, and degenerate loads.
#include "ClustraTestProcess.h"

#include <Clustra/ScTileLoadBalancing.h>
#include <Clustra/nodes/SoClustraParameters.h>
#include <Clustra/nodes/SoFlatScreen.h>

#include <Quillon/SoRef.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
// N flat screens laid out as the balancer expects: lower row, central band (odd N), upper row.
class Wall : public ::testing::Test
{
protected:
  void build(int n)
  {
    const int half = n / 2;
    const bool odd = n % 2 == 1;
    const int bands = odd ? 3 : 2;
    const float height = 1.f / static_cast<float>(bands);
    for (int k = 1; k <= n; ++k)
    {
      SoFlatScreen* s = new SoFlatScreen;
      s->ref();
      s->nodeid = k;
      int band, index, count;
      if (k <= half)
        band = 0, index = k - 1, count = half;
      else if (odd && k == half + 1)
        band = 1, index = 0, count = 1;
      else
        band = bands - 1, index = k - half - (odd ? 2 : 1), count = n - half - (odd ? 1 : 0);
      s->tileSize = SbVec2f(1.f / static_cast<float>(count), height);
      s->tileOrigin = SbVec2f(static_cast<float>(index) / static_cast<float>(count), height * static_cast<float>(band));
      screens.push_back(s);
    }
  }
  ~Wall() override
  {
    for (SoFlatScreen* s : screens)
      s->unref();
  }
  void report(const std::vector<unsigned>& durations)
  {
    for (size_t i = 0; i < durations.size(); ++i)
      balancer->setZnruDurationInfo(screens[i], durations[i]);
  }
  SbVec2f size(int k) const { return screens[static_cast<size_t>(k - 1)]->tileSize.getValue(); }
  SbVec2f origin(int k) const { return screens[static_cast<size_t>(k - 1)]->tileOrigin.getValue(); }

  ClustraTestProcess process{0};
  SoRef<SoTileComposerParams> params{new SoTileComposerParams};
  std::vector<SoFlatScreen*> screens;
  std::unique_ptr<ScTileLoadBalancing> balancer;
};
} // namespace

TEST_F(Wall, SlowLowerRowLosesHalfItsHeight)
{
  build(4);
  balancer.reset(new ScTileLoadBalancing(params.ptr(), 4));
  report({150, 150, 50, 50}); // rows 300 and 100: average 200
  balancer->TileLoadBalancingSensor();
  EXPECT_FLOAT_EQ(size(1)[1], 0.25f);
  EXPECT_FLOAT_EQ(size(2)[1], 0.25f);
  EXPECT_FLOAT_EQ(size(3)[1], 0.75f);
  EXPECT_FLOAT_EQ(origin(4)[1], 0.25f);
  EXPECT_FLOAT_EQ(size(1)[0], 0.5f) << "columns wait for balanced rows";
}

TEST_F(Wall, BalancedRowsThenColumns)
{
  build(4);
  balancer.reset(new ScTileLoadBalancing(params.ptr(), 4));
  report({30, 10, 20, 20});
  balancer->TileLoadBalancingSensor();
  EXPECT_FLOAT_EQ(size(1)[1], 0.5f) << "rows of 40 and 40 stay";
  EXPECT_FLOAT_EQ(size(1)[0], 0.25f) << "the slower tile gives half its width";
  EXPECT_FLOAT_EQ(size(2)[0], 0.75f);
  EXPECT_FLOAT_EQ(origin(2)[0], 0.25f);
  EXPECT_FLOAT_EQ(size(3)[0], 0.5f) << "an even upper row stays";
}

TEST_F(Wall, StepsWaitForEveryUnit)
{
  build(4);
  balancer.reset(new ScTileLoadBalancing(params.ptr(), 4));
  report({300, 300, 10}); // unit 4 silent
  balancer->TileLoadBalancingSensor();
  EXPECT_FLOAT_EQ(size(1)[1], 0.5f);
  balancer->setZnruDurationInfo(screens[3], 10);
  balancer->TileLoadBalancingSensor();
  EXPECT_LT(size(1)[1], 0.5f);
}

TEST_F(Wall, OddCountBalancesTheThreeBands)
{
  build(3);
  balancer.reset(new ScTileLoadBalancing(params.ptr(), 3));
  report({300, 100, 100}); // lower 300, central 100, upper 100: average 166
  balancer->TileLoadBalancingSensor();
  const float lower = size(1)[1], central = size(2)[1], upper = size(3)[1];
  EXPECT_NEAR(lower, 166.f / 300.f / 3.f, 1e-5);
  EXPECT_NEAR(lower + central + upper, 1.f, 1e-5) << "the freed height is shared";
  EXPECT_FLOAT_EQ(origin(2)[1], lower);
  EXPECT_FLOAT_EQ(origin(3)[1], lower + central);
}

TEST_F(Wall, DegenerateLoadsChangeNothing)
{
  build(4);
  for (int n : {0, 1})
  {
    ScTileLoadBalancing none(params.ptr(), n);
    none.TileLoadBalancingSensor();
  }
  balancer.reset(new ScTileLoadBalancing(params.ptr(), 4));
  report({0, 0, 0, 0});
  balancer->TileLoadBalancingSensor();
  for (int k = 1; k <= 4; ++k)
  {
    EXPECT_TRUE(std::isfinite(size(k)[0]) && std::isfinite(size(k)[1])) << k;
    EXPECT_FLOAT_EQ(size(k)[1], 0.5f);
  }
  // A threshold of 0 with an average that keeps a remainder: the passes stop.
  params->tlbMaxZnruDiff = 0u;
  report({3, 0, 2, 1});
  balancer->TileLoadBalancingSensor();
  for (int k = 1; k <= 4; ++k)
    EXPECT_TRUE(std::isfinite(size(k)[0]) && size(k)[0] >= 0.f) << k;
}

TEST_F(Wall, DisablingRestoresTheFirstGeometry)
{
  build(4);
  balancer.reset(new ScTileLoadBalancing(params.ptr(), 4));
  balancer->enable(true);
  report({150, 150, 50, 50});
  balancer->TileLoadBalancingSensor();
  ASSERT_FLOAT_EQ(size(1)[1], 0.25f);
  balancer->enable(false);
  for (int k = 1; k <= 4; ++k)
    EXPECT_FLOAT_EQ(size(k)[1], 0.5f) << k;
  EXPECT_FLOAT_EQ(origin(3)[1], 0.5f);
}

// Reports are whole unsigned durations, from the render units: spreads and thresholds on values
// past the signed range (rows of equal sums).
TEST_F(Wall, HugeReportedDurationsBalanceColumns)
{
  build(4);
  balancer.reset(new ScTileLoadBalancing(params.ptr(), 4));
  report({0x80000000u, 0x40000000u, 0x80000000u, 0x40000000u});
  balancer->TileLoadBalancingSensor();
  EXPECT_FLOAT_EQ(size(1)[1], 0.5f) << "equal rows stay";
  EXPECT_FLOAT_EQ(size(1)[0], 1.f / 3.f) << "the slower tile gives a third of its width";
  EXPECT_FLOAT_EQ(size(2)[0], 2.f / 3.f);
  EXPECT_FLOAT_EQ(origin(2)[0], 1.f / 3.f);

  // A threshold above 100 % of the slowest unit holds every spread.
  params->tlbMaxZnruDiff = 255u;
  const SbVec2f before = size(1);
  report({0xF0000000u, 16u, 0xF0000000u, 16u});
  balancer->TileLoadBalancingSensor();
  EXPECT_EQ(size(1), before);
}
