// Topology, geometry and data-set accessors answer as direct calls on the application's interfaces.
#include <CelluraExtractorP/containers/MxCellFilter.h>
#include <CelluraExtractorP/containers/MxDataSet.h>
#include <CelluraExtractorP/containers/MxGeometry.h>
#include <CelluraExtractorP/containers/MxTopology.h>

#include <gtest/gtest.h>

#include <set>

namespace
{
class TopologyIjk : public MiHexahedronTopologyExplicitIjk
{
public:
  size_t getTimeStamp() const override { return 12; }
  size_t getNumCellsI() const override { return 2; }
  size_t getNumCellsJ() const override { return 3; }
  size_t getNumCellsK() const override { return 4; }
  bool hasDeadCells() const override { return true; }
  bool isDead(size_t i, size_t j, size_t k) const override
  {
    ++deadQueries;
    return i == 1 && j == 2 && k == 3;
  }
  // Explicit node ids: an arbitrary but recognisable numbering.
  void getCellNodeIndices(size_t i, size_t j, size_t k, size_t& n0, size_t& n1, size_t& n2, size_t& n3, size_t& n4,
                          size_t& n5, size_t& n6, size_t& n7) const override
  {
    const size_t base = 1000 * i + 100 * j + 10 * k;
    n0 = base;
    n1 = base + 1;
    n2 = base + 2;
    n3 = base + 3;
    n4 = base + 4;
    n5 = base + 5;
    n6 = base + 6;
    n7 = base + 7;
  }
  size_t getEndNodeId() const override { return 5000; }
  size_t getBeginNodeId() const override { return 7; }
  MiMeshIjk::StorageLayout getStorageLayout() const override { return MiMeshIjk::LAYOUT_IKJ; }
  mutable size_t deadQueries = 0;
};

class GeometryRegular : public MiGeometryRegular
{
public:
  GeometryRegular(MbVec3d min, MbVec3d max) : min(min), max(max) {}
  size_t getTimeStamp() const override { return 1; }
  MbVec3d getMin() const override { return min; }
  MbVec3d getMax() const override { return max; }
  MbVec3d min, max;
};

class VolumeRectilinear : public MiVolumeGeometryRectilinear
{
public:
  size_t getTimeStamp() const override { return 1; }
  double getX(size_t i) const override { return std::vector<double>{0, 1, 3}[i]; }
  double getY(size_t j) const override { return std::vector<double>{0, 2}[j]; }
  double getZ(size_t k) const override { return std::vector<double>{0, 5}[k]; }
};

class Curvilinear : public MiGeometryIjk
{
public:
  size_t getTimeStamp() const override { return 1; }
  MbVec3d getCoord(size_t i, size_t j, size_t k) const override { return MbVec3d(double(i * i), double(j + k), -double(k)); }
  MiMeshIjk::StorageLayout getStorageLayout() const override { return layout; }
  MiMeshIjk::StorageLayout layout = MiMeshIjk::LAYOUT_IJK;
};

class Points : public MiGeometryI
{
public:
  size_t getTimeStamp() const override { return 1; }
  MbVec3d getCoord(size_t n) const override { return MbVec3d(double(n), 1.0, 2.0); }
};

class Scalars : public MiDataSetIjk<double>
{
public:
  size_t getTimeStamp() const override { return 1; }
  std::string getName() const override { return "s"; }
  MiDataSet::DataBinding getBinding() const override { return MiDataSet::PER_NODE; }
  double get(size_t i, size_t j, size_t k) const override { return double(100 * i + 10 * j + k); }
  MiMeshIjk::StorageLayout getStorageLayout() const override { return layout; }
  MiMeshIjk::StorageLayout layout = MiMeshIjk::LAYOUT_UNKNOWN;
};

class FlatStrings : public MiDataSetI<std::string>
{
public:
  size_t getTimeStamp() const override { return 1; }
  std::string getName() const override { return "names"; }
  MiDataSet::DataBinding getBinding() const override { return MiDataSet::PER_CELL; }
  std::string get(size_t n) const override { return "cell" + std::to_string(n); }
};

class SurfaceScalars : public MiDataSetIj<double>
{
public:
  size_t getTimeStamp() const override { return 1; }
  std::string getName() const override { return "ij"; }
  MiDataSet::DataBinding getBinding() const override { return MiDataSet::PER_CELL; }
  double get(size_t i, size_t j) const override { return double(10 * i + j); }
};

class Chain : public MiTopologyI
{
public:
  size_t getTimeStamp() const override { return 3; }
  size_t getNumCells() const override { return 9; }
};

class ExplicitTetrahedra : public MiVolumeTopologyExplicitI
{
public:
  class Tet : public MiVolumeCell
  {
  public:
    size_t getNumNodes() const override { return 4; }
    size_t getNodeIndex(size_t n) const override { return first + n; }
    size_t getNumFacets() const override { return 0; }
    size_t appendNodesIndexOfFacet(size_t, std::vector<size_t>&) const override { return 0; }
    void getIsosurfTopology(unsigned char, std::vector<std::pair<size_t, size_t>>&) const override {}
    size_t first = 0;
  };
  ExplicitTetrahedra() : cells(5)
  {
    for (size_t c = 0; c < 5; ++c)
      cells[c].first = 3 * c;
  }
  size_t getTimeStamp() const override { return 4; }
  size_t getNumCells() const override { return cells.size(); }
  bool hasDeadCells() const override { return true; }
  bool isDead(size_t id) const override { return id == 2; }
  const MiVolumeCell* getCell(size_t id) const override { return &cells[id]; }
  size_t getEndNodeId() const override { return 16; }
  std::vector<Tet> cells;
};

TEST(TopologyAccessors, ExplicitIjkCellsCarryTheTopologysNodeIds)
{
  const TopologyIjk topology;
  const MxTopology<MiHexahedronTopologyExplicitIjk> accessor(topology, 0);
  EXPECT_EQ(accessor.getNumCells(), MxTriplet(2, 3, 4));
  EXPECT_EQ(accessor.size(), 24u);
  EXPECT_EQ(accessor.getStorageLayout(), MiMeshIjk::LAYOUT_IKJ);
  EXPECT_EQ(accessor.getBeginNodeId(), 7u);
  EXPECT_EQ(accessor.getEndNodeId(), 5000u);
  EXPECT_EQ(accessor.getTimeStamp(), 12u);
  const auto& cell = accessor[MxTriplet(1, 2, 3)];
  for (size_t n = 0; n < 8; ++n)
    EXPECT_EQ(cell.getNodeIndex(n), 1230u + n);
  EXPECT_TRUE(accessor.isDead(MxTriplet(1, 2, 3)));
  EXPECT_EQ(accessor.getInputCellIndex(MxTriplet(1, 1, 1)), MxTriplet(1, 1, 1));

  const MxTopologyBase<MiHexahedronTopologyExplicitIjk>::ValidCells valid(topology);
  topology.deadQueries = 0;
  size_t accepted = 0;
  for (size_t k = 0; k < 4; ++k)
    for (size_t j = 0; j < 3; ++j)
      for (size_t i = 0; i < 2; ++i)
        accepted += valid(MxTriplet(i, j, k)) ? 1 : 0;
  EXPECT_EQ(accepted, 23u);
  EXPECT_EQ(topology.deadQueries, 24u);
}

TEST(TopologyAccessors, ImplicitIjkCellsFollowTheNodeDataLayout)
{
  const TopologyIjk topology;
  const MxTopology<MiTopologyIjk> kji(topology, MiMeshIjk::LAYOUT_UNKNOWN);
  EXPECT_EQ(kji.getStorageLayout(), MiMeshIjk::LAYOUT_KJI);
  // Node box 3 x 4 x 5: KJI ids i + 3 j + 12 k.
  const auto& first = kji[MxTriplet(1, 2, 3)];
  EXPECT_EQ(first.getNodeIndex(0), 1u + 6u + 36u);
  EXPECT_EQ(first.getNodeIndex(6), 2u + 9u + 48u);
  const MxTopology<MiTopologyIjk> ijk(topology, MiMeshIjk::LAYOUT_IJK);
  EXPECT_EQ(ijk.getStorageLayout(), MiMeshIjk::LAYOUT_IJK);
  // The node data's IJK ids k + 5 j + 20 i; getNodeIndex keeps the box's KJI numbering.
  EXPECT_EQ(ijk[MxTriplet(1, 2, 3)].getDataNodeIndex(0), 3u + 10u + 20u);
  EXPECT_EQ(ijk[MxTriplet(1, 2, 3)].getNodeIndex(0), 1u + 6u + 36u);
  EXPECT_EQ(kji[MxTriplet(1, 2, 3)].getDataNodeIndex(6), 2u + 9u + 48u);
  MxTriplet facet[4];
  EXPECT_EQ(kji[MxTriplet(1, 2, 3)].getNodesIndexOfFacet(MxTriplet::PREV_K, facet), 4u);
  EXPECT_EQ(facet[0], MxTriplet(1, 2, 3));
  EXPECT_EQ(facet[2], MxTriplet(2, 3, 3));

  // The kept reference shows the latest cell.
  const auto& kept = kji[MxTriplet(0, 0, 0)];
  kji[MxTriplet(1, 1, 1)];
  EXPECT_EQ(kept.getNodeIndex(0), 1u + 3u + 12u);

  EXPECT_EQ(static_cast<const MxTriplet&>(kji.getBeginNodeId()), MxTriplet(0, 0, 0));
  EXPECT_EQ(static_cast<const MxTriplet&>(kji.getEndNodeId()), MxTriplet(3, 4, 5));
}

TEST(TopologyAccessors, ChainsAndExplicitFlatTopologies)
{
  const Chain chain;
  const MxTopology<MiTopologyI> edges(chain);
  const auto& edge = edges[5];
  EXPECT_EQ(edge.getNumNodes(), 2u);
  EXPECT_EQ(edge.getNodeIndex(0), 5u);
  EXPECT_EQ(edge.getNodeIndex(1), 6u);
  EXPECT_EQ(edges.getNumCells(), 9u);
  EXPECT_EQ(edges.getStorageLayout(), 0);

  const ExplicitTetrahedra tetrahedra;
  const MxTopology<MiVolumeTopologyExplicitI> flat(tetrahedra);
  for (size_t c = 0; c < 5; ++c)
    EXPECT_EQ(&flat[c], tetrahedra.getCell(c));
  EXPECT_EQ(flat.getEndNodeId(), 16u);
  EXPECT_EQ(flat.size(), 5u);
  const MxTopologyBase<MiVolumeTopologyExplicitI>::ValidCells valid(tetrahedra);
  EXPECT_FALSE(valid(2));
  EXPECT_TRUE(valid(3));
}

class RecordingFilterIjk : public MiCellFilterIjk
{
public:
  size_t getTimeStamp() const override { return 77; }
  bool acceptCell(size_t i, size_t j, size_t k) const override
  {
    asked = {i, j, k};
    return i != 3;
  }
  mutable std::vector<size_t> asked;
};

TEST(CellFilterAccessor, PassesTheIndexWidenedAndThroughTheRightForm)
{
  const RecordingFilterIjk filter;
  const MxCellFilter<MiCellFilterIjk> accessor(filter);
  EXPECT_FALSE(accessor(MxTriplet(3, 0, 65534)));
  EXPECT_EQ(filter.asked, std::vector<size_t>({3, 0, 65534}));
  EXPECT_EQ(accessor.getTimeStamp(), 77u);

  const TopologyIjk topology;
  const MxTopologyBase<MiTopologyIjk>::ValidCells valid(topology);
  const MxCellFilter<MxTopologyBase<MiTopologyIjk>::ValidCells> dead(valid);
  EXPECT_FALSE(dead(MxTriplet(1, 2, 3)));
  EXPECT_TRUE(dead(MxTriplet(0, 2, 3)));

  EXPECT_EQ(select<unsigned long>(MxTriplet(1, 2, 3), 42), 42u);
  EXPECT_EQ(select<MxTriplet>(MxTriplet(1, 2, 3), 42), MxTriplet(1, 2, 3));
}

TEST(GeometryAccessors, RegularRectilinearCurvilinearAndExplicitGeometries)
{
  GeometryRegular box(MbVec3d(10, 0, 0), MbVec3d(0, 20, 30));
  const MxGeometry<MiGeometryRegular> regular(box, MxTriplet(11, 21, 31));
  EXPECT_EQ(regular[MxTriplet(0, 0, 0)], MbVec3d(0, 0, 0));
  EXPECT_EQ(regular[MxTriplet(10, 20, 30)], MbVec3d(10, 20, 30));
  EXPECT_EQ(regular[MxTriplet(11, 0, 0)], MbVec3d(11, 0, 0));
  EXPECT_EQ(regular.getStorageLayout(), MiMeshIjk::LAYOUT_UNKNOWN);
  box.max = MbVec3d(0, 40, 60);
  const MxGeometry<MiGeometryRegular> copy(regular);
  EXPECT_EQ(copy[MxTriplet(10, 20, 30)], MbVec3d(10, 20, 30));

  const VolumeRectilinear rectilinear;
  const MxGeometry<MiVolumeGeometryRectilinear> axes(rectilinear);
  EXPECT_EQ(axes[MxTriplet(2, 1, 1)], MbVec3d(3, 2, 5));

  Curvilinear curvilinear;
  const MxGeometry<MiGeometryIjk> bent(curvilinear);
  for (size_t k = 0; k < 3; ++k)
    for (size_t i = 0; i < 3; ++i)
      EXPECT_EQ(bent[MxTriplet(i, 1, k)], curvilinear.getCoord(i, 1, k));
  EXPECT_EQ(bent.getStorageLayout(), MiMeshIjk::LAYOUT_IJK);
  curvilinear.layout = MiMeshIjk::LAYOUT_UNKNOWN;
  EXPECT_EQ(bent.getStorageLayout(), MiMeshIjk::LAYOUT_UNKNOWN);

  const Points points;
  const MxGeometry<MiGeometryI> flat(points, 10);
  EXPECT_EQ(flat[12], points.getCoord(12));
  EXPECT_EQ(flat.getStorageLayout(), 0);
}

TEST(DataSetAccessors, SubscriptsAskTheDataSet)
{
  Scalars scalars;
  const MxDataSet<MiDataSetIjk<double>> ijk(scalars);
  EXPECT_EQ(ijk[MxTriplet(1, 2, 3)], 123.0);
  EXPECT_EQ(ijk.getStorageLayout(), MiMeshIjk::LAYOUT_UNKNOWN);
  scalars.layout = MiMeshIjk::LAYOUT_JIK;
  EXPECT_EQ(ijk.getStorageLayout(), MiMeshIjk::LAYOUT_JIK);

  const SurfaceScalars surface;
  EXPECT_EQ(MxDataSet<MiDataSetIj<double>>(surface)[MxDoublet(4, 5)], 45.0);

  const FlatStrings strings;
  const MxDataSet<MiDataSetI<std::string>> names(strings);
  std::string a = names[7];
  const std::string b = names[7];
  a += "!";
  EXPECT_EQ(b, "cell7");
  EXPECT_EQ(names.getStorageLayout(), 0);
}
} // namespace
