// Performance counters: registration and lookup by name, accumulated values, enabling and
// disabling, concurrent feeding.
#include <Quillon/SoPerfAccumCounter.h>
#include <Quillon/SoPerfCounterManager.h>

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>
#include <vector>

namespace
{
SoPerfCounterManager& manager()
{
  return *SoPerfCounterManager::getInstance();
}

TEST(SoPerfCounterManagerTest, RegisteredCountersAreFoundByName)
{
  auto* bytes = new SoPerfAccumCounter("TEST_REG_BYTES", "Bytes of the test", "Core", SoPerfCounter::LOW, false);
  auto* calls = new SoPerfAccumCounter("TEST_REG_CALLS", "Calls of the test", "JZT", SoPerfCounter::MEDIUM, true);
  ASSERT_TRUE(manager().registerCounter(bytes));
  ASSERT_TRUE(manager().registerCounter(calls));
  EXPECT_EQ(SoPerfCounterManager::getInstance(), &manager());

  SoPerfCounter* found = manager().getCounter("TEST_REG_BYTES");
  ASSERT_EQ(found, bytes);
  EXPECT_EQ(found->getDescription(), "Bytes of the test");
  EXPECT_EQ(found->getCategory(), "Core");
  EXPECT_EQ(found->getLevel(), SoPerfCounter::LOW);
  EXPECT_FALSE(found->isEnabled());
  EXPECT_EQ(manager().getCounter("TEST_REG_CALLS"), calls);
  EXPECT_EQ(calls->getLevel(), SoPerfCounter::MEDIUM);
  EXPECT_TRUE(calls->isEnabled());
  EXPECT_EQ(manager().getCounter("TEST_REG_MISSING"), nullptr);

  // A second counter of a registered name is refused; the first one stays, with its value.
  calls->increment(7.);
  EXPECT_FALSE(manager().registerCounter(new SoPerfAccumCounter("TEST_REG_CALLS", "", "", SoPerfCounter::LOW, true)));
  EXPECT_EQ(manager().getCounter("TEST_REG_CALLS"), calls);
  EXPECT_EQ(calls->getValue(), 7.);
  EXPECT_FALSE(manager().registerCounter(nullptr));
  EXPECT_FALSE(manager().registerCounter(new SoPerfAccumCounter("", "", "", SoPerfCounter::LOW, true)));

  EXPECT_FALSE(manager().enableCounter("TEST_REG_MISSING"));
  EXPECT_FALSE(manager().disableCounter("TEST_REG_MISSING"));
}

TEST(SoPerfCounterManagerTest, DisabledCountersIgnoreUpdatesAndResetClearsAll)
{
  auto* sum = new SoPerfAccumCounter("TEST_EN_SUM", "", "JZT", SoPerfCounter::MEDIUM, false);
  auto* other = new SoPerfAccumCounter("TEST_EN_OTHER", "", "JZT", SoPerfCounter::MEDIUM, true);
  ASSERT_TRUE(manager().registerCounter(sum));
  ASSERT_TRUE(manager().registerCounter(other));

  sum->increment(5.);
  EXPECT_EQ(sum->getValue(), 0.);

  ASSERT_TRUE(manager().enableCounter("TEST_EN_SUM"));
  sum->increment(5.);
  sum->increment(0.25);
  sum->increment();
  other->increment(2.);
  EXPECT_EQ(sum->getValue(), 6.25);

  // Disabling keeps the value.
  ASSERT_TRUE(manager().disableCounter("TEST_EN_SUM"));
  sum->increment(100.);
  EXPECT_EQ(sum->getValue(), 6.25);
  sum->reset();
  EXPECT_EQ(sum->getValue(), 0.);

  ASSERT_TRUE(manager().enableCounter("TEST_EN_SUM"));
  sum->increment(4.);
  manager().resetCounters();
  EXPECT_EQ(sum->getValue(), 0.);
  EXPECT_EQ(other->getValue(), 0.);
}

TEST(SoPerfCounterManagerTest, ConcurrentIncrementsAllCount)
{
  auto* calls = new SoPerfAccumCounter("TEST_MT_CALLS", "", "Core", SoPerfCounter::MEDIUM, true);
  ASSERT_TRUE(manager().registerCounter(calls));
  constexpr int kThreads = 8, kIncrements = 20000;
  auto work = std::async(std::launch::async, [] {
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
      threads.emplace_back([] {
        // Each thread looks the counter up itself, as independent callers do.
        auto* counter = static_cast<SoPerfAccumCounter*>(manager().getCounter("TEST_MT_CALLS"));
        for (int i = 0; i < kIncrements; ++i)
          counter->increment(0.5);
      });
    for (std::thread& thread : threads)
      thread.join();
  });
  ASSERT_EQ(work.wait_for(std::chrono::seconds(60)), std::future_status::ready) << "incrementing threads hang";
  EXPECT_EQ(calls->getValue(), 0.5 * kThreads * kIncrements);
}
} // namespace
