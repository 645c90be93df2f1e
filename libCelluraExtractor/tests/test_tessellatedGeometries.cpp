// Tessellated geometries: input, interpolated and center nodes, and the values carried to them.
#include <CelluraExtractorP/extrmesh/cell/MeHexahedronCell.h>
#include <CelluraExtractorP/extrmesh/geometry/MeTessellatedGeometryI.h>
#include <CelluraNexo/mesh/topology/MiVolumeTopologyExplicitI.h>

#include <gtest/gtest.h>

#include <sstream>

namespace
{
// A hexahedron over nodes 0..7 of the unit cube (node n at the bits of n), as a one-cell topology.
class Cube : public MiVolumeTopologyExplicitI
{
public:
  Cube()
  {
    const size_t ids[8] = {0, 1, 3, 2, 4, 5, 7, 6};
    cell.assignNodeIndices(ids);
  }
  size_t getTimeStamp() const override { return 1; }
  size_t getNumCells() const override { return 1; }
  const MiVolumeCell* getCell(size_t) const override { return &cell; }
  size_t getEndNodeId() const override { return 8; }
  MeHexahedronCell cell;
};

class Corners : public MiGeometryI
{
public:
  size_t getTimeStamp() const override { return 1; }
  MbVec3d getCoord(size_t n) const override { return MbVec3d(double(n & 1), double((n >> 1) & 1), double((n >> 2) & 1)) * scale; }
  double scale = 1;
};

class NodeValues : public MiDataSetI<double>
{
public:
  size_t getTimeStamp() const override { return 1; }
  std::string getName() const override { return "v"; }
  MiDataSet::DataBinding getBinding() const override { return MiDataSet::PER_NODE; }
  double get(size_t n) const override { return double(n); }
};

class NodeNames : public MiDataSetI<std::string>
{
public:
  size_t getTimeStamp() const override { return 1; }
  std::string getName() const override { return "names"; }
  MiDataSet::DataBinding getBinding() const override { return MiDataSet::PER_NODE; }
  std::string get(size_t n) const override { return "n" + std::to_string(n); }
};

TEST(TessellatedGeometry, NodesOfEveryKindCarryValues)
{
  const Cube cube;
  Corners corners;
  MeTessellatedVolumeGeometryI geometry;
  geometry.addInputCoord(corners.getCoord(3), 3);
  geometry.addInputCoord(corners.getCoord(5), 5);
  geometry.addInterpolatedCoord(MbVec3d(1, 1, 1), MbVec3d(1, 1, 1)); // the parametric place of node 6 (id 7)
  geometry.addCellCenter(&cube.cell, corners);
  geometry.addFacetCenter(&cube.cell, 1, corners);
  geometry.assignNonTessellatedCellIndex(0);
  EXPECT_EQ(geometry.getSize(), 5u);
  EXPECT_EQ(geometry.getNodeId(2), MeTessellatedGeometryI::UNDEFINED_ID);

  const NodeValues values;
  EXPECT_EQ(geometry.computeValue(0, values, cube), 3.0);
  EXPECT_EQ(geometry.computeValue(2, values, cube), 7.0) << "the cell's weights at its node 6";
  EXPECT_EQ(geometry.computeValue(3, values, cube), 3.5) << "mean of the eight nodes";
  EXPECT_EQ(geometry.computeValue(4, values, cube), (4.0 + 6 + 7 + 5) / 4) << "mean of facet 1's nodes";

  const NodeNames names;
  EXPECT_EQ(geometry.computeValue(1, names, cube), "n5");
  EXPECT_EQ(geometry.computeValue(3, names, cube), "") << "strings only at input nodes";

  corners.scale = 2;
  const size_t stamp = geometry.getTimeStamp();
  geometry.update(corners, cube);
  EXPECT_GT(geometry.getTimeStamp(), stamp);
  EXPECT_EQ(geometry.getCoord(0), MbVec3d(2, 2, 0));
  EXPECT_EQ(geometry.getCoord(2), MbVec3d(2, 2, 2));
  EXPECT_EQ(geometry.getCoord(3), MbVec3d(1, 1, 1));
  EXPECT_EQ(geometry.getCoord(4), MbVec3d(1, 1, 2));

  std::ostringstream out;
  out << geometry;
  EXPECT_NE(out.str().find("# pcoords size\n3\n"), std::string::npos) << "shorter than the coordinates";

  MeTessellatedGeometryI surface;
  surface.addFacetCenter(&cube.cell, 0, corners);
  EXPECT_EQ(surface.getSize(), 0u) << "surfaces add no facet center";
}
} // namespace
