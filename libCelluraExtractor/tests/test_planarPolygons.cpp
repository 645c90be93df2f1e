// Planar polygons, collinearity and the half-pyramid cell.
#include "CellToolFixtures.h"

#include <CelluraExtractorP/utils/MxCollinear.h>
#include <CelluraExtractorP/utils/MxHalfPyramidCell.h>
#include <CelluraExtractorP/utils/MxPolygon2d.h>

#include <gtest/gtest.h>

using namespace celltest;

namespace
{
MxPolygon2d polygon(std::vector<MxVec2d> vertices)
{
  MxPolygon2d p;
  p.vertices() = std::move(vertices);
  return p;
}

std::vector<std::pair<double, double>> points(const MxPolygon2d& p)
{
  std::vector<std::pair<double, double>> result;
  for (const MxVec2d& v : p.vertices())
    result.emplace_back(v[0], v[1]);
  return result;
}

TEST(Polygon2d, SignedAreas)
{
  EXPECT_EQ(polygon({{0, 0}, {1, 0}, {1, 1}, {0, 1}}).getArea(), 1.0);
  EXPECT_EQ(polygon({{0, 0}, {0, 1}, {1, 1}, {1, 0}}).getArea(), -1.0);
  EXPECT_EQ(polygon({{0, 0}, {1, 1}, {2, 2}}).getArea(), 0.0);
  EXPECT_EQ(polygon({{0, 0}, {1, 1}}).getArea(), 0.0);
}

TEST(Polygon2d, ClippingByABoxKeepsTheOverlap)
{
  const MxPolygon2d square = polygon({{0, 0}, {2, 0}, {2, 2}, {0, 2}});
  MxPolygon2d clipped;
  square.computeIntersection(MbBox2d(MbVec3d(1, 1, 0), MbVec3d(3, 3, 0)), clipped);
  EXPECT_EQ(points(clipped), (std::vector<std::pair<double, double>>{{1, 1}, {2, 1}, {2, 2}, {1, 2}}));
  EXPECT_EQ(clipped.getArea(), 1.0);

  // A vertex within 1e-6 of a clip line stays as it is, with no crossing added beside it.
  const MxPolygon2d touching = polygon({{1 - 1e-7, 0.5}, {2, 0.5}, {2, 1.5}});
  touching.computeIntersection(MbBox2d(MbVec3d(1, 0, 0), MbVec3d(3, 3, 0)), clipped);
  EXPECT_EQ(clipped.vertices().size(), 3u);
  EXPECT_EQ(clipped.vertices()[0][0], 1 - 1e-7);
}

TEST(Polygon2d, ClippingByAProjectedCellKeepsItsInteriorWhateverItsOrientation)
{
  const MxPolygon2d subject = polygon({{0, 0}, {2, 0}, {2, 2}, {0, 2}});
  // The same clip square seen from both sides: counter-clockwise and clockwise node orders.
  for (bool clockwise : {false, true})
  {
    std::vector<MbVec3d> nodes = {{1, 1, 5}, {3, 1, 5}, {3, 3, 5}, {1, 3, 5}};
    if (clockwise)
      std::reverse(nodes.begin(), nodes.end());
    PointGeometry geometry(nodes);
    SurfaceCell cell(4);
    MxPolygon2d clip;
    clip.project(cell, {0, 1}, geometry);
    EXPECT_EQ(clip.isClockwise(), clockwise);
    MxPolygon2d clipped;
    subject.computeIntersection(clip, clipped);
    EXPECT_NEAR(std::fabs(clipped.getArea()), 1.0, 1e-12);
  }
}

TEST(Polygon2d, LineCrossings)
{
  const MxPolygon2d p;
  const MxVec2d a = p.computeLineIntersection(MxVec2d(0, 0), MxVec2d(2, 0), 1.0, 0);
  EXPECT_EQ(a[0], 1.0);
  EXPECT_EQ(a[1], 0.0);
  const MxVec2d parallel = p.computeLineIntersection(MxVec2d(1, 0), MxVec2d(1, 5), 1.0, 0);
  EXPECT_EQ(parallel[0], 0.0);
  EXPECT_EQ(parallel[1], 0.0);
  // The line x = 1 given by its normal (1, 0).
  const MxVec2d b = p.computeLineIntersection(MxVec2d(0, 3), MxVec2d(2, 1), MxVec2d(1, 0), 1.0);
  EXPECT_NEAR(b[0], 1.0, 1e-15);
  EXPECT_NEAR(b[1], 2.0, 1e-15);
}

TEST(Collinearity, CrossProductWithinTheTolerance)
{
  EXPECT_TRUE(areCollinear(MbVec3d(1, 0, 0), MbVec3d(-3, 0, 0)));
  EXPECT_TRUE(areCollinear(MbVec3d(1, 2, 3), MbVec3d(0, 0, 0)));
  EXPECT_FALSE(areCollinear(MbVec3d(1, 0, 0), MbVec3d(1, 1e-15, 0)));
  EXPECT_TRUE(areCollinear(MbVec3d(1, 0, 0), MbVec3d(1, 1e-15, 0), 1e-14));
  EXPECT_FALSE(areCollinear(MbVec3d(1, 0, 0), MbVec3d(std::nan(""), 0, 0)));
}

TEST(HalfPyramidCell, TestsTheTetrahedronItWasGiven)
{
  PointGeometry geometry({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0.5, 0.5, 1}});
  MxHalfPyramidCell half;
  EXPECT_EQ(half.getNumNodes(), 4u);
  EXPECT_EQ(half.getNumFacets(), 4u);
  EXPECT_EQ(half.getNumEdges(), 6u);
  std::vector<size_t> ids = {42};
  EXPECT_EQ(half.appendNodesIndexOfFacet(0, ids), 0u);
  EXPECT_EQ(ids, std::vector<size_t>({42}));

  std::vector<double> w(4);
  half.setNodeIds(0, 1, 2, 4);
  EXPECT_FALSE(half.isPointInsideCell(geometry, MbVec3d(0.2, 0.6, 0.2), w));
  half.setNodeIds(0, 2, 3, 4);
  EXPECT_TRUE(half.isPointInsideCell(geometry, MbVec3d(0.2, 0.6, 0.2), w));
  EXPECT_NEAR(w[0] + w[1] + w[2] + w[3], 1.0, 1e-15);
}
} // namespace
