// Element, data, coordinate, cell and cell-iterator ranges, their iterators, and the directed range.
#include <CelluraExtractorP/containers/MxArray.h>
#include <CelluraExtractorP/containers/MxCellIteratorBlockedRange.h>
#include <CelluraExtractorP/containers/MxCoordBlockedRange.h>
#include <CelluraExtractorP/containers/MxDataBlockedRange.h>
#include <CelluraExtractorP/containers/MxDirectedBlockedRangeIjk.h>
#include <CelluraExtractorP/containers/MxElementIteratorBlockedRange.h>
#include <CelluraExtractorP/extractors/MxProgressParallelLoop.h>

#include <gtest/gtest.h>

#include <oneapi/tbb/parallel_reduce.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <random>
#include <set>
#include <vector>

namespace
{
// Value of flat id n: its square root scaled, so that sums depend on every visited id.
class FlatValues : public MiDataSetI<double>
{
public:
  size_t getTimeStamp() const override { return 1; }
  std::string getName() const override { return "flat"; }
  MiDataSet::DataBinding getBinding() const override { return MiDataSet::PER_NODE; }
  double get(size_t n) const override
  {
    ++reads;
    return double(n % 1000) + 0.5;
  }
  mutable std::atomic<size_t> reads{0};
};

class IjkValues : public MiDataSetIjk<double>
{
public:
  size_t getTimeStamp() const override { return 1; }
  std::string getName() const override { return "ijk"; }
  MiDataSet::DataBinding getBinding() const override { return MiDataSet::PER_NODE; }
  double get(size_t i, size_t j, size_t k) const override { return double(10000 * i + 100 * j + k); }
  MiMeshIjk::StorageLayout getStorageLayout() const override { return layout; }
  MiMeshIjk::StorageLayout layout = MiMeshIjk::LAYOUT_IJK;
};

class IjValues : public MiDataSetIj<double>
{
public:
  size_t getTimeStamp() const override { return 1; }
  std::string getName() const override { return "ij"; }
  MiDataSet::DataBinding getBinding() const override { return MiDataSet::PER_CELL; }
  double get(size_t i, size_t j) const override { return double(10 * i + j); }
};

template <typename _Tuple>
struct Recorder
{
  template <typename _Element>
  void operator()(const _Element&, const _Tuple& id)
  {
    ids.push_back(id);
  }
  std::vector<_Tuple> ids;
};

TEST(ElementRange, FlatAndIjIndicesInOrderAndConditionsAskedFirst)
{
  FlatValues values;
  const MxElementBlockedRange<MxDataSet<MiDataSetI<double>>> flat(MxDataSet<MiDataSetI<double>>(values), 5, 9, 1);
  Recorder<size_t> flatIds;
  flat.forEach(flatIds);
  EXPECT_EQ(flatIds.ids, (std::vector<size_t>{5, 6, 7, 8}));

  values.reads = 0;
  Recorder<size_t> none;
  flat.forEach(none, [](size_t) { return false; });
  EXPECT_TRUE(none.ids.empty());
  EXPECT_EQ(values.reads, 0u) << "a rejected index is not fetched";
  Recorder<size_t> odd;
  flat.forEach(odd, [](size_t id) { return id % 2 == 1; });
  EXPECT_EQ(odd.ids, (std::vector<size_t>{5, 7}));

  IjValues ij;
  using IjRange = MxElementBlockedRange<MxDataSet<MiDataSetIj<double>>>;
  const IjRange box(MxDataSet<MiDataSetIj<double>>(ij), MxDoublet(0, 0), MxDoublet(2, 2), 1);
  Recorder<MxDoublet> ijIds;
  box.forEach(ijIds);
  EXPECT_EQ(ijIds.ids, (std::vector<MxDoublet>{{0, 0}, {1, 0}, {0, 1}, {1, 1}}));

  const IjRange empty(MxDataSet<MiDataSetIj<double>>(ij), MxDoublet(1, 1), MxDoublet(1, 3), 1);
  Recorder<MxDoublet> noIds;
  empty.forEach(noIds);
  EXPECT_TRUE(noIds.ids.empty());
}

TEST(ElementRange, AccessorOwnershipThroughCopiesSplitsAssignmentsAndJoins)
{
  IjkValues a, b;
  b.layout = MiMeshIjk::LAYOUT_KJI;
  using Range = MxElementBlockedRange<MxDataSet<MiDataSetIjk<double>>>;
  auto piece = std::make_unique<Range>(MxDataSet<MiDataSetIjk<double>>(a), MxTriplet(0), MxTriplet(4, 1, 1), 2);
  EXPECT_EQ(piece->grainsize(), MxTriplet(2));
  Range upper(*piece, true);
  piece.reset();
  double sum = 0;
  auto add = [&](double v, const MxTriplet&) { sum += v; };
  upper.forEach(add);
  EXPECT_EQ(sum, 20000.0 + 30000.0) << "a split piece owns its accessor";

  Range other(MxDataSet<MiDataSetIjk<double>>(b), MxTriplet(0), MxTriplet(1, 2, 2), 3);
  upper = MxBlockedRange<MxTriplet>(MxTriplet(0), MxTriplet(2, 2, 1), MxTriplet(7));
  EXPECT_EQ(upper.grainsize(), MxTriplet(2));
  EXPECT_EQ(upper.getStorageLayout(), MiMeshIjk::LAYOUT_IJK) << "box assignment keeps the accessor";
  upper += other;
  EXPECT_EQ(upper.getStorageLayout(), MiMeshIjk::LAYOUT_IJK) << "a join keeps the first accessor";
  EXPECT_EQ(upper.end(), MxTriplet(2, 2, 2));
  upper = other;
  EXPECT_EQ(upper.getStorageLayout(), MiMeshIjk::LAYOUT_KJI);
}

// Data ranges split alike with TBB's tag and the progress loops' int tag, and their parallel reduction
// equals the serial sum.
TEST(DataRange, SplitTagsAgreeAndParallelSumsEqualSerialSums)
{
  FlatValues values;
  using Range = MxDataBlockedRange<MiDataSetI<double>>;
  Range a(values, 3, 1003, 1), b(values, 3, 1003, 1);
  const Range ua(a, 1), ub(b, tbb::split());
  EXPECT_EQ(a.end(), b.end());
  EXPECT_EQ(ua.begin(), ub.begin());

  struct Sum
  {
    using BlockedRange = Range;
    Sum() = default;
    Sum(Sum&, tbb::split) {}
    void operator()(const Range& r)
    {
      auto add = [this](double v, size_t) { total += v; };
      r.forEach(add);
    }
    void join(const Sum& s) { total += s.total; }
    double total = 0;
  };
  const Range whole(values, 0, 200000, 1);
  Sum serial;
  serial(whole);
  Sum parallel, looped;
  MxExtractor extractor{"test", true};
  MxProgressParallelReduceLoop<Sum> loop(extractor);
  bool finished = false;
  auto run = std::async(std::launch::async, [&] {
    tbb::parallel_reduce(whole, parallel);
    finished = loop.run(whole, looped);
  });
  ASSERT_EQ(run.wait_for(std::chrono::seconds(120)), std::future_status::ready) << "parallel reduction hung";
  run.get();
  EXPECT_EQ(parallel.total, serial.total);
  EXPECT_TRUE(finished);
  EXPECT_EQ(looped.total, serial.total);

  Recorder<size_t> none;
  Range(values, 7, 7, 1).forEach(none);
  EXPECT_TRUE(none.ids.empty());
}

class Geometry : public MiGeometryIjk
{
public:
  size_t getTimeStamp() const override { return 1; }
  MbVec3d getCoord(size_t i, size_t j, size_t k) const override { return MbVec3d(double(i), double(j), double(k)); }
  MiMeshIjk::StorageLayout getStorageLayout() const override { return layout; }
  MiMeshIjk::StorageLayout layout = MiMeshIjk::LAYOUT_IJK;
};

class Points : public MiGeometryI
{
public:
  size_t getTimeStamp() const override { return 1; }
  MbVec3d getCoord(size_t n) const override { return MbVec3d(double(n), 0, 0); }
};

template <typename _Range>
std::vector<MbVec3d> coordinates(const _Range& range)
{
  std::vector<MbVec3d> result;
  const typename _Range::iterator end = range.end();
  typename _Range::iterator it;
  for (it = range.begin(); it != end; ++it)
    result.push_back(*it);
  return result;
}

TEST(CoordRange, WalksTheNodesInTheGeometrysOrder)
{
  Geometry geometry;
  EXPECT_EQ(coordinates(MxCoordBlockedRange<MiGeometryIjk>(geometry, MxTriplet(2, 1, 2), 1)),
            (std::vector<MbVec3d>{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {1, 0, 1}}));
  geometry.layout = MiMeshIjk::LAYOUT_UNKNOWN;
  EXPECT_EQ(coordinates(MxCoordBlockedRange<MiGeometryIjk>(geometry, MxTriplet(2, 2, 1), 1)),
            (std::vector<MbVec3d>{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}));
  // Empty along an inner dimension: nothing is read outside the box.
  EXPECT_TRUE(coordinates(MxCoordBlockedRange<MiGeometryIjk>(geometry, MxTriplet(3, 0, 2), 1)).empty());

  Points points;
  EXPECT_TRUE(coordinates(MxCoordBlockedRange<MiGeometryI>(points, 0, 1)).empty());
  const MxCoordBlockedRange<MiGeometryI> three(points, 3, 1);
  const auto end = three.end();
  auto it = three.begin();
  auto copy = it;
  ++copy;
  EXPECT_EQ((*it)[0], 0.0) << "advancing a copy leaves the source";
  EXPECT_EQ((*copy)[0], 1.0);
  ++copy;
  ++copy;
  EXPECT_FALSE(copy != end) << "one step past the last node is the end";
}

// Topology of n tetrahedra numbered 0..n-1, some of them dead; counts its queries.
class Tetrahedra : public MiVolumeTopologyExplicitI
{
public:
  class Tet : public MiVolumeCell
  {
  public:
    size_t getNumNodes() const override { return 4; }
    size_t getNodeIndex(size_t n) const override { return id * 4 + n; }
    size_t getNumFacets() const override { return 0; }
    size_t appendNodesIndexOfFacet(size_t, std::vector<size_t>&) const override { return 0; }
    void getIsosurfTopology(unsigned char, std::vector<std::pair<size_t, size_t>>&) const override {}
    size_t id = 0;
  };
  explicit Tetrahedra(size_t n, std::set<size_t> dead = {}) : cells(n), dead(std::move(dead))
  {
    for (size_t c = 0; c < n; ++c)
      cells[c].id = c;
  }
  size_t getTimeStamp() const override { return 1; }
  size_t getNumCells() const override { return cells.size(); }
  bool hasDeadCells() const override { return !dead.empty(); }
  // Called from several threads at once.
  bool isDead(size_t id) const override
  {
    {
      std::lock_guard<std::mutex> lock(mutex);
      deadAsked.insert(id);
    }
    return dead.count(id) != 0;
  }
  const MiVolumeCell* getCell(size_t id) const override { return &cells[id]; }
  size_t getEndNodeId() const override { return 4 * cells.size(); }
  std::vector<Tet> cells;
  std::set<size_t> dead;
  mutable std::set<size_t> deadAsked;
  mutable std::mutex mutex;
};

class FilterI : public MiCellFilterI
{
public:
  explicit FilterI(std::set<size_t> rejected) : rejected(std::move(rejected)) {}
  bool acceptCell(size_t id) const override
  {
    asked.insert(id);
    return rejected.count(id) == 0;
  }
  size_t getTimeStamp() const override { return 1; }
  std::set<size_t> rejected;
  mutable std::set<size_t> asked;
};

struct CellIds
{
  void operator()(const MiVolumeCell& cell, size_t id)
  {
    EXPECT_EQ(cell.getNodeIndex(0), 4 * id);
    ids.push_back(id);
  }
  std::vector<size_t> ids;
};

struct ConditionCase
{
  const char* name;
  std::set<size_t> dead;
  std::set<size_t> rejected;
  bool withFilter;
  std::vector<size_t> visited;
  bool deadAskedForRejected;
};

std::vector<size_t> iterate(const MxCellIteratorBlockedRange<MiVolumeTopologyExplicitI>& range)
{
  std::vector<size_t> ids;
  const auto end = range.end();
  for (auto it = range.begin(); it != end; ++it)
  {
    EXPECT_EQ((*it).getNodeIndex(0), 4 * it.getIndex());
    ids.push_back(it.getIndex());
  }
  return ids;
}

class CellRangeConditions : public ::testing::TestWithParam<ConditionCase>
{
};

// The cell range's forEach and the cell-iterator range's iterator visit the same cells: live ones
// the filter accepts. forEach asks isDead before the filter; the iterator the filter first.
TEST_P(CellRangeConditions, VisitLiveAcceptedCellsOnly)
{
  const ConditionCase& c = GetParam();
  Tetrahedra topology(8, c.dead);
  FilterI filter(c.rejected);
  const MiCellFilterI* f = c.withFilter ? &filter : nullptr;

  const MxCellBlockedRange<MiVolumeTopologyExplicitI> range(MxTopology<MiVolumeTopologyExplicitI>(topology), f, 1);
  CellIds body;
  range.forEach(body);
  EXPECT_EQ(body.ids, c.visited);
  if (c.dead.empty())
  {
    EXPECT_TRUE(topology.deadAsked.empty());
  }
  for (size_t d : c.dead)
    EXPECT_EQ(filter.asked.count(d), 0u) << "forEach asks the filter only for live cells";

  topology.deadAsked.clear();
  const MxCellIteratorBlockedRange<MiVolumeTopologyExplicitI> iterated(MxTopology<MiVolumeTopologyExplicitI>(topology), f, 1);
  EXPECT_EQ(iterate(iterated), c.visited);
  for (size_t r : c.rejected)
    EXPECT_EQ(topology.deadAsked.count(r) != 0, c.deadAskedForRejected && c.withFilter) << r;
}

INSTANTIATE_TEST_SUITE_P(
  AllConditions, CellRangeConditions,
  ::testing::Values(ConditionCase{"none", {}, {1, 2}, false, {0, 1, 2, 3, 4, 5, 6, 7}, false},
                    ConditionCase{"dead", {0, 3, 7}, {}, false, {1, 2, 4, 5, 6}, false},
                    ConditionCase{"filter", {}, {0, 1, 5}, true, {2, 3, 4, 6, 7}, false},
                    ConditionCase{"both", {0, 2, 6}, {1, 2, 7}, true, {3, 4, 5}, false},
                    ConditionCase{"allRejected", {}, {0, 1, 2, 3, 4, 5, 6, 7}, true, {}, false},
                    ConditionCase{"allDead", {0, 1, 2, 3, 4, 5, 6, 7}, {}, false, {}, false}),
  [](const ::testing::TestParamInfo<ConditionCase>& info) { return std::string(info.param.name); });

TEST(CellRange, NarrowingSplittingAndAssigning)
{
  Tetrahedra topology(10);
  FilterI filter({4});
  using Range = MxCellBlockedRange<MiVolumeTopologyExplicitI>;
  const MxTopology<MiVolumeTopologyExplicitI> accessor(topology);
  CellIds body;
  Range(accessor, 3, 7, &filter, 1).forEach(body);
  EXPECT_EQ(body.ids, (std::vector<size_t>{3, 5, 6}));
  body.ids.clear();
  Range(accessor, 12, 20, nullptr, 1).forEach(body);
  EXPECT_TRUE(body.ids.empty());

  Range a(accessor, &filter, 1), b(accessor, &filter, 1), c(accessor, &filter, 1);
  const Range ua(a, tbb::split()), ub(b, 17), uc(c, false);
  for (const Range* r : {&a, &b, &c})
    EXPECT_EQ(r->end(), a.end());
  for (const Range* r : {&ua, &ub, &uc})
  {
    EXPECT_EQ(r->begin(), ua.begin());
    EXPECT_EQ(r->getCellFilter(), &filter);
  }

  Range assigned(accessor, nullptr, 1);
  assigned = MxBlockedRange<size_t>(8, 10, 1);
  body.ids.clear();
  assigned.forEach(body);
  EXPECT_EQ(body.ids, (std::vector<size_t>{8, 9}));
  const Range withFilter(assigned, &filter);
  EXPECT_EQ(withFilter.getCellFilter(), &filter);
}

TEST(CellIteratorRange, PiecesIteratorsAndCopiesAreIndependent)
{
  Tetrahedra topology(9, {0, 1});
  using Range = MxCellIteratorBlockedRange<MiVolumeTopologyExplicitI>;
  Range lower(MxTopology<MiVolumeTopologyExplicitI>(topology), nullptr, 1);
  EXPECT_EQ(iterate(lower).front(), 2u) << "begin is on the first live cell";
  const Range upper(lower, 1);
  std::vector<size_t> all = iterate(lower);
  const std::vector<size_t> rest = iterate(upper);
  EXPECT_EQ(rest.front(), lower.end().getIndex());
  all.insert(all.end(), rest.begin(), rest.end());
  EXPECT_EQ(all, (std::vector<size_t>{2, 3, 4, 5, 6, 7, 8}));

  const Range copy(upper);
  auto it = copy.begin();
  auto advanced = it;
  ++advanced;
  EXPECT_EQ(it.getIndex(), 4u);
  EXPECT_EQ(advanced.getIndex(), 5u);
  EXPECT_EQ(copy.begin().getIndex(), 4u);

  Tetrahedra none(0);
  const Range empty(MxTopology<MiVolumeTopologyExplicitI>(none), nullptr, 1);
  EXPECT_FALSE(empty.begin() != empty.end());
}

// (i, j, k) explicit hexahedra: iterators yield the cell at their (i, j, k) and skip dead cells.
class Hexahedra : public MiHexahedronTopologyExplicitIjk
{
public:
  Hexahedra(size_t ni, size_t nj, size_t nk) : n{ni, nj, nk} {}
  size_t getTimeStamp() const override { return 1; }
  size_t getNumCellsI() const override { return n[0]; }
  size_t getNumCellsJ() const override { return n[1]; }
  size_t getNumCellsK() const override { return n[2]; }
  bool hasDeadCells() const override { return true; }
  bool isDead(size_t i, size_t j, size_t k) const override { return i == 0 && j == 0; }
  void getCellNodeIndices(size_t i, size_t j, size_t k, size_t& n0, size_t& n1, size_t& n2, size_t& n3, size_t& n4,
                          size_t& n5, size_t& n6, size_t& n7) const override
  {
    n0 = 100 * i + 10 * j + k;
    n1 = n2 = n3 = n4 = n5 = n6 = n7 = 0;
  }
  size_t getEndNodeId() const override { return 1000; }
  MiMeshIjk::StorageLayout getStorageLayout() const override { return MiMeshIjk::LAYOUT_IJK; }
  size_t n[3];
};

TEST(CellIteratorRange, IjkCellsInStorageOrder)
{
  Hexahedra topology(2, 2, 2);
  using Range = MxCellIteratorBlockedRange<MiHexahedronTopologyExplicitIjk>;
  const Range range(MxTopology<MiHexahedronTopologyExplicitIjk>(topology, 0), nullptr, 1);
  std::vector<MxTriplet> ids;
  const auto end = range.end();
  for (auto it = range.begin(); it != end; ++it)
  {
    EXPECT_EQ((*it).getNodeIndex(0), size_t(100 * it.getIndex().i() + 10 * it.getIndex().j() + it.getIndex().k()));
    ids.push_back(it.getIndex());
  }
  EXPECT_EQ(ids, (std::vector<MxTriplet>{{0, 1, 0}, {0, 1, 1}, {1, 0, 0}, {1, 0, 1}, {1, 1, 0}, {1, 1, 1}}));

  Hexahedra flat(3, 0, 2);
  const Range empty(MxTopology<MiHexahedronTopologyExplicitIjk>(flat, 0), nullptr, 1);
  EXPECT_FALSE(empty.begin() != empty.end()) << "a box empty along an inner dimension yields no cell";
}

TEST(DirectedRange, FlatIdsOfWholeAndPartialBlocks)
{
  for (MiMeshIjk::StorageLayout layout : {MiMeshIjk::LAYOUT_IJK, MiMeshIjk::LAYOUT_KJI, MiMeshIjk::LAYOUT_UNKNOWN})
  {
    std::vector<MxTriplet> ids;
    size_t expected = 0;
    MxDirectedBlockedRangeIjk(MxTriplet(0), MxTriplet(2, 3, 4), layout, MxTriplet(1))
      .forEachFlatId([&](const MxTriplet& id, size_t flatId) {
        EXPECT_EQ(flatId, expected++);
        ids.push_back(id);
      });
    ASSERT_EQ(ids.size(), 24u);
    EXPECT_EQ(ids[1], layout == MiMeshIjk::LAYOUT_IJK ? MxTriplet(0, 0, 1) : MxTriplet(1, 0, 0));
  }

  const MxBlockedRangeIjk global(MxTriplet(4, 5, 6));
  std::vector<std::pair<MxTriplet, size_t>> visits;
  MxDirectedBlockedRangeIjk(MxTriplet(1, 2, 3), MxTriplet(3, 4, 5), MiMeshIjk::LAYOUT_KJI, global, MxTriplet(1))
    .forEachFlatId([&](const MxTriplet& id, size_t flatId) { visits.emplace_back(id, flatId); });
  ASSERT_EQ(visits.size(), 8u);
  EXPECT_EQ(visits[0], std::make_pair(MxTriplet(1, 2, 3), size_t(69)));
  EXPECT_EQ(visits[1], std::make_pair(MxTriplet(2, 2, 3), size_t(70)));
  EXPECT_EQ(visits[2], std::make_pair(MxTriplet(1, 3, 3), size_t(73)));
  EXPECT_EQ(visits[4], std::make_pair(MxTriplet(1, 2, 4), size_t(89)));

  size_t calls = 0;
  MxDirectedBlockedRangeIjk(MxTriplet(1, 2, 3), MxTriplet(3, 2, 5), MiMeshIjk::LAYOUT_KJI, global, MxTriplet(1))
    .forEachFlatId([&](const MxTriplet&, size_t) { ++calls; });
  MxDirectedBlockedRangeIjk(MxTriplet(3, 2, 3), MxTriplet(1, 4, 5), MiMeshIjk::LAYOUT_KJI, global, MxTriplet(1))
    .forEachFlatId([&](const MxTriplet&, size_t) { ++calls; });
  EXPECT_EQ(calls, 0u);

  // Flat ids past 2^32 in a global box of 2 x 50000 x 50000.
  std::vector<size_t> far;
  MxDirectedBlockedRangeIjk(MxTriplet(1, 49999, 49998), MxTriplet(2, 50000, 50000), MiMeshIjk::LAYOUT_IJK,
                            MxBlockedRangeIjk(MxTriplet(2, 50000, 50000)), MxTriplet(1))
    .forEachFlatId([&](const MxTriplet&, size_t flatId) { far.push_back(flatId); });
  EXPECT_EQ(far, (std::vector<size_t>{4999999998u, 4999999999u}));
}

TEST(DirectedRange, StepsAlongTheMainDimensionAndMovesBounds)
{
  EXPECT_EQ(MxDirectedBlockedRangeIjk().getMainDimension(), MiMesh::DIMENSION_K);
  MxDirectedBlockedRangeIjk slice(MxTriplet(0), MxTriplet(3, 4, 1), MiMeshIjk::LAYOUT_KJI, MxTriplet(1));
  slice.moveInMainDirectionBy(1);
  EXPECT_EQ(slice.begin(), MxTriplet(0, 0, 1));
  EXPECT_EQ(slice.end(), MxTriplet(3, 4, 2));
  MxDirectedBlockedRangeIjk jik(MxTriplet(0), MxTriplet(3, 1, 4), MiMeshIjk::LAYOUT_JIK, MxTriplet(1));
  jik.moveInMainDirectionBy(1);
  EXPECT_EQ(jik.begin(), MxTriplet(0, 1, 0));

  MxDirectedBlockedRangeIjk junction(MxTriplet(0, 0, 4), MxTriplet(3, 3, 6), MiMeshIjk::LAYOUT_KJI, MxTriplet(2));
  MxDirectedBlockedRangeIjk first(junction), second(junction);
  first.moveEnd(MxTriplet::PREV_K);
  second.moveBegin(MxTriplet::NEXT_K);
  EXPECT_EQ(first.end().k(), 5);
  EXPECT_EQ(second.begin().k(), 5);

  junction = MxBlockedRangeIjk(MxTriplet(1), MxTriplet(2), MxTriplet(9));
  EXPECT_EQ(junction.grainsize(), MxTriplet(2));
  EXPECT_EQ(junction.getStorageLayout(), MiMeshIjk::LAYOUT_KJI);
  EXPECT_EQ(junction.getGlobalRange().end(), MxTriplet(3, 3, 6));
  EXPECT_EQ(junction.begin(), MxTriplet(1));
}

// Splits a range depth first until no piece is divisible (or the piece count limit is reached).
template <typename _Range>
std::vector<_Range> splitAll(const _Range& range, size_t maxPieces)
{
  std::vector<_Range> done, todo{range};
  while (!todo.empty())
  {
    _Range r = todo.back();
    todo.pop_back();
    if (r.is_divisible() && done.size() + todo.size() + 2 <= maxPieces)
    {
      _Range upper(r, tbb::split());
      todo.push_back(r);
      todo.push_back(upper);
    }
    else
      done.push_back(r);
  }
  return done;
}

bool overlap(const MxBlockedRange<MxTriplet>& a, const MxBlockedRange<MxTriplet>& b)
{
  for (MiMesh::Dimension d : {MiMesh::DIMENSION_I, MiMesh::DIMENSION_J, MiMesh::DIMENSION_K})
    if (a.end()[d] <= b.begin()[d] || b.end()[d] <= a.begin()[d])
      return false;
  return true;
}

// Pieces of (i, j, k) boxes: inside the source, pairwise disjoint, and their sizes add up to the
// source's, so every element lies in exactly one piece.
template <typename _Range>
void expectIjkPartition(const _Range& whole, const std::vector<_Range>& pieces)
{
  size_t total = 0;
  for (size_t p = 0; p < pieces.size(); ++p)
  {
    total += pieces[p].size();
    EXPECT_TRUE(whole.begin() <= pieces[p].begin() && pieces[p].end() <= whole.end());
    for (size_t q = p + 1; q < pieces.size(); ++q)
      if (!pieces[p].empty() && !pieces[q].empty())
      {
        EXPECT_FALSE(overlap(pieces[p], pieces[q]));
      }
  }
  EXPECT_EQ(total, whole.size());
}

// Flat pieces: sorted by begin, they chain from the source's begin to its end.
template <typename _Range>
void expectFlatPartition(const _Range& whole, const std::vector<_Range>& pieces)
{
  using Box = MxBlockedRange<size_t>;
  std::vector<std::pair<size_t, size_t>> bounds;
  for (const Box& p : pieces)
    bounds.emplace_back(p.begin(), p.end());
  std::sort(bounds.begin(), bounds.end());
  size_t next = static_cast<const Box&>(whole).begin();
  for (const auto& b : bounds)
  {
    EXPECT_EQ(b.first, next);
    next = b.second;
  }
  EXPECT_EQ(next, static_cast<const Box&>(whole).end());
}

TEST(RangeSplitting, PiecesCoverEveryElementOnceForRandomSizes)
{
  std::mt19937_64 random(1234);
  FlatValues values;
  Tetrahedra tetrahedra(0);
  MxArray<size_t, double> flatArray(0);
  MxArray<MxTriplet, char> ijkArray(MxTriplet(0), MiMeshIjk::LAYOUT_IJK);
  IjkValues ijkValues;
  const std::vector<size_t> flatSizes{0, 1, 2, 3, 1000, (size_t(1) << 32) + 7, (size_t(1) << 40) + 3};
  for (size_t n : flatSizes)
  {
    const size_t grain = std::max<size_t>(1, n / 64);
    const MxDataBlockedRange<MiDataSetI<double>> data(values, 0, n, grain);
    expectFlatPartition(data, splitAll(data, 1000));
    tetrahedra.cells.resize(n < 5000 ? n : 0);
    const MxCellIteratorBlockedRange<MiVolumeTopologyExplicitI> cells(MxTopology<MiVolumeTopologyExplicitI>(tetrahedra), 0,
                                                                      n, nullptr, grain);
    expectFlatPartition(cells, splitAll(cells, 1000));
    flatArray.resize(n < 5000 ? n : 0);
    const MxArray<size_t, double>::BlockedRange written(flatArray, grain);
    expectFlatPartition(written, splitAll(written, 1000));
  }
  std::uniform_int_distribution<size_t> extent(0, 65535);
  for (int round = 0; round < 40; ++round)
  {
    MxTriplet n(extent(random), extent(random), round % 5 == 0 ? 1 : extent(random));
    if (round == 1)
      n = MxTriplet(65535, 65535, 2); // above 2^32 elements
    const size_t grain = 1 + extent(random) % 4096;
    const MxDirectedBlockedRangeIjk directed(MxTriplet(0), n, MiMeshIjk::LAYOUT_KJI, MxTriplet(grain));
    expectIjkPartition(directed, splitAll(directed, 64));
    const MxDataBlockedRange<MiDataSetIjk<double>> data(ijkValues, MxTriplet(0), n, grain);
    expectIjkPartition(data, splitAll(data, 64));
  }
  // Array ranges need an array of the extent: small ones only.
  for (int round = 0; round < 20; ++round)
  {
    const MxTriplet n(extent(random) % 40, extent(random) % 40, extent(random) % 40);
    ijkArray.assign(n, 0, MiMeshIjk::LAYOUT_IJK);
    const MxArray<MxTriplet, char>::BlockedRange range(ijkArray, 1 + round % 3);
    const auto pieces = splitAll(range, 1u << 20);
    expectIjkPartition(range, pieces);
    for (const auto& piece : pieces)
      piece.forEach([](MxArray<MxTriplet, char>::BlockedRange::element& e) { ++*e; });
    for (size_t id = 0; id < ijkArray.size(); ++id)
      ASSERT_EQ(ijkArray[id], 1);
  }
}

// Parallel reductions over each range kind give the serial sum.
template <typename _Range, typename _Visit>
void expectParallelSumEqualsSerial(const _Range& range, _Visit visit)
{
  struct Body
  {
    explicit Body(_Visit v) : visit(v) {}
    Body(Body& b, tbb::split) : visit(b.visit) {}
    void operator()(const _Range& r) { total += visit(r); }
    void join(const Body& b) { total += b.total; }
    _Visit visit;
    double total = 0;
  };
  Body parallel(visit);
  auto run = std::async(std::launch::async, [&] { tbb::parallel_reduce(range, parallel); });
  ASSERT_EQ(run.wait_for(std::chrono::seconds(120)), std::future_status::ready) << "parallel reduction hung";
  run.get();
  EXPECT_EQ(parallel.total, visit(range));
}

TEST(RangeSplitting, ParallelSumsEqualSerialSums)
{
  IjkValues ijkValues;
  ijkValues.layout = MiMeshIjk::LAYOUT_JKI;
  expectParallelSumEqualsSerial(MxDataBlockedRange<MiDataSetIjk<double>>(ijkValues, MxTriplet(0), MxTriplet(60, 50, 40), 2),
                                [](const MxDataBlockedRange<MiDataSetIjk<double>>& r) {
                                  double s = 0;
                                  auto add = [&](double v, const MxTriplet&) { s += v; };
                                  r.forEach(add);
                                  return s;
                                });

  Tetrahedra tetrahedra(50000, {3, 70, 49999});
  using Cells = MxCellIteratorBlockedRange<MiVolumeTopologyExplicitI>;
  expectParallelSumEqualsSerial(Cells(MxTopology<MiVolumeTopologyExplicitI>(tetrahedra), nullptr, 100), [](const Cells& r) {
    double s = 0;
    auto add = [&](const MiVolumeCell& cell, size_t) { s += double(cell.getNodeIndex(1)); };
    r.forEach(add);
    return s;
  });

  MxArray<MxTriplet, double> array(MxTriplet(30, 40, 50), MiMeshIjk::LAYOUT_IKJ);
  for (size_t id = 0; id < array.size(); ++id)
    array[id] = double(id % 977);
  using Read = MxArray<MxTriplet, double>::InternBlockedRange<const MxArray<MxTriplet, double>&>;
  expectParallelSumEqualsSerial(Read(array, 3), [](const Read& r) {
    double s = 0;
    r.forEach([&](const Read::element& e) { s += *e * (e.isNeighbourAvailable(MxTriplet::NEXT_J) ? 1 : 2); });
    return s;
  });

  expectParallelSumEqualsSerial(MxDirectedBlockedRangeIjk(MxTriplet(0), MxTriplet(70, 30, 20), MiMeshIjk::LAYOUT_JIK, MxTriplet(1)),
                                [](const MxDirectedBlockedRangeIjk& r) {
                                  double s = 0;
                                  r.forEachFlatId([&s](const MxTriplet&, size_t id) { s += double(id); });
                                  return s;
                                });
}
} // namespace

namespace
{
class GridIjk : public MiTopologyIjk
{
public:
  size_t getTimeStamp() const override { return 1; }
  size_t getNumCellsI() const override { return 3; }
  size_t getNumCellsJ() const override { return 2; }
  size_t getNumCellsK() const override { return 2; }
  bool hasDeadCells() const override { return true; }
  bool isDead(size_t i, size_t j, size_t k) const override { return i == 1; }
};

class OddCellsIjk : public MiCellFilterIjk
{
public:
  bool acceptCell(size_t i, size_t j, size_t k) const override { return (i + j + k) % 2 == 1; }
  size_t getTimeStamp() const override { return 1; }
};

class GridIj : public MiTopologyIj
{
public:
  size_t getTimeStamp() const override { return 1; }
  size_t getNumCellsI() const override { return 3; }
  size_t getNumCellsJ() const override { return 2; }
};

// Structured topologies hand out their implicit cells, set to the visited index, in layout order.
TEST(CellRange, ImplicitIjkAndIjCells)
{
  GridIjk grid;
  OddCellsIjk odd;
  const MxCellBlockedRange<MiTopologyIjk> range(MxTopology<MiTopologyIjk>(grid, MiMeshIjk::LAYOUT_IJK), &odd, 1);
  std::vector<MxTriplet> ids;
  auto record = [&](const MxHexahedronCellImplicitIjk& cell, const MxTriplet& id) {
    EXPECT_EQ(cell.getIndex(), id);
    ids.push_back(id);
  };
  range.forEach(record);
  EXPECT_EQ(ids, (std::vector<MxTriplet>{{0, 0, 1}, {0, 1, 0}, {2, 0, 1}, {2, 1, 0}}));

  GridIj surface;
  const MxCellBlockedRange<MiTopologyIj> cells(MxTopology<MiTopologyIj>(surface), MxDoublet(1, 0), MxDoublet(3, 9),
                                               nullptr, 1);
  std::vector<MxDoublet> corners;
  auto corner = [&](const MxQuadrangleCellImplicitIj& cell, const MxDoublet&) { corners.push_back(cell.getNodeIndex(0)); };
  cells.forEach(corner);
  EXPECT_EQ(corners, (std::vector<MxDoublet>{{1, 0}, {2, 0}, {1, 1}, {2, 1}}));
}
} // namespace
