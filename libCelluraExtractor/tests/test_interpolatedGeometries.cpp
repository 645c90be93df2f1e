// Interpolated geometries: points on shared edges, internal points from clipping, data sets carried by
// the edge ratio, and resampled quadrangle grids.
#include <CelluraExtractorP/extrmesh/geometry/MeInterpolatedGeometryI.h>
#include <CelluraExtractorP/extrmesh/geometry/MxInterpolatedQuadGeometryIj.h>

#include <gtest/gtest.h>

namespace
{
// Node n at (n, 10 n, 0).
class Line : public MiGeometryI
{
public:
  size_t getTimeStamp() const override { return 1; }
  MbVec3d getCoord(size_t n) const override { return MbVec3d(double(n), 10.0 * double(n), 0); }
};

class Values : public MiDataSetI<double>
{
public:
  size_t getTimeStamp() const override { return 1; }
  std::string getName() const override { return "v"; }
  MiDataSet::DataBinding getBinding() const override { return MiDataSet::PER_NODE; }
  double get(size_t n) const override { return 100.0 * double(n); }
};

TEST(InterpolatedGeometry, EdgesAreSharedAndPointsPlacedByTheRatio)
{
  EXPECT_EQ(MxInterpolatedEdge::computeHashCode()(MxInterpolatedEdge()), 0u);
  MxInterpolatedEdge edge;
  edge.set(2, 1, 0.25);
  EXPECT_EQ(MxInterpolatedEdge::computeHashCode()(edge), 17u);
  EXPECT_EQ(edge.ratio, 0.75) << "measured from the smaller id once swapped";

  MeInterpolatedGeometryI geometry;
  EXPECT_EQ(geometry.addEdge(5, 2), 0u);
  EXPECT_EQ(geometry.addEdge(2, 5), 0u);
  EXPECT_EQ(geometry.getNumEdges(), 1u);

  const Line line;
  std::vector<std::pair<size_t, size_t>> asked;
  const auto ratio = [&](size_t a, size_t b) {
    asked.emplace_back(a, b);
    return 0.5;
  };
  EXPECT_EQ(geometry.addEdge(4, 1, ratio, line), 1u);
  EXPECT_EQ(geometry.addEdge(1, 4, ratio, line), 1u);
  EXPECT_EQ(asked, (std::vector<std::pair<size_t, size_t>>{{1, 4}})) << "once, smaller id first";
  EXPECT_EQ(geometry.getCoord(1), MbVec3d(2.5, 25, 0));

  const size_t stamp = geometry.getTimeStamp();
  geometry.computeCoords(line, 0.25);
  EXPECT_GT(geometry.getTimeStamp(), stamp);
  EXPECT_EQ(geometry.getCoord(0), MbVec3d(2.75, 27.5, 0)) << "2 + 0.25 x (5 - 2)";

  // Internal points between output nodes.
  EXPECT_EQ(geometry.addInternalEdge(0, 1, 0.0), 0u);
  EXPECT_EQ(geometry.addInternalEdge(0, 1, 1.0), 1u);
  EXPECT_EQ(geometry.addInternalEdge(0, 1, 1e-17), 0u);
  EXPECT_EQ(geometry.addInternalEdge(1, 0, 0.25), 2u);
  EXPECT_EQ(geometry.addInternalEdge(0, 1, 0.9), 2u) << "the same internal edge";
  const MbVec3d p0 = geometry.getCoord(0), p1 = geometry.getCoord(1);
  const MbVec3d expected = p1 + (p0 - p1) * 0.25;
  EXPECT_NEAR(geometry.getCoord(2)[0], expected[0], 1e-5);

  const Values values;
  MeXtractedDataSetI<double, double> output("v", MiDataSet::PER_NODE);
  geometry.computeDataSet(values, &output);
  ASSERT_EQ(output.getSize(), 3u);
  EXPECT_DOUBLE_EQ(output.get(0), 275.0);
  EXPECT_DOUBLE_EQ(output.get(1), 175.0);
  EXPECT_DOUBLE_EQ(output.get(2), 175.0 + (275.0 - 175.0) * 0.25) << "from the output values";

  const MeInterpolatedGeometryI copy(geometry);
  EXPECT_EQ(copy.getSize(), 3u);
  EXPECT_EQ(copy.getNumEdges(), 2u);
  geometry.clear();
  EXPECT_EQ(geometry.getNumEdges(), 0u);
  EXPECT_EQ(copy.getNumEdges(), 2u);
  geometry.computeCoords(line);
  EXPECT_EQ(geometry.getSize(), 0u);
}

class Surface : public MiGeometryIj
{
public:
  size_t getTimeStamp() const override { return 1; }
  MbVec3d getCoord(size_t i, size_t j) const override { return MbVec3d(double(i), double(j), double(i * j)); }
};

class SurfaceValues : public MiDataSetIj<double>
{
public:
  size_t getTimeStamp() const override { return 1; }
  std::string getName() const override { return "s"; }
  MiDataSet::DataBinding getBinding() const override { return MiDataSet::PER_NODE; }
  double get(size_t i, size_t j) const override { return double(10 * i + j); }
};

TEST(InterpolatedQuadGeometry, NodesFollowTheInputQuadrangles)
{
  MxInterpolatedQuadGeometryIj geometry(MxDoublet(2, 1));
  MxInterpolatedQuadrangleIj average;
  average.index = MxDoublet(1, 1);
  average.setWeights(0.25, 0.25, 0.25, 0.25);
  MxInterpolatedQuadrangleIj corner;
  corner.index = MxDoublet(3, 0);
  corner.setWeights(1, 0, 0, 0);
  geometry.addNode(MxDoublet(0, 0), average);
  geometry.addNode(MxDoublet(1, 0), corner);
  const Surface surface;
  geometry.computeCoords(surface);
  EXPECT_EQ(geometry.getCoord(0, 0), MbVec3d(1.5, 1.5, 2.25));
  EXPECT_EQ(geometry.getCoord(1, 0), MbVec3d(3, 0, 0));

  MeXtractedDataSetIj<double, double> output("s", MiDataSet::PER_NODE);
  output.setSize(2, 1);
  geometry.computeDataSet(SurfaceValues(), output);
  EXPECT_DOUBLE_EQ(output.get(0, 0), 16.5);
  EXPECT_DOUBLE_EQ(output.get(1, 0), 30.0);
  EXPECT_EQ(MxInterpolatedQuadrangleIj().interpolate(surface), MbVec3d(0, 0, 0));
}
} // namespace
