// Extracted topologies: input-cell mappings, the IJ topology, and the line, polygon and quadrangle sets
// built over a node-id buffer.
#include <CelluraExtractorP/extrmesh/topology/MeLineCellsSet.h>
#include <CelluraExtractorP/extrmesh/topology/MePolygonSet.h>
#include <CelluraExtractorP/extrmesh/topology/MeQuadrangleSet.h>
#include <CelluraExtractorP/extrmesh/topology/MeTopologyIj.h>

#include <gtest/gtest.h>

#include <oneapi/tbb/parallel_for.h>

#include <chrono>
#include <future>
#include <sstream>

namespace
{
constexpr size_t UNDEFINED = ~size_t(0);

TEST(ExtractedTopologies, ImplicitCellsAndTheirInputMapping)
{
  MeImplicitTopologyI implicit;
  EXPECT_FALSE(implicit.hasInputCellMapping());
  const size_t stamp = implicit.getTimeStamp();
  for (size_t id : {7, 3, 9})
    implicit.addCell(id);
  EXPECT_EQ(implicit.getTimeStamp(), stamp) << "adding cells does not touch";
  EXPECT_TRUE(implicit.hasInputCellMapping());
  EXPECT_EQ(implicit.getInputCellIdI(1), 3u);
  EXPECT_EQ(implicit.getInputCellIdJ(1), UNDEFINED);
  EXPECT_EQ(implicit.getInputCellIdK(1), UNDEFINED);

  const MeImplicitTopologyI copy(implicit);
  EXPECT_EQ(copy.getInputCellIdI(2), 9u);
  EXPECT_GT(copy.getTimeStamp(), implicit.getTimeStamp()) << "a copy has a newer stamp";

  implicit.addCell();
  EXPECT_FALSE(implicit.hasInputCellMapping()) << "a cell without input cell breaks the mapping";
  implicit.clear();
  EXPECT_EQ(implicit.getNumCells(), 0u);
  EXPECT_GT(implicit.getTimeStamp(), stamp);

  // Chained through a source topology.
  MeImplicitTopologyIFromXTopologyI chained(copy);
  chained.addCell(2);
  chained.addCell(0);
  EXPECT_TRUE(chained.hasInputCellMapping());
  EXPECT_EQ(chained.getInputCellIdI(0), 9u);
  EXPECT_EQ(chained.getInputCellIdI(1), 7u);
  MeImplicitTopologyI unmapped;
  unmapped.addCell();
  MeImplicitTopologyIFromXTopologyI overUnmapped(unmapped);
  overUnmapped.addCell(0);
  EXPECT_FALSE(overUnmapped.hasInputCellMapping());
}

// A topology of (i, j) or (i, j, k) input cells answers their components.
template <typename _Tuple>
class TupleTopology : public MeTopologyI<_Tuple>
{
public:
  size_t getNumCells() const override { return this->m_inputCellIndexArray.size(); }
  void add(const _Tuple& id) { this->m_inputCellIndexArray.push_back(id); }
};

TEST(ExtractedTopologies, InputCellComponentsByIndexKind)
{
  TupleTopology<MxDoublet> ij;
  ij.add(MxDoublet(4, 5));
  EXPECT_EQ(ij.getInputCellIdI(0), 4u);
  EXPECT_EQ(ij.getInputCellIdJ(0), 5u);
  EXPECT_EQ(ij.getInputCellIdK(0), UNDEFINED);
  TupleTopology<MxTriplet> ijk;
  ijk.add(MxTriplet(1, 2, 65534));
  EXPECT_EQ(ijk.getInputCellIdK(0), 65534u);
  EXPECT_TRUE(ijk.hasInputCellMapping());
}

// The mesh supplies the input cells of an IJ topology.
class SurfaceTopologyIj : public MeTopologyIj
{
public:
  size_t getInputCellIdI(size_t i, size_t) const override { return i; }
  size_t getInputCellIdJ(size_t, size_t j) const override { return j; }
  size_t getInputCellIdK(size_t, size_t) const override { return UNDEFINED; }
};

TEST(ExtractedTopologies, IjDeadFlagsSizesAndStamps)
{
  SurfaceTopologyIj topology;
  EXPECT_TRUE(topology.resize(3, 2));
  size_t stamp = topology.getTimeStamp();
  EXPECT_FALSE(topology.resize(3, 2));
  EXPECT_GT(topology.getTimeStamp(), stamp);
  topology.setCellDeadFlag(1, 1, true);
  EXPECT_TRUE(topology.hasDeadCells());
  EXPECT_TRUE(topology.isDead(1, 1));
  EXPECT_TRUE(topology.resize(2, 3));
  EXPECT_TRUE(topology.isDead(0, 2)) << "flags keep their flat positions";
  topology.setCellDeadFlag(0, 2, false);
  EXPECT_TRUE(topology.hasDeadCells());
  stamp = topology.getTimeStamp();
  topology.clear();
  EXPECT_FALSE(topology.hasDeadCells());
  EXPECT_EQ(topology.getNumCellsI(), 0u);
  EXPECT_GT(topology.getTimeStamp(), stamp);
}

std::vector<std::pair<size_t, size_t>> edges(const MeLineCellsSet& set)
{
  std::vector<std::pair<size_t, size_t>> result;
  for (size_t c = 0; c < set.getNumCells(); ++c)
    result.emplace_back(set.getCell(c)->getNodeIndex(0), set.getCell(c)->getNodeIndex(1));
  return result;
}

struct ChainCase
{
  std::vector<std::pair<size_t, size_t>> added;
  std::vector<std::pair<size_t, size_t>> cells;
};

class SortedLines : public ::testing::TestWithParam<ChainCase>
{
};

TEST_P(SortedLines, ChainsEdgesIntoPolylines)
{
  MeSortedLineCellsSet set;
  set.startEditing();
  size_t id = 0;
  for (const auto& e : GetParam().added)
    set.addEdge(e.first, e.second, id++);
  EXPECT_EQ(set.getNumCells(), 0u) << "nothing is written before finishEditing";
  set.finishEditing();
  EXPECT_EQ(edges(set), GetParam().cells);
}

INSTANTIATE_TEST_SUITE_P(
  EdgeOrders, SortedLines,
  ::testing::Values(ChainCase{{{1, 2}, {2, 3}, {3, 4}}, {{1, 2}, {2, 3}, {3, 4}}},
                    ChainCase{{{2, 3}, {1, 2}}, {{1, 2}, {2, 3}}}, ChainCase{{{1, 2}, {3, 2}}, {{1, 2}, {2, 3}}},
                    ChainCase{{{1, 2}, {5, 6}, {2, 5}}, {{1, 2}, {2, 5}, {5, 6}}},
                    ChainCase{{{1, 2}, {3, 4}, {2, 3}}, {{1, 2}, {2, 3}, {3, 4}}},
                    ChainCase{{{1, 2}, {3, 4}, {3, 2}}, {{1, 2}, {2, 3}, {3, 4}}},
                    ChainCase{{{1, 2}, {3, 4}, {3, 1}}, {{2, 1}, {1, 3}, {3, 4}}},
                    ChainCase{{{1, 2}, {2, 3}, {3, 1}}, {{1, 2}, {2, 3}, {3, 1}}}));

TEST(LineCellsSet, EdgesDeadFlagsAppendAndCopies)
{
  MeLineCellsSet set;
  set.addEdge(7, 3, 40);
  EXPECT_EQ(set.getEndNodeId(), 8u);
  const auto* buffer = set.getBuffer();
  ASSERT_EQ(buffer->getNumElements(), 3u);
  EXPECT_EQ((*buffer)[0], 7);
  EXPECT_EQ((*buffer)[2], -1);
  set.addEdge(1, 2, 41);
  set.addEdge(0, 1, 42);
  set.finishEditing();
  const size_t stamp = set.getTimeStamp();
  set.finishEditing();
  EXPECT_EQ(set.getTimeStamp(), stamp) << "a second finishEditing changes nothing";
  set.setAsDead(1);
  EXPECT_TRUE(set.isDead(1));
  EXPECT_FALSE(set.isDead(2));

  MeLineCellsSet receiver;
  receiver.addEdge(0, 99, 1);
  receiver.append(set);
  receiver.finishEditing();
  EXPECT_EQ(edges(receiver), (std::vector<std::pair<size_t, size_t>>{{0, 99}, {107, 103}, {100, 101}}));
  EXPECT_EQ(receiver.getInputCellIdI(2), 42u);
  EXPECT_EQ(receiver.getEndNodeId(), 108u);

  const MeLineCellsSet copy(set);
  EXPECT_FALSE(copy.hasDeadCells());
  EXPECT_EQ(edges(copy), edges(set));
  EXPECT_NE(copy.getBuffer(), set.getBuffer()) << "a copy has its own buffer object";
}

std::vector<std::vector<size_t>> polygons(const MeXSurfaceTopologyExplicitI& set)
{
  std::vector<std::vector<size_t>> result;
  for (size_t c = 0; c < set.getNumCells(); ++c)
  {
    std::vector<size_t> ids;
    for (size_t n = 0; n < set.getCell(c)->getNumNodes(); ++n)
      ids.push_back(set.getCell(c)->getNodeIndex(n));
    result.push_back(ids);
  }
  return result;
}

TEST(PolygonSet, PolygonsBecomeCellsOfTheirSize)
{
  MePolygonSet<size_t> set;
  const std::vector<size_t> ids{0, 1, 2, 3, 4, 5};
  set.addPolygon(ids.begin(), ids.begin(), 9);
  EXPECT_EQ(set.getNumAddedPolygons(), 0u) << "an empty polygon adds nothing";
  for (size_t n : {3, 4, 1, 2, 5})
    set.addPolygon(ids.begin(), ids.begin() + std::ptrdiff_t(n), 10 + n);
  set.addPolygon(ids.rbegin(), ids.rbegin() + 3, 20, 10);
  EXPECT_EQ(set.getNumCells(), 0u);
  size_t walked = 0;
  for (auto it = set.begin(); it != set.end(); ++it)
    walked += (*it).getNumNodes();
  EXPECT_EQ(walked, 3u + 4 + 1 + 2 + 5 + 3) << "polygons are walked before finishEditing";
  set.setEndNodeId(16);
  set.finishEditing();
  ASSERT_EQ(set.getNumCells(), 6u);
  EXPECT_NE(dynamic_cast<const MeTriangleCell*>(set.getCell(0)), nullptr);
  EXPECT_NE(dynamic_cast<const MeQuadrangleCell*>(set.getCell(1)), nullptr);
  for (size_t c : {2, 3, 4})
    EXPECT_NE(dynamic_cast<const MePolygonCell*>(set.getCell(c)), nullptr);
  EXPECT_EQ(polygons(set)[5], (std::vector<size_t>{15, 14, 13})) << "reversed, plus the offset";
  EXPECT_EQ(set.getInputCellIdI(4), 15u);

  set.setAsDead(2);
  EXPECT_TRUE(set.isDead(2));
  EXPECT_FALSE(set.isDead(3));
  std::unique_ptr<MeBufferSurfaceCellSet<size_t>> clone(set.clone());
  EXPECT_FALSE(clone->hasDeadCells());
  EXPECT_EQ(polygons(*clone), polygons(set));

  MePolygonSet<size_t> receiver;
  const std::vector<size_t> square{0, 1, 2, 3};
  receiver.addPolygon(square.begin(), square.end(), 1);
  receiver.setEndNodeId(100);
  receiver.append(set);
  receiver.finishEditing();
  const auto appended = polygons(receiver);
  ASSERT_EQ(appended.size(), 6u) << "the dead polygon stays behind";
  EXPECT_EQ(appended[1], (std::vector<size_t>{100, 101, 102}));
  EXPECT_EQ(appended[2], (std::vector<size_t>{100, 101, 102, 103}));
  EXPECT_EQ(appended[3], (std::vector<size_t>{100, 101})) << "the one-node polygon was dead";
  EXPECT_EQ(receiver.getInputCellIdI(3), 12u);
  EXPECT_EQ(receiver.getEndNodeId(), 116u);

  set.startEditing();
  for (size_t n : {3, 4})
    set.addPolygon(ids.begin(), ids.begin() + std::ptrdiff_t(n), n);
  set.finishEditing();
  EXPECT_EQ(polygons(set), (std::vector<std::vector<size_t>>{{0, 1, 2}, {0, 1, 2, 3}}));
}

// The buffer a renderer holds stays valid while the set grows, and shows nothing once it is cleared.
TEST(PolygonSet, BufferStaysValidWhileTheSetIsRefilled)
{
  MePolygonSet<size_t> set;
  const std::vector<size_t> triangle{4, 5, 6};
  set.addPolygon(triangle.begin(), triangle.end(), 0);
  set.finishEditing();
  const SoRef<const SoBufferObject> held(set.getBuffer());
  const auto* buffer = static_cast<const MxCpuBuffer<int>*>(held.ptr());
  for (int round = 0; round < 1000; ++round)
    set.addPolygon(triangle.begin(), triangle.end(), 0); // reallocates the node ids
  ASSERT_EQ(buffer->getNumElements(), 4u);
  EXPECT_EQ((*buffer)[2], 6);
  EXPECT_EQ(set.getBuffer()->getNumElements(), 4004u);

  const SoRef<const SoBufferObject> before(set.getBuffer());
  set.startEditing();
  set.addPolygon(triangle.begin(), triangle.end(), 0);
  set.finishEditing();
  EXPECT_EQ(before->getSize(), 0u) << "a cleared set's buffer shows nothing";
  EXPECT_EQ(set.getBuffer()->getNumElements(), 4u);
}

TEST(QuadrangleSet, SequentialAndMergedFilling)
{
  MeQuadrangleSet<MxTriplet> partA, partB;
  const size_t q[2][4] = {{0, 1, 2, 3}, {2, 3, 4, 5}};
  partA.addQuadrangle(q[0], MxTriplet(1, 2, 3));
  partA.addQuadrangle(q[1], MxTriplet(4, 5, 6));
  partA.setEndNodeId(6);
  partA.finishEditing();
  const size_t stamp = partA.getTimeStamp();
  partA.finishEditing();
  EXPECT_EQ(partA.getTimeStamp(), stamp);
  partB.addQuadrangle(q[0], MxTriplet(7, 8, 9));
  partB.setEndNodeId(4);

  MeQuadrangleSet<MxTriplet> merged;
  merged.resize(3);
  ASSERT_EQ(merged.getBuffer()->getNumElements(), 15u);
  EXPECT_EQ((*merged.getBuffer())[7], -1);
  merged.setEndNodeId(10);
  merged.copy(partA, 1, 8);
  const std::vector<int> afterCopy(merged.getBuffer()->map(), merged.getBuffer()->map() + 15);
  EXPECT_EQ(afterCopy, (std::vector<int>{-1, -1, -1, -1, -1, 8, 9, 10, 11, -1, 10, 11, 12, 13, -1}));
  EXPECT_EQ(merged.getEndNodeId(), 14u);

  // Partial sets placed by concurrent tasks.
  MeQuadrangleSet<MxTriplet> parallel;
  parallel.resize(2000);
  auto run = std::async(std::launch::async, [&] {
    tbb::parallel_for(size_t(0), size_t(1000), [&](size_t k) { parallel.copy(partA, 2 * k, 6 * k); });
  });
  ASSERT_EQ(run.wait_for(std::chrono::seconds(120)), std::future_status::ready) << "parallel copy hung";
  run.get();
  EXPECT_EQ(parallel.getEndNodeId(), 6u * 999 + 6);
  EXPECT_EQ(parallel.getCell(1999)->getNodeIndex(3), 5u + 6 * 999);
  EXPECT_EQ(parallel.getInputCellIdK(1999), 6u);
}

// A tessellated topology: sub-cells added one by one, mapped back to their input cell in groups.
class SubCells : public MeTessellatedCellSet
{
public:
  size_t getNumCells() const override { return added; }
  void setCell(size_t, size_t) override {}
  void finishEditing() override {}
  size_t added = 0;
};

TEST(CellSets, EditingProtocolStampsAndTessellatedMapping)
{
  SubCells cells;
  EXPECT_EQ(cells.getBuffer(), nullptr) << "a plain cell set has no buffer";
  cells.added = 3;
  cells.assignNonTessellatedCellIndex(7);
  cells.assignNonTessellatedCellIndex(8); // no cell added in between
  cells.added = 5;
  cells.assignNonTessellatedCellIndex(9);
  EXPECT_EQ(cells.getInputCellIdI(2), 7u);
  EXPECT_EQ(cells.getInputCellIdI(3), 9u);
  EXPECT_EQ(cells.getInputCellIdI(4), 9u);
  EXPECT_TRUE(cells.hasInputCellMapping());

  MeQuadrangleSet<MxDoublet> set;
  EXPECT_EQ(set.getBuffer()->getNumElements(), 0u);
  EXPECT_EQ(set.getBeginNodeId(), 0u);
  size_t stamp = set.getTimeStamp();
  set.setEndNodeId(0);
  EXPECT_GT(set.getTimeStamp(), stamp) << "the same end node id still takes a stamp";
  const size_t quad[4] = {0, 1, 2, 3};
  set.addQuadrangle(quad, MxDoublet(1, 2));
  set.startEditing();
  EXPECT_EQ(set.getNumQuadranglesAdded(), 0u) << "startEditing runs the set's own clear";
  EXPECT_EQ(set.getBuffer()->getNumElements(), 0u);
}

// The surface over an extracted IJ topology: input cells are asked of the source.
class SourceIj : public MeTopologyIj
{
public:
  size_t getInputCellIdI(size_t i, size_t j) const override { return 100 + i; }
  size_t getInputCellIdJ(size_t i, size_t j) const override { return 200 + j; }
  size_t getInputCellIdK(size_t, size_t) const override { return UNDEFINED; }
};

TEST(CellSets, SetsOverExtractedTopologiesChainTheirMapping)
{
  SourceIj source;
  source.resize(4, 4);
  MeQuadrangleSetFromXTopology<MeXTopologyIj> quadrangles(source);
  const size_t quad[4] = {0, 1, 2, 3};
  quadrangles.addQuadrangle(quad, MxDoublet(3, 1));
  quadrangles.finishEditing();
  EXPECT_FALSE(quadrangles.hasInputCellMapping()) << "the source has no mapping yet";
  source.setInputCellMapping(true);
  EXPECT_TRUE(quadrangles.hasInputCellMapping());
  EXPECT_EQ(quadrangles.getInputCellIdI(0), 103u);
  EXPECT_EQ(quadrangles.getInputCellIdJ(0), 201u);

  MeImplicitTopologyI points;
  for (size_t id : {40, 41, 42})
    points.addCell(id);
  MeLineCellSetFromXTopology lines(points);
  lines.addEdge(0, 1, 2);
  lines.finishEditing();
  EXPECT_EQ(lines.getInputCellIdI(0), 42u);

  MePolygonSet<size_t> sourceSurface;
  const std::vector<size_t> triangle{0, 1, 2};
  sourceSurface.addPolygon(triangle.begin(), triangle.end(), 77);
  sourceSurface.finishEditing();
  MePolygonSetFromXTopologyI polygons(sourceSurface);
  polygons.addPolygon(triangle.begin(), triangle.end(), 0);
  polygons.finishEditing();
  EXPECT_EQ(polygons.getInputCellIdI(0), 77u);
}
} // namespace

