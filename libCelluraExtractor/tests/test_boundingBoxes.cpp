// Bounding boxes of meshes and geometries, with their caching on time stamps.
#include <CelluraExtractorP/extrmesh/cell/MeHexahedronCell.h>
#include <CelluraExtractorP/extrmesh/cell/MeTetrahedronCell.h>
#include <CelluraExtractorP/extrmesh/cell/MeSurfaceCell.h>
#include <CelluraExtractorP/utils/MxBBoxCompute.h>
#include <CelluraNexo/mesh/MiLineMeshUnstructured.h>

#include <gtest/gtest.h>

#include <memory>

namespace
{
// Coordinates by node id, counting its reads.
class Points : public MiGeometryI
{
public:
  explicit Points(std::vector<MbVec3d> points) : points(std::move(points)) {}
  size_t getTimeStamp() const override { return stamp; }
  MbVec3d getCoord(size_t n) const override
  {
    ++reads;
    return points[n];
  }
  std::vector<MbVec3d> points;
  size_t stamp = 1;
  mutable size_t reads = 0;
};

class Volumes : public MiVolumeTopologyExplicitI
{
public:
  size_t getTimeStamp() const override { return 1; }
  size_t getNumCells() const override { return cells.size(); }
  bool hasDeadCells() const override { return !dead.empty(); }
  bool isDead(size_t id) const override { return std::count(dead.begin(), dead.end(), id) != 0; }
  const MiVolumeCell* getCell(size_t id) const override { return cells[id].get(); }
  size_t getEndNodeId() const override { return 100; }
  std::vector<std::unique_ptr<MiVolumeCell>> cells;
  std::vector<size_t> dead;
};

class VolumeMesh : public MiVolumeMeshUnstructured
{
public:
  explicit VolumeMesh(Points geometry) : geometry(std::move(geometry)) {}
  const MiVolumeTopologyExplicitI& getTopology() const override { return topology; }
  const MiGeometryI& getGeometry() const override { return geometry; }
  std::ostream& toStream(std::ostream& s) const override { return s; }
  Volumes topology;
  Points geometry;
};

template <typename _Cell>
std::unique_ptr<MiVolumeCell> cell(std::vector<size_t> ids)
{
  auto c = std::make_unique<_Cell>();
  c->assignNodeIndices(ids.data());
  return c;
}

std::vector<MbVec3d> corners()
{
  std::vector<MbVec3d> p;
  for (size_t n = 0; n < 8; ++n)
    p.emplace_back(double(n & 1), double((n >> 1) & 1), double((n >> 2) & 1));
  p.emplace_back(100, 100, 100); // used by no cell
  p.emplace_back(-1, 0, 0);
  return p;
}

TEST(MeshBoundingBox, UnstructuredMeshesCountTheNodesOfLiveCells)
{
  VolumeMesh mesh{Points(corners())};
  mesh.topology.cells.push_back(cell<MeTetrahedronCell>({0, 1, 2, 4}));
  mesh.topology.cells.push_back(cell<MeHexahedronCell>({0, 1, 3, 2, 4, 5, 7, 6}));
  mesh.topology.cells.push_back(cell<MeTetrahedronCell>({9, 0, 1, 2}));
  mesh.topology.dead = {2};
  MxMeshBBoxCompute compute;
  const MiMeshUnstructuredI& asUnstructured = mesh;
  MbBox3d box = compute.run(asUnstructured);
  EXPECT_EQ(box.getMin(), MbVec3d(0, 0, 0)) << "the dead cell's node does not count";
  EXPECT_EQ(box.getMax(), MbVec3d(1, 1, 1)) << "the unused node does not count";
  EXPECT_EQ(compute.getMaxNumNodesPerCell(), 8u);

  const size_t reads = mesh.geometry.reads;
  compute.run(mesh);
  EXPECT_EQ(mesh.geometry.reads, reads) << "an unchanged mesh is not read again";
  mesh.geometry.points[7] = MbVec3d(2, 1, 1);
  mesh.geometry.stamp = 2;
  EXPECT_EQ(compute.run(mesh).getMax(), MbVec3d(2, 1, 1));

  mesh.topology.dead = {0, 1, 2};
  mesh.geometry.stamp = 3;
  EXPECT_TRUE(compute.run(mesh).isEmpty());
  EXPECT_EQ(compute.getMaxNumNodesPerCell(), 0u);
}

class Lines : public MiLineMeshUnstructured
{
public:
  const MiLineTopologyExplicitI& getTopology() const override { throw std::logic_error("not read"); }
  const MiGeometryI& getGeometry() const override { throw std::logic_error("not read"); }
  std::ostream& toStream(std::ostream& s) const override { return s; }
};

TEST(MeshBoundingBox, LineMeshesGiveAnEmptyBox)
{
  MxMeshBBoxCompute compute;
  const Lines lines;
  EXPECT_TRUE(compute.run(static_cast<const MiMeshUnstructuredI&>(lines)).isEmpty());
}

class Grid : public MiTopologyIjk
{
public:
  Grid(size_t i, size_t j, size_t k) : n{i, j, k} {}
  size_t getTimeStamp() const override { return 1; }
  size_t getNumCellsI() const override { return n[0]; }
  size_t getNumCellsJ() const override { return n[1]; }
  size_t getNumCellsK() const override { return n[2]; }
  size_t n[3];
};

class RegularMesh : public MiVolumeMeshRegular
{
public:
  class Box : public MiGeometryRegular
  {
  public:
    size_t getTimeStamp() const override { return 1; }
    MbVec3d getMin() const override { return MbVec3d(-1, -2, -3); }
    MbVec3d getMax() const override { return MbVec3d(1, 2, 3); }
  } geometry;
  explicit RegularMesh(Grid grid) : topology(grid) {}
  const MiTopologyIjk& getTopology() const override { return topology; }
  const MiGeometryRegular& getGeometry() const override { return geometry; }
  std::ostream& toStream(std::ostream& s) const override { return s; }
  Grid topology;
};

class RectilinearMesh : public MiVolumeMeshRectilinear
{
public:
  class Axes : public MiVolumeGeometryRectilinear
  {
  public:
    size_t getTimeStamp() const override { return 1; }
    double getX(size_t i) const override { return 10.0 - double(i); }
    double getY(size_t j) const override { return double(j); }
    double getZ(size_t k) const override { return double(k); }
  } geometry;
  const MiTopologyIjk& getTopology() const override { return topology; }
  const MiVolumeGeometryRectilinear& getGeometry() const override { return geometry; }
  std::ostream& toStream(std::ostream& s) const override { return s; }
  Grid topology{3, 2, 2};
};

class CurvilinearMesh : public MiVolumeMeshCurvilinear
{
public:
  class Nodes : public MiGeometryIjk
  {
  public:
    size_t getTimeStamp() const override { return stamp; }
    MbVec3d getCoord(size_t i, size_t j, size_t k) const override
    {
      ++reads;
      return MbVec3d(double(i) * scale, double(j), double(k));
    }
    size_t stamp = 1;
    double scale = 1;
    mutable size_t reads = 0;
  } geometry;
  const MiTopologyIjk& getTopology() const override { return topology; }
  const MiGeometryIjk& getGeometry() const override { return geometry; }
  std::ostream& toStream(std::ostream& s) const override { return s; }
  Grid topology{2, 3, 4};
};

TEST(MeshBoundingBox, StructuredMeshesUseTheirNodeBlock)
{
  MxMeshBBoxCompute compute;
  const RegularMesh regular(Grid(2, 2, 2));
  const MiMeshIjk& asIjk = regular;
  EXPECT_EQ(compute.run(asIjk).getMax(), MbVec3d(1, 2, 3));
  EXPECT_EQ(compute.getMaxNumNodesPerCell(), 8u);
  EXPECT_TRUE(compute.run(RegularMesh(Grid(2, 0, 2))).isEmpty());
  EXPECT_EQ(compute.getMaxNumNodesPerCell(), 8u);

  const RectilinearMesh rectilinear;
  const MbBox3d reversed = compute.run(rectilinear);
  EXPECT_EQ(reversed.getMin()[0], 10.0);
  EXPECT_EQ(reversed.getMax()[0], 7.0);
  EXPECT_TRUE(reversed.isEmpty()) << "decreasing coordinates are not reordered";

  CurvilinearMesh curvilinear;
  EXPECT_EQ(compute.run(curvilinear).getMax(), MbVec3d(2, 3, 4));
  EXPECT_EQ(curvilinear.geometry.reads, 3u * 4 * 5);
  compute.run(curvilinear);
  EXPECT_EQ(curvilinear.geometry.reads, 3u * 4 * 5) << "cached on the geometry's stamp";
  curvilinear.geometry.scale = 2;
  curvilinear.geometry.stamp = 2;
  EXPECT_EQ(compute.run(curvilinear).getMax(), MbVec3d(4, 3, 4));
}

TEST(GeometryBoundingBox, FirstNodesOfAFlatGeometry)
{
  Points points(corners());
  MxGeometryBBoxCompute compute;
  EXPECT_EQ(compute.run(points, 9).getMax(), MbVec3d(100, 100, 100));
  EXPECT_EQ(compute.run(points, 8).getMax(), MbVec3d(1, 1, 1)) << "another extent recomputes";
  EXPECT_TRUE(compute.run(points, 0).isEmpty());
}
} // namespace
