// Blocked ranges, their traversal in storage-layout order, and the sequential and parallel progress loops.
#include <CelluraExtractorP/containers/MxBlockedRange.h>
#include <CelluraExtractorP/extractors/MxProgressParallelLoop.h>

#include <gtest/gtest.h>

#include <oneapi/tbb/task_arena.h>

#include <chrono>
#include <future>
#include <limits>
#include <random>
#include <set>

namespace
{
using Range1 = MxBlockedRange<unsigned long>;
using Range3 = MxBlockedRange<MxTriplet>;

MxTriplet t(size_t i, size_t j, size_t k)
{
  return MxTriplet(i, j, k);
}

std::vector<std::vector<size_t>> ijk(const std::vector<MxTriplet>& ids)
{
  std::vector<std::vector<size_t>> result;
  for (const MxTriplet& id : ids)
    result.push_back({id.i(), id.j(), id.k()});
  return result;
}

TEST(BlockedRange1D, DivisibilitySplittingAndRestriction)
{
  EXPECT_TRUE(Range1(0, 10, 5).is_divisible());
  EXPECT_FALSE(Range1(0, 9, 5).is_divisible());
  Range1 lower(0, 10, 5);
  Range1 upper(lower, tbb::split());
  EXPECT_EQ(lower, Range1(0, 5, 5));
  EXPECT_EQ(upper, Range1(5, 10, 5));
  EXPECT_FALSE(lower.is_divisible());

  Range1 source(3, 8, 2);
  const Range1 split(source, 1);
  EXPECT_EQ(source, Range1(3, 5, 2));
  EXPECT_EQ(split, Range1(5, 8, 2));

  Range1 r(4, 9, 1);
  r.reduce(SIZE_MAX, 2);
  EXPECT_EQ(r.begin(), 4u);
  EXPECT_TRUE(r.empty());
  Range1 s(4, 9, 1);
  s.reduce(12, SIZE_MAX);
  EXPECT_EQ(s.begin(), 9u);
  EXPECT_TRUE(s.empty());
  Range1 u(4, 9, 1);
  u.reduce(5, 7);
  EXPECT_EQ(u, Range1(5, 7, 1));
}

struct SplitCase
{
  std::vector<size_t> extents;
  MiMesh::Dimension cut;
};

class BlockedRange3DSplit : public ::testing::TestWithParam<SplitCase>
{
};

TEST_P(BlockedRange3DSplit, CutsTheDimensionWithTheLargestExtentToGrainRatio)
{
  const auto& e = GetParam().extents;
  Range3 lower(t(1, 1, 1), t(1 + e[0], 1 + e[1], 1 + e[2]), t(1, 1, 1));
  ASSERT_TRUE(lower.is_divisible());
  const Range3 upper(lower, true);
  const MiMesh::Dimension cut = GetParam().cut;
  const size_t half = e[cut] / 2;
  EXPECT_EQ(lower.end()[cut], 1 + half);
  EXPECT_EQ(upper.begin()[cut], 1 + half);
  EXPECT_EQ(lower.size() + upper.size(), e[0] * e[1] * e[2]);
}

INSTANTIATE_TEST_SUITE_P(Extents, BlockedRange3DSplit,
                         ::testing::Values(SplitCase{{4, 4, 4}, MiMesh::DIMENSION_K}, SplitCase{{2, 4, 4}, MiMesh::DIMENSION_K},
                                           SplitCase{{10, 3, 3}, MiMesh::DIMENSION_I}, SplitCase{{3, 5, 4}, MiMesh::DIMENSION_J},
                                           SplitCase{{1, 1, 2}, MiMesh::DIMENSION_K}));

TEST(BlockedRange3D, SizesEmptinessContainment)
{
  EXPECT_FALSE(Range3(t(0, 0, 0), t(1, 1, 1), t(1, 1, 1)).is_divisible());
  const Range3 flat(t(0, 0, 0), t(0, 5, 5), t(1, 1, 1));
  EXPECT_TRUE(flat.empty());
  EXPECT_EQ(flat.size(), 0u);
  EXPECT_FALSE(flat.is_divisible());
  EXPECT_EQ(Range3(t(2048, 2048, 1024)).size(), 4294967296u);
  EXPECT_FALSE(Range3(t(2048, 2048, 1024)).empty());

  const Range3 box(t(1, 2, 3), t(4, 5, 6), t(1, 1, 1));
  EXPECT_TRUE(box.contains(t(1, 2, 3)));
  EXPECT_TRUE(box.contains(t(3, 4, 5)));
  EXPECT_FALSE(box.contains(t(4, 4, 5)));
  EXPECT_FALSE(box.contains(t(3, 1, 5)));
  EXPECT_TRUE(Range3(t(2, 3, 4), t(3, 4, 5), t(1, 1, 1)).strictlyInside(box));
  EXPECT_FALSE(Range3(t(1, 3, 4), t(3, 4, 5), t(1, 1, 1)).strictlyInside(box));
}

TEST(BlockedRange3D, ReduceUnionAndAlignment)
{
  const MxTriplet undefined(MxTriplet::undefined_id, MxTriplet::undefined_id, MxTriplet::undefined_id);
  Range3 whole(t(0, 0, 0), t(4, 4, 4), t(1, 1, 1));
  whole.reduce(undefined, undefined);
  EXPECT_EQ(whole, Range3(t(0, 0, 0), t(4, 4, 4), t(1, 1, 1)));
  whole.reduce(t(6, MxTriplet::undefined_id, MxTriplet::undefined_id), undefined);
  EXPECT_EQ(whole.begin(), t(4, 0, 0));
  EXPECT_EQ(whole.end(), t(4, 0, 0));

  Range3 empty;
  empty += Range3(t(1, 1, 1), t(2, 2, 2), t(3, 3, 3));
  EXPECT_EQ(empty, Range3(t(1, 1, 1), t(2, 2, 2), t(3, 3, 3)));
  Range3 a(t(0, 0, 0), t(1, 1, 1), t(1, 1, 1));
  a += Range3(t(3, 3, 3), t(4, 4, 4), t(1, 1, 1));
  EXPECT_EQ(a, Range3(t(0, 0, 0), t(4, 4, 4), t(1, 1, 1)));

  const Range3 self(t(0, 0, 0), t(4, 4, 4), t(2, 2, 2));
  const Range3 after(t(0, 0, 6), t(4, 4, 8), t(1, 1, 1));
  auto found = self.alignedWith(after, 2);
  EXPECT_EQ(found.first, MxTriplet::DIMENSION_K);
  EXPECT_EQ(found.second, Range3(t(0, 0, 4), t(4, 4, 6), t(2, 2, 2)));
  found = self.alignedWith(after, 1);
  EXPECT_EQ(found.first, MxTriplet::UNDEFINED_DIM);
  EXPECT_EQ(found.second, Range3(t(0, 0, 0), t(0, 0, 0), t(2, 2, 2)));
  found = self.alignedWith(Range3(t(0, 0, 4), t(4, 4, 8), t(1, 1, 1)), 2);
  EXPECT_EQ(found.first, MxTriplet::DIMENSION_K);
  EXPECT_TRUE(found.second.empty());
  EXPECT_EQ(after.alignedWith(self, 2).first, MxTriplet::UNDEFINED_DIM);
}

// Records the indices in visit order.
template <typename _Tuple>
struct Recorder
{
  void operator()(const _Tuple& id) { visited.push_back(id); }
  std::vector<_Tuple> visited;
};

struct LayoutCase
{
  int layout;
  std::vector<std::vector<size_t>> order;
};

class LayoutOrderTraversal : public ::testing::TestWithParam<LayoutCase>
{
};

TEST_P(LayoutOrderTraversal, TheLastNamedDimensionVariesFastest)
{
  Recorder<MxTriplet> f;
  Range3(t(0, 0, 0), t(2, 2, 2), t(1, 1, 1)).forEach(f, static_cast<MiMeshIjk::StorageLayout>(GetParam().layout));
  EXPECT_EQ(ijk(f.visited), GetParam().order);
}

const std::vector<std::vector<size_t>> kjiOrder = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0},
                                                   {0, 0, 1}, {1, 0, 1}, {0, 1, 1}, {1, 1, 1}};

INSTANTIATE_TEST_SUITE_P(
  Layouts, LayoutOrderTraversal,
  ::testing::Values(
    LayoutCase{MiMeshIjk::LAYOUT_IJK, {{0, 0, 0}, {0, 0, 1}, {0, 1, 0}, {0, 1, 1}, {1, 0, 0}, {1, 0, 1}, {1, 1, 0}, {1, 1, 1}}},
    LayoutCase{MiMeshIjk::LAYOUT_IKJ, {{0, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 1, 1}, {1, 0, 0}, {1, 1, 0}, {1, 0, 1}, {1, 1, 1}}},
    LayoutCase{MiMeshIjk::LAYOUT_JKI, {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 1}, {0, 1, 0}, {1, 1, 0}, {0, 1, 1}, {1, 1, 1}}},
    LayoutCase{MiMeshIjk::LAYOUT_JIK, {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {1, 0, 1}, {0, 1, 0}, {0, 1, 1}, {1, 1, 0}, {1, 1, 1}}},
    LayoutCase{MiMeshIjk::LAYOUT_KJI, kjiOrder},
    LayoutCase{MiMeshIjk::LAYOUT_KIJ, {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 1}, {0, 1, 1}, {1, 0, 1}, {1, 1, 1}}},
    LayoutCase{MiMeshIjk::LAYOUT_UNKNOWN, kjiOrder}, LayoutCase{9, kjiOrder}));

// Every layout visits every cell of an uneven box exactly once, in the layout's flat-id order.
TEST(LayoutOrderTraversal, EveryLayoutVisitsEveryCellOnceInItsFlatOrder)
{
  const Range3 box(t(1, 2, 3), t(4, 6, 8), t(1, 1, 1));
  static const int dims[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 2, 0}, {1, 0, 2}, {2, 1, 0}, {2, 0, 1}};
  for (int layout = 0; layout < 6; ++layout)
  {
    Recorder<MxTriplet> f;
    box.forEach(f, static_cast<MiMeshIjk::StorageLayout>(layout));
    ASSERT_EQ(f.visited.size(), box.size());
    const MxTriplet extent = box.dimension();
    size_t previous = 0;
    std::set<size_t> seen;
    for (size_t n = 0; n < f.visited.size(); ++n)
    {
      const MxTriplet local = f.visited[n] - box.begin();
      const auto d = [&](int k) { return size_t(local[static_cast<MiMesh::Dimension>(dims[layout][k])]); };
      const auto e = [&](int k) { return size_t(extent[static_cast<MiMesh::Dimension>(dims[layout][k])]); };
      const size_t flat = d(0) * e(1) * e(2) + d(1) * e(2) + d(2);
      EXPECT_TRUE(n == 0 || flat == previous + 1) << "layout " << layout;
      previous = flat;
      seen.insert(flat);
    }
    EXPECT_EQ(seen.size(), box.size());
  }
}

TEST(Traversal, SurfaceAndFlatForms)
{
  Recorder<MxDoublet> f2;
  MxBlockedRange<MxDoublet>(MxDoublet(0, 0), MxDoublet(2, 2), MxDoublet(1, 1)).forEach(f2);
  ASSERT_EQ(f2.visited.size(), 4u);
  EXPECT_EQ(f2.visited[1], MxDoublet(1, 0));
  EXPECT_EQ(f2.visited[2], MxDoublet(0, 1));
  Recorder<size_t> f1;
  Range1(5, 8, 1).forEach(f1);
  EXPECT_EQ(f1.visited, std::vector<size_t>({5, 6, 7}));
  Range1(5, 5, 1).forEach(f1);
  EXPECT_EQ(f1.visited.size(), 3u);
}

// A progress callback that answers false to the endStep numbered cancelAt (1-based).
class Callback : public MiExtractorCallback
{
public:
  explicit Callback(double period, size_t cancelAt = 0) : m_period(period), m_cancelAt(cancelAt) {}
  void beginExtract(std::string, bool, bool, bool, size_t) override {}
  void endExtract() override {}
  bool beginPhase(size_t, std::string, size_t) override { return true; }
  bool endPhase() override { return true; }
  bool endStep(size_t done) override
  {
    reported.push_back(done);
    return ++steps != m_cancelAt;
  }
  double getEndStepCallPeriod() override { return m_period; }
  size_t steps = 0;
  std::vector<size_t> reported;

private:
  double m_period;
  size_t m_cancelAt;
};

// Records its pieces; as a reduce body, split copies start empty and join appends.
struct PieceRecorder
{
  using BlockedRange = Range1;
  PieceRecorder() = default;
  PieceRecorder(PieceRecorder&, tbb::split) {}
  void operator()(const BlockedRange& r) { pieces.emplace_back(r.begin(), r.end()); }
  void join(PieceRecorder& other) { pieces.insert(pieces.end(), other.pieces.begin(), other.pieces.end()); }
  std::vector<std::pair<size_t, size_t>> pieces;
};

struct Extraction
{
  explicit Extraction(double period, size_t cancelAt = 0) : callback(period, cancelAt)
  {
    extractor.setExtractorCallback(&callback);
    extractor.beginExtract(true, false, false, 1);
  }
  void phase(size_t steps) { extractor.beginPhase(0, "test", steps); }
  Callback callback;
  MxExtractor extractor{"test", true};
};

TEST(ProgressLoop, PiecesFollowTheStepPeriodAndNeverGoBelowSixMillion)
{
  struct Case
  {
    double period;
    size_t size;
    std::vector<std::pair<size_t, size_t>> pieces;
  };
  const std::vector<Case> cases = {
    {0.0, 6000000, {{0, 6000000}}},
    {0.0, 6000001, {{0, 3000000}, {3000000, 6000001}}},
    {0.1, 40000000, {{0, 5000000}, {5000000, 10000000}, {10000000, 15000000}, {15000000, 20000000},
                     {20000000, 25000000}, {25000000, 30000000}, {30000000, 35000000}, {35000000, 40000000}}},
    {0.25, 40000000, {{0, 10000000}, {10000000, 20000000}, {20000000, 30000000}, {30000000, 40000000}}},
    {1.0, 40000000, {{0, 40000000}}},
    {0.75, 10000001, {{0, 5000000}, {5000000, 10000001}}},
  };
  for (const Case& c : cases)
  {
    Extraction extraction(c.period);
    extraction.phase(c.size);
    MxProgressLoop<PieceRecorder> loop(extraction.extractor);
    PieceRecorder body;
    EXPECT_TRUE(loop.run(Range1(0, c.size, 1), body));
    EXPECT_EQ(body.pieces, c.pieces) << "period " << c.period << " size " << c.size;
  }

  // An indivisible range is applied whole; an empty one once, empty.
  Extraction extraction(0.0);
  extraction.phase(1);
  MxProgressLoop<PieceRecorder> loop(extraction.extractor);
  PieceRecorder coarse;
  EXPECT_TRUE(loop.run(Range1(0, 20000000, 20000000), coarse));
  EXPECT_EQ(coarse.pieces.size(), 1u);
  PieceRecorder empty;
  EXPECT_TRUE(loop.run(Range1(7, 7, 1), empty));
  EXPECT_EQ(empty.pieces, (std::vector<std::pair<size_t, size_t>>{{7, 7}}));
}

TEST(ProgressLoop, WithoutAnExtractorTheBodyRunsOnceOverEverything)
{
  MxProgressLoop<PieceRecorder> loop(static_cast<MxExtractor*>(nullptr));
  PieceRecorder body;
  EXPECT_TRUE(loop.run(Range1(0, 100000000, 1), body));
  EXPECT_EQ(body.pieces, (std::vector<std::pair<size_t, size_t>>{{0, 100000000}}));
}

TEST(ProgressLoop, CancellationStopsAtTheNextPieceAndRunReturnsFalseOnce)
{
  // Period 0.1 over 40,000,000 gives 8 pieces; the callback cancels at the third endStep.
  Extraction extraction(0.1, 3);
  extraction.phase(40000000);
  MxProgressLoop<PieceRecorder> loop(extraction.extractor);
  PieceRecorder body;
  EXPECT_FALSE(loop.run(Range1(0, 40000000, 1), body));
  EXPECT_EQ(body.pieces.size(), 3u); // the third piece, started, ran to its end
  EXPECT_EQ(extraction.callback.steps, 3u);

  // Already cancelled: nothing runs.
  PieceRecorder untouched;
  EXPECT_FALSE(loop.run(Range1(0, 10, 1), untouched));
  EXPECT_TRUE(untouched.pieces.empty());
  EXPECT_THROW(extraction.extractor.endExtract(), MiCancellationException);
}

// The same work through the sequential and the parallel loop reports the same progress.
TEST(ParallelProgressLoop, ReportsTheSameProgressAsTheSequentialLoop)
{
  for (double period : {0.0, 0.1, 0.3, 1.0})
  {
    Extraction sequential(period), parallel(period);
    sequential.phase(30000001);
    parallel.phase(30000001);
    MxProgressLoop<PieceRecorder> serialLoop(sequential.extractor);
    MxProgressParallelReduceLoop<PieceRecorder> parallelLoop(parallel.extractor);
    PieceRecorder a, b;
    EXPECT_TRUE(serialLoop.run(Range1(0, 30000001, 100000), a));
    auto run = std::async(std::launch::async, [&] { return parallelLoop.run(Range1(0, 30000001, 100000), b); });
    ASSERT_EQ(run.wait_for(std::chrono::seconds(60)), std::future_status::ready) << "parallel loop hung";
    EXPECT_TRUE(run.get());
    EXPECT_EQ(sequential.callback.reported, parallel.callback.reported) << "period " << period;
    size_t covered = 0;
    for (const auto& piece : b.pieces)
      covered += piece.second - piece.first;
    EXPECT_EQ(covered, 30000001u);
  }
}

TEST(ParallelProgressLoop, CancellationLetsTheRunningPieceFinish)
{
  Extraction extraction(0.1, 2);
  extraction.phase(40000000);
  MxProgressParallelReduceLoop<PieceRecorder> loop(extraction.extractor);
  PieceRecorder body;
  EXPECT_FALSE(loop.run(Range1(0, 40000000, 1000000), body));
  size_t covered = 0;
  for (const auto& piece : body.pieces)
    covered += piece.second - piece.first;
  EXPECT_EQ(covered, 10000000u); // two whole pieces of 5,000,000
}

// Sum, minimum and maximum of integer-valued data; the same whatever the number of threads.
struct Reduction
{
  using BlockedRange = Range1;
  explicit Reduction(const std::vector<double>& values) : data(&values) {}
  Reduction(Reduction& other, tbb::split) : data(other.data) {}
  void operator()(const BlockedRange& r)
  {
    for (size_t n = r.begin(); n != r.end(); ++n)
    {
      sum += (*data)[n];
      min = std::min(min, (*data)[n]);
      max = std::max(max, (*data)[n]);
    }
  }
  void join(const Reduction& other)
  {
    sum += other.sum;
    min = std::min(min, other.min);
    max = std::max(max, other.max);
  }
  const std::vector<double>* data;
  double sum = 0.0;
  double min = std::numeric_limits<double>::max();
  double max = -std::numeric_limits<double>::max();
};

TEST(ParallelProgressLoop, ReductionsAgreeWhateverTheThreadCount)
{
  std::vector<double> values(1000000);
  std::mt19937 random(3);
  std::uniform_int_distribution<int> integers(-100000, 100000);
  for (double& v : values)
    v = integers(random);

  MxProgressLoop<Reduction> sequential(static_cast<MxExtractor*>(nullptr));
  Reduction expected(values);
  sequential.run(Range1(0, values.size(), 1000), expected);

  auto run = std::async(std::launch::async, [&] {
    for (int threads : {1, 2, 32})
    {
      tbb::task_arena arena(threads);
      arena.execute([&] {
        Extraction extraction(0.0);
        extraction.phase(values.size());
        MxProgressParallelReduceLoop<Reduction> loop(extraction.extractor);
        Reduction result(values);
        EXPECT_TRUE(loop.run(Range1(0, values.size(), 1000), result));
        EXPECT_EQ(result.sum, expected.sum) << threads;
        EXPECT_EQ(result.min, expected.min) << threads;
        EXPECT_EQ(result.max, expected.max) << threads;
      });
    }
  });
  ASSERT_EQ(run.wait_for(std::chrono::seconds(120)), std::future_status::ready) << "parallel reduction hung";
}

// A const body writing disjoint parts of a shared output.
struct Doubler
{
  using BlockedRange = Range1;
  void operator()(const BlockedRange& r) const
  {
    for (size_t n = r.begin(); n != r.end(); ++n)
      (*out)[n] = 2.0 * double(n);
  }
  std::vector<double>* out;
};

TEST(ParallelProgressLoop, ParallelForWritesEveryElement)
{
  std::vector<double> out(2000000, -1.0);
  auto run = std::async(std::launch::async, [&] {
    Extraction extraction(1.0);
    MxProgressParallelForLoop<Doubler> loop(extraction.extractor);
    const Doubler body{&out};
    EXPECT_TRUE(loop.run(Range1(0, out.size(), 1000), body));
  });
  ASSERT_EQ(run.wait_for(std::chrono::seconds(120)), std::future_status::ready) << "parallel loop hung";
  for (size_t n = 0; n < out.size(); n += 9973)
    ASSERT_EQ(out[n], 2.0 * double(n));
}
} // namespace
