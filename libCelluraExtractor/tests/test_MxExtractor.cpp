// Progress reporting and cancellation of the extractor base, time stamps and the exception texts.
#include <CelluraExtractorP/extractors/MxExtractError.h>
#include <CelluraExtractorP/extractors/MxExtractor.h>
#include <CelluraExtractorP/utils/MxTimeStamp.h>
#include <CelluraNexo/MiAbstractMethodError.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

namespace
{
// Records every call as a line of text and answers false to the call named by cancelOn.
class RecordingCallback : public MiExtractorCallback
{
public:
  explicit RecordingCallback(double period, std::string cancelOn = "") : m_period(period), m_cancelOn(cancelOn) {}

  void beginExtract(std::string name, bool geom, bool topo, bool data, size_t numPhases) override
  {
    record("beginExtract " + name + " " + std::to_string(geom) + std::to_string(topo) + std::to_string(data) + " " +
           std::to_string(numPhases));
  }
  void endExtract() override { record("endExtract"); }
  bool beginPhase(size_t id, std::string name, size_t steps) override
  {
    return answer("beginPhase " + std::to_string(id) + " " + name + " " + std::to_string(steps));
  }
  bool endPhase() override { return answer("endPhase"); }
  bool endStep(size_t done) override { return answer("endStep " + std::to_string(done)); }
  double getEndStepCallPeriod() override
  {
    ++periodQueries;
    return m_period;
  }

  std::vector<std::string> calls;
  int periodQueries = 0;

private:
  void record(const std::string& call) { calls.push_back(call); }
  bool answer(const std::string& call)
  {
    record(call);
    return call.rfind(m_cancelOn, 0) != 0 || m_cancelOn.empty();
  }

  double m_period;
  std::string m_cancelOn;
};

// One request of one phase of 100 steps, made the way every extractor makes it.
void runOnePhase(MxExtractor& extractor, const std::vector<size_t>& increments, size_t steps = 100)
{
  extractor.beginExtract(true, false, false, 1);
  if (extractor.beginPhase(0, "compute", steps))
  {
    for (size_t increment : increments)
      if (!extractor.endStep(increment))
        break;
  }
  extractor.endPhase();
  extractor.endExtract();
}

std::vector<std::string> stepCalls(const RecordingCallback& callback)
{
  std::vector<std::string> steps;
  std::copy_if(callback.calls.begin(), callback.calls.end(), std::back_inserter(steps),
               [](const std::string& c) { return c.rfind("endStep", 0) == 0; });
  return steps;
}
} // namespace

struct StepPeriodCase
{
  double period;
  size_t phaseSteps;
  std::vector<size_t> expectedReports;
};

void PrintTo(const StepPeriodCase& c, std::ostream* os)
{
  *os << "period " << c.period << ", " << c.phaseSteps << " steps";
}

class CelluraExtractorStepPeriod : public ::testing::TestWithParam<StepPeriodCase>
{
};

TEST_P(CelluraExtractorStepPeriod, reportsCumulativeStepsAtThePeriod)
{
  const StepPeriodCase& c = GetParam();
  MxExtractor extractor("isosurface", true);
  RecordingCallback callback(c.period);
  extractor.setExtractorCallback(&callback);
  runOnePhase(extractor, {10, 25, 40, 25}, c.phaseSteps);

  std::vector<std::string> expected;
  for (size_t n : c.expectedReports)
    expected.push_back("endStep " + std::to_string(n));
  EXPECT_EQ(stepCalls(callback), expected);
  EXPECT_EQ(callback.calls.front(), "beginExtract isosurface 100 1");
  EXPECT_EQ(callback.calls.back(), "endExtract");
}

INSTANTIATE_TEST_SUITE_P(
  CelluraPeriods, CelluraExtractorStepPeriod,
  ::testing::Values(StepPeriodCase{0.3, 100, {35, 75, 100}},      // period 30: thresholds 30, 60, 90
                    StepPeriodCase{0.0, 100, {10, 35, 75, 100}},  // every non-zero increment
                    StepPeriodCase{-2.0, 100, {10, 35, 75, 100}}, // negative behaves as 0
                    StepPeriodCase{std::nan(""), 100, {10, 35, 75, 100}}, // so does NaN
                    StepPeriodCase{1.0, 100, {}},                 // no step reports at all
                    StepPeriodCase{7.0, 100, {}},                 // above 1 is clamped to 1
                    StepPeriodCase{0.3, 2, {10, 35, 75, 100}}),   // 0.6 steps truncates to a period of 1
  [](const ::testing::TestParamInfo<StepPeriodCase>& info) { return "case" + std::to_string(info.index); });

TEST(CelluraExtractorCancellation, falseFromBeginPhaseStopsTheRequestAndThrowsAfterEndExtract)
{
  MxExtractor extractor("isosurface", true);
  RecordingCallback callback(0.0, "beginPhase");
  extractor.setExtractorCallback(callback);

  try
  {
    runOnePhase(extractor, {10, 20});
    FAIL() << "a cancelled extraction must throw";
  }
  catch (const MiCancellationException& e)
  {
    EXPECT_STREQ(e.what(), "isosurface has been cancelled.");
  }
  const std::vector<std::string> expected = {"beginExtract isosurface 100 1", "beginPhase 0 compute 100",
                                             "endExtract"};
  EXPECT_EQ(callback.calls, expected);
  EXPECT_FALSE(extractor.isStarted());
  EXPECT_TRUE(extractor.isCancelled());

  // Calling endExtract again before a new request throws again.
  EXPECT_THROW(extractor.endExtract(), MiCancellationException);

  // A request with nothing changed is silent and clears the cancellation.
  callback.calls.clear();
  extractor.beginExtract(false, false, false, 1);
  EXPECT_FALSE(extractor.beginPhase(0, "compute", 10));
  EXPECT_NO_THROW(extractor.endExtract());
  EXPECT_TRUE(callback.calls.empty());
  EXPECT_FALSE(extractor.isCancelled());
}

TEST(CelluraExtractorCancellation, falseFromEndStepSkipsTheRestButStillDeliversEndExtract)
{
  MxExtractor extractor("skin", true);
  RecordingCallback callback(0.0, "endStep 35");
  extractor.setExtractorCallback(&callback);

  EXPECT_THROW(runOnePhase(extractor, {10, 25, 40, 25}), MiCancellationException);
  const std::vector<std::string> expected = {"beginExtract skin 100 1", "beginPhase 0 compute 100", "endStep 10",
                                             "endStep 35", "endExtract"};
  EXPECT_EQ(callback.calls, expected);
}

TEST(CelluraExtractorCancellation, nonCancellableExtractorCompletes)
{
  MxExtractor extractor("slab", false);
  RecordingCallback callback(0.0, "beginPhase");
  extractor.setExtractorCallback(&callback);

  EXPECT_NO_THROW(runOnePhase(extractor, {50, 50}));
  const std::vector<std::string> expected = {"beginExtract slab 100 1", "beginPhase 0 compute 100", "endStep 50",
                                             "endStep 100", "endPhase", "endExtract"};
  EXPECT_EQ(callback.calls, expected);
  EXPECT_FALSE(extractor.isCancelled());
}

TEST(CelluraExtractorCancellation, nameAndCancellabilityGivenByInitAfterConstruction)
{
  // An extractor base that is not the most derived class cannot pass its name to the virtual base.
  MxExtractor extractor("", false);
  extractor.init("outline", true);
  RecordingCallback callback(0.0, "endPhase");
  extractor.setExtractorCallback(&callback);
  try
  {
    runOnePhase(extractor, {});
    FAIL() << "a cancelled extraction must throw";
  }
  catch (const MiCancellationException& e)
  {
    EXPECT_STREQ(e.what(), "outline has been cancelled.");
  }
  EXPECT_EQ(extractor.getName(), "outline");
}

TEST(CelluraExtractorProgress, withoutCallbackTheRequestRunsSilentlyToTheEnd)
{
  MxExtractor extractor("isosurface", true);
  EXPECT_NO_THROW(runOnePhase(extractor, {10, 90}));
  EXPECT_EQ(extractor.stepPeriod(), 1.0);

  // Removing an application callback brings the silent one back.
  RecordingCallback callback(0.0);
  extractor.setExtractorCallback(&callback);
  extractor.setExtractorCallback(nullptr);
  EXPECT_NO_THROW(runOnePhase(extractor, {10, 90}));
  EXPECT_TRUE(callback.calls.empty());
}

TEST(CelluraExtractorProgress, unchangedRequestIsSilentButAsksThePeriod)
{
  MxExtractor extractor("isosurface", true);
  RecordingCallback callback(0.5);
  extractor.setExtractorCallback(&callback);

  extractor.beginExtract(false, false, false, 2);
  EXPECT_FALSE(extractor.isStarted());
  EXPECT_FALSE(extractor.beginPhase(0, "compute", 10));
  EXPECT_FALSE(extractor.endPhase());
  extractor.endExtract();
  EXPECT_TRUE(callback.calls.empty());
  EXPECT_EQ(callback.periodQueries, 1);
}

TEST(CelluraExtractorProgress, secondBeginExtractOfACompositeRequestIsIgnored)
{
  MxExtractor extractor("isosurface", true);
  RecordingCallback callback(1.0);
  extractor.setExtractorCallback(&callback);

  extractor.beginExtract(false, true, false, 2);
  extractor.beginExtract(true, true, true, 5);
  extractor.endExtract();
  const std::vector<std::string> expected = {"beginExtract isosurface 010 2", "endExtract"};
  EXPECT_EQ(callback.calls, expected);
}

TEST(CelluraExtractorProgress, endStepBeforeAnyPhaseDoesNotDivideByZero)
{
  // No phase has set the step period yet; every step is reported.
  MxExtractor extractor("isosurface", true);
  RecordingCallback callback(0.5);
  extractor.setExtractorCallback(&callback);
  extractor.beginExtract(true, false, false, 1);
  EXPECT_TRUE(extractor.endStep(3));
  EXPECT_TRUE(extractor.endStep(2));
  extractor.endExtract();
  const std::vector<std::string> expected = {"beginExtract isosurface 100 1", "endStep 3", "endStep 5",
                                             "endExtract"};
  EXPECT_EQ(callback.calls, expected);
}

TEST(CelluraExtractorErrors, messages)
{
  EXPECT_STREQ(MxExtractError("bad binding").what(), "bad binding");
  EXPECT_STREQ(MxExtractError("isosurface", "MiVolumeMeshVertexHexahedronIjk", "needs a per-node data set").what(),
               "MiVolumeMeshVertexHexahedronIjk isosurface needs a per-node data set");
  EXPECT_STREQ(MiAbstractMethodError("MiCell::getWeight").what(),
               "method MiCell::getWeight is not implemented or not consistent!");
}

TEST(CelluraTimeStamp, concurrentCallersNeverShareAStamp)
{
  constexpr int numThreads = 8;
  constexpr int perThread = 20000;
  std::vector<std::vector<size_t>> stamps(numThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < numThreads; ++t)
    threads.emplace_back([&stamps, t] {
      for (int n = 0; n < perThread; ++n)
        stamps[t].push_back(MxTimeStamp::getTimeStamp());
    });
  for (std::thread& thread : threads)
    thread.join();

  std::vector<size_t> all;
  for (const auto& s : stamps)
  {
    EXPECT_TRUE(std::is_sorted(s.begin(), s.end()));
    all.insert(all.end(), s.begin(), s.end());
  }
  std::sort(all.begin(), all.end());
  EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end());
  EXPECT_EQ(MxTimeStamp::getTimeStamp(), all.back() + 1);
}
