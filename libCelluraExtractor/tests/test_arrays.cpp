// Layout-aware arrays, their blocked ranges with face neighbours, and the arrays that are data sets.
#include <CelluraExtractorP/containers/MxArray.h>
#include <CelluraExtractorP/containers/MxDirectedDataSetArray.h>

#include <gtest/gtest.h>

#include <oneapi/tbb/parallel_for.h>

#include <chrono>
#include <cstdint>
#include <future>
#include <vector>

namespace
{
// Runs a parallel walk; a hang fails the test instead of stalling it.
template <typename _Walk>
void guarded(_Walk walk)
{
  auto run = std::async(std::launch::async, walk);
  ASSERT_EQ(run.wait_for(std::chrono::seconds(120)), std::future_status::ready) << "parallel walk hung";
  run.get();
}

using ArrayIjk = MxArray<MxTriplet, int>;
using Layout = MiMeshIjk::StorageLayout;

struct LayoutCase
{
  Layout layout;
  size_t flatIdOf012; // element (0, 1, 2) of a (2, 3, 4) array
};

const LayoutCase kLayouts[] = {{MiMeshIjk::LAYOUT_IJK, 6},  {MiMeshIjk::LAYOUT_IKJ, 7},
                               {MiMeshIjk::LAYOUT_JKI, 12}, {MiMeshIjk::LAYOUT_JIK, 10},
                               {MiMeshIjk::LAYOUT_KJI, 14}, {MiMeshIjk::LAYOUT_KIJ, 13},
                               {MiMeshIjk::LAYOUT_UNKNOWN, 14}};

class ArrayLayouts : public ::testing::TestWithParam<LayoutCase>
{
};

// Values written by (i, j, k) read back by flat id, through a range walk and through the data-set
// interface, and the other way round.
TEST_P(ArrayLayouts, EveryIndexFormAddressesTheSameElement)
{
  const LayoutCase& c = GetParam();
  ArrayIjk array(MxTriplet(2, 3, 4), c.layout);
  for (size_t i = 0; i < 2; ++i)
    for (size_t j = 0; j < 3; ++j)
      for (size_t k = 0; k < 4; ++k)
        array[MxTriplet(i, j, k)] = int(100 * i + 10 * j + k);
  EXPECT_EQ(array[c.flatIdOf012], 12);

  size_t visits = 0;
  ArrayIjk::BlockedRange(array, 1).forEach([&](ArrayIjk::BlockedRange::element& e) {
    EXPECT_EQ(e.getFlatId(), visits++) << "walks in increasing flat id";
    EXPECT_EQ(&*e, &array[e.getIndex()]);
    const MxTriplet& id = e.getIndex();
    EXPECT_EQ(*e, int(100 * id.i() + 10 * id.j() + id.k()));
    *e = -*e;
  });
  EXPECT_EQ(visits, 24u);
  EXPECT_EQ(array[MxTriplet(0, 1, 2)], -12);

  MxDirectedDataSetArray<MxTriplet, double> dataSet(MiDataSet::PER_NODE, MxTriplet(2, 3, 4), c.layout);
  dataSet[c.flatIdOf012] = 7.5;
  EXPECT_EQ(dataSet.get(0, 1, 2), 7.5);
  EXPECT_EQ(dataSet[MxTriplet(0, 1, 2)], 7.5);
  const MiDataSetIjk<double>& asInterface = dataSet;
  EXPECT_EQ(asInterface.get(0, 1, 2), 7.5);
  EXPECT_EQ(asInterface.getStorageLayout(),
            c.layout == MiMeshIjk::LAYOUT_UNKNOWN ? MiMeshIjk::LAYOUT_KJI : c.layout);
}

INSTANTIATE_TEST_SUITE_P(AllLayouts, ArrayLayouts, ::testing::ValuesIn(kLayouts));

TEST(ArrayIjk, ReleasedShapedAndHoldingStates)
{
  ArrayIjk array(MxTriplet(), MiMeshIjk::LAYOUT_UNKNOWN);
  EXPECT_EQ(array.size(), 0u);
  EXPECT_TRUE(array.empty());
  EXPECT_EQ(array.getStorageLayout(), MiMeshIjk::LAYOUT_KJI);
  array.release();
  EXPECT_EQ(array.getStorageLayout(), MiMeshIjk::LAYOUT_UNKNOWN);

  // A zero in one extent takes the allocation path and behaves as any other extent.
  array.assign(MxTriplet(0, 5, 5), 3, MiMeshIjk::LAYOUT_IJK);
  EXPECT_TRUE(array.empty());
  EXPECT_EQ(array.dimension(), MxTriplet(0, 5, 5));
  array.release();
  array.assign(MxTriplet(1, 2, 1), 9, MiMeshIjk::LAYOUT_IJK);
  EXPECT_EQ(array.size(), 2u);
  EXPECT_EQ(array[MxTriplet(0, 1, 0)], 9);
}

TEST(ArrayIjk, AssignKeepsTheStorageUnlessExtentOrLayoutChanges)
{
  ArrayIjk array(MxTriplet(2, 3, 4), MiMeshIjk::LAYOUT_KJI);
  const int* storage = &array[size_t(0)];
  array.assign(MxTriplet(2, 3, 4), 5, MiMeshIjk::LAYOUT_KJI);
  EXPECT_EQ(&array[size_t(0)], storage);
  EXPECT_EQ(array[size_t(23)], 5);
  array.assign(MxTriplet(2, 3, 4), 6, MiMeshIjk::LAYOUT_UNKNOWN);
  EXPECT_EQ(&array[size_t(0)], storage) << "the unknown layout is KJI";
  EXPECT_EQ(array[MxTriplet(1, 2, 3)], 6);

  array.assign(MxTriplet(2, 3, 4), 0, MiMeshIjk::LAYOUT_IJK);
  array[MxTriplet(0, 1, 2)] = 1;
  EXPECT_EQ(array[size_t(6)], 1) << "flat ids follow the new layout";
  EXPECT_EQ(array.getStorageLayout(), MiMeshIjk::LAYOUT_IJK);
}

// A derived array sees the release that a reshaping assign does.
TEST(ArrayIjk, ReshapingGoesThroughTheVirtualRelease)
{
  struct Counting : ArrayIjk
  {
    Counting() : ArrayIjk(MxTriplet(1, 1, 1), MiMeshIjk::LAYOUT_IJK) {}
    void release() override
    {
      ++releases;
      ArrayIjk::release();
    }
    int releases = 0;
  } array;
  array.assign(MxTriplet(1, 1, 1), 2, MiMeshIjk::LAYOUT_IJK);
  EXPECT_EQ(array.releases, 0);
  array.assign(MxTriplet(2, 1, 1), 2, MiMeshIjk::LAYOUT_IJK);
  EXPECT_EQ(array.releases, 1);
}

TEST(ArrayFlatAndIj, VocabularyOfTheOtherForms)
{
  MxArray<size_t, double> flat(4, MxTupleTraits<size_t>::LAYOUT_UNKNOWN);
  EXPECT_EQ(flat.dimension(), 4u);
  EXPECT_EQ(flat.getStorageLayout(), MxTupleTraits<size_t>::LAYOUT_UNKNOWN);
  flat.assign(3, 2.5, MxTupleTraits<size_t>::LAYOUT_UNKNOWN);
  EXPECT_EQ(flat, (std::vector<double>{2.5, 2.5, 2.5}));
  flat.release();
  EXPECT_TRUE(flat.empty());
  EXPECT_EQ(flat.capacity(), 0u);

  const std::vector<unsigned char> bytes{0, 7, 1};
  const MxArray<size_t, bool> flags(bytes.begin(), bytes.end());
  EXPECT_EQ(flags, (std::vector<bool>{false, true, true}));

  MxArray<MxDoublet, int> ij;
  ij.assign(MxDoublet(3, 2), 4);
  EXPECT_EQ(ij.size(), 6u);
  EXPECT_EQ(ij.offset(MxDoublet(2, 1)), 5u);
  ij[MxDoublet(2, 1)] = 8;
  const MxArray<MxDoublet, int> copy(ij);
  EXPECT_EQ(copy[MxDoublet(2, 1)], 8);
  EXPECT_EQ(copy[MxDoublet(0, 0)], 4);
}

TEST(ArrayFlat, ShiftAccessorReadsFromItsBaseId)
{
  MxArray<size_t, unsigned char> flags(6);
  flags[5] = 3;
  const MxArray<size_t, unsigned char>::ShiftAccessor accessor(flags, 100);
  EXPECT_FALSE(accessor[100]);
  EXPECT_TRUE(accessor[105]);
}

TEST(ArrayFlat, BlockedRangeWritesEachElementOnceInParallel)
{
  MxArray<size_t, double> values(100000);
  const MxArray<size_t, double>::BlockedRange range(values, 1);
  guarded([&] {
    tbb::parallel_for(range, [](const MxArray<size_t, double>::BlockedRange& piece) {
      const auto write = [](double& value, size_t id) { value += double(id); };
      piece.forEach(write);
    });
  });
  for (size_t id = 0; id < values.size(); ++id)
    ASSERT_EQ(values[id], double(id));
}

std::vector<MxTriplet> walk(const ArrayIjk::BlockedRange& range, std::vector<size_t>* flatIds = nullptr)
{
  std::vector<MxTriplet> ids;
  range.forEach([&](ArrayIjk::BlockedRange::element& e) {
    ids.push_back(e.getIndex());
    if (flatIds)
      flatIds->push_back(e.getFlatId());
  });
  return ids;
}

TEST(ArrayBlockedRange, WalksBoxesInStorageOrderWithTheirFlatIds)
{
  ArrayIjk ijk(MxTriplet(2, 3, 4), MiMeshIjk::LAYOUT_IJK);
  std::vector<size_t> flat;
  std::vector<MxTriplet> ids = walk(ArrayIjk::BlockedRange(ijk, 1), &flat);
  ASSERT_EQ(ids.size(), 24u);
  EXPECT_EQ(std::vector<MxTriplet>(ids.begin(), ids.begin() + 5),
            (std::vector<MxTriplet>{{0, 0, 0}, {0, 0, 1}, {0, 0, 2}, {0, 0, 3}, {0, 1, 0}}));
  EXPECT_EQ(ids.back(), MxTriplet(1, 2, 3));
  EXPECT_EQ(flat.back(), 23u);

  ArrayIjk kji(MxTriplet(2, 3, 4), MiMeshIjk::LAYOUT_KJI);
  ids = walk(ArrayIjk::BlockedRange(kji, 1));
  EXPECT_EQ(std::vector<MxTriplet>(ids.begin(), ids.begin() + 4),
            (std::vector<MxTriplet>{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}));

  flat.clear();
  ids = walk(ArrayIjk::BlockedRange(ijk, MxTriplet(0, 1, 1), MxTriplet(2, 3, 3), 1), &flat);
  EXPECT_EQ(ids, (std::vector<MxTriplet>{{0, 1, 1}, {0, 1, 2}, {0, 2, 1}, {0, 2, 2}, {1, 1, 1}, {1, 1, 2}, {1, 2, 1}, {1, 2, 2}}));
  EXPECT_EQ(flat, (std::vector<size_t>{5, 6, 9, 10, 17, 18, 21, 22}));

  flat.clear();
  walk(ArrayIjk::BlockedRange(ijk, MxBlockedRangeIjk(MxTriplet(1, 0, 0), MxTriplet(2, 3, 4), MxTriplet(1))), &flat);
  EXPECT_EQ(flat, (std::vector<size_t>{12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23}));

  EXPECT_TRUE(walk(ArrayIjk::BlockedRange(ijk, MxTriplet(0, 1, 0), MxTriplet(2, 1, 4), 1)).empty());
  ArrayIjk flatSlab(MxTriplet(3, 0, 2), MiMeshIjk::LAYOUT_IJK);
  EXPECT_TRUE(walk(ArrayIjk::BlockedRange(flatSlab, 1)).empty());
}

TEST(ArrayBlockedRange, NeighboursAreThoseOfTheArrayNotOfThePiece)
{
  ArrayIjk array(MxTriplet(2, 3, 4), MiMeshIjk::LAYOUT_IJK);
  for (size_t id = 0; id < array.size(); ++id)
    array[id] = int(id);
  ArrayIjk::BlockedRange(array, MxTriplet(1, 2, 3), MxTriplet(2, 3, 4), 1).forEach([](ArrayIjk::BlockedRange::element& e) {
    EXPECT_EQ(e.getFlatId(), 23u);
    for (MxTriplet::Direction next : {MxTriplet::NEXT_I, MxTriplet::NEXT_J, MxTriplet::NEXT_K})
      EXPECT_FALSE(e.isNeighbourAvailable(next));
    EXPECT_TRUE(e.isNeighbourAvailable(MxTriplet::PREV_I));
    EXPECT_EQ(e.neighbour(MxTriplet::PREV_I), 11);
    EXPECT_EQ(e.neighbour(MxTriplet::PREV_J), 19);
    EXPECT_EQ(e.neighbour(MxTriplet::PREV_K), 22);
  });
  size_t prevAvailable = 0;
  ArrayIjk::BlockedRange(array, MxTriplet(1, 0, 0), MxTriplet(2, 3, 4), 1).forEach([&](ArrayIjk::BlockedRange::element& e) {
    prevAvailable += e.isNeighbourAvailable(MxTriplet::PREV_I);
  });
  EXPECT_EQ(prevAvailable, 12u);

  // In KJI the six shifts are (-1, -2, -6, 1, 2, 6).
  ArrayIjk kji(MxTriplet(2, 3, 4), MiMeshIjk::LAYOUT_KJI);
  for (size_t id = 0; id < kji.size(); ++id)
    kji[id] = int(id);
  ArrayIjk::BlockedRange(kji, MxTriplet(1, 1, 1), MxTriplet(2, 2, 2), 1).forEach([](const ArrayIjk::BlockedRange::element& e) {
    const int self = *e;
    EXPECT_EQ(e.neighbour(MxTriplet::PREV_I), self - 1);
    EXPECT_EQ(e.neighbour(MxTriplet::PREV_J), self - 2);
    EXPECT_EQ(e.neighbour(MxTriplet::PREV_K), self - 6);
    EXPECT_EQ(e.neighbour(MxTriplet::NEXT_K), self + 6);
  });
}

// An element whose construction and assignment touch no memory, so that a huge array costs only
// address space.
struct Untouched
{
  Untouched() {}
  Untouched& operator=(const Untouched&) { return *this; }
  char byte;
};

// Slices of 50000 x 50000 elements: flat ids and neighbour shifts across them exceed 32 bits.
TEST(ArrayBlockedRange, FlatIdsAndShiftsAbove2Pow31)
{
  MxArray<MxTriplet, Untouched> array(MxTriplet(2, 50000, 50000), MiMeshIjk::LAYOUT_IJK);
  using Range = MxArray<MxTriplet, Untouched>::BlockedRange;
  size_t visits = 0;
  Range(array, MxTriplet(1, 0, 0), MxTriplet(2, 1, 2), 1).forEach([&](Range::element& e) {
    const size_t expected = 2500000000u + e.getIndex().k();
    EXPECT_EQ(e.getFlatId(), expected);
    EXPECT_EQ(&*e, &array[e.getIndex()]);
    EXPECT_EQ(&e.neighbour(MxTriplet::PREV_I), &array[MxTriplet(0, 0, e.getIndex().k())]);
    ++visits;
  });
  EXPECT_EQ(visits, 2u);
}

TEST(ArrayBlockedRange, SplitPiecesCoverTheArrayOnceWithTheUnsplitFlatIds)
{
  MxArray<MxTriplet, int> visits(MxTriplet(17, 9, 23), MiMeshIjk::LAYOUT_JIK);
  guarded([&] {
    tbb::parallel_for(MxArray<MxTriplet, int>::BlockedRange(visits, 2), [](const MxArray<MxTriplet, int>::BlockedRange& piece) {
      piece.forEach([](MxArray<MxTriplet, int>::BlockedRange::element& e) { ++*e; });
    });
  });
  for (size_t id = 0; id < visits.size(); ++id)
    ASSERT_EQ(visits[id], 1) << id;

  // The int tag splits as TBB's tag does.
  MxArray<MxTriplet, int>::BlockedRange a(visits, 2), b(visits, 2);
  const MxArray<MxTriplet, int>::BlockedRange upperA(a, 1), upperB(b, tbb::split());
  EXPECT_EQ(a.end(), b.end());
  EXPECT_EQ(upperA.begin(), upperB.begin());
  EXPECT_EQ(upperA.getGlobalRange(), a.getGlobalRange());
}

TEST(ArrayBlockedRange, TheBodyIsNotCopied)
{
  struct Counter
  {
    void operator()(MxArray<MxTriplet, int>::BlockedRange::element&) { ++count; }
    size_t count = 0;
  } counter;
  MxArray<MxTriplet, int> array(MxTriplet(3, 4, 5), MiMeshIjk::LAYOUT_UNKNOWN);
  MxArray<MxTriplet, int>::BlockedRange(array, 1).forEach(counter);
  EXPECT_EQ(counter.count, 60u);
}

TEST(DataSetArrays, NamesBindingsAndTimeStamps)
{
  MxDataSetArray<size_t, float> first(MiDataSet::PER_CELL, 3, MxTupleTraits<size_t>::LAYOUT_UNKNOWN);
  MxDataSetArray<size_t, float> second(MiDataSet::PER_NODE, 3, MxTupleTraits<size_t>::LAYOUT_UNKNOWN);
  MxDataSetArray<MxTriplet, float> third(MiDataSet::PER_NODE, MxTriplet(1, 1, 1), MiMeshIjk::LAYOUT_IJK);
  EXPECT_EQ(first.getName(), "DataSetArray#0");
  EXPECT_EQ(second.getName(), "DataSetArray#1");
  EXPECT_EQ(third.getName(), "DataSetArray#0") << "each instantiation counts on its own";
  EXPECT_LT(first.getTimeStamp(), second.getTimeStamp());

  const MiDataSet& asDataSet = first;
  size_t stamp = asDataSet.getTimeStamp();
  first.assign(4, 1.0f, MxTupleTraits<size_t>::LAYOUT_UNKNOWN);
  EXPECT_GT(asDataSet.getTimeStamp(), stamp);
  stamp = asDataSet.getTimeStamp();
  first.touch();
  EXPECT_GT(asDataSet.getTimeStamp(), stamp);
  stamp = asDataSet.getTimeStamp();
  first.release();
  EXPECT_GT(asDataSet.getTimeStamp(), stamp);
  EXPECT_EQ(asDataSet.getBinding(), MiDataSet::PER_CELL);
  EXPECT_EQ(asDataSet.getName(), "DataSetArray#0");
}

TEST(DataSetArrays, DirectedFormsReadThroughTheirInterfaces)
{
  MxDirectedDataSetArray<MxTriplet, double> ijk(MiDataSet::PER_NODE, MxTriplet(0), MiMeshIjk::LAYOUT_UNKNOWN);
  EXPECT_EQ(ijk.getStorageLayout(), MiMeshIjk::LAYOUT_KJI);
  // Assigned through the array's virtual slot, as the slice extractors do.
  MxArray<MxTriplet, double>& asArray = ijk;
  for (const LayoutCase& c : {kLayouts[0], kLayouts[4]})
  {
    asArray.assign(MxTriplet(2, 3, 4), 0.0, c.layout);
    ijk[c.flatIdOf012] = 1.0;
    EXPECT_EQ(ijk.get(0, 1, 2), 1.0);
  }
  ijk.release();
  EXPECT_EQ(ijk.getStorageLayout(), MiMeshIjk::LAYOUT_UNKNOWN);

  MxDirectedDataSetArray<size_t, double> flat(MiDataSet::PER_NODE, 3, MxTupleTraits<size_t>::LAYOUT_UNKNOWN);
  flat[2] = 4.0;
  const MiDataSetI<double>& asInterface = flat;
  EXPECT_EQ(asInterface.get(2), 4.0);
  EXPECT_EQ(flat.getStorageLayout(), MxTupleTraits<size_t>::LAYOUT_UNKNOWN);
}
} // namespace
