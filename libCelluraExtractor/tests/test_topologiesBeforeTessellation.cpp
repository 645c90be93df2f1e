// Topologies before tessellation: cells, facets and edges of input topologies.
#include <CelluraExtractorP/extrmesh/cell/MeHexahedronCell.h>
#include <CelluraExtractorP/extrmesh/cell/MeSurfaceCell.h>
#include <CelluraExtractorP/extrmesh/topology/MeTopologyBeforeTessellation.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>

namespace
{
// A quadratic triangle: corners 0, 1, 2 (global ids 10, 11, 12), mid-edge nodes 3 (0-1), 4 (1-2),
// 5 (2-0) (global ids 13, 14, 15), described by four sub-triangles.
class QuadraticTriangle : public MiSurfaceCell
{
public:
  size_t getNumNodes() const override { return 6; }
  size_t getNodeIndex(size_t n) const override { return 10 + n; }
  MbVec3d getIsoParametricCoord(size_t n) const override
  {
    static const MbVec3d p[6] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0.5, 0, 0}, {0.5, 0.5, 0}, {0, 0.5, 0}};
    return p[n];
  }
  size_t getSubTriangleNodesIndex(std::vector<size_t>& ids) const override
  {
    ids = {0, 3, 5, 3, 1, 4, 5, 4, 2, 3, 4, 5};
    return 4;
  }
};

class Quadrangle : public MiSurfaceCell
{
public:
  explicit Quadrangle(std::vector<size_t> ids) : ids(std::move(ids)) {}
  size_t getNumNodes() const override { return ids.size(); }
  size_t getNodeIndex(size_t n) const override { return ids[n]; }
  std::vector<size_t> ids;
};

class Surface : public MiSurfaceTopologyExplicitI
{
public:
  size_t getTimeStamp() const override { return 1; }
  size_t getNumCells() const override { return cells.size(); }
  const MiSurfaceCell* getCell(size_t id) const override { return cells[id].get(); }
  size_t getEndNodeId() const override { return 100; }
  std::vector<std::unique_ptr<MiSurfaceCell>> cells;
};

std::vector<std::vector<size_t>> edgeNodes(const MeXLineTopologyExplicitI& topology)
{
  std::vector<std::vector<size_t>> result;
  for (size_t c = 0; c < topology.getNumCells(); ++c)
  {
    std::vector<size_t> nodes;
    for (size_t n = 0; n < topology.getCell(c)->getNumNodes(); ++n)
      nodes.push_back(topology.getCell(c)->getNodeIndex(n));
    result.push_back(nodes);
  }
  std::sort(result.begin(), result.end());
  return result;
}

TEST(TopologiesBeforeTessellation, QuadraticTriangleGivesThreeCurvedEdges)
{
  Surface surface;
  surface.cells.push_back(std::make_unique<QuadraticTriangle>());
  MeSurfaceEdgesTopologyBeforeTessellationI edges(surface);
  edges.startEditing(1);
  edges.addEdges(0);
  edges.finishEditing();
  ASSERT_EQ(edges.getNumCells(), 3u);
  std::vector<std::vector<size_t>> found = edgeNodes(edges);
  // Each edge runs corner, mid-edge node, corner in one of the two directions.
  for (auto& e : found)
  {
    ASSERT_EQ(e.size(), 3u);
    if (e.front() > e.back())
      std::reverse(e.begin(), e.end());
  }
  std::sort(found.begin(), found.end());
  EXPECT_EQ(found, (std::vector<std::vector<size_t>>{{10, 13, 11}, {10, 15, 12}, {11, 14, 12}}));
  EXPECT_EQ(edges.getInputCellIdI(0), 0u);
  EXPECT_EQ(edges.getInputCellIdJ(0), ~size_t(0));
}

TEST(TopologiesBeforeTessellation, SharedEdgesInEdgeAndOutlineTopologies)
{
  Surface surface;
  surface.cells.push_back(std::make_unique<Quadrangle>(std::vector<size_t>{0, 1, 4, 3}));
  surface.cells.push_back(std::make_unique<Quadrangle>(std::vector<size_t>{1, 2, 5, 4}));
  surface.cells.push_back(std::make_unique<Quadrangle>(std::vector<size_t>{6, 7, 6, 7})); // lists 6-7 twice
  MeSurfaceEdgesTopologyBeforeTessellationI edges(surface);
  MeSurfaceOutlineTopologyBeforeTessellationI outline(surface);
  for (MeLineTopologyBeforeTessellationIFromSurface* topology :
       std::initializer_list<MeLineTopologyBeforeTessellationIFromSurface*>{&edges, &outline})
  {
    topology->startEditing(3);
    topology->addEdges(0);
    topology->addEdges(1);
    topology->finishEditing();
  }
  EXPECT_EQ(edges.getNumCells(), 7u);
  EXPECT_EQ(outline.getNumCells(), 6u);
  const auto shared = edgeNodes(edges);
  EXPECT_NE(std::find(shared.begin(), shared.end(), std::vector<size_t>{1, 4}), shared.end());
  const auto outer = edgeNodes(outline);
  EXPECT_EQ(std::find(outer.begin(), outer.end(), std::vector<size_t>{1, 4}), outer.end());

  outline.startEditing(1);
  outline.addEdges(2);
  outline.finishEditing();
  EXPECT_EQ(edgeNodes(outline), (std::vector<std::vector<size_t>>{{6, 7}})) << "an edge listed twice by one cell stays once";
}

class Hexahedra : public MiVolumeTopologyExplicitI
{
public:
  Hexahedra()
  {
    const size_t ids[8] = {0, 1, 2, 3, 4, 5, 6, 7};
    cell.assignNodeIndices(ids);
  }
  size_t getTimeStamp() const override { return 1; }
  size_t getNumCells() const override { return 2; }
  const MiVolumeCell* getCell(size_t) const override { return &cell; }
  size_t getEndNodeId() const override { return 8; }
  MeHexahedronCell cell;
};

TEST(TopologiesBeforeTessellation, FacetsAndCellsOfInputTopologies)
{
  const Hexahedra volume;
  MeSurfaceTopologyBeforeTessellationIFromVolume facets(volume);
  facets.startEditing(0);
  facets.finishEditing();
  EXPECT_EQ(facets.getNumCells(), 0u);
  EXPECT_TRUE(facets.hasInputCellMapping());
  facets.startEditing(6);
  facets.addCell(1);
  facets.finishEditing();
  ASSERT_EQ(facets.getNumCells(), 6u);
  EXPECT_EQ(facets.getInputCellIdI(5), 1u);
  EXPECT_EQ(facets.getCell(5)->getFacetId(), 5u);
  EXPECT_EQ(facets.getCell(1)->getNumNodes(), 4u);
  EXPECT_EQ(facets.getEndNodeId(), 8u);

  MeSurfaceTopologyBeforeTessellationIFromVolume skin(volume);
  const size_t stamp = skin.getTimeStamp();
  skin.resize(3);
  EXPECT_GT(skin.getTimeStamp(), stamp);
  skin.setFace(2, 1, 4);
  EXPECT_EQ(skin.getCell(0)->getFacetId(), 0u);
  EXPECT_EQ(skin.getCell(2)->getFacetId(), 4u);

  Surface surface;
  surface.cells.push_back(std::make_unique<Quadrangle>(std::vector<size_t>{0, 1, 2, 3}));
  MeCellTopologyBeforeTessellationIFromSurface cells(surface);
  cells.startEditing(1);
  cells.addCell(0);
  cells.finishEditing();
  ASSERT_EQ(cells.getNumCells(), 1u);
  EXPECT_EQ(cells.getCell(0)->getNumNodes(), 4u);
  EXPECT_EQ(cells.getInputCellIdI(0), 0u);
}
// Faces of volume cells as an extracted surface: faces 0 and 1 come from volume cell 7 and share the
// edge 1-4; face 2 comes from volume cell 8 and shares the edge 3-4 with face 0.
class Skin : public MeXSurfaceTopologyExplicitI
{
public:
  Skin()
  {
    for (size_t c = 0; c < 3; ++c)
      cells.emplace_back(&nodes[4 * c]);
  }
  Skin(const Skin&) = delete;
  size_t getTimeStamp() const override { return 1; }
  size_t getNumCells() const override { return cells.size(); }
  const MeXSurfaceCell* getCell(size_t id) const override { return &cells[id]; }
  size_t getEndNodeId() const override { return 10; }
  bool hasInputCellMapping() const override { return true; }
  size_t getInputCellIdI(size_t id) const override { return id < 2 ? 7 : 8; }
  size_t getInputCellIdJ(size_t) const override { return 0; }
  size_t getInputCellIdK(size_t) const override { return 0; }
  const SoBufferObject* getBuffer() const override { return nullptr; }
  int nodes[12] = {0, 1, 4, 3, 1, 2, 5, 4, 3, 4, 9, 8};
  std::vector<MeQuadrangleCell> cells;
};

template <typename _Topology>
void fill(_Topology& topology, size_t numCells)
{
  topology.startEditing(numCells);
  for (size_t c = 0; c < numCells; ++c)
    topology.addEdges(c);
  topology.finishEditing();
}

bool hasEdge(const std::vector<std::vector<size_t>>& edges, size_t a, size_t b)
{
  return std::find(edges.begin(), edges.end(), std::vector<size_t>{a, b}) != edges.end() ||
         std::find(edges.begin(), edges.end(), std::vector<size_t>{b, a}) != edges.end();
}

TEST(TopologiesBeforeTessellation, ExtractedSurfaceOutlineKeepsEdgesWithinOneInputCell)
{
  const Skin skin;
  MeSurfaceOutlineTopologyBeforeTessellationI outline(skin);
  MeXSurfaceOutlineTopologyBeforeTessellationI xOutline(skin);
  MeXSurfaceEdgesTopologyBeforeTessellationI xEdges(skin);
  fill(outline, 3);
  fill(xOutline, 3);
  fill(xEdges, 3);

  EXPECT_EQ(outline.getNumCells(), 8u);
  EXPECT_FALSE(hasEdge(edgeNodes(outline), 1, 4));
  ASSERT_EQ(xOutline.getNumCells(), 9u);
  EXPECT_TRUE(hasEdge(edgeNodes(xOutline), 1, 4)) << "faces of one volume cell keep their shared edge";
  EXPECT_FALSE(hasEdge(edgeNodes(xOutline), 3, 4)) << "faces of neighbouring volume cells lose theirs";
  ASSERT_EQ(xEdges.getNumCells(), 10u);

  // The input cell of an edge is the volume cell of the face that produced it.
  for (const MeLineTopologyBeforeTessellationIFromSurface* topology :
       std::initializer_list<const MeLineTopologyBeforeTessellationIFromSurface*>{&xOutline, &xEdges})
    for (size_t c = 0; c < topology->getNumCells(); ++c)
    {
      const MiLineCell* edge = topology->getCell(c);
      const size_t a = edge->getNodeIndex(0), b = edge->getNodeIndex(1);
      const bool onlyCell8 = (a >= 8 || b >= 8) || (std::min(a, b) == 3 && std::max(a, b) == 8) ||
                             (std::min(a, b) == 4 && std::max(a, b) == 9);
      EXPECT_EQ(topology->getInputCellIdI(c), onlyCell8 ? 8u : 7u) << a << "-" << b;
      EXPECT_EQ(topology->getInputCellIdK(c), ~size_t(0));
    }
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
  size_t getBeginNodeId() const override { return 2; }
  size_t getEndNodeId() const override { return 9; }
  std::vector<Segment> cells;
};

std::string printed(const MiTopology& topology)
{
  std::ostringstream s;
  s << topology;
  return s.str();
}

TEST(TopologiesBeforeTessellation, LineCellsOfAnInputLineTopology)
{
  Lines input;
  input.cells = {Segment(2, 3), Segment(3, 5), Segment(5, 8)};
  MeLineTopologyBeforeTessellationIFromLine lines(input);
  lines.startEditing(0);
  lines.finishEditing();
  EXPECT_FALSE(lines.hasInputCellMapping()) << "no id held yet";

  const size_t stamp = lines.getTimeStamp();
  lines.startEditing(2);
  lines.addCell(2);
  lines.addCell(0);
  lines.finishEditing();
  EXPECT_GT(lines.getTimeStamp(), stamp);
  ASSERT_EQ(lines.getNumCells(), 2u);
  EXPECT_TRUE(lines.hasInputCellMapping());
  EXPECT_EQ(lines.getInputCellIdI(0), 2u);
  EXPECT_EQ(lines.getInputCellIdJ(0), ~size_t(0));
  EXPECT_EQ(lines.getCell(0)->getNodeIndex(1), 8u);
  EXPECT_EQ(lines.getCell(1)->getNodeIndex(0), 2u);
  EXPECT_EQ(lines.getBeginNodeId(), 2u);
  EXPECT_EQ(lines.getEndNodeId(), 9u);

  // Printed as the input topology holding the chosen cells in the same order.
  Lines chosen;
  chosen.cells = {input.cells[2], input.cells[0]};
  EXPECT_EQ(printed(lines), printed(chosen));
}

TEST(TopologiesBeforeTessellation, PrintedAsTheSurfaceOfTheirCells)
{
  Surface surface;
  surface.cells.push_back(std::make_unique<Quadrangle>(std::vector<size_t>{0, 1, 2, 3}));
  surface.cells.push_back(std::make_unique<Quadrangle>(std::vector<size_t>{4, 5, 6, 7}));
  MeCellTopologyBeforeTessellationIFromSurface cells(surface);
  cells.startEditing(1);
  cells.addCell(1);
  cells.finishEditing();
  Surface chosen;
  chosen.cells.push_back(std::make_unique<Quadrangle>(std::vector<size_t>{4, 5, 6, 7}));
  const std::string text = printed(cells);
  EXPECT_NE(text.find("# num cells\n1\n"), std::string::npos) << text;
  EXPECT_NE(text.find("# cell #0"), std::string::npos);
  EXPECT_EQ(text.find("# cell #1"), std::string::npos);

  const Hexahedra volume;
  MeSurfaceTopologyBeforeTessellationIFromVolume facets(volume);
  facets.startEditing(6);
  facets.addCell(0);
  facets.finishEditing();
  const std::string facetText = printed(facets);
  EXPECT_NE(facetText.find("# num cells\n6\n"), std::string::npos) << facetText;
  EXPECT_NE(facetText.find("# cell #5"), std::string::npos);
}
} // namespace
