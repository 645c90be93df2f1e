// Data-set and cell-filter adaptors over small application objects.
#include <CelluraExtractorP/adaptors/MxCellFilterAdaptors.h>
#include <CelluraExtractorP/adaptors/MxDataSetAdaptors.h>
#include <CelluraExtractorP/containers/MxTopology.h>

#include <gtest/gtest.h>

#include <memory>

namespace
{
// Value (i, j, k) encoded as 100 i + 10 j + k; any layout reported.
class ScalarSetIjk : public MiDataSetIjk<double>
{
public:
  explicit ScalarSetIjk(MiDataSet::DataBinding binding) : m_binding(binding) {}
  size_t getTimeStamp() const override { return 9; }
  std::string getName() const override { return "pressure"; }
  MiDataSet::DataBinding getBinding() const override { return m_binding; }
  double get(size_t i, size_t j, size_t k) const override { return double(100 * i + 10 * j + k); }
  MiMeshIjk::StorageLayout getStorageLayout() const override { return MiMeshIjk::LAYOUT_IJK; }

private:
  MiDataSet::DataBinding m_binding;
};

class StringSetIj : public MiDataSetIj<std::string>
{
public:
  size_t getTimeStamp() const override { return 2; }
  std::string getName() const override { return "labels"; }
  MiDataSet::DataBinding getBinding() const override { return MiDataSet::PER_NODE; }
  std::string get(size_t i, size_t j) const override { return std::to_string(i) + "/" + std::to_string(j); }
};

class Geometry : public MiGeometryI
{
public:
  size_t getTimeStamp() const override { return 4; }
  MbVec3d getCoord(size_t n) const override { return MbVec3d(double(n), 2.0 * double(n), 0.0); }
};

class ScalarSetI : public MiDataSetI<double>
{
public:
  size_t getTimeStamp() const override { return 1; }
  std::string getName() const override { return "flat"; }
  MiDataSet::DataBinding getBinding() const override { return MiDataSet::PER_NODE; }
  double get(size_t n) const override { return double(n); }
};

class Topology : public MiTopologyIjk, public MiTopologyI
{
public:
  size_t getTimeStamp() const override { return stamp; }
  bool hasDeadCells() const override { return true; }
  size_t getNumCellsI() const override { return 2; }
  size_t getNumCellsJ() const override { return 3; }
  size_t getNumCellsK() const override { return 4; }
  size_t getNumCells() const override { return 24; }
  bool isDead(size_t n) const override
  {
    ++deadQueries;
    return n == 5 || n == 6;
  }
  bool isDead(size_t i, size_t j, size_t k) const override
  {
    ++deadQueries;
    return i == 1 && j == 0 && k == 1;
  }
  size_t stamp = 20;
  mutable size_t deadQueries = 0;

protected:
  std::ostream& toStream(std::ostream& s) const override { return s; }
};

class FilterI : public MiCellFilterI
{
public:
  size_t getTimeStamp() const override { return 10; }
  bool acceptCell(size_t n) const override { return n != 5; }
};

class FilterIjk : public MiCellFilterIjk
{
public:
  size_t getTimeStamp() const override { return 11; }
  bool acceptCell(size_t i, size_t j, size_t k) const override
  {
    asked = {i, j, k};
    return true;
  }
  mutable std::vector<size_t> asked;
};

TEST(DataSetAdaptors, StructuredSetsAreNumberedIFastestPerCellOrPerNode)
{
  const ScalarSetIjk perCell(MiDataSet::PER_CELL);
  const MxDataSetIFromIjk<double> cells(perCell, 2, 3, 4);
  EXPECT_EQ(cells.getSize(), 24u);
  EXPECT_EQ(cells.get(7), 101.0); // (1, 0, 1)
  EXPECT_EQ(cells.getName(), "pressure");
  EXPECT_EQ(cells.getTimeStamp(), 9u);

  const ScalarSetIjk perNode(MiDataSet::PER_NODE);
  const MxDataSetIFromIjk<double> nodes(perNode, 2, 3, 4);
  EXPECT_EQ(nodes.getSize(), 60u);
  EXPECT_EQ(nodes.get(7), 120.0); // (1, 2, 0)
  EXPECT_EQ(nodes.getBinding(), MiDataSet::PER_NODE);

  const StringSetIj labels;
  const MxDataSetIFromIj<std::string> flatLabels(labels, 3, 2);
  EXPECT_EQ(flatLabels.getSize(), 12u);
  EXPECT_EQ(flatLabels.get(5), "1/1");
}

TEST(DataSetAdaptors, GeometryAndGenericViews)
{
  const Geometry geometry;
  const MxDataSetIFromGeometryI coords(geometry);
  EXPECT_EQ(coords.getName(), "MiGeometryI");
  EXPECT_EQ(coords.getBinding(), MiDataSet::PER_NODE);
  EXPECT_EQ(coords.get(3), geometry.getCoord(3));
  EXPECT_EQ(coords.getTimeStamp(), 4u);

  const Topology topology;
  const ScalarSetIjk perCell(MiDataSet::PER_CELL);
  const MxDataSetIFrom<MiDataSetIjk<double>> structured(perCell, static_cast<const MiTopologyIjk&>(topology));
  const MiDataSetI<double>& asFlat = structured;
  EXPECT_EQ(asFlat.get(7), 101.0);

  const ScalarSetI flat;
  const MxDataSetIFrom<MiDataSetI<double>> same(flat, static_cast<const MiTopologyI&>(topology));
  EXPECT_EQ(&static_cast<const MiDataSetI<double>&>(same), &flat);

  // Through the topology accessor, which converts to the topology it wraps.
  const MxTopology<MiTopologyIjk> accessor(topology, MiMeshIjk::LAYOUT_UNKNOWN);
  const MxDataSetIFrom<MiDataSetIjk<double>> viaAccessor(perCell, accessor);
  EXPECT_EQ(static_cast<const MiDataSetI<double>&>(viaAccessor).get(7), 101.0);
}

TEST(CellFilterAdaptors, DeadCellsAndTheApplicationsFilterFoldTogether)
{
  Topology topology;
  const FilterI filter;
  const MxCellFilterIFromDeadCellFilter combined(&filter, topology);
  topology.deadQueries = 0;
  EXPECT_FALSE(combined.acceptCell(5));
  EXPECT_EQ(topology.deadQueries, 0u); // the filter said no first
  EXPECT_FALSE(combined.acceptCell(6));
  EXPECT_TRUE(combined.acceptCell(7));
  EXPECT_EQ(combined.getTimeStamp(), 30u);
  topology.stamp = 21;
  EXPECT_EQ(combined.getTimeStamp(), 31u);

  const MxCellFilterIFromDeadCell deadOnly(topology);
  EXPECT_FALSE(deadOnly.acceptCell(6));
  EXPECT_FALSE(deadOnly.acceptCell(5));
  EXPECT_TRUE(deadOnly.acceptCell(7));
  EXPECT_EQ(deadOnly.getTimeStamp(), 21u);
}

TEST(CellFilterAdaptors, StructuredFiltersByFlatIndexAndClones)
{
  const FilterIjk filter;
  const MxCellFilterIFromIjk flat(&filter, 4, 3);
  flat.acceptCell(21);
  EXPECT_EQ(filter.asked, std::vector<size_t>({1, 2, 1}));
  EXPECT_EQ(flat.getTimeStamp(), 11u);

  Topology topology;
  std::unique_ptr<MxCellFilterIjkFromDeadCell> clone;
  {
    const MxCellFilterIjkFromDeadCellFilter combined(&filter, topology);
    clone.reset(combined.clone());
  }
  EXPECT_FALSE(clone->acceptCell(1, 0, 1));
  EXPECT_TRUE(clone->acceptCell(0, 0, 1));
  EXPECT_EQ(clone->getTimeStamp(), 31u);
}
} // namespace
