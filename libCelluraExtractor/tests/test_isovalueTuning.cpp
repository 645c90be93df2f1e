// Isovalue tuning (cases and termination), the consistency check and the edge-length statistics.
#include <CelluraExtractorP/utils/MxEdgeLengthStat.h>
#include <CelluraExtractorP/utils/MxIsovalueTuner.h>
#include <CelluraExtractorP/utils/MxMeshConsistency.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <future>
#include <limits>
#include <vector>

namespace
{
class Values : public MiDataSetI<double>
{
public:
  explicit Values(std::vector<double> v) : values(std::move(v)) {}
  size_t getTimeStamp() const override { return 1; }
  std::string getName() const override { return "v"; }
  MiDataSet::DataBinding getBinding() const override { return MiDataSet::PER_NODE; }
  double get(size_t i) const override { return values[i]; }
  std::vector<double> values;
};

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kMax = std::numeric_limits<double>::max();

// Tuning runs on a worker so that a tuning that never ends fails the test instead of stalling it.
double tuned(double isovalue, const std::vector<double>& values)
{
  const Values dataSet(values);
  auto run = std::async(std::launch::async, [&] { return MxIsovalueTuner::tune(isovalue, dataSet, 0, values.size()); });
  if (run.wait_for(std::chrono::seconds(30)) != std::future_status::ready)
  {
    ADD_FAILURE() << "tuning of " << isovalue << " does not end";
    std::abort(); // the worker cannot be stopped
  }
  return run.get();
}

struct TuneCase
{
  const char* name;
  double isovalue;
  std::vector<double> values;
  double expected;
};

class IsovalueTuning : public ::testing::TestWithParam<TuneCase>
{
};

TEST_P(IsovalueTuning, MovesTheIsovalueOffTheNodeValues)
{
  const TuneCase& c = GetParam();
  const double result = tuned(c.isovalue, c.values);
  if (std::isnan(c.expected))
    EXPECT_TRUE(std::isnan(result));
  else
    EXPECT_DOUBLE_EQ(result, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
  Cases, IsovalueTuning,
  ::testing::Values(TuneCase{"untouched", 0.5, {0, 1, 3}, 0.5}, TuneCase{"upward", 1, {0, 1, 1, 3}, 1.01},
                    TuneCase{"downwardAtTheMaximum", 3, {0, 1, 1, 3}, 2.98}, TuneCase{"zeroOfTwo", 0, {0, 1}, 0.01},
                    TuneCase{"oneOfTwo", 1, {0, 1}, 0.99}, TuneCase{"negatives", -2, {-5, -3, -2}, -2.01},
                    TuneCase{"constant", 4, {4, 4, 4}, 4 - 0.01 * kMax}, TuneCase{"nan", std::nan(""), {1, 2}, std::nan("")},
                    TuneCase{"plusInfinity", kInf, {0, kInf}, kInf}, TuneCase{"minusInfinity", -kInf, {0, -kInf}, -kInf},
                    TuneCase{"infiniteWithFiniteMaximum", -kInf, {-kInf, 7}, -kInf}),
  [](const ::testing::TestParamInfo<TuneCase>& info) { return std::string(info.param.name); });

TEST(IsovalueTuning, ParallelToolWithAnExtractorGivesTheSequentialResult)
{
  std::vector<double> values(300000);
  for (size_t i = 0; i < values.size(); ++i)
    values[i] = double(i % 1000) * 0.5;
  const Values dataSet(values);
  using Range = MxDataBlockedRange<MiDataSetI<double>>;
  const Range range(dataSet, 0, values.size(), 1);
  MxExtractor extractor{"tuning", true};
  auto run = std::async(std::launch::async, [&] {
    return MxIsovalueTuner::Tool<Range>(extractor, true).tune(2.0, range, 499.5);
  });
  ASSERT_EQ(run.wait_for(std::chrono::seconds(60)), std::future_status::ready);
  EXPECT_DOUBLE_EQ(run.get(), MxIsovalueTuner::tune(2.0, range));
  EXPECT_DOUBLE_EQ(MxIsovalueTuner::tune(2.0, range), 2.005);
}

class Tetrahedra : public MiVolumeTopologyExplicitI
{
public:
  size_t getTimeStamp() const override { return 1; }
  size_t getNumCells() const override { return numCells; }
  const MiVolumeCell* getCell(size_t) const override { return nullptr; }
  size_t getBeginNodeId() const override { return 5; }
  size_t getEndNodeId() const override { return 5; }
  size_t numCells = 1;
};

TEST(MeshConsistency, ExplicitTopologiesDeclareTheirNodeRange)
{
  Tetrahedra topology;
  try
  {
    MxMeshConsistency::check(MxTopology<MiVolumeTopologyExplicitI>(topology));
    FAIL() << "an empty node range with cells is refused";
  }
  catch (const MiAbstractMethodError& e)
  {
    EXPECT_STREQ(e.what(), "method MiVolumeTopologyExplicitI::getEndNodeId is not implemented or not consistent!");
  }
  topology.numCells = 0;
  EXPECT_NO_THROW(MxMeshConsistency::check(MxTopology<MiVolumeTopologyExplicitI>(topology)));
}

TEST(EdgeLengthStatistics, SamplingAndAccumulators)
{
  const std::vector<std::pair<size_t, size_t>> steps{{0, 2},        {10000, 2},     {10001, 2},      {20000, 2},
                                                     {100000, 10},  {505000, 51},   {999999, 99},    {1000000, 100},
                                                     {5000000, 100}};
  for (const auto& s : steps)
    EXPECT_EQ(MxEdgeLengthStat::samplingStep(s.first), s.second) << s.first;

  MxEdgeLengthStat::MinMaxLength minMax;
  EXPECT_EQ(minMax.min, kMax);
  for (double l : {0.0, -1.0, 2.0, 0.5})
    minMax.push(l);
  EXPECT_EQ(minMax.min, 0.5);
  EXPECT_EQ(minMax.max, 2.0);

  MxEdgeLengthStat::Shortest shortest;
  shortest.startCell();
  shortest.push(3);
  shortest.push(1);
  shortest.finishCell();
  shortest.startCell();
  shortest.finishCell(); // a cell without edges
  EXPECT_EQ(shortest.mean.size(), 2u);

  MxRunningGaussian<double> gaussian;
  for (double x : {2.0, 4.0, 6.0})
    gaussian.push(x);
  EXPECT_EQ(gaussian.mean(), 4.0);
  EXPECT_EQ(gaussian.sumOfSquaredDeviations(), 8.0);
  EXPECT_EQ(gaussian.variance(true), 4.0);
}
} // namespace
