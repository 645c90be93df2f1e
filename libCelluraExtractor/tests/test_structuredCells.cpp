// Structured hexahedron cells: adjacency, edges, marching cases, non-indexed cells and the (i, j, k)
// filter adaptor.
#include <CelluraExtractorP/containers/MxArray.h>
#include <CelluraExtractorP/containers/MxCellBlockedRangeIjk.h>
#include <CelluraExtractorP/containers/MxCellFilterIjk.h>
#include <CelluraExtractorP/containers/MxNonIndexedTopologyIjk.h>
#include <CelluraExtractorP/utils/MxEdge.h>

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Cells of a 4 x 3 x 2 grid whose nodes are numbered in KJI order (I fastest) over the node box.
class NodeGrid : public MiHexahedronTopologyExplicitIjk
{
public:
  size_t getTimeStamp() const override { return 1; }
  size_t getNumCellsI() const override { return 4; }
  size_t getNumCellsJ() const override { return 3; }
  size_t getNumCellsK() const override { return 2; }
  void getCellNodeIndices(size_t i, size_t j, size_t k, size_t& n0, size_t& n1, size_t& n2, size_t& n3, size_t& n4,
                          size_t& n5, size_t& n6, size_t& n7) const override
  {
    const auto id = [](size_t a, size_t b, size_t c) { return (c * 4 + b) * 5 + a; };
    n0 = id(i, j, k);
    n1 = id(i + 1, j, k);
    n2 = id(i + 1, j + 1, k);
    n3 = id(i, j + 1, k);
    n4 = id(i, j, k + 1);
    n5 = id(i + 1, j, k + 1);
    n6 = id(i + 1, j + 1, k + 1);
    n7 = id(i, j + 1, k + 1);
  }
  size_t getEndNodeId() const override { return 60; }
};

using HexCell = MxTopology<MiHexahedronTopologyExplicitIjk>::CellType;

HexCell cellAt(const NodeGrid& grid, size_t i, size_t j, size_t k)
{
  const MxTopology<MiHexahedronTopologyExplicitIjk> topology(grid, 0);
  return topology[MxTriplet(i, j, k)];
}

TEST(StructuredCells, AdjacencyFollowsTheSharedFacet)
{
  const NodeGrid grid;
  const HexCell cell = cellAt(grid, 1, 1, 0);
  EXPECT_TRUE(cell.isAdjacent(MxTriplet::NEXT_I, cellAt(grid, 2, 1, 0)));
  EXPECT_FALSE(cell.isAdjacent(MxTriplet::NEXT_I, cellAt(grid, 3, 1, 0)));
  EXPECT_TRUE(cell.isAdjacent(MxTriplet::PREV_J, cellAt(grid, 1, 0, 0)));
  EXPECT_TRUE(cell.isAdjacent(MxTriplet::NEXT_K, cellAt(grid, 1, 1, 1)));
  EXPECT_FALSE(cell.isAdjacent(MxTriplet::NEXT_K, cellAt(grid, 2, 1, 1)));

  size_t facet[4];
  EXPECT_EQ(cell.getNodesIndexOfFacet(MxTriplet::NEXT_I, facet), 4u);
  EXPECT_EQ(facet[0], cell.getNodeIndex(1));
  EXPECT_EQ(facet[1], cell.getNodeIndex(5));

  MxEdge<size_t> e[4];
  cell.getNodesIndexOfEdges(MiMesh::DIMENSION_K, e[0], e[1], e[2], e[3]);
  for (size_t c = 0; c < 4; ++c)
  {
    EXPECT_EQ(e[c].getNodeId(0), cell.getNodeIndex(c));
    EXPECT_EQ(e[c].getNodeId(1), cell.getNodeIndex(c + 4));
  }
  cell.getNodesIndexOfEdges(MiMesh::DIMENSION_I, e[0], e[1], e[2], e[3]);
  EXPECT_EQ(e[1].getNodeId(0), cell.getNodeIndex(3));
  EXPECT_EQ(e[1].getNodeId(1), cell.getNodeIndex(2));
  size_t edge[2];
  cell.getNodesIndexOfEdge(11, edge);
  EXPECT_EQ(edge[1], cell.getNodeIndex(7));
}

TEST(StructuredCells, MarchingCaseIds)
{
  const NodeGrid grid;
  const HexCell cell = cellAt(grid, 0, 0, 0);
  MxArray<size_t, unsigned char> signs(70);
  EXPECT_EQ(cell.getMarchingCaseId(signs, 0), 0);
  signs[cell.getNodeIndex(7) + 10] = 1;
  EXPECT_EQ(cell.getMarchingCaseId(signs, 0), 0);
  EXPECT_EQ(cell.getMarchingCaseId(signs, size_t(-10)), 128) << "the signs start at the begin id";
  EXPECT_EQ(cell.getMarchingCaseId(MxArray<size_t, unsigned char>::ShiftAccessor(signs, 0), size_t(-10)), 128);
  std::fill(signs.begin(), signs.end(), 0);
  signs[cell.getNodeIndex(7)] = 1;
  EXPECT_EQ(cell.getMarchingCaseId(signs, 0), 128);
  std::fill(signs.begin(), signs.end(), 3);
  EXPECT_EQ(cell.getMarchingCaseId(signs, 0), 0) << "all nodes set is case 0, not 255";

  // Implicit cells read their signs by flat id in the node data's layout.
  class Implicit : public MiTopologyIjk
  {
  public:
    size_t getTimeStamp() const override { return 1; }
    size_t getNumCellsI() const override { return 2; }
    size_t getNumCellsJ() const override { return 3; }
    size_t getNumCellsK() const override { return 4; }
  } implicit;
  const MxTopology<MiTopologyIjk> topology(implicit, MiMeshIjk::LAYOUT_IJK);
  MxArray<MxTriplet, unsigned char> nodeSigns(MxTriplet(3, 4, 5), MiMeshIjk::LAYOUT_IJK);
  nodeSigns[MxTriplet(2, 3, 4)] = 1;
  const MxHexahedronCellImplicitIjk& last = topology[MxTriplet(1, 2, 3)];
  EXPECT_EQ(last.getMarchingCaseId(nodeSigns), 64) << "node 6 is (i+1, j+1, k+1)";
  EXPECT_EQ(last.getDataNodeIndex(6), (2u * 4 + 3) * 5 + 4) << "flat id in IJK order";
  EXPECT_EQ(last.getNodeIndex(6), (4u * 4 + 3) * 3 + 2) << "KJI order whatever the data layout";
}

class VertexGeometry : public MiGeometryHexahedronIjk
{
public:
  size_t getTimeStamp() const override { return 2; }
  void getCellCoords(size_t i, size_t j, size_t k, MbVec3d& v0, MbVec3d& v1, MbVec3d& v2, MbVec3d& v3, MbVec3d& v4,
                     MbVec3d& v5, MbVec3d& v6, MbVec3d& v7) const override
  {
    MbVec3d* v[8] = {&v0, &v1, &v2, &v3, &v4, &v5, &v6, &v7};
    static const int offsets[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
    for (size_t n = 0; n < 8; ++n)
      *v[n] = MbVec3d(0.1 * double(i + offsets[n][0]), 0.1 * double(j + offsets[n][1]), 0.1 * double(k + offsets[n][2]));
    if (i == 2)
      v0 = MbVec3d(std::nextafter(float(v0[0]), 1.0f), v0[1], v0[2]); // a shared corner one float bit off
  }
};

class VertexMesh : public MiVolumeMeshVertexHexahedronIjk
{
public:
  class Cells : public MiTopologyIjk
  {
  public:
    size_t getTimeStamp() const override { return 3; }
    size_t getNumCellsI() const override { return 4; }
    size_t getNumCellsJ() const override { return 1; }
    size_t getNumCellsK() const override { return 1; }
  } topology;
  VertexGeometry geometry;
  const MiTopologyIjk& getTopology() const override { return topology; }
  const MiGeometryHexahedronIjk& getGeometry() const override { return geometry; }
  std::ostream& toStream(std::ostream& s) const override { return s; }
};

TEST(StructuredCells, NonIndexedCellsShareNodesByCoordinates)
{
  const VertexMesh mesh;
  const MxNonIndexedTopologyIjk topology(mesh);
  EXPECT_EQ(topology.getTimeStamp(), 5u);
  const MxNonIndexedTopologyIjk::CellType first = topology[MxTriplet(0, 0, 0)];
  const MxNonIndexedTopologyIjk::CellType second = topology[MxTriplet(1, 0, 0)];
  const MxNonIndexedTopologyIjk::CellType third = topology[MxTriplet(2, 0, 0)];
  EXPECT_TRUE(first.isAdjacent(MxTriplet::NEXT_I, second));
  EXPECT_FALSE(second.isAdjacent(MxTriplet::NEXT_I, third)) << "one corner differs in its last float bit";
  EXPECT_FALSE(first.isAdjacent(MxTriplet::NEXT_I, third));
}

class OddFlatIds
{
public:
  using Tuple = size_t;
  bool acceptCell(size_t flatId) const { return flatId % 2 == 1; }
  MiMeshIjk::StorageLayout getStorageLayout() const { return MiMeshIjk::LAYOUT_IJK; }
};

class BelowJ2 : public MiCellFilterIjk
{
public:
  bool acceptCell(size_t, size_t j, size_t) const override { return j < 2; }
  size_t getTimeStamp() const override { return 1; }
};

TEST(StructuredCells, FilterAdaptorAsksWithTheFiltersOwnIndex)
{
  const OddFlatIds flat;
  const MxCellFilterIjk<OddFlatIds> byFlatId(flat);
  EXPECT_TRUE(MxCellFilterIjk<OddFlatIds>::isTuple<size_t>());
  EXPECT_TRUE(byFlatId(MxTriplet(0, 5, 0), 3));
  EXPECT_FALSE(byFlatId(MxTriplet(0, 1, 0), 4));
  EXPECT_EQ(byFlatId.getStorageLayout(), MiMeshIjk::LAYOUT_IJK);

  const BelowJ2 ijk;
  const MxCellFilterIjk<MiCellFilterIjk> byIndex(ijk);
  EXPECT_FALSE(MxCellFilterIjk<MiCellFilterIjk>::isTuple<size_t>());
  EXPECT_TRUE(byIndex(MxTriplet(0, 1, 0), 4));
  EXPECT_FALSE(byIndex(MxTriplet(0, 5, 0), 3));
  EXPECT_EQ(byIndex.getStorageLayout(), MiMeshIjk::LAYOUT_UNKNOWN);
}

// A 2 x 3 x 4 implicit topology; cell (1, 1, 1) dead when asked for.
class SmallGrid : public MiTopologyIjk
{
public:
  size_t getTimeStamp() const override { return 1; }
  size_t getNumCellsI() const override { return 2; }
  size_t getNumCellsJ() const override { return 3; }
  size_t getNumCellsK() const override { return 4; }
  bool hasDeadCells() const override { return withDeadCell; }
  bool isDead(size_t i, size_t j, size_t k) const override { return i == 1 && j == 1 && k == 1; }
  bool withDeadCell = false;
};

std::vector<MxTriplet> visited(const MxCellBlockedRangeIjk<MiTopologyIjk>& range)
{
  std::vector<MxTriplet> ids;
  auto record = [&](const MxCellBlockedRangeIjk<MiTopologyIjk>::element& e) {
    EXPECT_EQ((*e).getIndex(), e.getIndex());
    ids.push_back(e.getIndex());
  };
  range.forEach(record);
  return ids;
}

TEST(IjkCellRange, KjiOrderNeighboursDeadCellsAndFilters)
{
  SmallGrid grid;
  const MxCellBlockedRangeIjk<MiTopologyIjk> all(grid, nullptr, 1);
  const std::vector<MxTriplet> ids = visited(all);
  ASSERT_EQ(ids.size(), 24u);
  EXPECT_EQ(ids[1], MxTriplet(1, 0, 0));
  EXPECT_EQ(ids[2], MxTriplet(0, 1, 0));
  EXPECT_EQ(ids[6], MxTriplet(0, 0, 1));

  // A block inside the mesh sees the neighbours beyond it.
  const MxCellBlockedRangeIjk<MiTopologyIjk> block(grid, MxTriplet(1, 1, 1), MxTriplet(2, 2, 2), nullptr, 1);
  std::vector<bool> available;
  auto neighbours = [&](const MxCellBlockedRangeIjk<MiTopologyIjk>::element& e) {
    for (MxTriplet::Direction d : MxTriplet::s_allDirections)
      available.push_back(e.isNeighbourAvailable(d));
  };
  block.forEach(neighbours);
  EXPECT_EQ(available, (std::vector<bool>{true, true, true, false, true, true}));

  grid.withDeadCell = true;
  EXPECT_EQ(visited(all).size(), 23u);
  available.clear();
  const MxCellBlockedRangeIjk<MiTopologyIjk> besideDead(grid, MxTriplet(0, 1, 1), MxTriplet(1, 2, 2), nullptr, 1);
  besideDead.forEach(neighbours);
  EXPECT_FALSE(available[MxTriplet::NEXT_I]) << "a dead neighbour is not available";
  EXPECT_FALSE(available[MxTriplet::PREV_I]) << "nor one outside the mesh";

  const BelowJ2 filter;
  const MxCellBlockedRangeIjk<MiTopologyIjk> filtered(grid, &filter, 1);
  EXPECT_EQ(visited(filtered).size(), 15u) << "alive and accepted";

  MxCellBlockedRangeIjk<MiTopologyIjk> assigned(all);
  assigned = MxBlockedRange<MxTriplet>(MxTriplet(0), MxTriplet(1), MxTriplet(7));
  EXPECT_EQ(assigned.grainsize(), MxTriplet(1));
  EXPECT_EQ(visited(assigned), (std::vector<MxTriplet>{MxTriplet(0)}));
  assigned += block;
  EXPECT_EQ(assigned.end(), MxTriplet(2, 2, 2));
  EXPECT_TRUE(visited(MxCellBlockedRangeIjk<MiTopologyIjk>(grid, MxTriplet(1, 0, 0), MxTriplet(1, 3, 4), nullptr, 1)).empty());
}
} // namespace

