// The non-adjacent range action: blocks, junctions, merging, and no two threads on touching cells.
#include <CelluraExtractorP/containers/MxArray.h>
#include <CelluraExtractorP/containers/MxCellBlockedRangeIjk.h>
#include <CelluraExtractorP/extractors/MxNonAdjacentRangeIjkAction.h>
#include <CelluraExtractorP/extractors/MxProgressParallelLoop.h>

#include <gtest/gtest.h>

#include <oneapi/tbb/parallel_reduce.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
using Box = MxBlockedRange<MxTriplet>;

// Every cell of a grid with a claim counter: an action claims its box grown by one cell (the face
// neighbours it may touch) while it works; a claim on a cell another action holds is a conflict.
struct Grid
{
  explicit Grid(const MxTriplet& n) : n(n), claims(size()), visits(size()) {}
  size_t size() const { return size_t(n.i()) * n.j() * n.k(); }
  size_t id(size_t i, size_t j, size_t k) const { return (k * n.j() + j) * n.i() + i; }

  MxTriplet n;
  std::vector<std::atomic<int>> claims;
  std::vector<std::atomic<int>> visits;
  std::atomic<int> conflicts{0};
  std::mutex callsMutex;
  std::vector<std::pair<Box, int>> calls; // box and junction dimension (-1 for an apply range)
};

class MarkCells
{
public:
  using BlockedRange = Box;

  explicit MarkCells(Grid& grid) : m_grid(&grid) {}
  MarkCells(const MarkCells&) = default;
  MarkCells(MarkCells& other, tbb::split) : m_grid(other.m_grid) {}

  void operator()(const Box& block) { process(block, -1); }
  void operator()(const Box& junction, MxTriplet::Dimension dim) { process(junction, int(dim)); }
  void join(MarkCells&) {}

private:
  void process(const Box& box, int dim)
  {
    {
      std::lock_guard<std::mutex> lock(m_grid->callsMutex);
      m_grid->calls.emplace_back(box, dim);
    }
    if (box.empty())
      return;
    const MxTriplet lo = box.begin(), hi = box.end(), n = m_grid->n;
    const size_t from[3] = {lo.i() > 0 ? lo.i() - 1u : 0u, lo.j() > 0 ? lo.j() - 1u : 0u, lo.k() > 0 ? lo.k() - 1u : 0u};
    const size_t to[3] = {std::min<size_t>(hi.i() + 1u, n.i()), std::min<size_t>(hi.j() + 1u, n.j()),
                          std::min<size_t>(hi.k() + 1u, n.k())};
    forBox(from, to, [&](size_t c) {
      if (m_grid->claims[c].fetch_add(1) != 0)
        ++m_grid->conflicts;
    });
    std::this_thread::sleep_for(std::chrono::microseconds(200));
    const size_t inner[2][3] = {{lo.i(), lo.j(), lo.k()}, {hi.i(), hi.j(), hi.k()}};
    forBox(inner[0], inner[1], [&](size_t c) { ++m_grid->visits[c]; });
    forBox(from, to, [&](size_t c) { --m_grid->claims[c]; });
  }

  template <typename _F>
  void forBox(const size_t* from, const size_t* to, _F f) const
  {
    for (size_t k = from[2]; k < to[2]; ++k)
      for (size_t j = from[1]; j < to[1]; ++j)
        for (size_t i = from[0]; i < to[0]; ++i)
          f(m_grid->id(i, j, k));
  }

  Grid* m_grid;
};

using Action = MxNonAdjacentRangeIjkAction<MarkCells>;

void expectEveryCellOnce(const Grid& grid)
{
  for (size_t c = 0; c < grid.size(); ++c)
    ASSERT_EQ(grid.visits[c].load(), 1) << "cell " << c;
}

TEST(NonAdjacentAction, SmallRangeIsOneBlock)
{
  Grid grid(MxTriplet(9, 9, 9));
  const Box whole(grid.n);
  Action body(MarkCells(grid), whole);
  const Action::BlockedRange range{Box(whole)};
  EXPECT_FALSE(range.is_divisible()) << "fewer than 10 cells in every dimension";
  body(range);
  ASSERT_EQ(grid.calls.size(), 1u);
  EXPECT_EQ(grid.calls[0].first.end(), grid.n);
  expectEveryCellOnce(grid);
}

TEST(NonAdjacentAction, TwoBlocksAndTheirJunction)
{
  Grid grid(MxTriplet(20, 8, 8));
  const Box whole(grid.n);
  Action body(MarkCells(grid), whole);
  Action::BlockedRange lower{Box(whole)};
  const Action::BlockedRange upper(lower, tbb::split());
  EXPECT_EQ(lower.end().i(), 10);
  body(lower);
  body(upper);
  ASSERT_EQ(grid.calls.size(), 3u);
  EXPECT_EQ(grid.calls[0].first.end().i(), 9) << "the first block gives up i = 9";
  EXPECT_EQ(grid.calls[1].first.begin().i(), 11) << "the second gives up i = 10";
  EXPECT_EQ(grid.calls[2].second, int(MxTriplet::DIMENSION_I));
  EXPECT_EQ(grid.calls[2].first.begin(), MxTriplet(9, 0, 0));
  EXPECT_EQ(grid.calls[2].first.end(), MxTriplet(11, 8, 8));
  ASSERT_EQ(body.getVisitedRanges().size(), 1u);
  EXPECT_EQ(body.getVisitedRanges().front().end(), grid.n);
  expectEveryCellOnce(grid);
}

// Parallel runs: every cell once, no two touching cells worked on at the same time, one final region.
TEST(NonAdjacentAction, ParallelReductionNeverTouchesNeighboursAtOnce)
{
  for (const MxTriplet& n : {MxTriplet(64, 40, 30), MxTriplet(100, 12, 11), MxTriplet(33, 33, 33)})
  {
    Grid grid(n);
    const Box whole(n);
    Action body(MarkCells(grid), whole);
    auto run = std::async(std::launch::async, [&] { tbb::parallel_reduce(Action::BlockedRange{Box(whole)}, body); });
    ASSERT_EQ(run.wait_for(std::chrono::seconds(120)), std::future_status::ready) << "parallel reduction hung";
    run.get();
    EXPECT_EQ(grid.conflicts.load(), 0);
    expectEveryCellOnce(grid);
    EXPECT_EQ(body.getLevel(), 0u);
    ASSERT_EQ(body.getVisitedRanges().size(), 1u);
    EXPECT_EQ(body.getVisitedRanges().front().end(), n);
  }
}

TEST(NonAdjacentAction, InAParallelProgressLoop)
{
  Grid grid(MxTriplet(60, 50, 40));
  const Box whole(grid.n);
  Action body(MarkCells(grid), whole);
  MxExtractor extractor{"connectivity", true};
  MxProgressParallelReduceLoop<Action> loop(extractor);
  bool finished = false;
  auto run = std::async(std::launch::async, [&] { finished = loop.run(Action::BlockedRange{Box(whole)}, body); });
  ASSERT_EQ(run.wait_for(std::chrono::seconds(120)), std::future_status::ready) << "parallel loop hung";
  run.get();
  EXPECT_TRUE(finished);
  EXPECT_EQ(grid.conflicts.load(), 0);
  expectEveryCellOnce(grid);
}

// Face flags written from both sides of each face, as the face-connectivity code does: a cell sets its
// own bit for each available neighbour and the neighbour's opposite bit, with plain (non-atomic)
// read-modify-writes that only the non-adjacent scheduling keeps apart.
class FaceFlagWriter
{
public:
  using BlockedRange = MxCellBlockedRangeIjk<MiTopologyIjk>;

  explicit FaceFlagWriter(MxArray<MxTriplet, unsigned char>& flags) : m_flags(&flags) {}
  FaceFlagWriter(const FaceFlagWriter&) = default;
  FaceFlagWriter(FaceFlagWriter& other, tbb::split) : m_flags(other.m_flags) {}

  void operator()(const BlockedRange& block) const { block.forEach(*this); }
  void operator()(const BlockedRange& junction, MxTriplet::Dimension) const { junction.forEach(*this); }
  void operator()(const BlockedRange::element& e) const
  {
    for (MxTriplet::Direction d : MxTriplet::s_allDirections)
      if (e.isNeighbourAvailable(d))
      {
        unsigned char& own = (*m_flags)[e.getIndex()];
        own = static_cast<unsigned char>(own | (1u << d));
        unsigned char& other = (*m_flags)[e.getIndex() + d];
        other = static_cast<unsigned char>(other | (1u << MxTriplet::s_oppositeDirections[d]));
        std::this_thread::yield();
      }
  }
  void join(FaceFlagWriter&) {}

private:
  MxArray<MxTriplet, unsigned char>* m_flags;
};

TEST(NonAdjacentAction, FaceFlagsWrittenFromBothSidesInParallel)
{
  class Cells : public MiTopologyIjk
  {
  public:
    size_t getTimeStamp() const override { return 1; }
    size_t getNumCellsI() const override { return 40; }
    size_t getNumCellsJ() const override { return 36; }
    size_t getNumCellsK() const override { return 22; }
  } cells;
  MxArray<MxTriplet, unsigned char> flags(MxTriplet(40, 36, 22), MiMeshIjk::LAYOUT_KJI);
  const MxCellBlockedRangeIjk<MiTopologyIjk> whole(cells, nullptr, 1);
  MxNonAdjacentRangeIjkAction<FaceFlagWriter> body(FaceFlagWriter(flags), whole);
  auto run = std::async(std::launch::async, [&] {
    tbb::parallel_reduce(MxNonAdjacentRangeIjkAction<FaceFlagWriter>::BlockedRange(whole), body);
  });
  ASSERT_EQ(run.wait_for(std::chrono::seconds(120)), std::future_status::ready) << "parallel reduction hung";
  run.get();
  MxArray<MxTriplet, unsigned char>::BlockedRange(flags, 1).forEach([](MxArray<MxTriplet, unsigned char>::BlockedRange::element& e) {
    unsigned expected = 0;
    for (MxTriplet::Direction d : MxTriplet::s_allDirections)
      if (e.isNeighbourAvailable(d))
        expected |= 1u << d;
    ASSERT_EQ(unsigned(*e), expected) << e.getFlatId();
  });
}
} // namespace

