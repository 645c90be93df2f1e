// Tessellated topologies: sub-cells written by a tessellator and mapped back to their input cells.
#include <CelluraExtractorP/extrmesh/topology/MeTessellatedTopologies.h>

#include <gtest/gtest.h>

namespace
{
TEST(TessellatedTopologies, SurfaceSubCellsMapToTheirInputCells)
{
  MeTessellatedSurfaceTopologyI topology;
  topology.startEditing();
  const size_t triangles[3][3] = {{0, 1, 2}, {1, 3, 2}, {2, 3, 4}};
  for (const auto& t : triangles)
    topology.addPolygon(3, t);
  topology.assignNonTessellatedCellIndex(7); // a: three sub-cells
  const size_t quad[4] = {4, 5, 6, 7};
  topology.addPolygon(4, quad);
  topology.addPolygon(3, triangles[0]);
  topology.assignNonTessellatedCellIndex(9); // b: two sub-cells
  topology.finishEditing();
  ASSERT_EQ(topology.getNumCells(), 5u);
  std::vector<size_t> mapped;
  for (size_t c = 0; c < 5; ++c)
    mapped.push_back(topology.getInputCellIdI(c));
  EXPECT_EQ(mapped, (std::vector<size_t>{7, 7, 7, 9, 9}));
  EXPECT_EQ(topology.getEndNodeId(), 8u);

  topology.setCell(3, 20);
  EXPECT_EQ(topology.getCell(3)->getNodeIndex(3), 23u);
  EXPECT_EQ(topology.getEndNodeId(), 24u);

  MeTessellatedSurfaceTopologyI empty;
  empty.startEditing();
  empty.assignNonTessellatedCellIndex(1);
  EXPECT_FALSE(empty.hasInputCellMapping());
}

TEST(TessellatedTopologies, LineSegmentsFromPolylines)
{
  MeTessellatedLineTopologyI topology;
  const size_t single[1] = {4};
  topology.addPolyline(1, single);
  EXPECT_EQ(topology.getNumCells(), 0u);
  EXPECT_EQ(topology.getEndNodeId(), 5u);
  const size_t line[3] = {7, 2, 9};
  topology.addPolyline(3, line);
  EXPECT_EQ(topology.getNumCells(), 2u);
  topology.assignNonTessellatedCellIndex(3);
  topology.finishEditing();
  EXPECT_EQ(topology.getNumCells(), 2u);
  EXPECT_EQ(topology.getEndNodeId(), 10u);
  EXPECT_EQ(topology.getCell(1)->getNodeIndex(0), 2u);
  EXPECT_EQ(topology.getCell(1)->getNodeIndex(1), 9u);
  EXPECT_EQ(topology.getInputCellIdI(1), 3u);

  const MeTessellatedLineTopologyI copy(topology);
  topology.startEditing();
  topology.addPolyline(3, line);
  topology.finishEditing();
  EXPECT_EQ(copy.getCell(0)->getNodeIndex(0), 7u) << "the copy has its own node list";
  topology.setCell(0, 30);
  EXPECT_EQ(topology.getCell(0)->getNodeIndex(1), 31u);
}

TEST(TessellatedTopologies, VolumeCellsFromPools)
{
  MeTessellatedVolumeTopologyI topology;
  topology.startEditing();
  topology.finishEditing();
  EXPECT_EQ(topology.getBeginNodeId(), 0u);

  topology.startEditing();
  const size_t tet[4] = {5, 6, 7, 8};
  const size_t hex[8] = {10, 11, 12, 13, 14, 15, 16, 17};
  topology.addTetrahedron(tet);
  topology.addHexahedron(hex);
  topology.assignNonTessellatedCellIndex(2);
  topology.finishEditing();
  ASSERT_EQ(topology.getNumCells(), 2u);
  EXPECT_EQ(topology.getCell(1)->getNumNodes(), 8u);
  EXPECT_EQ(topology.getBeginNodeId(), 5u);
  EXPECT_EQ(topology.getEndNodeId(), 18u);
  EXPECT_EQ(topology.getInputCellIdI(0), 2u);

  topology.startEditing();
  topology.addTetrahedron(tet);
  topology.finishEditing();
  EXPECT_EQ(topology.getCell(0)->getNodeIndex(3), 8u) << "the pools are reused";
}
} // namespace
