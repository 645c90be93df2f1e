// Implicit cells and the adaptors that present structured meshes as unstructured ones, checked against
// small application meshes.
#include <CelluraExtractorP/adaptors/MxMeshAdaptors.h>
#include <CelluraExtractorP/adaptors/extrmesh/MeXLineCellAdaptor.h>
#include <CelluraExtractorP/utils/MxFacet.h>
#include <CelluraExtractorP/utils/MxHashTable.h>

#include <gtest/gtest.h>

#include <oneapi/tbb/parallel_for.h>

#include <atomic>
#include <chrono>
#include <future>
#include <set>
#include <sstream>

namespace
{
template <typename T>
std::string print(const T& object)
{
  std::ostringstream s;
  s << object;
  return s.str();
}

std::vector<size_t> nodesOf(const MiCell& cell)
{
  std::vector<size_t> ids;
  for (size_t n = 0; n < cell.getNumNodes(); ++n)
    ids.push_back(cell.getNodeIndex(n));
  return ids;
}

// Application objects.
class TopologyIjk : public MiTopologyIjk
{
public:
  TopologyIjk(size_t ni, size_t nj, size_t nk) : counts{ni, nj, nk} {}
  size_t getTimeStamp() const override { return stamp; }
  size_t getNumCellsI() const override { return counts[0]; }
  size_t getNumCellsJ() const override { return counts[1]; }
  size_t getNumCellsK() const override { return counts[2]; }
  bool hasDeadCells() const override { return !dead.empty(); }
  bool isDead(size_t i, size_t j, size_t k) const override { return dead.count({i, j, k}) > 0; }

  size_t counts[3];
  size_t stamp = 1;
  std::set<std::vector<size_t>> dead;
};

class TopologyIj : public MiTopologyIj
{
public:
  TopologyIj(size_t ni, size_t nj) : counts{ni, nj} {}
  size_t getTimeStamp() const override { return 3; }
  size_t getNumCellsI() const override { return counts[0]; }
  size_t getNumCellsJ() const override { return counts[1]; }
  bool isDead(size_t i, size_t j) const override { return i == 0 && j == 1; }
  size_t counts[2];
};

class TopologyI : public MiTopologyI
{
public:
  explicit TopologyI(size_t n) : count(n) {}
  size_t getTimeStamp() const override { return 4; }
  size_t getNumCells() const override { return count; }
  size_t count;
};

class GeometryRegular : public MiGeometryRegular
{
public:
  GeometryRegular(MbVec3d min, MbVec3d max) : min(min), max(max) {}
  size_t getTimeStamp() const override { return stamp; }
  MbVec3d getMin() const override { return min; }
  MbVec3d getMax() const override { return max; }
  MbVec3d min, max;
  size_t stamp = 5;
};

// A bent grid: node (i, j, k) at a sheared position.
class GeometryIjk : public MiGeometryIjk
{
public:
  size_t getTimeStamp() const override { return 6; }
  MbVec3d getCoord(size_t i, size_t j, size_t k) const override
  {
    return MbVec3d(double(i) + 0.1 * double(j), double(j) * double(j), double(k) - 0.2 * double(i));
  }
};

class VolumeRegularMesh : public MiVolumeMeshRegular
{
public:
  VolumeRegularMesh(size_t ni, size_t nj, size_t nk, MbVec3d min, MbVec3d max) : topology(ni, nj, nk), geometry(min, max) {}
  const MiTopologyIjk& getTopology() const override { return topology; }
  const MiGeometryRegular& getGeometry() const override { return geometry; }
  TopologyIjk topology;
  GeometryRegular geometry;

protected:
  std::ostream& toStream(std::ostream& s) const override { return s; }
};

class VolumeCurvilinearMesh : public MiVolumeMeshCurvilinear
{
public:
  VolumeCurvilinearMesh(size_t ni, size_t nj, size_t nk) : topology(ni, nj, nk) {}
  const MiTopologyIjk& getTopology() const override { return topology; }
  const MiGeometryIjk& getGeometry() const override { return geometry; }
  TopologyIjk topology;
  GeometryIjk geometry;
};

// The explicit form of a regular grid: every hexahedron listed with its eight node ids, every node's
// coordinate stored.
class PointGeometry : public MiGeometryI
{
public:
  size_t getTimeStamp() const override { return 7; }
  MbVec3d getCoord(size_t i) const override { return points[i]; }
  std::vector<MbVec3d> points;
};

class ExplicitHexahedronTopology : public MiVolumeTopologyExplicitI
{
public:
  size_t getTimeStamp() const override { return 8; }
  size_t getNumCells() const override { return cells.size(); }
  const MiVolumeCell* getCell(size_t id) const override { return &cells[id]; }
  size_t getEndNodeId() const override { return endNodeId; }
  std::vector<MxHexahedronCellImplicit> cells;
  size_t endNodeId = 0;
};

class ExplicitHexahedronMesh : public MiVolumeMeshUnstructured
{
public:
  // Nodes numbered K fastest, to differ from the adaptors' own numbering.
  ExplicitHexahedronMesh(size_t n, double step)
  {
    const auto id = [n](size_t i, size_t j, size_t k) { return k + (n + 1) * (j + (n + 1) * i); };
    geometry.points.resize((n + 1) * (n + 1) * (n + 1));
    for (size_t i = 0; i <= n; ++i)
      for (size_t j = 0; j <= n; ++j)
        for (size_t k = 0; k <= n; ++k)
          geometry.points[id(i, j, k)] = MbVec3d(double(i) * step, double(j) * step, double(k) * step);
    for (size_t k = 0; k < n; ++k)
      for (size_t j = 0; j < n; ++j)
        for (size_t i = 0; i < n; ++i)
          topology.cells.emplace_back(id(i, j, k), id(i + 1, j, k), id(i + 1, j + 1, k), id(i, j + 1, k),
                                      id(i, j, k + 1), id(i + 1, j, k + 1), id(i + 1, j + 1, k + 1),
                                      id(i, j + 1, k + 1));
    topology.endNodeId = geometry.points.size();
  }
  const MiGeometryI& getGeometry() const override { return geometry; }
  const MiVolumeTopologyExplicitI& getTopology() const override { return topology; }
  PointGeometry geometry;
  ExplicitHexahedronTopology topology;
};

// Facets seen once: a facet met twice (shared by two cells) leaves the table.
size_t countBoundaryFacets(const MiVolumeTopologyExplicitI& topology)
{
  using FacetTable = MxHashTable<MxFacet, MxFacet::computeHashCode>;
  FacetTable table(1.0, 0.33);
  FacetTable::Erase erase(table);
  std::vector<size_t> ids;
  for (size_t c = 0; c < topology.getNumCells(); ++c)
  {
    const MiVolumeCell* cell = topology.getCell(c);
    for (size_t f = 0; f < cell->getNumFacets(); ++f)
    {
      ids.clear();
      cell->appendNodesIndexOfFacet(f, ids);
      MxFacet facet;
      facet.set(ids);
      table.insert(facet, erase);
    }
  }
  return table.size();
}

TEST(ImplicitCells, PrintedFormsFacetsAndMarchingCases)
{
  EXPECT_EQ(print(MxHexahedronCellImplicit()), "MxHexahedronCellImplicit (0,0,0,0,0,0,0,0)");
  MxTriangleCell triangle;
  triangle.setIndexValues(4, 5, 6);
  EXPECT_EQ(print(triangle), "Triangle Cell (4,5,6)");
  EXPECT_EQ(print(MxQuadrangleCellImplicit(1, 2, 3, 4)), "MxQuadrangleCellImplicit (1,2,3,4)");
  EXPECT_EQ(print(MxLineCellImplicit(8, 9)), "MxLineCellImplicit (8,9)");

  const MxHexahedronCell hexa(10, 11, 12, 13, 14, 15, 16, 17);
  std::vector<size_t> ids = {99};
  EXPECT_EQ(hexa.appendNodesIndexOfFacet(2, ids), 4u);
  EXPECT_EQ(ids, std::vector<size_t>({99, 10, 13, 17, 14}));
  ids.clear();
  hexa.appendNodesIndexOfFacet(MiMesh::DIMENSION_K, 1, ids);
  EXPECT_EQ(ids, std::vector<size_t>({14, 17, 16, 15}));

  const MxHexahedronCellImplicit shifted(100, 101, 102, 103, 104, 105, 106, 107);
  std::vector<bool> signs(8, false);
  EXPECT_EQ(shifted.getMarchingCaseId(signs, 100), 0);
  signs[0] = true;
  EXPECT_EQ(shifted.getMarchingCaseId(signs, 100), 1);
  signs.assign(8, true);
  EXPECT_EQ(shifted.getMarchingCaseId(signs, 100), 0);
  signs[0] = false;
  EXPECT_EQ(shifted.getMarchingCaseId(signs, 100), 254);
  signs.assign(8, false);
  signs[7] = true;
  EXPECT_EQ(shifted.getMarchingCaseId(signs, 100), 128);
}

TEST(ImplicitCells, GeometryAnswersComeFromTheCellTools)
{
  PointGeometry geometry;
  geometry.points = {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}, {0, 0, 1}, {2, 0, 1}, {2, 1, 1}, {0, 1, 1}};
  const MxHexahedronCellImplicit hexa(0, 1, 2, 3, 4, 5, 6, 7);
  EXPECT_EQ(hexa.getRelativeSize(&geometry), 2.0);
  std::vector<double> w(8);
  EXPECT_TRUE(hexa.isPointInsideCell(geometry, MbVec3d(1, 0.5, 0.5), w));
  EXPECT_NEAR(w[0], 0.125, 1e-12);
  std::vector<std::pair<size_t, size_t>> edges;
  hexa.getIsosurfTopology(1, edges);
  EXPECT_EQ(edges.size(), 3u);

  EXPECT_EQ(MxQuadrangleCellImplicit(0, 1, 2, 3).getRelativeSize(&geometry), 1.0);
  MxTriangleCell triangle;
  triangle.setIndexValues(0, 1, 3);
  EXPECT_NEAR(triangle.getRelativeSize(&geometry), std::sqrt(5.0), 1e-15);

  const MxLineCellImplicit line(0, 1);
  EXPECT_EQ(line.getRelativeSize(&geometry), 1.0);
  EXPECT_EQ(line.getIsoParametricCoord(geometry, MbVec3d(7, 8, 9)), MbVec3d(7, 8, 9));
  EXPECT_THROW(line.getWeight(MbVec3d(), w), MiAbstractMethodError);
  EXPECT_TRUE(line.isPointInsideCell(geometry, MbVec3d(0.5, 0, 0), w));
}

TEST(ImplicitCells, LineCellAdaptorForwardsAndMeasuresItsFirstSegment)
{
  PointGeometry geometry;
  geometry.points = {{0, 0, 0}, {3, 4, 0}, {10, 10, 10}};
  class Polyline : public MiLineCell
  {
  public:
    size_t getNumNodes() const override { return 3; }
    size_t getNodeIndex(size_t n) const override { return n; }
    size_t getSubEdgeNodesIndex(std::vector<size_t>& ids) const override
    {
      ids = {0, 1, 1, 2};
      return 2;
    }

  protected:
    std::ostream& toStream(std::ostream& s) const override { return s << "polyline"; }
  } input;
  MeXLineCellAdaptor cell;
  cell.set(&input);
  EXPECT_EQ(cell.getLength(&geometry), 5.0);
  EXPECT_EQ(cell.getNumNodes(), 3u);
  std::vector<size_t> ids;
  EXPECT_EQ(cell.getSubEdgeNodesIndex(ids), 2u);
  EXPECT_EQ(print(static_cast<const MiCell&>(cell)), "polyline");
  std::vector<double> w;
  EXPECT_THROW(cell.getWeight(MbVec3d(), w), MiAbstractMethodError);
}

TEST(TopologyAdaptors, VolumeCellsAndNodesAreNumberedIFastest)
{
  TopologyIjk input(2, 3, 4);
  const MxVolumeTopologyExplicitIFromIjk topology(input);
  EXPECT_EQ(topology.getNumCells(), 24u);
  EXPECT_EQ(topology.getEndNodeId(), 60u);
  EXPECT_EQ(topology.getBeginNodeId(), 0u);
  EXPECT_EQ(nodesOf(*topology.getCell(7)), std::vector<size_t>({13, 14, 17, 16, 25, 26, 29, 28}));

  size_t n[8];
  topology.getCellNodeIndices(0, 0, 0, n[0], n[1], n[2], n[3], n[4], n[5], n[6], n[7]);
  EXPECT_EQ(std::vector<size_t>(n, n + 8), std::vector<size_t>({0, 1, 4, 3, 12, 13, 16, 15}));
  EXPECT_EQ(topology.getStorageLayout(), MiMeshIjk::LAYOUT_UNKNOWN);

  // Dead cells keep their ids; the stamp is read through; counts wait for update().
  input.dead.insert({1, 0, 1});
  EXPECT_TRUE(topology.hasDeadCells());
  EXPECT_TRUE(topology.isDead(7));
  EXPECT_FALSE(topology.isDead(6));
  EXPECT_NE(topology.getCell(7), nullptr);
  input.stamp = 42;
  EXPECT_EQ(topology.getTimeStamp(), 42u);

  TopologyIjk empty(0, 2, 3);
  EXPECT_EQ(MxVolumeTopologyExplicitIFromIjk(empty).getNumCells(), 0u);
  EXPECT_EQ(MxVolumeTopologyExplicitIFromIjk(empty).getEndNodeId(), 12u);
}

TEST(TopologyAdaptors, SurfaceAndLineCells)
{
  TopologyIj input(3, 2);
  MxSurfaceTopologyExplicitIFromIj surface(input);
  EXPECT_EQ(surface.getNumCells(), 6u);
  EXPECT_EQ(surface.getEndNodeId(), 12u);
  EXPECT_EQ(nodesOf(*surface.getCell(4)), std::vector<size_t>({5, 6, 10, 9}));
  EXPECT_TRUE(surface.isDead(3));
  EXPECT_FALSE(static_cast<const MiTopologyIj&>(surface).isDead(0, 1));
  const MiSurfaceCell* first = surface.getCell(0);
  EXPECT_EQ(surface.getCell(5), first);
  EXPECT_EQ(first->getNodeIndex(0), 6u);

  input.counts[0] = 4;
  EXPECT_EQ(surface.getNumCells(), 6u);
  surface.update();
  EXPECT_EQ(surface.getNumCells(), 8u);
  TopologyIj none(0, 0);
  EXPECT_EQ(MxSurfaceTopologyExplicitIFromIj(none).getEndNodeId(), 0u);

  TopologyI segments(5);
  const MxLineTopologyExplicitIFromImplicit line(segments);
  EXPECT_EQ(line.getEndNodeId(), 6u);
  EXPECT_EQ(nodesOf(*line.getCell(4)), std::vector<size_t>({4, 5}));
  TopologyI noSegment(0);
  EXPECT_EQ(MxLineTopologyExplicitIFromImplicit(noSegment).getEndNodeId(), 0u);
}

// One adaptor asked for cells from every worker thread: each thread reads its own cell.
TEST(TopologyAdaptors, ParallelLoopsDoNotShareACell)
{
  TopologyIjk input(20, 20, 20);
  const MxVolumeTopologyExplicitIFromIjk topology(input);
  std::atomic<size_t> wrong{0};
  auto run = std::async(std::launch::async, [&] {
    tbb::parallel_for(size_t(0), topology.getNumCells(), [&](size_t id) {
      const MiVolumeCell* cell = topology.getCell(id);
      const size_t i = id % 20, j = id / 20 % 20, k = id / 400;
      for (int repeat = 0; repeat < 4; ++repeat)
        if (cell->getNodeIndex(6) != (i + 1) + (j + 1) * 21 + (k + 1) * 441)
          ++wrong;
    });
  });
  ASSERT_EQ(run.wait_for(std::chrono::seconds(60)), std::future_status::ready) << "parallel loop hung";
  EXPECT_EQ(wrong.load(), 0u);
}

TEST(GeometryAdaptors, RegularSurfacesStartAtTheLowerCorner)
{
  GeometryRegular box(MbVec3d(0, 0, 5), MbVec3d(2, 4, 5));
  MxGeometryIFromSurfaceRegular surface(box, 2, 4);
  EXPECT_EQ(surface.getCoord(1, 3), MbVec3d(1, 3, 5));
  EXPECT_EQ(surface.getCoord(10), MbVec3d(1, 3, 5));
  GeometryRegular reversed(MbVec3d(2, 4, 5), MbVec3d(0, 0, 5));
  EXPECT_EQ(MxGeometryIFromSurfaceRegular(reversed, 2, 4).getCoord(0, 0), MbVec3d(0, 0, 5));
  GeometryRegular wall(MbVec3d(3, 3, 0), MbVec3d(3, 3, 2));
  // x and y both flat: x is dropped, the surface spans y (no extent) and z.
  EXPECT_EQ(MxGeometryIFromSurfaceRegular(wall, 2, 2).getCoord(1, 1), MbVec3d(3, 3, 1));

  // Recomputed only when the stamp or the counts changed.
  box.max = MbVec3d(4, 4, 5);
  surface.update(2, 4);
  EXPECT_EQ(surface.getCoord(1, 3), MbVec3d(1, 3, 5));
  box.stamp = 6;
  surface.update(2, 4);
  EXPECT_EQ(surface.getCoord(1, 3), MbVec3d(2, 3, 5));
  EXPECT_THROW(surface.getMin(), MiAbstractMethodError);
}

class SurfaceRectilinear : public MiSurfaceGeometryRectilinear
{
public:
  size_t getTimeStamp() const override { return 1; }
  double getX(size_t i) const override { return 10.0 + double(i); }
  double getY(size_t j) const override { return 20.0 + double(j); }
  MbVec3d getNormal() const override { return normal; }
  double getDistance() const override { return 7.0; }
  MbVec3d normal;
};

TEST(GeometryAdaptors, RectilinearSurfacesLinesAndCurvilinearVolumes)
{
  SurfaceRectilinear rectilinear;
  rectilinear.normal = MbVec3d(1, 0, 0);
  EXPECT_EQ(MxGeometryIFromSurfaceRectilinear(rectilinear, 4).getCoord(2, 3), MbVec3d(7, 12, 23));
  rectilinear.normal = MbVec3d(0, 0, -1);
  EXPECT_EQ(MxGeometryIFromSurfaceRectilinear(rectilinear, 4).getCoord(2, 3), MbVec3d(12, 23, 7));

  GeometryRegular segment(MbVec3d(0, 0, 0), MbVec3d(-4, 0, 0));
  EXPECT_EQ(MxGeometryIFromLineRegular(segment, 4).getCoord(1), MbVec3d(-1, 0, 0));

  GeometryIjk bent;
  const MxGeometryIFromIjk curvilinear(bent, 3, 2, 5);
  EXPECT_EQ(curvilinear.getCoord(13), bent.getCoord(1, 0, 1));
  EXPECT_EQ(curvilinear.getTimeStamp(), 6u);
}

TEST(MeshAdaptors, ARegularGridIsTheSameMeshAsItsExplicitForm)
{
  VolumeRegularMesh regular(10, 10, 10, MbVec3d(0, 0, 0), MbVec3d(5, 5, 5));
  const MxVolumeMeshUnstructuredFromRegular adapted(regular);
  const ExplicitHexahedronMesh explicitMesh(10, 0.5);

  const MiVolumeTopologyExplicitI& topology = adapted.getTopology();
  ASSERT_EQ(topology.getNumCells(), explicitMesh.getTopology().getNumCells());
  EXPECT_EQ(topology.getEndNodeId(), explicitMesh.getTopology().getEndNodeId());
  for (size_t c = 0; c < topology.getNumCells(); ++c)
  {
    const MiVolumeCell* a = topology.getCell(c);
    const MiVolumeCell* b = explicitMesh.getTopology().getCell(c);
    for (size_t n = 0; n < 8; ++n)
      ASSERT_EQ(adapted.getGeometry().getCoord(a->getNodeIndex(n)),
                explicitMesh.getGeometry().getCoord(b->getNodeIndex(n)))
        << "cell " << c << " node " << n;
  }
  EXPECT_EQ(countBoundaryFacets(topology), 600u);
  EXPECT_EQ(countBoundaryFacets(explicitMesh.getTopology()), 600u);
}

TEST(MeshAdaptors, UpdateFollowsTheApplicationsMesh)
{
  VolumeRegularMesh regular(2, 3, 4, MbVec3d(0, 0, 0), MbVec3d(2, 3, 4));
  MxVolumeMeshUnstructuredFromRegular adapted(regular);
  EXPECT_EQ(adapted.getGeometry().getCoord(13), MbVec3d(1, 0, 1));
  regular.topology.counts[0] = 3;
  regular.geometry.max = MbVec3d(3, 3, 4);
  EXPECT_EQ(adapted.getTopology().getNumCells(), 24u);
  EXPECT_EQ(adapted.getTopology().getEndNodeId(), 80u);
  adapted.update();
  EXPECT_EQ(adapted.getTopology().getNumCells(), 36u);
  EXPECT_EQ(adapted.getGeometry().getCoord(16), MbVec3d(0, 0, 1));

  VolumeCurvilinearMesh curvilinear(3, 2, 5);
  const MxVolumeMeshUnstructuredFromCurvilinear bent(curvilinear);
  const MiVolumeCell* cell = bent.getTopology().getCell(7);
  EXPECT_EQ(bent.getGeometry().getCoord(cell->getNodeIndex(0)), curvilinear.geometry.getCoord(1, 0, 1));
  // The same mesh through its IJK hexahedron face.
  const MiVolumeMeshHexahedronIjk& ijk = bent;
  EXPECT_EQ(ijk.getTopology().getNumCellsK(), 5u);
}
} // namespace
