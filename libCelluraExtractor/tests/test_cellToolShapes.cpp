// Shape functions and isoparametric round trips of every cell type that has isoparametric coordinates,
// as one table of cell types run through the same properties.
#include "CellToolFixtures.h"

#include <CelluraNexo/extractors/MxHexahedron20CellExtract.h>
#include <CelluraNexo/extractors/MxHexahedron21CellExtract.h>
#include <CelluraNexo/extractors/MxHexahedron27CellExtract.h>
#include <CelluraNexo/extractors/MxHexahedronCellExtract.h>
#include <CelluraNexo/extractors/MxPyramidCellExtract.h>
#include <CelluraNexo/extractors/MxQuadrangle8CellExtract.h>
#include <CelluraNexo/extractors/MxQuadrangle9CellExtract.h>
#include <CelluraNexo/extractors/MxQuadrangleCellExtract.h>
#include <CelluraNexo/extractors/MxTetrahedron10CellExtract.h>
#include <CelluraNexo/extractors/MxTetrahedronCellExtract.h>
#include <CelluraNexo/extractors/MxTriangle6CellExtract.h>
#include <CelluraNexo/extractors/MxTriangleCellExtract.h>
#include <CelluraNexo/extractors/MxWedge15CellExtract.h>
#include <CelluraNexo/extractors/MxWedge18CellExtract.h>
#include <CelluraNexo/extractors/MxWedgeCellExtract.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>

using namespace celltest;

namespace
{
enum class Domain
{
  Cube,
  Prism,
  Tetrahedron,
  Pyramid,
  Square,
  Triangle
};

using Weights = std::function<void(const MbVec3d&, std::vector<double>&)>;
using Locate = std::function<MbVec3d(const MiGeometryI&, const MiCell*, const MbVec3d&)>;
using Inside = std::function<bool(const MiGeometryI&, const MiCell*, const MbVec3d&, std::vector<double>&)>;

struct IsoCellType
{
  const char* name;
  size_t numNodes;
  Domain domain;
  std::function<MbVec3d(size_t)> nodeCoord;
  Weights weight;
  Weights derivs; // empty when the tool has none
  Locate locate;
  Inside inside;
};

bool isVolume(Domain d)
{
  return d != Domain::Square && d != Domain::Triangle;
}

// Binds a tool's static operations; volume tools take MiVolumeCell, surface tools MiSurfaceCell.
template <typename _Tool, typename _CellT, bool _HasDerivs = true>
IsoCellType toolType(const char* name, Domain domain)
{
  IsoCellType t;
  t.name = name;
  t.numNodes = _Tool::NUM_NODES;
  t.domain = domain;
  t.weight = [](const MbVec3d& p, std::vector<double>& w) { _Tool::getWeight(p, w); };
  if constexpr (_HasDerivs)
    t.derivs = [](const MbVec3d& p, std::vector<double>& d) { _Tool::getDerivs(p, d); };
  t.locate = [](const MiGeometryI& g, const MiCell* c, const MbVec3d& p) {
    return _Tool::getIsoParametricCoord(g, static_cast<const _CellT*>(c), p);
  };
  t.inside = [](const MiGeometryI& g, const MiCell* c, const MbVec3d& p, std::vector<double>& w) {
    return _Tool::isPointInsideCell(g, static_cast<const _CellT*>(c), p, w);
  };
  return t;
}

template <typename _Tool, typename _CellT, bool _HasDerivs = true>
IsoCellType withNodes(const char* name, Domain domain)
{
  IsoCellType t = toolType<_Tool, _CellT, _HasDerivs>(name, domain);
  t.nodeCoord = [](size_t i) { return _Tool::getIsoParametricCoord(i); };
  return t;
}

std::vector<IsoCellType> isoCellTypes()
{
  IsoCellType pyramid = toolType<MxPyramidCellExtract, MiVolumeCell>("pyramid", Domain::Pyramid);
  pyramid.nodeCoord = [](size_t i) {
    static const MbVec3d nodes[5] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}};
    return nodes[i];
  };
  return {
    withNodes<MxHexahedronCellExtract, MiVolumeCell>("hexahedron", Domain::Cube),
    withNodes<MxHexahedron20CellExtract, MiVolumeCell>("hexahedron20", Domain::Cube),
    withNodes<MxHexahedron21CellExtract, MiVolumeCell>("hexahedron21", Domain::Cube),
    withNodes<MxHexahedron27CellExtract, MiVolumeCell>("hexahedron27", Domain::Cube),
    withNodes<MxWedgeCellExtract, MiVolumeCell>("wedge", Domain::Prism),
    withNodes<MxWedge15CellExtract, MiVolumeCell>("wedge15", Domain::Prism),
    withNodes<MxWedge18CellExtract, MiVolumeCell>("wedge18", Domain::Prism),
    withNodes<MxTetrahedronCellExtract, MiVolumeCell>("tetrahedron", Domain::Tetrahedron),
    withNodes<MxTetrahedron10CellExtract, MiVolumeCell>("tetrahedron10", Domain::Tetrahedron),
    pyramid,
    withNodes<MxTriangleCellExtract, MiSurfaceCell, false>("triangle", Domain::Triangle),
    withNodes<MxTriangle6CellExtract, MiSurfaceCell>("triangle6", Domain::Triangle),
    withNodes<MxQuadrangleCellExtract, MiSurfaceCell>("quadrangle", Domain::Square),
    withNodes<MxQuadrangle8CellExtract, MiSurfaceCell>("quadrangle8", Domain::Square),
    withNodes<MxQuadrangle9CellExtract, MiSurfaceCell>("quadrangle9", Domain::Square),
  };
}

// Random points of the reference domain. The pyramid's map folds at its apex (every (u, v) meets
// there), so a step that stops the Newton iteration leaves a parametric error growing like
// 1 / (1 - w): pyramid points stay at w <= 0.75.
std::vector<MbVec3d> samples(Domain domain, size_t count)
{
  std::mt19937 random(20261217);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::vector<MbVec3d> points;
  while (points.size() < count)
  {
    MbVec3d p(unit(random), unit(random), isVolume(domain) ? unit(random) : 0.0);
    if ((domain == Domain::Prism || domain == Domain::Triangle) && p[0] + p[1] > 1)
      continue;
    if (domain == Domain::Tetrahedron && p[0] + p[1] + p[2] > 1)
      continue;
    if (domain == Domain::Pyramid && p[2] > 0.75)
      continue;
    points.push_back(p);
  }
  return points;
}

// Reference points at 0.1 outside the domain.
std::vector<MbVec3d> outsidePoints(Domain domain)
{
  switch (domain)
  {
  case Domain::Cube:
    return {{1.1, 0.5, 0.5}, {-0.1, 0.5, 0.5}, {0.5, 1.1, 0.5}, {0.5, -0.1, 0.5}, {0.5, 0.5, 1.1}, {0.5, 0.5, -0.1}};
  case Domain::Prism:
    return {{0.6, 0.5, 0.5}, {0.3, 0.3, 1.1}, {0.3, 0.3, -0.1}, {-0.1, 0.3, 0.5}, {0.3, -0.1, 0.5}};
  case Domain::Tetrahedron:
    return {{0.4, 0.4, 0.3}, {-0.1, 0.2, 0.2}, {0.2, -0.1, 0.2}, {0.2, 0.2, -0.1}};
  case Domain::Pyramid:
    return {{0.5, 0.5, -0.1}, {1.1, 0.5, 0.3}, {0.5, -0.1, 0.3}, {-0.1, 0.5, 0.3}};
  case Domain::Square:
    return {{1.1, 0.5, 0}, {-0.1, 0.5, 0}, {0.5, 1.1, 0}, {0.5, -0.1, 0}};
  case Domain::Triangle:
    return {{0.6, 0.5, 0}, {-0.1, 0.5, 0}, {0.5, -0.1, 0}};
  }
  return {};
}

// A sheared, scaled, tilted and moved copy of the reference frame.
MbVec3d affine(const MbVec3d& p)
{
  return MbVec3d(1.5 * p[0] + 0.3 * p[1] - 0.2 * p[2] + 3.0, 0.1 * p[0] + 0.9 * p[1] + 0.4 * p[2] - 2.0,
                 0.2 * p[0] - 0.3 * p[1] + 1.2 * p[2] + 1.0);
}

class IsoCellTool : public ::testing::TestWithParam<IsoCellType>
{
protected:
  const IsoCellType& type() const { return GetParam(); }
  size_t dim() const { return isVolume(type().domain) ? 3 : 2; }

  std::unique_ptr<MiCell> makeCell() const
  {
    if (isVolume(type().domain))
      return std::make_unique<VolumeCell>(type().numNodes);
    return std::make_unique<SurfaceCell>(type().numNodes);
  }

  // Node positions: the affine image of the reference nodes, each moved by up to `bend` so that the
  // map is no longer affine (surface cells stay in their plane).
  PointGeometry makeGeometry(double bend) const
  {
    std::vector<MbVec3d> points;
    for (size_t i = 0; i < type().numNodes; ++i)
    {
      MbVec3d p = type().nodeCoord(i);
      if (bend != 0.0)
      {
        p[0] += bend * std::sin(1.7 * double(i) + 0.3);
        p[1] += bend * std::cos(2.3 * double(i) + 0.1);
        if (dim() == 3)
          p[2] += bend * std::sin(3.1 * double(i) + 0.7);
      }
      points.push_back(affine(p));
    }
    return PointGeometry(points);
  }

  // The image of a reference point: the weighted sum of the node positions.
  MbVec3d toWorld(const PointGeometry& geometry, const MbVec3d& p) const
  {
    std::vector<double> w(type().numNodes);
    type().weight(p, w);
    MbVec3d world;
    for (size_t i = 0; i < type().numNodes; ++i)
      world += geometry.getCoord(i) * w[i];
    return world;
  }
};

TEST_P(IsoCellTool, WeightsAreOneAtTheirNodeAndZeroAtTheOthers)
{
  std::vector<double> w(type().numNodes);
  for (size_t i = 0; i < type().numNodes; ++i)
  {
    type().weight(type().nodeCoord(i), w);
    ASSERT_EQ(w.size(), type().numNodes);
    for (size_t j = 0; j < type().numNodes; ++j)
      EXPECT_NEAR(w[j], i == j ? 1.0 : 0.0, 1e-12) << "weight " << j << " at node " << i;
  }
}

TEST_P(IsoCellTool, WeightsSumToOneAndDerivativesMatchCentralDifferences)
{
  const size_t n = type().numNodes;
  std::vector<double> w(n), plus(n), minus(n), d(3 * n);
  for (const MbVec3d& p : samples(type().domain, 50))
  {
    type().weight(p, w);
    double sum = 0.0;
    for (double x : w)
      sum += x;
    EXPECT_NEAR(sum, 1.0, 1e-12);
    if (!type().derivs)
      continue;
    type().derivs(p, d);
    for (size_t by = 0; by < dim(); ++by)
    {
      double derivSum = 0.0;
      MbVec3d step;
      step[by] = 1e-6;
      type().weight(p + step, plus);
      type().weight(p - step, minus);
      for (size_t k = 0; k < n; ++k)
      {
        derivSum += d[by * n + k];
        EXPECT_NEAR(d[by * n + k], (plus[k] - minus[k]) / 2e-6, 1e-7) << "node " << k << " axis " << by;
      }
      EXPECT_NEAR(derivSum, 0.0, 1e-12);
    }
  }
}

TEST_P(IsoCellTool, ParametricToWorldAndBackRoundTripsInsideTheCell)
{
  for (double bend : {0.0, 0.04})
  {
    SCOPED_TRACE(bend == 0.0 ? "affine cell" : "distorted cell");
    const PointGeometry geometry = makeGeometry(bend);
    const auto cell = makeCell();
    for (const MbVec3d& p : samples(type().domain, 200))
    {
      const MbVec3d world = toWorld(geometry, p);
      const MbVec3d back = type().locate(geometry, cell.get(), world);
      for (size_t k = 0; k < 3; ++k)
        ASSERT_NEAR(back[k], p[k], 1e-6) << "coordinate " << k << " of " << p;
      EXPECT_LT((toWorld(geometry, back) - world).length(), 1e-6);
    }
  }
}

TEST_P(IsoCellTool, InsidePointsGetTheirWeightsAndOutsidePointsAreReportedOutside)
{
  const PointGeometry geometry = makeGeometry(0.0);
  const auto cell = makeCell();
  std::vector<double> expected(type().numNodes), weights(type().numNodes);
  for (const MbVec3d& p : samples(type().domain, 50))
  {
    ASSERT_TRUE(type().inside(geometry, cell.get(), toWorld(geometry, p), weights)) << p;
    type().weight(p, expected);
    for (size_t k = 0; k < type().numNodes; ++k)
      EXPECT_NEAR(weights[k], expected[k], 1e-6);
  }
  for (const MbVec3d& p : outsidePoints(type().domain))
    EXPECT_FALSE(type().inside(geometry, cell.get(), toWorld(geometry, p), weights)) << p;
}

TEST_P(IsoCellTool, ACollapsedCellLocatesNothing)
{
  PointGeometry geometry(std::vector<MbVec3d>(type().numNodes, MbVec3d(1, 2, 3)));
  const auto cell = makeCell();
  const MbVec3d p = type().locate(geometry, cell.get(), MbVec3d(1.5, 2, 3));
  EXPECT_EQ(p[0], -1.0);
  EXPECT_EQ(p[1], -1.0);
  std::vector<double> weights(type().numNodes);
  EXPECT_FALSE(type().inside(geometry, cell.get(), MbVec3d(1.5, 2, 3), weights));
}

INSTANTIATE_TEST_SUITE_P(EveryIsoparametricCell, IsoCellTool, ::testing::ValuesIn(isoCellTypes()),
                         [](const ::testing::TestParamInfo<IsoCellType>& info) { return std::string(info.param.name); });
} // namespace
