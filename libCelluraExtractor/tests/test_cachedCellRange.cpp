#include <CelluraExtractorP/containers/MxCachedCellBlockedRangeIjk.h>

#include <CelluraExtractorP/extractors/MxNonAdjacentRangeIjkAction.h>

#include <gtest/gtest.h>

#include <oneapi/tbb/parallel_reduce.h>

#include <atomic>
#include <chrono>
#include <future>

#include <functional>
#include <vector>

namespace
{
// An n x n x n explicit hexahedron grid stored K outermost, counting how often and in which order its
// cells are read (a cell is read when the cache sets it).
class CountingGrid : public MiHexahedronTopologyExplicitIjk
{
public:
  CountingGrid(size_t n, bool withDeadCells, MiMeshIjk::StorageLayout layout = MiMeshIjk::LAYOUT_KJI)
    : m_n(n), m_dead(withDeadCells), m_layout(layout), m_reads(n * n * n, 0)
  {
  }

  size_t getTimeStamp() const override { return 1; }
  size_t getNumCellsI() const override { return m_n; }
  size_t getNumCellsJ() const override { return m_n; }
  size_t getNumCellsK() const override { return m_n; }
  bool hasDeadCells() const override { return m_dead; }
  bool isDead(size_t i, size_t j, size_t k) const override { return m_dead && (i + 2 * j + 3 * k) % 7 == 0; }
  MiMeshIjk::StorageLayout getStorageLayout() const override { return m_layout; }
  size_t getEndNodeId() const override { return (m_n + 1) * (m_n + 1) * (m_n + 1); }

  void getCellNodeIndices(size_t i, size_t j, size_t k, size_t& n0, size_t& n1, size_t& n2, size_t& n3, size_t& n4,
                          size_t& n5, size_t& n6, size_t& n7) const override
  {
    if (m_record)
    {
      ++m_reads[flat(i, j, k)];
      m_order.push_back(flat(i, j, k));
    }
    const auto id = [this](size_t a, size_t b, size_t c) { return (c * (m_n + 1) + b) * (m_n + 1) + a; };
    n0 = id(i, j, k);
    n1 = id(i + 1, j, k);
    n2 = id(i + 1, j + 1, k);
    n3 = id(i, j + 1, k);
    n4 = id(i, j, k + 1);
    n5 = id(i + 1, j, k + 1);
    n6 = id(i + 1, j + 1, k + 1);
    n7 = id(i, j + 1, k + 1);
  }

  size_t flat(size_t i, size_t j, size_t k) const { return (k * m_n + j) * m_n + i; }
  size_t flat(const MxTriplet& t) const { return flat(t.i(), t.j(), t.k()); }

  size_t m_n;
  bool m_dead;
  MiMeshIjk::StorageLayout m_layout;
  bool m_record = true; // off for walks from several threads
  mutable std::vector<int> m_reads;
  mutable std::vector<size_t> m_order;
};

class CheckerFilter : public MiCellFilterIjk
{
public:
  bool acceptCell(size_t i, size_t j, size_t k) const override { return (i + j + k) % 3 != 1; }
  size_t getTimeStamp() const override { return 1; }
};

using Range = MxCachedCellBlockedRangeIjk<MiHexahedronTopologyExplicitIjk, MiCellFilterIjk, false>;

bool walkable(const CountingGrid& grid, const MiCellFilterIjk* filter, const MxTriplet& id)
{
  const bool inside = id.i() < grid.m_n && id.j() < grid.m_n && id.k() < grid.m_n;
  return inside && !grid.isDead(id.i(), id.j(), id.k()) &&
         (filter == nullptr || filter->acceptCell(id.i(), id.j(), id.k()));
}

// Walks a range and checks each cell's node ids and face neighbours against the grid; counts visits.
void walkAndCheck(const Range& range, const CountingGrid& grid, const MiCellFilterIjk* filter,
                  std::vector<int>& visits)
{
  const Range::iterator last = range.end();
  for (Range::iterator it = range.begin(); it != last; ++it)
  {
    const MxTriplet id = it.getIndex();
    ASSERT_TRUE(walkable(grid, filter, id));
    ++visits[grid.flat(id)];
    const Range::CellType* cell = *it;
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->getNodeIndex(0), (size_t(id.k()) * (grid.m_n + 1) + id.j()) * (grid.m_n + 1) + id.i());
    for (MiMesh::Dimension d : {MiMesh::DIMENSION_I, MiMesh::DIMENSION_J, MiMesh::DIMENSION_K})
    {
      MxTriplet next = id;
      ++next[d];
      MxTriplet nid;
      const Range::CellType* neighbour = it.getNextNeighbour(d, nid);
      ASSERT_EQ(neighbour != nullptr, walkable(grid, filter, next)) << id.i() << " " << id.j() << " " << id.k();
      if (neighbour != nullptr)
      {
        EXPECT_EQ(nid, next);
        EXPECT_EQ(neighbour->getNodeIndex(0), (size_t(next.k()) * (grid.m_n + 1) + next.j()) * (grid.m_n + 1) + next.i());
      }
      bool previousExists = id[d] > 0;
      if (previousExists)
      {
        MxTriplet previous = id;
        --previous[d];
        previousExists = walkable(grid, filter, previous);
      }
      EXPECT_EQ(it.isPreviousNeighbourAvailable(d), previousExists) << id.i() << " " << id.j() << " " << id.k();
    }
  }
}

struct CacheCase
{
  const char* name;
  bool filter;
  bool dead;
  size_t slices;
};

class CachedTraversal : public ::testing::TestWithParam<CacheCase>
{
};

TEST_P(CachedTraversal, VisitsEveryCellOnceAndLoadsEachSliceOnceInOrder)
{
  const CacheCase c = GetParam();
  const size_t n = 64;
  CountingGrid grid(n, c.dead);
  CheckerFilter checker;
  const MiCellFilterIjk* filter = c.filter ? &checker : nullptr;
  Range range(grid, filter, 1, MiMeshIjk::LAYOUT_UNKNOWN);

  std::vector<int> visits(n * n * n, 0);
  walkAndCheck(range, grid, filter, visits);
  EXPECT_EQ(range.cacheCapacity(), c.slices * n * n);
  EXPECT_EQ(range.getStorageLayout(), MiMeshIjk::LAYOUT_KJI);

  for (size_t k = 0; k < n; ++k)
    for (size_t j = 0; j < n; ++j)
      for (size_t i = 0; i < n; ++i)
      {
        const size_t f = grid.flat(i, j, k);
        const int expected = walkable(grid, filter, MxTriplet(i, j, k)) ? 1 : 0;
        ASSERT_EQ(visits[f], expected);
        ASSERT_EQ(grid.m_reads[f], expected) << "cell set " << grid.m_reads[f] << " times";
      }
  // Cells are set slice after slice, K outermost, I fastest: the storage order.
  for (size_t r = 1; r < grid.m_order.size(); ++r)
    ASSERT_LT(grid.m_order[r - 1], grid.m_order[r]);
}

INSTANTIATE_TEST_SUITE_P(Grid64, CachedTraversal,
                         ::testing::Values(CacheCase{"plain", false, false, 2}, CacheCase{"filter", true, false, 3},
                                           CacheCase{"dead", false, true, 3}, CacheCase{"both", true, true, 3}),
                         [](const ::testing::TestParamInfo<CacheCase>& info) { return std::string(info.param.name); });

// Splits recursively with the sequential tag and walks every part: each part's extended cache answers
// neighbours across its block borders.
void splitAndWalk(Range& range, const CountingGrid& grid, const MiCellFilterIjk* filter, std::vector<int>& visits,
                  std::vector<size_t>& depths)
{
  if (range.is_divisible())
  {
    Range upper(range, 0);
    EXPECT_TRUE(range.hasExtendedCache());
    EXPECT_TRUE(upper.hasExtendedCache());
    EXPECT_EQ(range.getDepth(), upper.getDepth());
    splitAndWalk(range, grid, filter, visits, depths);
    splitAndWalk(upper, grid, filter, visits, depths);
    return;
  }
  depths.push_back(range.getDepth());
  walkAndCheck(range, grid, filter, visits);
}

TEST_P(CachedTraversal, SplitPartsTogetherVisitEveryCellOnceWithTheirNeighbours)
{
  const CacheCase c = GetParam();
  const size_t n = 13;
  CountingGrid grid(n, c.dead);
  CheckerFilter checker;
  const MiCellFilterIjk* filter = c.filter ? &checker : nullptr;
  Range range(grid, filter, 1, MiMeshIjk::LAYOUT_UNKNOWN);
  EXPECT_FALSE(range.hasExtendedCache());

  std::vector<int> visits(n * n * n, 0);
  std::vector<size_t> depths;
  splitAndWalk(range, grid, filter, visits, depths);
  EXPECT_GT(depths.size(), 4u);
  for (size_t f = 0; f < visits.size(); ++f)
  {
    const MxTriplet id(f % n, (f / n) % n, f / (n * n));
    ASSERT_EQ(visits[f], walkable(grid, filter, id) ? 1 : 0) << f;
  }
}

TEST(CachedRange, LayoutFollowsTheLargestExtentWhenNoneIsKnown)
{
  struct Case
  {
    MxTriplet extent;
    MiMeshIjk::StorageLayout layout;
  };
  const Case cases[] = {{MxTriplet(10, 10, 40), MiMeshIjk::LAYOUT_KJI},
                        {MxTriplet(40, 10, 10), MiMeshIjk::LAYOUT_IJK},
                        {MxTriplet(10, 40, 10), MiMeshIjk::LAYOUT_JKI},
                        {MxTriplet(5, 5, 5), MiMeshIjk::LAYOUT_KJI}};
  CountingGrid grid(40, false, MiMeshIjk::LAYOUT_UNKNOWN);
  for (const Case& c : cases)
  {
    Range range(grid, MxTriplet(), c.extent, nullptr, 1, MiMeshIjk::LAYOUT_UNKNOWN);
    Range::iterator it = range.begin();
    EXPECT_EQ(range.getStorageLayout(), c.layout);
    // The second cell is one step along the innermost dimension of the layout.
    ++it;
    const MiMesh::Dimension inner = MxTriplet::dimension(c.layout, 2);
    EXPECT_EQ(it.getIndex()[inner], 1u);
    EXPECT_EQ(range.cacheCapacity(), 2u * c.extent[MxTriplet::dimension(c.layout, 1)] * c.extent[inner]);
  }
}

TEST(CachedRange, FilterRejectingEveryCellGivesAnEmptyWalk)
{
  class None : public MiCellFilterIjk
  {
  public:
    bool acceptCell(size_t, size_t, size_t) const override { return false; }
    size_t getTimeStamp() const override { return 1; }
  } none;
  CountingGrid grid(6, false);
  Range range(grid, &none, 1, MiMeshIjk::LAYOUT_UNKNOWN);
  EXPECT_TRUE(range.begin() == range.end());
  EXPECT_TRUE(grid.m_order.empty());
}

TEST(CachedRange, CopyReloadsOnItsOwnWalk)
{
  CountingGrid grid(5, false);
  Range range(grid, nullptr, 1, MiMeshIjk::LAYOUT_UNKNOWN);
  std::vector<int> visits(125, 0);
  walkAndCheck(range, grid, nullptr, visits);
  const Range copy(range);
  EXPECT_EQ(copy.cacheCapacity(), 0u);
  walkAndCheck(copy, grid, nullptr, visits);
  for (int v : visits)
    EXPECT_EQ(v, 2);
}
} // namespace

namespace
{
using ForcedRange = MxCachedCellBlockedRangeIjk<MiHexahedronTopologyExplicitIjk, MiCellFilterIjk, true>;

// With forced neighbours the filter selects the walked cells only: rejected neighbours are loaded on
// demand, dead ones stay missing; split parts ask the filter for their own block alone.
TEST(CachedRange, ForcedNeighboursAreLoadedOnDemandUnlessDead)
{
  const size_t n = 9;
  CountingGrid grid(n, true);
  CheckerFilter checker;
  ForcedRange whole(grid, &checker, 1, MiMeshIjk::LAYOUT_UNKNOWN);
  ForcedRange upper(whole, 0);
  std::vector<int> visits(n * n * n, 0);
  for (ForcedRange* part : {&whole, &upper})
  {
    const ForcedRange::iterator last = part->end();
    for (ForcedRange::iterator it = part->begin(); it != last; ++it)
    {
      const MxTriplet id = it.getIndex();
      ASSERT_TRUE(walkable(grid, &checker, id));
      ++visits[grid.flat(id)];
      for (MiMesh::Dimension d : {MiMesh::DIMENSION_I, MiMesh::DIMENSION_J, MiMesh::DIMENSION_K})
      {
        MxTriplet next = id;
        ++next[d];
        const bool nextLive = next[d] < n && !grid.isDead(next.i(), next.j(), next.k());
        MxTriplet nid;
        const ForcedRange::CellType* neighbour = it.getNextNeighbour(d, nid);
        ASSERT_EQ(neighbour != nullptr, nextLive);
        if (neighbour != nullptr) {
          EXPECT_EQ(neighbour->getNodeIndex(0), (size_t(next.k()) * (n + 1) + next.j()) * (n + 1) + next.i());
        }
        MxTriplet previous = id;
        if (id[d] > 0)
          --previous[d];
        const bool previousLive = id[d] > 0 && !grid.isDead(previous.i(), previous.j(), previous.k());
        EXPECT_EQ(it.isPreviousNeighbourAvailable(d), previousLive);
      }
    }
  }
  for (size_t f = 0; f < visits.size(); ++f)
    ASSERT_EQ(visits[f], walkable(grid, &checker, MxTriplet(f % n, (f / n) % n, f / (n * n))) ? 1 : 0);
}
} // namespace

namespace
{
// Walks each range it is given with the cached iterator, claiming every walked cell and its face
// neighbours while it works: a claim on a cell another walk holds is a conflict.
class WalkCells
{
public:
  using BlockedRange = Range;

  struct Shared
  {
    explicit Shared(const CountingGrid& grid) : grid(grid), claims(grid.m_reads.size()), visits(grid.m_reads.size()) {}
    const CountingGrid& grid;
    std::vector<std::atomic<int>> claims;
    std::vector<std::atomic<int>> visits;
    std::atomic<int> conflicts{0};
    std::atomic<int> wrongNeighbours{0};
  };

  explicit WalkCells(Shared& shared) : m_shared(&shared) {}
  WalkCells(const WalkCells&) = default;
  WalkCells(WalkCells& other, tbb::split) : m_shared(other.m_shared) {}

  void operator()(const Range& range) { walk(range); }
  void operator()(const Range& junction, MxTriplet::Dimension) { walk(junction); }
  void join(WalkCells&) {}

private:
  void claimAround(const MxTriplet& id, int delta)
  {
    const CountingGrid& grid = m_shared->grid;
    const auto claim = [&](size_t i, size_t j, size_t k) {
      if (i < grid.m_n && j < grid.m_n && k < grid.m_n && m_shared->claims[grid.flat(i, j, k)].fetch_add(delta) != 0 &&
          delta > 0)
        ++m_shared->conflicts;
    };
    const size_t i = id.i(), j = id.j(), k = id.k();
    claim(i, j, k);
    claim(i + 1, j, k);
    claim(i, j + 1, k);
    claim(i, j, k + 1);
    claim(i - 1, j, k);
    claim(i, j - 1, k);
    claim(i, j, k - 1);
  }

  void walk(const Range& range)
  {
    const CountingGrid& grid = m_shared->grid;
    const Range::iterator last = range.end();
    for (Range::iterator it = range.begin(); it != last; ++it)
    {
      const MxTriplet id = it.getIndex();
      claimAround(id, 1);
      ++m_shared->visits[grid.flat(id)];
      MxTriplet nid;
      MxTriplet next = id;
      ++next[MiMesh::DIMENSION_K];
      const Range::CellType* above = it.getNextNeighbour(MiMesh::DIMENSION_K, nid);
      if ((above != nullptr) != walkable(grid, nullptr, next))
        ++m_shared->wrongNeighbours;
      claimAround(id, -1);
    }
  }

  Shared* m_shared;
};

TEST(CachedRange, NonAdjacentParallelWalkVisitsEveryCellOnceWithoutTouchingNeighbours)
{
  for (bool dead : {false, true})
  {
    CountingGrid grid(40, dead);
    grid.m_record = false;
    WalkCells::Shared shared(grid);
    const Range whole(grid, nullptr, 1, MiMeshIjk::LAYOUT_KJI);
    MxNonAdjacentRangeIjkAction<WalkCells> body(WalkCells(shared),
                                                MxBlockedRange<MxTriplet>(MxTriplet(), MxTriplet(40), MxTriplet(1)));
    auto run = std::async(std::launch::async, [&] {
      tbb::parallel_reduce(MxNonAdjacentRangeIjkAction<WalkCells>::BlockedRange(whole), body);
    });
    ASSERT_EQ(run.wait_for(std::chrono::seconds(120)), std::future_status::ready) << "parallel walk hung";
    run.get();
    EXPECT_EQ(shared.conflicts.load(), 0);
    EXPECT_EQ(shared.wrongNeighbours.load(), 0);
    for (size_t f = 0; f < shared.visits.size(); ++f)
    {
      const MxTriplet id(f % 40, (f / 40) % 40, f / 1600);
      ASSERT_EQ(shared.visits[f].load(), walkable(grid, nullptr, id) ? 1 : 0) << f;
    }
  }
}
} // namespace

namespace
{
// A vertex hexahedron mesh of n^3 unit cells given by their corner coordinates.
class VertexMesh : public MiVolumeMeshVertexHexahedronIjk
{
public:
  class Cells : public MiTopologyIjk
  {
  public:
    size_t getTimeStamp() const override { return 3; }
    size_t getNumCellsI() const override { return 6; }
    size_t getNumCellsJ() const override { return 5; }
    size_t getNumCellsK() const override { return 7; }
  } topology;
  class Corners : public MiGeometryHexahedronIjk
  {
  public:
    size_t getTimeStamp() const override { return 2; }
    void getCellCoords(size_t i, size_t j, size_t k, MbVec3d& v0, MbVec3d& v1, MbVec3d& v2, MbVec3d& v3, MbVec3d& v4,
                       MbVec3d& v5, MbVec3d& v6, MbVec3d& v7) const override
    {
      MbVec3d* v[8] = {&v0, &v1, &v2, &v3, &v4, &v5, &v6, &v7};
      static const int offsets[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                        {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
      for (size_t n = 0; n < 8; ++n)
        *v[n] = MbVec3d(double(i + offsets[n][0]), double(j + offsets[n][1]), double(k + offsets[n][2]));
    }
  } geometry;
  const MiTopologyIjk& getTopology() const override { return topology; }
  const MiGeometryHexahedronIjk& getGeometry() const override { return geometry; }
  std::ostream& toStream(std::ostream& s) const override { return s; }
};

TEST(CachedRange, VertexHexahedronCellsHoldTheirCornersAndMeetTheirNeighbours)
{
  const VertexMesh mesh;
  const MxNonIndexedTopologyIjk topology(mesh);
  using VertexRange = MxCachedCellBlockedRangeIjk<MxNonIndexedTopologyIjk, MiCellFilterIjk, false>;
  VertexRange whole(topology, nullptr, 1, MiMeshIjk::LAYOUT_UNKNOWN);
  VertexRange upper(whole, 0);
  size_t visited = 0;
  for (VertexRange* part : {&whole, &upper})
  {
    const VertexRange::iterator last = part->end();
    for (VertexRange::iterator it = part->begin(); it != last; ++it, ++visited)
    {
      const MxTriplet id = it.getIndex();
      const VertexRange::CellType& cell = **it;
      EXPECT_EQ(cell.getNodeIndex(0), MxCoord3f(MbVec3d(id.i(), id.j(), id.k())));
      for (MiMesh::Dimension d : {MiMesh::DIMENSION_I, MiMesh::DIMENSION_J, MiMesh::DIMENSION_K})
      {
        MxTriplet nid;
        const VertexRange::CellType* next = it.getNextNeighbour(d, nid);
        ASSERT_EQ(next != nullptr, size_t(id[d]) + 1 < MxTopologyAccess::getNumCells(mesh.topology)[d]);
        if (next != nullptr) {
          EXPECT_TRUE(cell.isAdjacent(MxTriplet::nextDirection(d), *next));
        }
      }
    }
  }
  EXPECT_EQ(visited, 6u * 5 * 7);
}
} // namespace
