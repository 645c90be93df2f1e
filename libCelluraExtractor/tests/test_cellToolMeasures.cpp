// Measures, tolerances and edge cases of the individual cell tools on unit cells.
#include "CellToolFixtures.h"

#include <CelluraExtractorP/extractors/cell/MxSubTetrahedronCell.h>
#include <CelluraNexo/extractors/MxHexahedronCellExtract.h>
#include <CelluraNexo/extractors/MxLineCellExtract.h>
#include <CelluraNexo/extractors/MxPolygonCellExtract.h>
#include <CelluraNexo/extractors/MxPolyhedronCellExtract.h>
#include <CelluraNexo/extractors/MxPyramidCellExtract.h>
#include <CelluraNexo/extractors/MxQuadrangleCellExtract.h>
#include <CelluraNexo/extractors/MxTetrahedronCellExtract.h>
#include <CelluraNexo/extractors/MxTriangleCellExtract.h>
#include <CelluraNexo/extractors/MxWedgeCellExtract.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace celltest;

namespace
{
std::vector<MbVec3d> unitCube()
{
  return {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
}

void expectVec(const MbVec3d& actual, const MbVec3d& expected, double tolerance = 1e-12)
{
  for (size_t k = 0; k < 3; ++k)
    EXPECT_NEAR(actual[k], expected[k], tolerance) << "component " << k;
}

// Volume, longest and shortest edge of the unit cells, and of cells collapsed to one point.
struct UnitVolumeCell
{
  const char* name;
  std::vector<MbVec3d> nodes;
  double (*volume)(const MiGeometryI&, const MiVolumeCell*);
  double (*longest)(const MiGeometryI&, const MiVolumeCell*);
  double (*shortest)(const MiGeometryI&, const MiVolumeCell*);
  double expectedVolume, expectedLongest, expectedShortest;
};

class UnitVolumeCells : public ::testing::TestWithParam<UnitVolumeCell>
{
};

TEST_P(UnitVolumeCells, VolumeAndEdgeLengths)
{
  const auto& c = GetParam();
  PointGeometry geometry(c.nodes);
  VolumeCell cell(c.nodes.size());
  EXPECT_NEAR(c.volume(geometry, &cell), c.expectedVolume, 1e-15);
  EXPECT_NEAR(c.longest(geometry, &cell), c.expectedLongest, 1e-15);
  EXPECT_NEAR(c.shortest(geometry, &cell), c.expectedShortest, 1e-15);

  // Reversing the node order turns the cell inside out; the volume does not care.
  std::vector<MbVec3d> mirrored = c.nodes;
  for (auto& p : mirrored)
    p[0] = -p[0];
  PointGeometry mirror(mirrored);
  EXPECT_NEAR(c.volume(mirror, &cell), c.expectedVolume, 1e-15);

  PointGeometry collapsed(std::vector<MbVec3d>(c.nodes.size(), MbVec3d(2, 3, 4)));
  EXPECT_EQ(c.volume(collapsed, &cell), 0.0);
  EXPECT_EQ(c.longest(collapsed, &cell), 0.0);
  EXPECT_EQ(c.shortest(collapsed, &cell), 0.0);
}

INSTANTIATE_TEST_SUITE_P(
  LinearCells, UnitVolumeCells,
  ::testing::Values(
    UnitVolumeCell{"hexahedron", unitCube(), MxHexahedronCellExtract::getVolume,
                   MxHexahedronCellExtract::getLongestEdgeLength, MxHexahedronCellExtract::getShortestEdgeLength, 1.0,
                   1.0, 1.0},
    UnitVolumeCell{"wedge",
                   {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {0, 1, 1}},
                   MxWedgeCellExtract::getVolume,
                   MxWedgeCellExtract::getLongestEdgeLength,
                   MxWedgeCellExtract::getShortestEdgeLength,
                   0.5,
                   std::sqrt(2.0),
                   1.0},
    UnitVolumeCell{"tetrahedron",
                   {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
                   MxTetrahedronCellExtract::getVolume,
                   MxTetrahedronCellExtract::getLongestEdgeLength,
                   MxTetrahedronCellExtract::getShortestEdgeLength,
                   1.0 / 6,
                   std::sqrt(2.0),
                   1.0},
    UnitVolumeCell{"pyramid",
                   {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0.5, 0.5, 1}},
                   MxPyramidCellExtract::getVolume,
                   MxPyramidCellExtract::getLongestEdgeLength,
                   MxPyramidCellExtract::getShortestEdgeLength,
                   1.0 / 3,
                   std::sqrt(1.5),
                   1.0}),
  [](const ::testing::TestParamInfo<UnitVolumeCell>& info) { return std::string(info.param.name); });

// Points just inside and just outside a face, per the tolerance 1e-5.
struct ToleranceCase
{
  const char* name;
  bool (*inside)(const MiGeometryI&, const MiVolumeCell*, const MbVec3d&, std::vector<double>&);
  std::vector<MbVec3d> nodes;
  MbVec3d point;
  bool expected;
};

class InsideTolerance : public ::testing::TestWithParam<ToleranceCase>
{
};

TEST_P(InsideTolerance, PointsWithinTheToleranceAreInside)
{
  const auto& c = GetParam();
  PointGeometry geometry(c.nodes);
  VolumeCell cell(c.nodes.size());
  std::vector<double> weights(c.nodes.size(), 0.0);
  EXPECT_EQ(c.inside(geometry, &cell, c.point, weights), c.expected);
}

const std::vector<MbVec3d> unitWedge = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {0, 1, 1}};
const std::vector<MbVec3d> unitTetrahedron = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

INSTANTIATE_TEST_SUITE_P(
  LinearCells, InsideTolerance,
  ::testing::Values(
    ToleranceCase{"hexahedronJustOutsideFace", MxHexahedronCellExtract::isPointInsideCell, unitCube(),
                  {1.000005, 0.5, 0.5}, true},
    ToleranceCase{"hexahedronBeyondTolerance", MxHexahedronCellExtract::isPointInsideCell, unitCube(),
                  {1.00002, 0.5, 0.5}, false},
    ToleranceCase{"hexahedronBelowZero", MxHexahedronCellExtract::isPointInsideCell, unitCube(),
                  {-0.00002, 0.5, 0.5}, false},
    ToleranceCase{"wedgeOnSlantedFace", MxWedgeCellExtract::isPointInsideCell, unitWedge, {0.5, 0.5, 0.5}, true},
    ToleranceCase{"wedgeBeyondSlantedFace", MxWedgeCellExtract::isPointInsideCell, unitWedge,
                  {0.500006, 0.500006, 0.5}, false},
    ToleranceCase{"wedgeJustAboveTop", MxWedgeCellExtract::isPointInsideCell, unitWedge, {0.2, 0.2, 1.000005}, true},
    ToleranceCase{"tetrahedronJustBelowBase", MxTetrahedronCellExtract::isPointInsideCell, unitTetrahedron,
                  {0.2, 0.2, -1e-6}, true},
    ToleranceCase{"tetrahedronBelowBase", MxTetrahedronCellExtract::isPointInsideCell, unitTetrahedron,
                  {0.2, 0.2, -1e-4}, false}),
  [](const ::testing::TestParamInfo<ToleranceCase>& info) { return std::string(info.param.name); });

TEST(Hexahedron, CentreWeightsFacetNormalsAndTheFailureValue)
{
  std::vector<double> w(8);
  MxHexahedronCellExtract::getWeight(MbVec3d(0.5, 0.5, 0.5), w);
  for (double x : w)
    EXPECT_DOUBLE_EQ(x, 0.125);

  PointGeometry geometry(unitCube());
  VolumeCell cell(8, hexahedronFacets());
  expectVec(MxHexahedronCellExtract::getIsoParametricCoord(geometry, &cell, MbVec3d(0.5, 0.5, 0.5)),
            MbVec3d(0.5, 0.5, 0.5));
  expectVec(MxHexahedronCellExtract::getFacetNormal(0, geometry, &cell), MbVec3d(0, 0, 1));
  expectVec(MxHexahedronCellExtract::getFacetNormal(3, geometry, &cell), MbVec3d(-1, 0, 0));

  // A collapsed cell fails to locate; the point-to-weights form still weighs the failure value.
  PointGeometry collapsed(std::vector<MbVec3d>(8, MbVec3d(1, 1, 1)));
  MxHexahedronCellExtract::getWeight(collapsed, &cell, MbVec3d(1, 1, 1), w);
  std::vector<double> atFailure(8);
  MxHexahedronCellExtract::getWeight(MbVec3d(-1, -1, -1), atFailure);
  EXPECT_EQ(w, atFailure);
}

TEST(Tetrahedron, ClosedFormCoordinatesAndDegenerateCells)
{
  PointGeometry geometry(unitTetrahedron);
  VolumeCell cell(4, {{0, 1, 2}, {0, 2, 3}, {0, 3, 1}, {1, 3, 2}});
  for (size_t i = 0; i < 4; ++i)
    expectVec(MxTetrahedronCellExtract::getIsoParametricCoord(geometry, &cell, unitTetrahedron[i]),
              MxTetrahedronCellExtract::getIsoParametricCoord(i));
  std::vector<double> w(4);
  EXPECT_TRUE(MxTetrahedronCellExtract::isPointInsideCell(geometry, &cell, MbVec3d(0.25, 0.25, 0.25), w));
  for (double x : w)
    EXPECT_NEAR(x, 0.25, 1e-15);
  expectVec(MxTetrahedronCellExtract::getFacetNormal(0, geometry, &cell), MbVec3d(0, 0, 1));

  // An outside point still leaves its weights.
  EXPECT_FALSE(MxTetrahedronCellExtract::isPointInsideCell(geometry, &cell, MbVec3d(0.2, 0.2, -1e-4), w));
  EXPECT_NEAR(w[3], -1e-4, 1e-15);

  PointGeometry flat({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}});
  expectVec(MxTetrahedronCellExtract::getIsoParametricCoord(flat, &cell, MbVec3d(0.2, 0.2, 0)), MbVec3d(-1, -1, -1));
  EXPECT_FALSE(MxTetrahedronCellExtract::isPointInsideCell(flat, &cell, MbVec3d(0.2, 0.2, 0), w));
  EXPECT_EQ(w, std::vector<double>({4, -1, -1, -1}));
}

TEST(SubTetrahedronCell, ViewsNodesOfALargerCellThroughTheTetrahedronTool)
{
  // Nodes 10 to 13 of a larger mesh.
  std::vector<MbVec3d> points(14, MbVec3d(9, 9, 9));
  std::copy(unitTetrahedron.begin(), unitTetrahedron.end(), points.begin() + 10);
  PointGeometry geometry(points);
  MxSubTetrahedronCell cell(10, 11, 12, 13);
  EXPECT_EQ(cell.getNodeIndex(2), 12u);
  EXPECT_NEAR(cell.getRelativeSize(&geometry), std::sqrt(2.0), 1e-15);
  std::vector<double> w(4);
  EXPECT_TRUE(cell.isPointInsideCell(geometry, MbVec3d(0.1, 0.2, 0.3), w));
  expectVec(cell.getIsoParametricCoord(geometry, MbVec3d(0.1, 0.2, 0.3)), MbVec3d(0.1, 0.2, 0.3));

  // Facet normals point into a positively oriented tetrahedron.
  for (size_t f = 0; f < 4; ++f)
  {
    const MbVec3d normal = MxTetrahedronCellExtract::getFacetNormal(f, geometry, &cell);
    std::vector<size_t> ids;
    EXPECT_EQ(cell.appendNodesIndexOfFacet(f, ids), 3u);
    EXPECT_GT(normal.dot(MbVec3d(0.25, 0.25, 0.25) - geometry.getCoord(ids[0])), 0.0) << f;
  }

  std::vector<bool> signs = {true, false, true, true}; // nodes 10 to 13
  EXPECT_EQ(cell.getMarchingCaseId(signs, 10), 13);
  signs = {true, true, true, true};
  EXPECT_EQ(cell.getMarchingCaseId(signs, 10), 0);
  std::vector<std::pair<size_t, size_t>> edges;
  cell.getIsosurfTopology(2, edges);
  EXPECT_EQ(edges.size(), 3u);
}

TEST(Pyramid, ApexHalvesAndWeights)
{
  const std::vector<MbVec3d> nodes = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0.5, 0.5, 1}};
  PointGeometry geometry(nodes);
  VolumeCell cell(5);
  expectVec(MxPyramidCellExtract::getIsoParametricCoord(geometry, &cell, nodes[4]), MbVec3d(0, 0, 1));
  std::vector<double> w(5);
  MxPyramidCellExtract::getWeight(geometry, &cell, nodes[4], w);
  EXPECT_EQ(w, std::vector<double>({0, 0, 0, 0, 1}));

  // In the second half (nodes 0, 2, 3, 4) only: the pyramid's own weights come back.
  const MbVec3d second(0.2, 0.6, 0.2);
  ASSERT_TRUE(MxPyramidCellExtract::isPointInsideCell(geometry, &cell, second, w));
  std::vector<double> expected(5);
  MxPyramidCellExtract::getWeight(MxPyramidCellExtract::getIsoParametricCoord(geometry, &cell, second), expected);
  EXPECT_EQ(w, expected);
  MbVec3d rebuilt;
  for (size_t i = 0; i < 5; ++i)
    rebuilt += nodes[i] * w[i];
  expectVec(rebuilt, second, 1e-6);

  EXPECT_TRUE(MxPyramidCellExtract::isPointInsideCell(geometry, &cell, MbVec3d(0.3, 0.3, 0), w));
  EXPECT_FALSE(MxPyramidCellExtract::isPointInsideCell(geometry, &cell, MbVec3d(0.9, 0.9, 0.5), w));
}

TEST(Triangle, ProjectsOntoItsPlaneAndHandlesEveryOrientation)
{
  SurfaceCell cell(3);
  PointGeometry flat({{0, 0, 0}, {2, 0, 0}, {0, 2, 0}});
  expectVec(MxTriangleCellExtract::getIsoParametricCoord(flat, &cell, MbVec3d(0.5, 1, 3)), MbVec3d(0.25, 0.5, 0));
  PointGeometry sideways({{4, 0, 0}, {4, 2, 0}, {4, 0, 2}});
  expectVec(MxTriangleCellExtract::getIsoParametricCoord(sideways, &cell, MbVec3d(7, 0.5, 1)), MbVec3d(0.25, 0.5, 0));

  std::vector<double> w(3);
  PointGeometry degenerate({{0, 0, 0}, {1, 1, 1}, {2, 2, 2}});
  expectVec(MxTriangleCellExtract::getIsoParametricCoord(degenerate, &cell, MbVec3d(1, 1, 1)), MbVec3d(-1, -1, -1));
  EXPECT_FALSE(MxTriangleCellExtract::isPointInsideCell(degenerate, &cell, MbVec3d(1, 1, 1), w));
  EXPECT_EQ(w, std::vector<double>({3, -1, -1}));
  EXPECT_NEAR(MxTriangleCellExtract::getLongestEdgeLength(flat, &cell), std::sqrt(8.0), 1e-15);
  EXPECT_NEAR(MxTriangleCellExtract::getShortestEdgeLength(flat, &cell), 2.0, 1e-15);
}

TEST(Quadrangle, ToleranceKeepsTheWeightsOfARejectedPointAndPlanesOfEveryAxis)
{
  SurfaceCell cell(4);
  PointGeometry square({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
  std::vector<double> w(4, 7.0);
  EXPECT_TRUE(MxQuadrangleCellExtract::isPointInsideCell(square, &cell, MbVec3d(1.000005, 0.5, 0), w));
  std::fill(w.begin(), w.end(), 7.0);
  EXPECT_FALSE(MxQuadrangleCellExtract::isPointInsideCell(square, &cell, MbVec3d(1.0001, 0.5, 0), w));
  EXPECT_EQ(w, std::vector<double>(4, 7.0));

  // A cell in the plane x = 5 solves in y and z.
  PointGeometry wall({{5, 0, 0}, {5, 2, 0}, {5, 2, 1}, {5, 0, 1}});
  expectVec(MxQuadrangleCellExtract::getIsoParametricCoord(wall, &cell, MbVec3d(5, 1.5, 0.25)), MbVec3d(0.75, 0.25, 0),
            1e-9);
  EXPECT_EQ(MxQuadrangleCellExtract::getLongestEdgeLength(wall, &cell), 2.0);

  // A folded quadrangle and a far point: the planar iteration does not settle in 10 steps, and its
  // failure value keeps w at 0.
  PointGeometry folded({{0, 0, 0}, {1, 0, 0}, {-0.25, -0.25, 0}, {0, 1, 0}});
  EXPECT_EQ(MxQuadrangleCellExtract::getIsoParametricCoord(folded, &cell, MbVec3d(3, 5, 0)), MbVec3d(-1, -1, 0));
  EXPECT_EQ(MxQuadrangleCellExtract::getShortestEdgeLength(wall, &cell), 1.0);
}

TEST(Polygon, WeightsInsideTestNormalAndArea)
{
  SurfaceCell cell(4);
  PointGeometry square({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
  std::vector<double> w(4);
  ASSERT_TRUE(MxPolygonCellExtract::isPointInsideCell(square, &cell, MbVec3d(0.5, 0.5, 0), w));
  for (double x : w)
    EXPECT_NEAR(x, 0.25, 1e-12);
  EXPECT_TRUE(MxPolygonCellExtract::isPointInsideCell(square, &cell, MbVec3d(1, 1, 0), w));
  EXPECT_EQ(w, std::vector<double>({0, 0, 1, 0}));
  EXPECT_FALSE(MxPolygonCellExtract::isPointInsideCell(square, &cell, MbVec3d(1.5, 0.5, 0), w));
  EXPECT_TRUE(std::any_of(w.begin(), w.end(), [](double x) { return x < 0; }));

  // The weights reproduce the point (linear precision) and follow the node order's own normal.
  const MbVec3d p(0.3, 0.7, 0);
  MxPolygonCellExtract::getWeight(square, &cell, p, w);
  MbVec3d rebuilt;
  for (size_t i = 0; i < 4; ++i)
    rebuilt += square.getCoord(i) * w[i];
  expectVec(rebuilt, p, 1e-9);
  PointGeometry clockwise({{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}});
  std::vector<double> wc(4);
  MxPolygonCellExtract::getWeight(clockwise, &cell, p, wc);
  EXPECT_NEAR(wc[1], w[3], 1e-12);
  EXPECT_NEAR(wc[3], w[1], 1e-12);
  expectVec(MxPolygonCellExtract::getNormal(clockwise, &cell), MbVec3d(0, 0, -1));

  // A tilted unit square has area 1; a pentagon's edge lengths.
  const MbVec3d a(0, 0.6, 0.8), b(1, 0, 0);
  PointGeometry tilted({MbVec3d(2, 2, 2), MbVec3d(2, 2, 2) + b, MbVec3d(2, 2, 2) + a + b, MbVec3d(2, 2, 2) + a});
  EXPECT_NEAR(MxPolygonCellExtract::getArea(tilted, &cell), 1.0, 1e-12);
  SurfaceCell pentagon(5);
  PointGeometry house({{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 2, 0}, {0, 1, 0}});
  EXPECT_NEAR(MxPolygonCellExtract::getArea(house, &pentagon), 3.0, 1e-12);
  EXPECT_EQ(MxPolygonCellExtract::getLongestEdgeLength(house, &pentagon), 2.0);
  EXPECT_EQ(MxPolygonCellExtract::getShortestEdgeLength(house, &pentagon), 1.0);
}

TEST(Polyhedron, CubeWeightsNeedInwardFacets)
{
  PointGeometry cube(unitCube());
  VolumeCell inward(8, hexahedronFacets());
  std::vector<double> w(8);
  ASSERT_TRUE(MxPolyhedronCellExtract::isPointInsideCell(cube, &inward, MbVec3d(0.5, 0.5, 0.5), w));
  for (double x : w)
    EXPECT_NEAR(x, 0.125, 1e-12);
  EXPECT_TRUE(MxPolyhedronCellExtract::isPointInsideCell(cube, &inward, MbVec3d(1, 0, 1), w));
  EXPECT_EQ(w[5], 1.0);
  EXPECT_FALSE(MxPolyhedronCellExtract::isPointInsideCell(cube, &inward, MbVec3d(1.5, 0.5, 0.5), w));

  auto reversed = hexahedronFacets();
  for (auto& facet : reversed)
    std::reverse(facet.begin(), facet.end());
  VolumeCell outward(8, reversed);
  EXPECT_FALSE(MxPolyhedronCellExtract::isPointInsideCell(cube, &outward, MbVec3d(0.5, 0.5, 0.5), w));

  EXPECT_NEAR(MxPolyhedronCellExtract::getLongestDistance(cube, &inward), std::sqrt(3.0), 1e-15);
  EXPECT_EQ(MxPolyhedronCellExtract::getShortestDistance(cube, &inward), 1.0);
  expectVec(MxPolyhedronCellExtract::getFacetNormal(2, cube, &inward), MbVec3d(1, 0, 0));

  // Without local facet lists the cell cannot be weighed.
  class NoLocalFacets : public VolumeCell
  {
  public:
    NoLocalFacets() : VolumeCell(8, hexahedronFacets()) {}
    size_t appendLocalNodesIndexOfFacet(size_t f, std::vector<size_t>& ids) const override
    {
      return MiVolumeCell::appendLocalNodesIndexOfFacet(f, ids);
    }
  } bare;
  EXPECT_THROW(MxPolyhedronCellExtract::getWeight(cube, &bare, MbVec3d(0.5, 0.5, 0.5), w), MiAbstractMethodError);
}

TEST(Polyline, PointsOnSegmentsAndLength)
{
  LineCell segment(2);
  PointGeometry unit({{0, 0, 0}, {1, 0, 0}});
  std::vector<double> w;
  EXPECT_TRUE(MxLineCellExtract::isPointInsideCell(unit, &segment, MbVec3d(0.5, 1e-7, 0), w));
  EXPECT_EQ(w.size(), 2u);
  EXPECT_NEAR(w[0], 0.5, 1e-6);
  EXPECT_FALSE(MxLineCellExtract::isPointInsideCell(unit, &segment, MbVec3d(0.5, 1e-2, 0), w));
  EXPECT_FALSE(MxLineCellExtract::isPointInsideCell(unit, &segment, MbVec3d(1.5, 0, 0), w));

  LineCell polyline(3);
  PointGeometry bent({{0, 0, 0}, {3, 0, 0}, {3, 4, 0}});
  EXPECT_EQ(MxLineCellExtract::getLength(bent, &polyline), 7.0);
  EXPECT_TRUE(MxLineCellExtract::isPointInsideCell(bent, &polyline, MbVec3d(3, 0, 0), w));
  EXPECT_EQ(w, std::vector<double>({0, 1, 0}));
  EXPECT_TRUE(MxLineCellExtract::isPointInsideCell(bent, &polyline, MbVec3d(3, 1, 0), w));
  EXPECT_NEAR(w[1], 0.75, 1e-12);
  EXPECT_NEAR(w[2], 0.25, 1e-12);

  PointGeometry stutter({{0, 0, 0}, {0, 0, 0}, {1, 0, 0}});
  EXPECT_TRUE(MxLineCellExtract::isPointInsideCell(stutter, &polyline, MbVec3d(0, 0, 0), w));
  EXPECT_EQ(w, std::vector<double>({1, 0, 0}));

  LineCell single(1);
  EXPECT_FALSE(MxLineCellExtract::isPointInsideCell(unit, &single, MbVec3d(0, 0, 0), w));
  EXPECT_EQ(w, std::vector<double>({0}));
  EXPECT_EQ(MxLineCellExtract::getLength(unit, &single), 0.0);
}
} // namespace
