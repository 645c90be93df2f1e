// Tessellated topologies: sub-cells written by a tessellator and mapped back to their input cells.
#include <CelluraExtractorP/extrmesh/cell/MeHexahedronCell.h>
#include <CelluraExtractorP/extrmesh/topology/MeTessellatedTopologies.h>
#include <CelluraExtractorP/extrmesh/topology/MeTopologyBeforeTessellation.h>

#include <sstream>
#include <string>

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
class Segment : public MiLineCell
{
public:
  Segment(size_t a, size_t b) : ids{a, b} {}
  size_t getNumNodes() const override { return 2; }
  size_t getNodeIndex(size_t n) const override { return ids[n]; }
  size_t ids[2];
};

class Lines : public MiLineTopologyExplicitI
{
public:
  size_t getTimeStamp() const override { return 1; }
  size_t getNumCells() const override { return cells.size(); }
  const MiLineCell* getCell(size_t id) const override { return &cells[id]; }
  size_t getEndNodeId() const override { return 9; }
  std::vector<Segment> cells{Segment(0, 1), Segment(1, 2), Segment(2, 3), Segment(3, 4)};
};

class Hexahedra : public MiVolumeTopologyExplicitI
{
public:
  Hexahedra()
  {
    const size_t ids[8] = {0, 1, 2, 3, 4, 5, 6, 7};
    cell.assignNodeIndices(ids);
  }
  size_t getTimeStamp() const override { return 1; }
  size_t getNumCells() const override { return 9; }
  const MiVolumeCell* getCell(size_t) const override { return &cell; }
  size_t getEndNodeId() const override { return 8; }
  MeHexahedronCell cell;
};

std::vector<size_t> mapping(const MeXTopologyI& topology, size_t numCells)
{
  std::vector<size_t> result;
  for (size_t c = 0; c < numCells; ++c)
    result.push_back(topology.getInputCellIdI(c));
  return result;
}

std::string printed(const MiTopology& topology)
{
  std::ostringstream s;
  s << topology;
  return s.str();
}

// Sub-cells tagged with cells of a topology before tessellation answer the application's cells.
TEST(TessellatedTopologies, ExtractedInputsMapSubCellsToApplicationCells)
{
  const Lines lines;
  MeLineTopologyBeforeTessellationIFromLine chosenLines(lines);
  chosenLines.startEditing(2);
  chosenLines.addCell(3);
  chosenLines.addCell(1);
  chosenLines.finishEditing();

  MeTessellatedXLineTopologyI xLines(chosenLines);
  xLines.startEditing();
  const size_t polyline[4] = {0, 5, 6, 1};
  xLines.addPolyline(4, polyline);
  xLines.assignNonTessellatedCellIndex(0); // a: three segments
  xLines.addPolyline(3, polyline);
  xLines.assignNonTessellatedCellIndex(1); // b: two segments
  xLines.finishEditing();
  EXPECT_TRUE(xLines.hasInputCellMapping());
  EXPECT_EQ(mapping(xLines, xLines.getNumCells()), (std::vector<size_t>{3, 3, 3, 1, 1}));

  const Hexahedra volume;
  MeSurfaceTopologyBeforeTessellationIFromVolume faces(volume);
  faces.resize(2);
  faces.setFace(0, 4, 2);
  faces.setFace(1, 8, 5);
  MeTessellatedXSurfaceTopologyI xSurface(faces);
  xSurface.startEditing();
  const size_t t[3] = {0, 1, 2};
  xSurface.addPolygon(3, t);
  xSurface.addPolygon(3, t);
  xSurface.assignNonTessellatedCellIndex(1);
  xSurface.addPolygon(3, t);
  xSurface.assignNonTessellatedCellIndex(0);
  xSurface.finishEditing();
  EXPECT_EQ(mapping(xSurface, xSurface.getNumCells()), (std::vector<size_t>{8, 8, 4}));

  // Copies keep the mapping through the same extracted topology and their own node lists.
  const MeTessellatedXLineTopologyI lineCopy(xLines);
  const MeTessellatedXSurfaceTopologyI surfaceCopy(xSurface);
  xLines.startEditing();
  xLines.finishEditing();
  xSurface.startEditing();
  xSurface.finishEditing();
  EXPECT_EQ(mapping(lineCopy, lineCopy.getNumCells()), (std::vector<size_t>{3, 3, 3, 1, 1}));
  EXPECT_EQ(lineCopy.getCell(1)->getNodeIndex(0), 5u);
  ASSERT_EQ(surfaceCopy.getNumCells(), 3u);
  EXPECT_EQ(mapping(surfaceCopy, 3), (std::vector<size_t>{8, 8, 4}));
  EXPECT_EQ(surfaceCopy.getCell(2)->getNodeIndex(2), 2u);

  // An extracted topology without mapping gives none.
  MeLineTopologyBeforeTessellationIFromLine none(lines);
  MeTessellatedXLineTopologyI unmapped(none);
  unmapped.addPolyline(2, polyline);
  unmapped.assignNonTessellatedCellIndex(0);
  unmapped.finishEditing();
  EXPECT_FALSE(unmapped.hasInputCellMapping());
}

TEST(TessellatedTopologies, PrintedThroughTheirInterfaces)
{
  MeTessellatedLineTopologyI lineTopology;
  const size_t line[3] = {7, 2, 9};
  lineTopology.addPolyline(3, line);
  lineTopology.finishEditing();
  const std::string lineText = printed(lineTopology);
  EXPECT_EQ(lineText.rfind("#Line topology explicitI ", 0), 0u) << lineText;
  EXPECT_NE(lineText.find("# num cells\n2\n"), std::string::npos) << lineText;
  EXPECT_NE(lineText.find("# cell #1"), std::string::npos);

  MeTessellatedVolumeTopologyI volume;
  volume.startEditing();
  const size_t tet[4] = {5, 6, 7, 8};
  volume.addTetrahedron(tet);
  volume.finishEditing();
  const std::string volumeText = printed(volume);
  EXPECT_NE(volumeText.find("# num cells\n1\n"), std::string::npos) << volumeText;

  MeTessellatedSurfaceTopologyI surface;
  surface.startEditing();
  const size_t quad[4] = {4, 5, 6, 7};
  surface.addPolygon(4, quad);
  surface.finishEditing();
  std::unique_ptr<MePolygonSet<size_t>> clone(surface.clone());
  ASSERT_EQ(clone->getNumCells(), 1u);
  EXPECT_EQ(clone->getCell(0)->getNodeIndex(3), 7u);
  EXPECT_EQ(printed(*clone), printed(surface));
}
} // namespace
