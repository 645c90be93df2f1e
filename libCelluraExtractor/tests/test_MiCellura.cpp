// Reference counting of the library entry and the thread count of the scheduler it starts.
#include <CelluraNexo/MiCellura.h>

#include <gtest/gtest.h>

#include <oneapi/tbb/global_control.h>
#include <oneapi/tbb/info.h>
#include <oneapi/tbb/parallel_for.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <thread>

namespace
{
size_t allowedThreads()
{
  return tbb::global_control::active_value(tbb::global_control::max_allowed_parallelism);
}

int defaultThreads()
{
  return tbb::info::default_concurrency();
}

// Number of distinct threads that take part in a parallel loop of slow iterations.
size_t threadsUsedByAParallelLoop()
{
  std::mutex mutex;
  std::set<std::thread::id> ids;
  tbb::parallel_for(0, 64, [&](int) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    std::lock_guard<std::mutex> lock(mutex);
    ids.insert(std::this_thread::get_id());
  });
  return ids.size();
}

class CelluraEntry : public ::testing::Test
{
protected:
  void TearDown() override
  {
    while (MiCellura::isInitialized())
      MiCellura::finish();
  }
};
} // namespace

TEST_F(CelluraEntry, laterInitOnlyCountsAndKeepsTheFirstThreadCount)
{
  ASSERT_NE(defaultThreads(), 4) << "the check below needs a default count other than 4";
  MiCellura::init(0);
  MiCellura::init(4);
  EXPECT_EQ(MiCellura::s_initRefCount, 2);
  EXPECT_EQ(allowedThreads(), size_t(defaultThreads()));

  MiCellura::finish();
  EXPECT_TRUE(MiCellura::isInitialized());
  MiCellura::finish();
  EXPECT_FALSE(MiCellura::isInitialized());

  // A third, unmatched finish changes nothing.
  MiCellura::finish();
  EXPECT_EQ(MiCellura::s_initRefCount, 0);
  EXPECT_FALSE(MiCellura::isInitialized());
}

TEST_F(CelluraEntry, explicitCountLimitsTheParallelLoopsUntilFinish)
{
  MiCellura::init(2);
  MiCellura::init(0);
  EXPECT_EQ(allowedThreads(), 2u);
  EXPECT_LE(threadsUsedByAParallelLoop(), 2u);

  MiCellura::finish();
  EXPECT_EQ(allowedThreads(), 2u);
  MiCellura::finish();
  EXPECT_GE(allowedThreads(), size_t(defaultThreads()));
}

TEST_F(CelluraEntry, negativeCountIsTakenFromTheDefault)
{
  MiCellura::init(-2);
  EXPECT_EQ(allowedThreads(), size_t(std::max(defaultThreads() - 2, 1)));
  MiCellura::finish();

  // A count that would leave no thread at all still runs on one.
  MiCellura::init(-defaultThreads() - 5);
  EXPECT_EQ(allowedThreads(), 1u);
  EXPECT_EQ(threadsUsedByAParallelLoop(), 1u);
}

TEST_F(CelluraEntry, restartAfterFinishTakesTheNewCount)
{
  MiCellura::init(3);
  EXPECT_EQ(allowedThreads(), 3u);
  MiCellura::finish();
  MiCellura::init(5);
  EXPECT_EQ(allowedThreads(), 5u);
}

TEST(CelluraEntryInfo, productNameAndVersion)
{
  EXPECT_STREQ(MiCellura::getProductName(), "CelluraExtractor");
  EXPECT_STREQ(MiCellura::getVersion(), "10.0");
}
