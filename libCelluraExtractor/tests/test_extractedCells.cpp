// Extracted volume cells: node ids, facets, marching cases, printing, building from another cell and
// the geometric questions they forward to the cell tools.
#include <CelluraExtractorP/extrmesh/cell/MeHexahedronCell.h>
#include <CelluraExtractorP/extrmesh/cell/MeLineCell.h>
#include <CelluraExtractorP/extrmesh/cell/MeSurfaceCell.h>
#include <CelluraExtractorP/extrmesh/cell/MePyramidCell.h>
#include <CelluraExtractorP/extrmesh/cell/MeTetrahedronCell.h>
#include <CelluraExtractorP/extrmesh/cell/MeWedgeCell.h>
#include <CelluraExtractorP/extrmesh/cell/MeXSurfaceCellBeforeTessellation.h>
#include <CelluraExtractorP/extrmesh/cell/MxLineCellBeforeTessellation.h>

#include <gtest/gtest.h>

#include <numeric>
#include <sstream>

namespace
{
template <typename _Cell>
_Cell cellWithIds(size_t first)
{
  std::vector<size_t> ids(_Cell::NUM_NODES);
  std::iota(ids.begin(), ids.end(), first);
  _Cell cell;
  cell.assignNodeIndices(ids.data());
  return cell;
}

std::string printed(const MiCell& cell)
{
  std::ostringstream s;
  s << cell;
  return s.str();
}

struct ShapeCase
{
  const char* name;
  size_t nodes, facets, edges;
  std::vector<std::vector<size_t>> facetNodes; // local numbers
  std::string printedFrom10;
};

template <typename _Cell>
void expectShape(const ShapeCase& c)
{
  const _Cell cell = cellWithIds<_Cell>(10);
  const MeXVolumeCell& asInterface = cell;
  EXPECT_EQ(asInterface.getNumNodes(), c.nodes);
  EXPECT_EQ(asInterface.getNumFacets(), c.facets);
  EXPECT_EQ(cell.getNumEdges(), c.edges);
  for (size_t f = 0; f < c.facets; ++f)
  {
    std::vector<size_t> global{99}, local{99};
    EXPECT_EQ(asInterface.appendNodesIndexOfFacet(f, global), c.facetNodes[f].size()) << "the count appended";
    EXPECT_EQ(asInterface.appendLocalNodesIndexOfFacet(f, local), c.facetNodes[f].size());
    std::vector<size_t> expectedGlobal{99}, expectedLocal{99};
    for (size_t n : c.facetNodes[f])
    {
      expectedGlobal.push_back(10 + n);
      expectedLocal.push_back(n);
    }
    EXPECT_EQ(global, expectedGlobal) << c.name << " facet " << f;
    EXPECT_EQ(local, expectedLocal);
  }
  EXPECT_EQ(printed(cell), c.printedFrom10);

  // Marching cases: bit n for node n, all nodes positive is case 0.
  std::vector<bool> signs(c.nodes + 10, false);
  EXPECT_EQ(asInterface.getMarchingCaseId(signs, 0), 0);
  signs[10 + c.nodes - 1] = true;
  EXPECT_EQ(asInterface.getMarchingCaseId(signs, 0), 1u << (c.nodes - 1));
  std::vector<bool> fromTen(c.nodes, true);
  EXPECT_EQ(asInterface.getMarchingCaseId(fromTen, 10), 0);
  fromTen[0] = false;
  EXPECT_EQ(asInterface.getMarchingCaseId(fromTen, 10), (1u << c.nodes) - 2);
}

TEST(ExtractedVolumeCells, NodesFacetsCasesAndPrinting)
{
  expectShape<MeTetrahedronCell>({"tetrahedron", 4, 4, 6, {{0, 1, 2}, {0, 2, 3}, {0, 3, 1}, {1, 3, 2}}, "TetrahedronCell (10,11,12,13)"});
  expectShape<MePyramidCell>(
    {"pyramid", 5, 5, 8, {{0, 1, 2, 3}, {0, 4, 1}, {1, 4, 2}, {2, 4, 3}, {3, 4, 0}}, "PyramidCell (10,11,12,13,14)"});
  expectShape<MeWedgeCell>(
    {"wedge", 6, 5, 9, {{0, 1, 2}, {3, 5, 4}, {0, 2, 5, 3}, {1, 4, 5, 2}, {0, 3, 4, 1}}, "WedgeCell (10,11,12,13,14,15)"});
  expectShape<MeHexahedronCell>({"hexahedron",
                                 8,
                                 6,
                                 12,
                                 {{0, 1, 2, 3}, {4, 7, 6, 5}, {0, 3, 7, 4}, {1, 5, 6, 2}, {0, 4, 5, 1}, {3, 2, 6, 7}},
                                 "MeHexahedronCell (10,11,12,13,14,15,16,17)"});
  EXPECT_EQ(printed(cellWithIds<MeHexahedronCell>(0)), "MeHexahedronCell (0,1,2,3,4,5,6,7)");
}

// A volume cell of another implementation, given by its node ids and its facets.
class ForeignCell : public MiVolumeCell
{
public:
  ForeignCell(std::vector<size_t> nodes, std::vector<std::vector<size_t>> facets)
    : nodes(std::move(nodes)), facets(std::move(facets))
  {
  }
  size_t getNumNodes() const override { return nodes.size(); }
  size_t getNodeIndex(size_t n) const override { return nodes[n]; }
  size_t getNumFacets() const override { return facets.size(); }
  size_t appendNodesIndexOfFacet(size_t f, std::vector<size_t>& out) const override
  {
    out.insert(out.end(), facets[f].begin(), facets[f].end());
    return facets[f].size();
  }
  void getIsosurfTopology(unsigned char, std::vector<std::pair<size_t, size_t>>&) const override {}
  std::vector<size_t> nodes;
  std::vector<std::vector<size_t>> facets;
};

std::vector<size_t> ids(const MiCell& cell)
{
  std::vector<size_t> result;
  for (size_t n = 0; n < cell.getNumNodes(); ++n)
    result.push_back(cell.getNodeIndex(n));
  return result;
}

TEST(ExtractedVolumeCells, BuiltFromAnotherCellsFacets)
{
  const ForeignCell tet({7, 8, 9, 6}, {});
  EXPECT_EQ(ids(MeTetrahedronCell(&tet)), (std::vector<size_t>{7, 8, 9, 6}));

  // The quadrangle is facet 2: the apex (50) comes from facet 3.
  const ForeignCell pyramid({}, {{20, 50, 21}, {21, 50, 22}, {20, 21, 22, 23}, {22, 50, 23}, {23, 50, 20}});
  EXPECT_EQ(ids(MePyramidCell(&pyramid)), (std::vector<size_t>{20, 21, 22, 23, 50}));

  const ForeignCell wedge({}, {{1, 2, 4, 3}, {30, 31, 32}, {5, 6, 7, 8}, {40, 42, 41}, {9, 9, 9, 9}});
  EXPECT_EQ(ids(MeWedgeCell(&wedge)), (std::vector<size_t>{30, 31, 32, 40, 41, 42}));

  // Facet 1 shares a node with facet 0; facet 3 is the opposite one.
  const ForeignCell hexahedron(
    {}, {{0, 1, 2, 3}, {0, 3, 7, 4}, {1, 5, 6, 2}, {4, 7, 6, 5}, {0, 4, 5, 1}, {3, 2, 6, 7}});
  EXPECT_EQ(ids(MeHexahedronCell(&hexahedron)), (std::vector<size_t>{0, 1, 2, 3, 4, 5, 6, 7}));
  const ForeignCell noOpposite({}, {{0, 1, 2, 3}, {0, 9, 9, 9}, {1, 9, 9, 9}, {2, 9, 9, 9}, {3, 9, 9, 9}, {10, 13, 12, 11}});
  EXPECT_EQ(ids(MeHexahedronCell(&noOpposite)), (std::vector<size_t>{0, 1, 2, 3, 10, 11, 12, 13}));
}

// A 3 x 1 x 1 box.
class BoxNodes : public MiGeometryI
{
public:
  size_t getTimeStamp() const override { return 1; }
  MbVec3d getCoord(size_t n) const override { return MbVec3d(double(n & 1 ? 3 : 0), double(n & 2 ? 1 : 0), double(n & 4 ? 1 : 0)); }
};

TEST(ExtractedVolumeCells, GeometricQuestionsGoToTheCellTools)
{
  // Nodes of the box in the hexahedron's numbering.
  const size_t cube[8] = {0, 1, 3, 2, 4, 5, 7, 6};
  MeHexahedronCell hexahedron;
  hexahedron.assignNodeIndices(cube);
  const BoxNodes geometry;
  EXPECT_NEAR(hexahedron.getVolume(&geometry), 3.0, 1e-12);
  EXPECT_NEAR(hexahedron.getRelativeSize(&geometry), 3.0, 1e-12);
  const MbVec3d normal = hexahedron.getFacetNormal(1, &geometry);
  EXPECT_NEAR(std::abs(normal[2]), 1.0, 1e-12);
  std::vector<double> weights(8);
  EXPECT_TRUE(hexahedron.isPointInsideCell(geometry, MbVec3d(1.5, 0.5, 0.5), weights));
  EXPECT_NEAR(weights[6], 0.125, 1e-12);
  EXPECT_FALSE(hexahedron.isPointInsideCell(geometry, MbVec3d(3.5, 0.5, 0.5), weights));
  const MbVec3d ip = hexahedron.getIsoParametricCoord(geometry, MbVec3d(0.75, 0.5, 1.0));
  EXPECT_NEAR(ip[0], 0.25, 1e-9);
  EXPECT_NEAR(ip[2], 1.0, 1e-9);
  hexahedron.getWeight(MbVec3d(1, 1, 1), weights);
  EXPECT_NEAR(weights[6], 1.0, 1e-12);
  std::vector<std::pair<size_t, size_t>> edges;
  hexahedron.getIsosurfTopology(1, edges);
  EXPECT_EQ(edges.size(), 3u) << "one corner cut off: a triangle";
  EXPECT_THROW(hexahedron.getIsoParametricCoord(size_t(0)), MiAbstractMethodError);

  const size_t corner[4] = {0, 1, 2, 4};
  MeTetrahedronCell tetrahedron;
  tetrahedron.assignNodeIndices(corner);
  EXPECT_NEAR(tetrahedron.getVolume(&geometry), 3.0 / 6, 1e-12);
}

// Nodes 0 (0,0,0), 1 (1,0,0), 2 (1,1,0), 3 (0,1,0), 4 (2,0,0).
class SquareNodes : public MiGeometryI
{
public:
  size_t getTimeStamp() const override { return 1; }
  MbVec3d getCoord(size_t n) const override
  {
    static const MbVec3d nodes[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}};
    return nodes[n];
  }
};

TEST(ExtractedSurfaceCells, ViewsOfABufferAnswerTheCellInterface)
{
  int buffer[] = {0, 1, 3, -1, 0, 1, 2, 3, -1, 0, 1, 4, 2, 3, -1};
  const SquareNodes geometry;
  MeTriangleCell triangle(buffer);
  EXPECT_EQ(triangle.getNumNodes(), 3u);
  EXPECT_EQ(triangle.getNodeIndex(2), 3u);
  EXPECT_NEAR(triangle.getArea(&geometry), 0.5, 1e-12);
  EXPECT_EQ(printed(triangle), "Triangle Cell (0,1,3)");
  std::vector<double> weights(3);
  EXPECT_TRUE(triangle.isPointInsideCell(geometry, MbVec3d(0.5, 0, 0), weights)) << "a point on an edge";
  EXPECT_NEAR(weights[2], 0.0, 1e-12);
  EXPECT_TRUE(triangle.isPointInsideCell(geometry, MbVec3d(0.5, -0.000009, 0), weights));
  EXPECT_FALSE(triangle.isPointInsideCell(geometry, MbVec3d(0.5, -0.00002, 0), weights));
  triangle.getWeight(MbVec3d(0.25, 0.5, 0), weights);
  EXPECT_EQ(weights, (std::vector<double>{0.25, 0.25, 0.5}));
  EXPECT_EQ(triangle.getIsoParametricCoord(2), MbVec3d(0, 1, 0));

  MeQuadrangleCell square(buffer + 4);
  EXPECT_NEAR(square.getArea(&geometry), 1.0, 1e-12);
  EXPECT_NEAR(std::abs(square.getNormal(&geometry)[2]), 1.0, 1e-12);
  EXPECT_EQ(printed(square), "Polygon Cell (0,1,2,3)");
  std::vector<double> four(4);
  square.getWeight(MbVec3d(0.5, 0.5, 0), four);
  EXPECT_EQ(four, (std::vector<double>{0.25, 0.25, 0.25, 0.25}));
  EXPECT_EQ(square.getIsoParametricCoord(2), MbVec3d(1, 1, 0));

  MePolygonCell pentagon(buffer + 9, 5);
  EXPECT_EQ(pentagon.getNumEdges(), 5u);
  EXPECT_NEAR(pentagon.getArea(&geometry), 1.5, 1e-12);
  EXPECT_THROW(pentagon.getIsoParametricCoord(0), MiAbstractMethodError);
  pentagon.assignNodeIndices({9, 8, 7, 6, 5});
  EXPECT_EQ(buffer[9], 9);
  EXPECT_EQ(buffer[13], 5) << "the ids are rewritten in the set's buffer";
  EXPECT_EQ(buffer[14], -1);

  MeTriangleCell delimiter(buffer + 1);
  EXPECT_EQ(delimiter.getNodeIndex(2), ~size_t(0)) << "-1 reads as all bits set";

  MeXPolygonCell owned;
  const std::vector<size_t> ids{0, 1, 2, 3};
  owned.setIndexValues(ids.begin(), ids.end());
  EXPECT_EQ(owned.getNumNodes(), 4u);
  EXPECT_NEAR(owned.getArea(&geometry), 1.0, 1e-12);
  EXPECT_EQ(printed(owned), "Polygon Cell (0,1,2,3)");
}

TEST(ExtractedLineCells, ViewedAndOwnedEdges)
{
  int buffer[] = {3, 7, -1};
  MeLineCell edge;
  edge.set(buffer);
  EXPECT_EQ(printed(edge), " LineCell (3,7)");
  std::vector<double> weights{1, 2};
  edge.getWeight(MbVec3d(), weights);
  EXPECT_TRUE(weights.empty());
  EXPECT_EQ(edge.getIsoParametricCoord(1), MbVec3d());

  int along[] = {0, 4, -1};
  const SquareNodes geometry;
  MeXTessellationEdgeCell tessellated(along);
  EXPECT_EQ(tessellated.getLength(&geometry), 2.0);
  EXPECT_EQ(tessellated.getRelativeSize(&geometry), 2.0);
  EXPECT_TRUE(tessellated.isPointInsideCell(geometry, MbVec3d(0.5, 0, 0), weights));
  EXPECT_NEAR(weights[0], 0.75, 1e-12);

  EXPECT_EQ(MxIndexedLineCell().getCellIndex(), ~size_t(0));
  MxIndexedLineCell indexed((size_t(1) << 32) + 5, 6, 11);
  EXPECT_EQ(indexed.getNodeIndex(0), 5u) << "ids keep their low 32 bits";
  MxIndexedLineCell copy(indexed);
  indexed.swapNodeIds();
  EXPECT_EQ(copy.getNodeIndex(0), 5u) << "a copy owns its ids";
  EXPECT_EQ(indexed.getNodeIndex(0), 6u);
  EXPECT_EQ(copy.getCellIndex(), 11u);
  MxLineCell assigned(1, 2);
  assigned = indexed;
  EXPECT_EQ(assigned.getNodeIndex(1), 5u);
}

// A quadratic input cell: local node n has global id ids[n], parametric coordinate (n, 0, 0) and
// weight 10 n + u at (u, v, w). Facet 0 is linear (nodes 0, 1, 2, 3); facet 1 has sub-triangles.
class QuadraticCell : public MiVolumeCell
{
public:
  explicit QuadraticCell(std::vector<size_t> ids) : ids(std::move(ids)) {}
  size_t getNumNodes() const override { return ids.size(); }
  size_t getNodeIndex(size_t n) const override { return ids[n]; }
  MbVec3d getIsoParametricCoord(size_t n) const override { return MbVec3d(double(n), 0, 0); }
  void getWeight(const MbVec3d& ipcoord, std::vector<double>& weights) const override
  {
    for (size_t n = 0; n < weights.size(); ++n)
      weights[n] = 10.0 * double(n) + ipcoord[0];
  }
  size_t getNumFacets() const override { return 2; }
  size_t appendNodesIndexOfFacet(size_t facet, std::vector<size_t>& out) const override
  {
    for (size_t n = 0; n < 4; ++n)
      out.push_back(ids[n]);
    return 4;
  }
  size_t getSubTriangleNodesIndex(size_t facet, std::vector<size_t>& triangles) const override
  {
    if (facet == 0)
      return 0;
    triangles = {0, 4, 5, 4, 1, 5};
    return 2;
  }
  void getIsosurfTopology(unsigned char, std::vector<std::pair<size_t, size_t>>&) const override {}
  std::vector<size_t> ids;
};

class OneCellTopology : public MiVolumeTopologyExplicitI
{
public:
  explicit OneCellTopology(std::vector<size_t> ids) : cell(std::move(ids)) {}
  size_t getTimeStamp() const override { return 1; }
  size_t getNumCells() const override { return 1; }
  const MiVolumeCell* getCell(size_t) const override { return &cell; }
  size_t getEndNodeId() const override { return 100; }
  QuadraticCell cell;
};

TEST(CellsBeforeTessellation, EdgesOfInputCells)
{
  const OneCellTopology topology({9, 5, 30, 17, 40, 41});
  const MxLineCellBeforeTessellation edge(topology, 0, 3, 1);
  EXPECT_EQ(edge.getNodeIndex(0), 5u);
  EXPECT_EQ(edge.getNodeIndex(1), 17u);
  EXPECT_EQ(edge.getCellIndex(), 0u);
  EXPECT_EQ(edge.computeHashCode(), 134u);
  EXPECT_EQ(MxLineCellBeforeTessellation(topology, 0, 1, 3).computeHashCode(), 134u) << "same edge, same key";

  const MxQLineCellBeforeTessellation quadratic(topology, 0, {0, 4, 1});
  EXPECT_EQ(quadratic.getNumNodes(), 3u);
  EXPECT_EQ(quadratic.getNodeIndex(1), 40u);
  EXPECT_EQ(quadratic.getIsoParametricCoord(1), MbVec3d(4, 0, 0));
  std::vector<size_t> subEdges;
  EXPECT_EQ(quadratic.getSubEdgeNodesIndex(subEdges), 2u);
  EXPECT_EQ(subEdges, (std::vector<size_t>{0, 1, 1, 2}));
  std::vector<double> weights(7, -1.0);
  quadratic.getWeight(MbVec3d(0.5, 0, 0), weights);
  EXPECT_EQ(weights, (std::vector<double>{0.5, 40.5, 10.5})) << "the mapped nodes' weights only";
  EXPECT_EQ(printed(quadratic), " LineCell (5,9)") << "the end nodes, smaller first";
}

TEST(CellsBeforeTessellation, FacetsAndSurfaceCells)
{
  const OneCellTopology topology({0, 1, 2, 3, 4, 5});
  MeXSurfaceCellBeforeTessellationFromVolume facet;
  facet.set(topology, 0, 0);
  EXPECT_EQ(facet.getNumNodes(), 4u) << "a linear facet is the polygon of its nodes";
  EXPECT_EQ(facet.getNumEdges(), 0u);
  std::vector<size_t> triangles{7};
  EXPECT_EQ(facet.getSubTriangleNodesIndex(triangles), 0u);
  EXPECT_TRUE(triangles.empty());
  facet.set(topology, 0, 1);
  EXPECT_EQ(facet.getFacetId(), 1u);
  EXPECT_EQ(facet.getNumNodes(), 6u) << "a higher-order facet shows the whole cell";
  EXPECT_EQ(facet.getSubTriangleNodesIndex(triangles), 2u);
  EXPECT_EQ(triangles, (std::vector<size_t>{0, 4, 5, 4, 1, 5}));
  EXPECT_EQ(facet.getIsoParametricCoord(5), MbVec3d(5, 0, 0));

  class Surface : public MiSurfaceTopologyExplicitI
  {
  public:
    size_t getTimeStamp() const override { return 1; }
    size_t getNumCells() const override { return 1; }
    const MiSurfaceCell* getCell(size_t) const override { return &cell; }
    size_t getEndNodeId() const override { return 4; }
    MeXPolygonCell cell;
  } surface;
  const std::vector<size_t> square{0, 1, 2, 3};
  surface.cell.setIndexValues(square.begin(), square.end());
  const MeXSurfaceCellBeforeTessellationFromSurface fromSurface(surface, 0);
  EXPECT_EQ(fromSurface.getNumNodes(), 4u);
  EXPECT_EQ(fromSurface.getInputCellId(), 0u);
  EXPECT_EQ(fromSurface.getNumEdges(), 0u);
  const SquareNodes geometry;
  EXPECT_NEAR(fromSurface.getArea(&geometry), 1.0, 1e-12);
}
} // namespace

