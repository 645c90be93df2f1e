// The bounded pointer queue between threads.
#include "StreamTestUtils.h"

#include <Clustra/ScProducerConsumer.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace clustra_test;

namespace
{
void* ptr(uintptr_t v) { return reinterpret_cast<void*>(v); }
} // namespace

TEST(ProducerConsumer, CountIsRightWhenEmptyAndFull)
{
  ScProducerConsumer q(3);
  EXPECT_EQ(q.getNbData(), 0) << "an empty queue holds nothing";
  q.writeData(ptr(1));
  EXPECT_EQ(q.getNbData(), 1);
  q.writeData(ptr(2));
  q.writeData(ptr(3));
  EXPECT_EQ(q.getNbData(), 3);
  q.readData();
  q.readData();
  q.readData();
  EXPECT_EQ(q.getNbData(), 0);
}

TEST(ProducerConsumer, CapacityOneRefusesASecondTryWrite)
{
  Watchdog watchdog(std::chrono::seconds(30));
  ScProducerConsumer q(1);
  EXPECT_FALSE(q.tryWriteData(ptr(1)));
  EXPECT_TRUE(q.tryWriteData(ptr(2))) << "full: nothing stored";
  std::atomic<bool> written{false};
  std::thread producer([&] {
    q.writeData(ptr(3));
    written = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(written) << "writeData waits for a read";
  EXPECT_EQ(q.readData(), ptr(1));
  producer.join();
  EXPECT_EQ(q.readData(), ptr(3));
}

TEST(ProducerConsumer, TimedReadOnEmptyQueue)
{
  ScProducerConsumer q(2);
  EXPECT_EQ(q.tryReadData(0), nullptr);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(q.tryReadData(50), nullptr);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(40));
}

TEST(ProducerConsumer, WrapsAndKeepsOrderAcrossThreads)
{
  Watchdog watchdog(std::chrono::seconds(60));
  ScProducerConsumer q(4);
  for (uintptr_t i = 1; i <= 5; ++i)
  {
    q.writeData(ptr(i));
    EXPECT_EQ(q.readData(), ptr(i));
  }
  const uintptr_t count = 20000;
  std::thread producer([&] {
    for (uintptr_t i = 1; i <= count; ++i)
      q.writeData(ptr(i));
  });
  bool ordered = true;
  for (uintptr_t i = 1; i <= count; ++i)
    ordered = ordered && q.readData() == ptr(i);
  producer.join();
  EXPECT_TRUE(ordered);
  EXPECT_EQ(q.getNbData(), 0);
}

TEST(ProducerConsumer, ImpossibleCapacityIsRefused)
{
  EXPECT_THROW(ScProducerConsumer(0), std::bad_array_new_length);
  EXPECT_THROW(ScProducerConsumer(size_t(1) << 40), std::bad_array_new_length);
}
