// Extracted data sets, their statistics and buffers, the manager that finds them by key, and the storage.
#include <CelluraExtractorP/extrmesh/data/MeDataSetStorage.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <sstream>

namespace
{
using ScalarSetI = MeXtractedDataSetI<double, double>;
using VectorSetI = MeXtractedDataSetI<MbVec3d, MbVec3d>;
using Manager = MeXtractedDataSetManager<ScalarSetI>;

std::vector<std::string> keys(const Manager& manager)
{
  std::vector<std::string> result;
  for (size_t id = 0; id < manager.getNumDataSets(); ++id)
    result.push_back(manager.getDataSet(id)->getName() + "/" + std::to_string(manager.getDataSet(id)->getBinding()));
  return result;
}

// Find-or-create, key order, clear, release and deep copies, step by step.
TEST(DataSetManager, RulesOfFindCreateOrderClearReleaseAndCopy)
{
  Manager manager;
  EXPECT_EQ(manager.getDataSet(0), nullptr);
  ScalarSetI* a = manager.getDataSet("a", MiDataSet::PER_NODE);
  EXPECT_EQ(manager.getDataSet("a", MiDataSet::PER_NODE), a) << "same key, same set";
  EXPECT_EQ(manager.getNumDataSets(), 1u);
  ScalarSetI* aCell = manager.getDataSet("a", MiDataSet::PER_CELL);
  EXPECT_NE(aCell, a);
  for (const char* name : {"ab", "", "B", "a"})
    manager.getDataSet(name, MiDataSet::PER_NODE);
  EXPECT_EQ(keys(manager), (std::vector<std::string>{"/1", "B/1", "a/0", "a/1", "ab/1"}))
    << "empty first, upper case before lower, prefix before longer, per cell first";
  EXPECT_EQ(manager.getDataSet(manager.getNumDataSets()), nullptr);

  a->assign(3, 1.5);
  const size_t stamp = a->getTimeStamp();
  EXPECT_EQ(manager.getDataSet("a", MiDataSet::PER_NODE)->getTimeStamp(), stamp) << "a found set is not touched";

  const Manager copy(manager);
  EXPECT_EQ(keys(copy), keys(manager));
  const ScalarSetI* copied = copy.getDataSet(3);
  EXPECT_NE(copied, a);
  EXPECT_EQ(copied->getSize(), 3u);
  EXPECT_EQ(copied->get(2), 1.5);
  EXPECT_EQ(copied->getTimeStamp(), stamp);

  manager.clear();
  EXPECT_EQ(manager.getNumDataSets(), 5u);
  EXPECT_EQ(manager.getDataSet("a", MiDataSet::PER_NODE), a);
  EXPECT_EQ(a->getSize(), 0u);
  EXPECT_EQ(copied->getSize(), 3u) << "the copy is deep";

  manager.release();
  EXPECT_EQ(manager.getNumDataSets(), 0u);
  EXPECT_EQ(manager.getDataSet("a", MiDataSet::PER_NODE)->getSize(), 0u);
  EXPECT_EQ(copy.getNumDataSets(), 5u);

  Delete<ScalarSetI>(nullptr);
}

TEST(ExtractedDataSet, TimeStampsTellWhetherValuesAreUpToDate)
{
  ScalarSetI set("s", MiDataSet::PER_NODE);
  EXPECT_EQ(set.getSize(), 0u);
  EXPECT_FALSE(set.timeStampsUpToDate(0, 0));
  EXPECT_FALSE(set.timeStampsUpToDate(~size_t(0) - 1, 0));
  const size_t before = set.getTimeStamp();
  set.updateTimeStamps(4, 9);
  EXPECT_TRUE(set.timeStampsUpToDate(4, 9));
  EXPECT_FALSE(set.timeStampsUpToDate(4, 10));
  EXPECT_GT(set.getTimeStamp(), before);

  const ScalarSetI copy(set);
  EXPECT_EQ(copy.getTimeStamp(), set.getTimeStamp());
  EXPECT_TRUE(copy.timeStampsUpToDate(4, 9));
}

TEST(ExtractedDataSet, ScalarStatisticsAreComputedOncePerChange)
{
  ScalarSetI set("s", MiDataSet::PER_NODE);
  EXPECT_EQ(set.getMin(), 0.0);
  EXPECT_EQ(set.getStandardDeviation(), 0.0);
  set.resize(3);
  set.setValue(0, 3);
  set.setValue(1, 1);
  set.setValue(2, 2);
  EXPECT_EQ(set.getMin(), 1.0);
  EXPECT_EQ(set.getMax(), 3.0);
  EXPECT_EQ(set.getMean(), 2.0);
  EXPECT_NEAR(set.getStandardDeviation(), std::sqrt(2.0 / 3.0), 1e-15);
  set.setValue(0, 10);
  EXPECT_EQ(set.getMax(), 3.0) << "an element write does not invalidate";
  set.touch();
  EXPECT_EQ(set.getMax(), 10.0);

  set.assign(2, std::nan(""));
  EXPECT_EQ(set.getMin(), std::numeric_limits<double>::max());
  EXPECT_EQ(set.getMax(), -std::numeric_limits<double>::max());
}

TEST(ExtractedDataSet, VectorStatisticsCompareLengthsAndPrintThem)
{
  VectorSetI set("v", MiDataSet::PER_CELL);
  set.pushBack(MbVec3d(3, 4, 0));
  set.pushBack(MbVec3d(0, 0, 1));
  set.pushBack(MbVec3d(0, 1, 0));
  set.touch();
  EXPECT_EQ(set.getMin(), MbVec3d(0, 0, 1));
  EXPECT_EQ(set.getMax(), MbVec3d(3, 4, 0));
  EXPECT_EQ(set.getMean(), MbVec3d(1, 5.0 / 3, 1.0 / 3));
  std::ostringstream out;
  set.toStream(out);
  EXPECT_EQ(out.str(), "# dataset name\nv\n# min length \n1\n# max length\n5\n# dataset size\n3\n(3,4,0)\n(0,0,1)\n(0,1,0)\n");
}

// A buffer obtained before a resize keeps showing the values it was made for, in memory it keeps
// alive; the next getBuffer shows the new values.
TEST(ExtractedDataSet, BufferStaysValidAcrossResizesAndClears)
{
  ScalarSetI set("s", MiDataSet::PER_NODE);
  set.assign(4, 2.0);
  const SoRef<const SoBufferObject> held(set.getBuffer());
  const auto* buffer = static_cast<const MxCpuBuffer<double>*>(held.ptr());
  ASSERT_EQ(buffer->getNumElements(), 4u);
  set.setValue(1, 7.0);
  EXPECT_EQ((*buffer)[1], 7.0) << "element writes show through";
  set.resize(100000); // reallocates
  set.pushBack(1.0);
  set.assign(3, 5.0);
  EXPECT_EQ(buffer->getNumElements(), 4u);
  EXPECT_EQ((*buffer)[1], 7.0);
  EXPECT_EQ((*buffer)[3], 2.0);

  const auto* renewed = static_cast<const MxCpuBuffer<double>*>(set.getBuffer());
  EXPECT_EQ(renewed->getNumElements(), 3u);
  EXPECT_EQ((*renewed)[2], 5.0);
  const size_t stamp = set.getTimeStamp();
  const double max = set.getMax();
  set.getBuffer();
  EXPECT_EQ(set.getTimeStamp(), stamp) << "getBuffer leaves the set as it is";
  EXPECT_EQ(set.getMax(), max);

  set.clear();
  EXPECT_EQ(buffer->getNumElements(), 4u) << "a buffer the caller holds keeps its values";
  EXPECT_EQ(set.getBuffer()->getSize(), 0u);
}

TEST(ExtractedDataSet, IjAndIjkLayouts)
{
  MeXtractedDataSetIj<double, double> ij("ij", MiDataSet::PER_CELL);
  ij.setSize(3, 2, 7.0);
  EXPECT_EQ(std::unique_ptr<const MeXDataSetIj<double>>(ij.getNewClone())->getSizeI(), 3u);
  ij.set(2, 1, 5.0);
  EXPECT_EQ(ij.get(2, 1), 5.0);
  EXPECT_EQ(ij.get(0, 1), 7.0);
  const SoRef<const SoBufferObject> buffer(ij.getBuffer());
  EXPECT_EQ(static_cast<const MxCpuBuffer<double>*>(buffer.ptr())->operator[](5), 5.0);
  ij.clear();
  EXPECT_EQ(ij.getSizeI(), 0u);

  MeXtractedDataSetIjk<double, double> ijk("ijk", MiDataSet::PER_NODE);
  ijk.setSize(2, 3, 4, 0.0);
  EXPECT_EQ(ijk.getSizeK(), 4u);
  EXPECT_EQ(ijk.getStorageLayout(), MiMeshIjk::LAYOUT_KJI);
  ijk.set(1, 2, 3, 9.0);
  const SoRef<const SoBufferObject> values(ijk.getBuffer());
  EXPECT_EQ(static_cast<const MxCpuBuffer<double>*>(values.ptr())->operator[](23), 9.0);
  EXPECT_EQ(ijk.get(1, 2, 3), 9.0);
  std::unique_ptr<const MeXDataSetIjk<double>> clone(ijk.getNewClone());
  ijk.clear();
  EXPECT_EQ(clone->get(1, 2, 3), 9.0);
}

TEST(DataSetStorage, FindsSetsPerKindAndPrintsThem)
{
  MeDataSetStorage<double, MbVec3d, size_t> storage;
  ScalarSetI* scalar = nullptr;
  storage.getExtractedDataSet("t", MiDataSet::PER_NODE, scalar);
  scalar->assign(2, 1.0);
  ScalarSetI* other = nullptr;
  storage.getExtractedDataSet("p", MiDataSet::PER_NODE, other);
  std::ostringstream out;
  storage.toStream(out);
  EXPECT_EQ(out.str(),
            "# num scalar sets\n2\n# scalar set #0\n# dataset name\np\n# dataset size\n0\n"
            "# scalar set #1\n# dataset name\nt\n# min \n1\n# max \n1\n# dataset size\n2\n1\n1\n"
            "# num vector sets\n0\n");

  MeXtractedDataSetI<std::string, std::string>* names = nullptr;
  storage.getExtractedDataSet("n", MiDataSet::PER_CELL, names);
  names->pushBack("x y");
  const MeDataSetStorage<double, MbVec3d, size_t> copy(storage);
  storage.clear();
  EXPECT_EQ(storage.getNumScalarSets(), 2u);
  EXPECT_EQ(copy.getScalarSet(1)->getSize(), 2u);
  std::ostringstream strings;
  copy.toStream(strings);
  EXPECT_NE(strings.str().find("# num string sets\n1\n# string set #0\n# dataset name\nn\n# dataset size\n1\nx y\n"),
            std::string::npos);
  storage.release();
  EXPECT_EQ(storage.getNumStringSets(), 0u);
}
} // namespace
