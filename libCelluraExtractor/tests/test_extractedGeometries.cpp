// Extracted geometries: float coordinates with cached bounds and stamps, IJ layout, indexed and map
// geometries, and their buffers.
#include <CelluraExtractorP/extrmesh/geometry/MeIndexedGeometryI.h>

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace
{
class Input : public MiGeometryI
{
public:
  size_t getTimeStamp() const override { return 1; }
  MbVec3d getCoord(size_t n) const override { return MbVec3d(double(n), 2.0 * double(n), offset); }
  double offset = 0;
};

class Values : public MiDataSetI<double>
{
public:
  size_t getTimeStamp() const override { return 1; }
  std::string getName() const override { return "v"; }
  MiDataSet::DataBinding getBinding() const override { return MiDataSet::PER_NODE; }
  double get(size_t i) const override { return 10.0 + double(i); }
};

TEST(ExtractedGeometry, BoundsStampsAndBuffers)
{
  MeXtractedGeometryI geometry;
  EXPECT_EQ(geometry.getMin(), MbVec3d(0, 0, 0));
  EXPECT_TRUE(std::signbit(geometry.getMax()[0])) << "an empty geometry's maximum is -0";
  EXPECT_EQ(geometry.getBuffer()->getSize(), 0u);

  geometry.pushBackCoord(MxCoord3f(MbVec3d(1, -2, 3)));
  geometry.touch();
  EXPECT_EQ(geometry.getMin(), geometry.getMax());
  geometry.resize(3);
  EXPECT_EQ(geometry.getCoord(0), MbVec3d(1, -2, 3));
  EXPECT_EQ(geometry.getCoord(2), MbVec3d(0, 0, 0));
  EXPECT_EQ(geometry.getMin(), MbVec3d(0, -2, 0));

  const SoRef<const SoBufferObject> held(geometry.getBuffer());
  EXPECT_EQ(held->getSize(), 3u * 12);
  geometry.resize(100000);
  const auto* floats = static_cast<const MxCpuBuffer<MxCoord3f>*>(held.ptr());
  EXPECT_EQ((*floats)[0][1], -2.0f) << "the buffer keeps the coordinates it shows";

  const MeXtractedGeometryI copy(geometry);
  EXPECT_EQ(copy.getTimeStamp(), geometry.getTimeStamp());
  EXPECT_NE(copy.getBuffer(), geometry.getBuffer());
  const size_t stamp = geometry.getTimeStamp();
  geometry.append(MeXtractedGeometryI());
  EXPECT_GT(geometry.getTimeStamp(), stamp) << "appending nothing still takes a stamp";
}

TEST(ExtractedGeometry, IjStorageAndPrinting)
{
  MeXtractedGeometryIj geometry;
  geometry.resizeCoord(3, 2);
  geometry.setCoord(2, 1, MbVec3d(7, 8, 9));
  EXPECT_EQ(geometry.getCoord(2, 1), MbVec3d(7, 8, 9));
  const auto* buffer = static_cast<const MxCpuBuffer<MxCoord3f>*>(geometry.getBuffer());
  EXPECT_EQ((*buffer)[5][0], 7.0f);
  geometry.setCoord(0, 1, MbVec3d(1, 1, 1));
  std::ostringstream out;
  out << geometry;
  EXPECT_EQ(out.str(), "#Geometry IJ\n# dataset size I\n3\n# dataset size J\n2\n(0,0,0)\n(1,1,1)\n(0,0,0)\n(0,0,0)\n(0,0,0)\n(7,8,9)\n");
}

TEST(IndexedGeometry, CoordinatesAndDataReadThroughTheIndices)
{
  MeIndexedGeometryI<size_t> geometry;
  for (size_t index : {4, 4, 0})
    geometry.addNode(index);
  Input input;
  input.offset = 0.5;
  const MxGeometry<MiGeometryI> access(input);
  const MeIndexedGeometryI<size_t>::UpdateTool<MiGeometryI> update(geometry, access);
  update(MxBlockedRange<size_t>(0, geometry.getNumNodes(), 1));
  EXPECT_EQ(geometry.getCoord(1), MbVec3d(4, 8, 0.5));
  EXPECT_EQ(geometry.getCoord(2), MbVec3d(0, 0, 0.5));

  const Values values;
  MeXtractedDataSetI<double, double> output("v", MiDataSet::PER_NODE);
  output.assign(7, -1.0);
  geometry.extractDataSet<double>(values, output);
  EXPECT_EQ(output.getSize(), 3u);
  EXPECT_EQ(output.get(0), 14.0);
  EXPECT_EQ(output.get(2), 10.0);

  geometry.clear();
  EXPECT_EQ(geometry.getNumNodes(), 0u);
  EXPECT_EQ(geometry.getSize(), 0u);
}

TEST(MapGeometry, EachInputNodeOnce)
{
  Input input;
  MeMapGeometryI geometry;
  EXPECT_EQ(geometry.addCoord(7, input), 0u);
  EXPECT_EQ(geometry.addCoord(7, input), 0u);
  EXPECT_EQ(geometry.getSize(), 1u);
  EXPECT_EQ(geometry.addCoord(3, input), 1u);
  EXPECT_EQ(geometry.getInputNodeId(1), 3u);
  input.offset = 5;
  const size_t stamp = geometry.getTimeStamp();
  geometry.update(input);
  EXPECT_EQ(geometry.getCoord(0), MbVec3d(7, 14, 5));
  EXPECT_GT(geometry.getTimeStamp(), stamp);
  MeMapGeometryI snapshot(geometry);
  EXPECT_EQ(snapshot.getInputNodeId(1), 3u);
}
} // namespace
