// The input ring: positions, wrapping, refusal of impossible blocks and values, and a receiving
// thread feeding a reading thread.
#include "ClustraTestProcess.h"
#include "StreamTestUtils.h"

#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>

using namespace clustra_test;

namespace
{
class SmallRing : public ::testing::Test
{
protected:
  void put(const std::string& block)
  {
    char* w = ring->getWritePtr(static_cast<unsigned>(block.size()));
    ASSERT_NE(w, nullptr);
    std::memcpy(w, block.data(), block.size());
    ring->moveWritePtr(static_cast<int>(block.size()));
  }
  static std::string words(std::initializer_list<int32_t> values)
  {
    std::string s;
    for (int32_t v : values)
      s.append(reinterpret_cast<const char*>(&v), 4);
    return s;
  }

  ClustraTestProcess process{0};
  ScopedPreference size{"CLUSTRA_STREAM_BUFFER_SIZE", "64"};
  std::unique_ptr<ScInputBuffer> ring{new ScInputBuffer};
};
} // namespace

TEST_F(SmallRing, EmptyRingHasNothingToRead)
{
  EXPECT_EQ(ring->getReadPtr(4, true), nullptr);
  EXPECT_EQ(ring->getCurBuf(), nullptr);
  EXPECT_FALSE(ring->isAvailableData(1));
}

TEST_F(SmallRing, ReadWaitsForThePublishedBlock)
{
  Watchdog watchdog(std::chrono::seconds(30));
  std::thread writer([this] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    put(words({1234}));
  });
  int v = 0;
  EXPECT_TRUE(ring->read(v));
  EXPECT_EQ(v, 1234);
  writer.join();
}

TEST_F(SmallRing, BlocksWrapWholeAndTheReaderFollows)
{
  put(words({1, 2, 3, 4, 5, 6})); // 24 bytes
  int v;
  for (int i = 1; i <= 6; ++i)
  {
    ASSERT_TRUE(ring->read(v));
    EXPECT_EQ(v, i);
  }
  put(words({7, 8, 9, 10, 11, 12, 13})); // 28 bytes: 52 used of 64
  for (int i = 7; i <= 13; ++i)
  {
    ASSERT_TRUE(ring->read(v));
    EXPECT_EQ(v, i);
  }
  // 16 bytes do not fit before the end (12 left): the block goes to the start.
  put(words({14, 15, 16, 17}));
  for (int i = 14; i <= 17; ++i)
  {
    ASSERT_TRUE(ring->read(v));
    EXPECT_EQ(v, i);
  }
  EXPECT_FALSE(ring->isAvailableData(1));
}

TEST_F(SmallRing, BlocksLargerThanHalfTheRingAreRefused)
{
  testing::internal::CaptureStderr();
  EXPECT_EQ(ring->getWritePtr(40), nullptr);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("cannot be stored in the input ring"), std::string::npos);
  EXPECT_NE(ring->getWritePtr(ring->getMaxBlockSize()), nullptr);
}

TEST_F(SmallRing, HostileLengthsFailInsteadOfWaiting)
{
  Watchdog watchdog(std::chrono::seconds(30));
  put(words({0x7FFFFFF0}) + "abcd");
  SbString s("kept");
  EXPECT_FALSE(ring->read(s)) << "a text longer than the ring can never arrive";
  EXPECT_EQ(s, "kept");
}

TEST_F(SmallRing, EndOfStreamFailsShortReads)
{
  Watchdog watchdog(std::chrono::seconds(30));
  put(std::string("\x01\x02", 2));
  std::thread closer([this] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ring->setEndOfStream();
  });
  int v = 5;
  EXPECT_FALSE(ring->read(v));
  EXPECT_EQ(v, 5);
  closer.join();
  EXPECT_FALSE(ring->read(v)) << "nothing more comes";
}

TEST_F(SmallRing, ValueCutByTheWrapPointFails)
{
  Watchdog watchdog(std::chrono::seconds(30));
  put(std::string(20, 'x'));
  put(std::string(22, 'y') + std::string("\x07\x00", 2)); // ends with half of an int at 44
  char c;
  for (int i = 0; i < 20 + 22; ++i)
    ASSERT_TRUE(ring->readByte(c));
  put(words({9, 9, 9, 9, 9, 9})); // 24 bytes wrap to the start (20 left before the end)
  int v = 0;
  EXPECT_FALSE(ring->read(v)) << "the two bytes before the wrap point can never complete";
}

TEST_F(SmallRing, AsciiReadsRunAcrossBlocksAndSkipBlanks)
{
  ring->setBinary(false);
  put("  12");
  put("34 \"ab");
  put("c\" ");
  int v = 0;
  ASSERT_TRUE(ring->read(v));
  EXPECT_EQ(v, 1234);
  SbString s;
  ASSERT_TRUE(ring->read(s));
  EXPECT_EQ(s, "abc");
  EXPECT_FALSE(ring->isAvailableData(1)) << "only blanks were left, and they are consumed";
}

TEST_F(SmallRing, AsciiUnreadOfAFailedIntegerAcrossTheWrap)
{
  ring->setBinary(false);
  put(std::string(20, ' '));
  put(std::string(20, ' ') + "0");
  ring->skipWhiteSpace();
  ring->cleanBuffer();
  put("8 x" + std::string(21, ' ')); // 24 bytes wrap to the start (23 left before the end)
  int v = -1;
  EXPECT_FALSE(ring->read(v)) << "08 is no number";
  char c;
  ASSERT_TRUE(ring->get(c));
  EXPECT_EQ(c, '0') << "the token is un-read";
  ASSERT_TRUE(ring->get(c));
  EXPECT_EQ(c, '8');
}

// A text token longer than the ring: the reader needs the next block to end the token, the
// block needs the room the token holds. The block is refused and the stream ends.
TEST_F(SmallRing, TextTokenLongerThanTheRingEndsTheStream)
{
  Watchdog watchdog(std::chrono::seconds(30));
  ring->setBinary(false);
  std::atomic<bool> refused{false};
  testing::internal::CaptureStderr();
  std::thread writer([&] {
    for (int i = 0; i < 10; ++i)
    {
      char* w = ring->getWritePtr(20);
      if (!w)
      {
        refused = true;
        return;
      }
      std::memset(w, 'a', 20);
      ring->moveWritePtr(20);
    }
  });
  SbString text;
  ring->read(text);
  writer.join();
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(refused);
  EXPECT_NE(log.find("A value of the stream does not fit the input ring of 64 bytes."), std::string::npos) << log;
  EXPECT_LT(text.getLength(), 200);
  int v = 3;
  EXPECT_FALSE(ring->read(v)) << "the stream has ended";
  EXPECT_EQ(v, 3);
}

// 100,000 packets of random sizes through a 1 MiB ring that wraps many times: the bytes the
// reading thread sees hash to the writer's.
TEST(InputRingThreads, RandomPacketsArriveIntact)
{
  ClustraTestProcess process(0);
  ScopedPreference size("CLUSTRA_STREAM_BUFFER_SIZE", "1048576");
  Watchdog watchdog(std::chrono::seconds(240));
  ScInputBuffer ring;
  const int count = 100000;
  std::atomic<uint64_t> writerHash{1469598103934665603ULL};
  auto mix = [](uint64_t h, unsigned char c) { return (h ^ c) * 1099511628211ULL; };

  // Each packet: a 4-byte length, then that many bytes; the reader takes the same values.
  std::thread writer([&] {
    std::mt19937 rng(12345);
    std::uniform_int_distribution<int> sizes(0, 131072 - 8);
    uint64_t h = 1469598103934665603ULL;
    for (int i = 0; i < count; ++i)
    {
      const int n = i % 100 == 0 ? sizes(rng) : sizes(rng) % 512;
      char* w = ring.getWritePtr(static_cast<unsigned>(n + 4));
      ASSERT_NE(w, nullptr);
      const int32_t length = n;
      std::memcpy(w, &length, 4);
      for (int k = 0; k < n; ++k)
      {
        const unsigned char c = static_cast<unsigned char>(rng());
        w[4 + k] = static_cast<char>(c);
        h = mix(h, c);
      }
      ring.moveWritePtr(n + 4);
    }
    writerHash = h;
  });
  uint64_t h = 1469598103934665603ULL;
  bool ok = true;
  for (int i = 0; i < count && ok; ++i)
  {
    SbString packet;
    ok = ring.read(packet);
    for (int k = 0; k < packet.getLength(); ++k)
      h = mix(h, static_cast<unsigned char>(packet.getString()[k]));
  }
  writer.join();
  ASSERT_TRUE(ok);
  EXPECT_EQ(h, writerHash.load());
  EXPECT_FALSE(ring.isAvailableData(1));
}
