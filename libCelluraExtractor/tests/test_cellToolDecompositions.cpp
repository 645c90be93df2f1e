// Sub-tetrahedra, facet sub-triangles and text dumps of the quadratic cells, checked in their
// isoparametric frame: orientation, coverage (volumes and areas add up) and the nodes they use.
#include <CelluraNexo/extractors/MxHexahedron20CellExtract.h>
#include <CelluraNexo/extractors/MxHexahedron21CellExtract.h>
#include <CelluraNexo/extractors/MxHexahedron27CellExtract.h>
#include <CelluraNexo/extractors/MxQuadrangle8CellExtract.h>
#include <CelluraNexo/extractors/MxQuadrangle9CellExtract.h>
#include <CelluraNexo/extractors/MxTetrahedron10CellExtract.h>
#include <CelluraNexo/extractors/MxTriangle6CellExtract.h>
#include <CelluraNexo/extractors/MxWedge15CellExtract.h>
#include <CelluraNexo/extractors/MxWedge18CellExtract.h>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <sstream>

namespace
{
using NodeCoord = std::function<MbVec3d(size_t)>;

struct Decomposition
{
  const char* name;
  NodeCoord node;
  std::function<size_t(std::vector<size_t>&)> tetrahedra;
  double volume;
  size_t numFacets;
  std::function<size_t(size_t, std::vector<size_t>&)> facetTriangles;
  std::function<size_t(size_t, std::vector<size_t>&)> facetCorners; // the facet's corner nodes
  std::vector<double> facetAreas;
  MbVec3d centre;
  // +1 when the facet triangles face out of the cell, -1 when they keep the facet rows' inward normal.
  double facing;
};

double orientedVolume(const MbVec3d& p0, const MbVec3d& p1, const MbVec3d& p2, const MbVec3d& p3)
{
  return (p1 - p0).dot((p2 - p0).cross(p3 - p0)) / 6.0;
}

std::vector<Decomposition> decompositions()
{
  const auto hex20Node = [](size_t i) { return MxHexahedron20CellExtract::getIsoParametricCoord(i); };
  const auto hex27Node = [](size_t i) { return MxHexahedron27CellExtract::getIsoParametricCoord(i); };
  const auto wedgeNode = [](size_t i) { return MxWedge18CellExtract::getIsoParametricCoord(i); };
  const auto tetNode = [](size_t i) { return MxTetrahedron10CellExtract::getIsoParametricCoord(i); };
  const double r2 = std::sqrt(2.0);
  return {
    {"hexahedron20", hex20Node, MxHexahedron20CellExtract::getSubTetrahedronNodesIndex, 1.0, 6,
     MxHexahedron20CellExtract::getSubTriangleNodesIndex, MxHexahedron20CellExtract::getNodesIndexOfFacet,
     {1, 1, 1, 1, 1, 1}, {0.5, 0.5, 0.5}, 1.0},
    {"hexahedron27", hex27Node, MxHexahedron27CellExtract::getSubTetrahedronNodesIndex, 1.0, 6,
     MxHexahedron27CellExtract::getSubTriangleNodesIndex, MxHexahedron27CellExtract::getNodesIndexOfFacet,
     {1, 1, 1, 1, 1, 1}, {0.5, 0.5, 0.5}, 1.0},
    {"wedge18", wedgeNode, MxWedge18CellExtract::getSubTetrahedronNodesIndex, 0.5, 5,
     MxWedge18CellExtract::getSubTriangleNodesIndex, MxWedge18CellExtract::getNodesIndexOfFacet,
     {0.5, 0.5, 1, r2, 1}, {1.0 / 3, 1.0 / 3, 0.5}, 1.0},
    {"tetrahedron10", tetNode, MxTetrahedron10CellExtract::getSubTetrahedronNodesIndex, 1.0 / 6, 4,
     MxTetrahedron10CellExtract::getSubTriangleNodesIndex, MxTetrahedron10CellExtract::getNodesIndexOfFacet,
     {0.5, 0.5, 0.5, std::sqrt(3.0) / 2}, {0.25, 0.25, 0.25}, -1.0},
  };
}

class QuadraticCellDecomposition : public ::testing::TestWithParam<Decomposition>
{
};

TEST_P(QuadraticCellDecomposition, SubTetrahedraArePositiveAndFillTheCell)
{
  const Decomposition& d = GetParam();
  std::vector<size_t> ids = {99, 99};
  const size_t count = d.tetrahedra(ids);
  ASSERT_EQ(ids.size(), 4 * count);
  double total = 0.0;
  for (size_t t = 0; t < count; ++t)
  {
    const double v = orientedVolume(d.node(ids[4 * t]), d.node(ids[4 * t + 1]), d.node(ids[4 * t + 2]),
                                    d.node(ids[4 * t + 3]));
    EXPECT_GT(v, 0.0) << "tetrahedron " << t;
    total += v;
  }
  EXPECT_NEAR(total, d.volume, 1e-12);

  // Filling the cell also means no two pieces overlap: sample points lie in exactly one piece.
  for (const MbVec3d& p : {d.centre + MbVec3d(0.013, 0.021, 0.017), MbVec3d(0.11, 0.07, 0.05),
                           MbVec3d(0.09, 0.13, 0.27)})
  {
    size_t containing = 0;
    for (size_t t = 0; t < count; ++t)
    {
      const MbVec3d q[4] = {d.node(ids[4 * t]), d.node(ids[4 * t + 1]), d.node(ids[4 * t + 2]), d.node(ids[4 * t + 3])};
      const bool inside = orientedVolume(p, q[1], q[2], q[3]) > 0 && orientedVolume(q[0], p, q[2], q[3]) > 0 &&
                          orientedVolume(q[0], q[1], p, q[3]) > 0 && orientedVolume(q[0], q[1], q[2], p) > 0;
      containing += inside ? 1 : 0;
    }
    EXPECT_EQ(containing, 1u) << p;
  }
}

TEST_P(QuadraticCellDecomposition, FacetTrianglesCoverTheirFacetWithOneOrientation)
{
  const Decomposition& d = GetParam();
  for (size_t f = 0; f < d.numFacets; ++f)
  {
    SCOPED_TRACE("facet " + std::to_string(f));
    std::vector<size_t> corners;
    const size_t numCorners = d.facetCorners(f, corners);
    ASSERT_EQ(corners.size(), numCorners);
    // The plane of the facet, from its corners.
    const MbVec3d c0 = d.node(corners[0]);
    MbVec3d planeNormal = (d.node(corners[1]) - c0).cross(d.node(corners[2]) - c0);
    planeNormal.normalize();

    std::vector<size_t> ids = {99};
    const size_t count = d.facetTriangles(f, ids);
    ASSERT_EQ(ids.size(), 3 * count);
    double area = 0.0;
    for (size_t t = 0; t < count; ++t)
    {
      const MbVec3d a = d.node(ids[3 * t]), b = d.node(ids[3 * t + 1]), c = d.node(ids[3 * t + 2]);
      for (const MbVec3d& p : {a, b, c})
        EXPECT_NEAR((p - c0).dot(planeNormal), 0.0, 1e-12) << "node off the facet";
      const MbVec3d n = (b - a).cross(c - a);
      EXPECT_GT(d.facing * n.dot(a - d.centre), 0.0) << "triangle " << t << " has the wrong orientation";
      area += n.length() / 2;
    }
    EXPECT_NEAR(area, d.facetAreas[f], 1e-12);
  }
}

INSTANTIATE_TEST_SUITE_P(QuadraticCells, QuadraticCellDecomposition, ::testing::ValuesIn(decompositions()),
                         [](const ::testing::TestParamInfo<Decomposition>& info) { return std::string(info.param.name); });

std::vector<std::string> lines(const std::string& text)
{
  std::vector<std::string> result;
  std::istringstream s(text);
  for (std::string line; std::getline(s, line);)
    result.push_back(line);
  return result;
}

size_t countStarting(const std::vector<std::string>& text, const std::string& prefix)
{
  size_t n = 0;
  for (const auto& line : text)
    n += line.rfind(prefix, 0) == 0 ? 1 : 0;
  return n;
}

TEST(Hexahedron20And21, CentreWeightsAndTheMirroredHalf)
{
  std::vector<double> w(21, 7.0);
  MxHexahedron20CellExtract::getWeight(MbVec3d(0.5, 0.5, 0.5), w);
  for (size_t k = 0; k < 20; ++k)
    EXPECT_NEAR(w[k], k < 8 ? -0.25 : 0.25, 1e-15);
  MxHexahedron21CellExtract::getWeight(MbVec3d(0.5, 0.5, 0.5), w);
  for (size_t k = 0; k < 21; ++k)
    EXPECT_NEAR(w[k], k == 20 ? 1.0 : 0.0, 1e-15);

  std::vector<double> d(63, 42.0);
  MxHexahedron20CellExtract::get20Derivs(0.1, -0.3, 0.7, 21, d);
  EXPECT_EQ(d[20], 42.0);
  EXPECT_EQ(d[41], 42.0);
  EXPECT_EQ(d[62], 42.0);

  std::vector<size_t> ids;
  EXPECT_EQ(MxHexahedron20CellExtract::getSubTetrahedronNodesIndex(ids), 22u);
  EXPECT_EQ(std::vector<size_t>(ids.begin() + 44, ids.begin() + 48), std::vector<size_t>({12, 4, 15, 16}));
  EXPECT_EQ(MxHexahedron21CellExtract::getSubTriangleNodesIndex(2, ids), 6u);
}

TEST(Hexahedron27, WeightsSizeTheirVectorAndTheDecompositionUsesEveryNode)
{
  for (size_t size : {0, 5, 27, 40})
  {
    std::vector<double> w(size, 1.0);
    MxHexahedron27CellExtract::getWeight(MbVec3d(0.3, 0.6, 0.2), w);
    EXPECT_EQ(w.size(), 27u);
  }
  std::vector<size_t> ids;
  ASSERT_EQ(MxHexahedron27CellExtract::getSubTetrahedronNodesIndex(ids), 48u);
  EXPECT_EQ(std::vector<size_t>(ids.begin(), ids.begin() + 12),
            std::vector<size_t>({26, 11, 20, 0, 26, 20, 8, 0, 26, 24, 0, 8}));
  std::map<size_t, size_t> uses;
  for (size_t t = 0; t < 48; ++t)
    for (size_t id : std::set<size_t>(ids.begin() + long(4 * t), ids.begin() + long(4 * t + 4)))
      ++uses[id];
  EXPECT_EQ(uses.size(), 27u);
  EXPECT_EQ(uses[26], 48u);

  ASSERT_EQ(MxHexahedron27CellExtract::getSubTriangleNodesIndex(4, ids), 8u);
  EXPECT_EQ(std::set<size_t>(ids.begin(), ids.end()), std::set<size_t>({0, 1, 2, 3, 8, 9, 10, 11, 20}));
}

TEST(Hexahedron27, TextDumpListsBothDecompositions)
{
  std::ostringstream s;
  s << MxHexahedron27CellExtract();
  const auto text = lines(s.str());
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text[0], "Sub tetra 0 = 26, 11, 20, 0");
  EXPECT_EQ(countStarting(text, "Sub tetra "), 48u);
  EXPECT_EQ(countStarting(text, "Face "), 6u);
  EXPECT_EQ(countStarting(text, "Sub triangle "), 48u);
  EXPECT_EQ(text.back(), "Sub triangle 47 = 22, 13, 6");
}

TEST(Wedge15And18, WeightsAtTheCentreAndTheFacetQueries)
{
  std::vector<double> w(15);
  MxWedge15CellExtract::getWeight(MbVec3d(1.0 / 3, 1.0 / 3, 0.5), w);
  for (size_t k = 0; k < 6; ++k)
    EXPECT_NEAR(w[k], -2.0 / 9, 1e-15);
  for (size_t k = 6; k < 12; ++k)
    EXPECT_NEAR(w[k], 2.0 / 9, 1e-15);
  for (size_t k = 12; k < 15; ++k)
    EXPECT_NEAR(w[k], 1.0 / 3, 1e-15);

  std::vector<size_t> ids;
  EXPECT_EQ(MxWedge18CellExtract::getSubTriangleNodesIndex(0, ids), 4u);
  EXPECT_EQ(ids.size(), 12u);
  EXPECT_EQ(MxWedge18CellExtract::getSubTriangleNodesIndex(3, ids), 8u);
  const std::set<size_t> face = {1, 2, 4, 5, 7, 10, 13, 14, 16};
  for (size_t id : ids)
    EXPECT_EQ(face.count(id), 1u) << id;
  EXPECT_EQ(MxWedge18CellExtract::getNodesIndexOfFacet(0, ids), 3u);
  EXPECT_EQ(MxWedge18CellExtract::getNodesIndexOfFacet(4, ids), 4u);
  EXPECT_EQ(ids, std::vector<size_t>({0, 1, 4, 3}));
}

TEST(Wedge15And18, TextDumpListsBothDecompositions)
{
  std::ostringstream s;
  s << MxWedge18CellExtract();
  const auto text = lines(s.str());
  ASSERT_GE(text.size(), 2u);
  EXPECT_EQ(text[0], "----- Wedge18 decomposition --------");
  EXPECT_EQ(text[1], "Sub tetra 0 = 6, 1, 7, 16");
  EXPECT_EQ(countStarting(text, "Sub tetra "), 24u);
  EXPECT_EQ(countStarting(text, "Face "), 5u);
  EXPECT_EQ(countStarting(text, "Sub triangle "), 32u); // 4 + 4 + 8 + 8 + 8
}

TEST(Tetrahedron10, FacetTrianglesUseTheirFacetAndNodesAreSharedAsExpected)
{
  static const size_t corners[4][3] = {{0, 2, 3}, {0, 3, 1}, {0, 1, 2}, {1, 3, 2}};
  std::vector<size_t> ids;
  for (size_t f = 0; f < 4; ++f)
  {
    ASSERT_EQ(MxTetrahedron10CellExtract::getSubTriangleNodesIndex(f, ids), 4u);
    // The corners of the facet and the mid-edge nodes between them: those at the midpoints of the facet's
    // corner pairs.
    std::set<size_t> allowed(std::begin(corners[f]), std::end(corners[f]));
    for (size_t m = 4; m < 10; ++m)
    {
      const MbVec3d p = MxTetrahedron10CellExtract::getIsoParametricCoord(m);
      for (size_t a = 0; a < 3; ++a)
        for (size_t b = a + 1; b < 3; ++b)
          if ((MxTetrahedron10CellExtract::getIsoParametricCoord(corners[f][a]) +
               MxTetrahedron10CellExtract::getIsoParametricCoord(corners[f][b])) * 0.5 == p)
            allowed.insert(m);
    }
    EXPECT_EQ(std::set<size_t>(ids.begin(), ids.end()), allowed);
  }
  ASSERT_EQ(MxTetrahedron10CellExtract::getSubTetrahedronNodesIndex(ids), 8u);
  std::map<size_t, size_t> uses;
  for (size_t id : ids)
    ++uses[id];
  for (size_t node = 0; node < 10; ++node)
    EXPECT_EQ(uses[node], node < 4 ? 1u : (node == 6 || node == 8) ? 6u : 4u) << node;
  for (size_t t = 4; t < 8; ++t)
  {
    const std::set<size_t> inner(ids.begin() + long(4 * t), ids.begin() + long(4 * t + 4));
    EXPECT_TRUE(inner.count(6) == 1 && inner.count(8) == 1);
  }

  std::ostringstream s;
  s << MxTetrahedron10CellExtract();
  const auto text = lines(s.str());
  EXPECT_EQ(text[0], "Sub tetra 0 = 0, 4, 6, 7");
  EXPECT_EQ(countStarting(text, "Sub tetra "), 8u);
  EXPECT_EQ(countStarting(text, "Face "), 4u);
  EXPECT_EQ(countStarting(text, "Sub triangle "), 16u);
}

// The quadratic surface cells: sub-triangles counter-clockwise, covering the reference cell.
template <typename _Tool>
void expectSubTrianglesCover(double area, size_t count, const char* title)
{
  std::vector<size_t> ids = {99};
  ASSERT_EQ(_Tool::getSubTriangleNodesIndex(ids), count);
  ASSERT_EQ(ids.size(), 3 * count);
  double total = 0.0;
  for (size_t t = 0; t < count; ++t)
  {
    const MbVec3d a = _Tool::getIsoParametricCoord(ids[3 * t]);
    const double z = (_Tool::getIsoParametricCoord(ids[3 * t + 1]) - a).cross(_Tool::getIsoParametricCoord(ids[3 * t + 2]) - a)[2];
    EXPECT_GT(z, 0.0) << "triangle " << t;
    total += z / 2;
  }
  EXPECT_NEAR(total, area, 1e-15);

  std::ostringstream s;
  s << _Tool();
  const auto text = lines(s.str());
  ASSERT_EQ(text.size(), count + 1);
  EXPECT_EQ(text[0], title);
  EXPECT_EQ(text[1].rfind("Sub triangle 0 = ", 0), 0u);
}

TEST(QuadraticSurfaceCells, SubTrianglesKeepTheCellOrientationAndCoverIt)
{
  expectSubTrianglesCover<MxTriangle6CellExtract>(0.5, 4, "----- Triangle6 decomposition --------");
  expectSubTrianglesCover<MxQuadrangle8CellExtract>(1.0, 6, "----- Quadrangle8 decomposition --------");
  expectSubTrianglesCover<MxQuadrangle9CellExtract>(1.0, 8, "----- Quadrangle9 decomposition --------");
}

TEST(QuadraticSurfaceCells, NineNodeCentreAndEightNodeMidEdge)
{
  std::vector<double> w(9);
  MxQuadrangle9CellExtract::getWeight(MbVec3d(0.5, 0.5, 0), w);
  for (size_t k = 0; k < 9; ++k)
    EXPECT_NEAR(w[k], k == 8 ? 1.0 : 0.0, 1e-15);
  MxQuadrangle8CellExtract::getWeight(MbVec3d(0.5, 0, 0), w);
  for (size_t k = 0; k < 8; ++k)
    EXPECT_NEAR(w[k], k == 4 ? 1.0 : 0.0, 1e-15);
}
} // namespace
