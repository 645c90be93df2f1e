// Packets of the output buffer: cutting, text parts, memory objects, release and the flush timer.
#include "ClustraTestProcess.h"
#include "StreamTestUtils.h"

#include <Quillon/SoMemoryObject.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace clustra_test;

namespace
{
class SmallPackets : public ::testing::Test
{
protected:
  ClustraTestProcess process{0};
  ScopedPreference packet{"CLUSTRA_STREAM_SIZE", "64"};
  ScopedPreference area{"CLUSTRA_STREAM_BUFFER_SIZE", "1024"};
  ScopedPreference timer{"CLUSTRA_FLUSH_TIMEOUT", "-1"};
};

std::string textOf(size_t n)
{
  std::string s(n, ' ');
  for (size_t i = 0; i < n; ++i)
    s[i] = static_cast<char>('a' + i % 26);
  return s;
}

int32_t wordAt(const std::string& bytes, size_t offset)
{
  int32_t v;
  std::memcpy(&v, bytes.data() + offset, 4);
  return v;
}
} // namespace

TEST_F(SmallPackets, AnEmptyPacketIsNeverQueued)
{
  ScOutputBuffer out;
  EXPECT_EQ(out.getStreamSize(), 64u);
  out.flushFromCB();
  EXPECT_EQ(out.getQueuedCount(), 0u);
}

TEST_F(SmallPackets, FourteenIntegersFillAPacketAndTheFifteenthStartsTheNext)
{
  ScOutputBuffer out;
  for (int i = 0; i < 14; ++i)
    out.write(i);
  EXPECT_EQ(out.getQueuedCount(), 0u) << "56 payload bytes fit exactly";
  out.write(14);
  ASSERT_EQ(out.getQueuedCount(), 1u);
  char* first = out.getReadyToSend();
  EXPECT_EQ(ScOutputBuffer::getDataStreamSize(first), 64);
  EXPECT_EQ(ScOutputBuffer::getDataStreamType(first), 0);
  out.flushFromCB();
  const std::vector<Packet> packets = drainPackets(out);
  ASSERT_EQ(packets.size(), 2u);
  EXPECT_EQ(packets[0].payload.size(), 56u);
  EXPECT_EQ(packets[1].payload.size(), 4u);
  EXPECT_EQ(wordAt(packets[1].payload, 0), 14);
}

TEST_F(SmallPackets, TextOfPacketSizeMinus16IsOnePart)
{
  ScOutputBuffer out;
  const std::string text = textOf(64 - 16);
  out.write(text.c_str());
  out.flushFromCB();
  const std::vector<Packet> packets = drainPackets(out);
  ASSERT_EQ(packets.size(), 1u);
  EXPECT_EQ(wordAt(packets[0].payload, 0), 48);
  EXPECT_EQ(packets[0].payload.substr(4), text);
}

TEST_F(SmallPackets, TextOfPacketSizeMinus15IsTwoParts)
{
  ScOutputBuffer out;
  const std::string text = textOf(64 - 15);
  out.write(text.c_str());
  out.flushFromCB();
  std::string stream;
  for (const Packet& p : drainPackets(out))
    stream += p.payload;
  ASSERT_EQ(stream.size(), 4u + 4u + 1u + 4u + 48u);
  EXPECT_EQ(wordAt(stream, 0), -2);
  EXPECT_EQ(wordAt(stream, 4), 1);
  EXPECT_EQ(stream.substr(8, 1), text.substr(0, 1));
  EXPECT_EQ(wordAt(stream, 9), 48);
  EXPECT_EQ(stream.substr(13), text.substr(1));
}

// Texts of any length go out in parts that each fit one packet, and come back whole.
TEST(SmallPacketTexts, LongBinaryTextsAreReadBackWhole)
{
  ClustraTestProcess process(0);
  ScopedPreference packet("CLUSTRA_STREAM_SIZE", "64");
  ScopedPreference timer("CLUSTRA_FLUSH_TIMEOUT", "-1");
  ScopedPreference area("CLUSTRA_STREAM_BUFFER_SIZE", "8192");
  ScOutputBuffer out;
  ScInputBuffer in;
  const std::vector<size_t> lengths = {0, 47, 48, 49, 100, 104, 105, 500};
  for (size_t n : lengths)
    out.write(textOf(n).c_str());
  out.write(77);
  out.flushFromCB();
  const std::vector<Packet> packets = drainPackets(out);
  for (const Packet& p : packets)
    EXPECT_LE(p.payload.size(), 56u);
  feed(in, packets);
  in.setEndOfStream();
  for (size_t n : lengths)
  {
    SbString s;
    ASSERT_TRUE(in.read(s)) << n;
    EXPECT_EQ(std::string(s.getString()), textOf(n)) << n;
  }
  int last = 0;
  ASSERT_TRUE(in.read(last));
  EXPECT_EQ(last, 77);
}

TEST_F(SmallPackets, AsciiTextIsSplitWithoutLengthWords)
{
  process.setBinary(false);
  ScOutputBuffer out;
  EXPECT_FALSE(out.isBinary());
  const std::string text = textOf(150);
  out.write(text.c_str());
  out.flushFromCB();
  const std::vector<Packet> packets = drainPackets(out);
  ASSERT_EQ(packets.size(), 3u);
  std::string joined;
  for (const Packet& p : packets)
    joined += p.payload;
  EXPECT_EQ(joined, text);
}

TEST_F(SmallPackets, MemoryObjectAddressEndsItsPacket)
{
  ScOutputBuffer out;
  SoMemoryObject* m = new SoMemoryObject(16);
  m->ref();
  out.write(1);
  out.writeMemoryObject(m);
  out.flushFromCB();
  const std::vector<Packet> packets = drainPackets(out);
  ASSERT_EQ(packets.size(), 1u);
  EXPECT_TRUE(packets[0].type & ScStreamHeader::MEMOBJ);
  SoMemoryObject* sent = nullptr;
  std::memcpy(&sent, packets[0].payload.data() + packets[0].payload.size() - 8, 8);
  EXPECT_EQ(sent, m);
  m->unref();
}

TEST_F(SmallPackets, StreamTypeTagsTheFlushedPacketOnly)
{
  ScOutputBuffer out;
  out.addStreamType(ScStreamHeader::BARRIER);
  out.write(1);
  out.flushFromCB();
  out.write(2);
  out.flushFromCB();
  const std::vector<Packet> packets = drainPackets(out);
  ASSERT_EQ(packets.size(), 2u);
  EXPECT_EQ(packets[0].type, ScStreamHeader::BARRIER);
  EXPECT_EQ(packets[1].type, 0);
}

TEST_F(SmallPackets, FullPacketOverflowIsReportedAndContinues)
{
  ScOutputBuffer out;
  out.addStreamType(ScStreamHeader::FULL);
  testing::internal::CaptureStderr();
  for (int i = 0; i < 15; ++i)
    out.write(i);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("A stream tagged with FULL flag cannot exceed stream limit size (64)"), std::string::npos);
  out.flushFromCB();
  const std::vector<Packet> packets = drainPackets(out);
  ASSERT_EQ(packets.size(), 2u);
  EXPECT_EQ(packets[0].type, ScStreamHeader::FULL);
  EXPECT_EQ(packets[1].type, 0);
}

TEST_F(SmallPackets, ReleasedPacketsAreRefilledAndTheAreaIsReused)
{
  ScOutputBuffer out;
  // Far more data than the area holds: the writer reuses released packets.
  for (int round = 0; round < 200; ++round)
  {
    for (int i = 0; i < 10; ++i)
      out.write(round * 10 + i);
    out.flushFromCB();
    char* p = out.getReadyToSend();
    ASSERT_NE(p, nullptr);
    const ScStreamSize size = ScOutputBuffer::getDataStreamSize(p);
    ASSERT_EQ(size, 48);
    EXPECT_EQ(wordAt(std::string(p, static_cast<size_t>(size)), 8), round * 10);
    out.unlockAfterRead();
    EXPECT_EQ(std::string(p, static_cast<size_t>(size)), std::string(static_cast<size_t>(size), '#'));
  }
}


// A broken queue is reported and the sender goes on; the check never stops the thread.
TEST_F(SmallPackets, CorruptQueuedPacketIsReportedAndDropped)
{
  ScOutputBuffer out;
  out.write(1);
  out.flushFromCB();
  char* p = out.getReadyToSend();
  ASSERT_NE(p, nullptr);
  const ScStreamSize huge = 1 << 30;
  std::memcpy(p, &huge, 4);
  testing::internal::CaptureStderr();
  out.unlockAfterRead();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("__debugBreak() called\n"), std::string::npos);
  EXPECT_NE(err.find("a queued packet has an impossible size"), std::string::npos);
  EXPECT_EQ(out.getQueuedCount(), 0u);
}

// A sender thread drains packets while the writer fills a small area many times over.
TEST(OutputBufferThreads, SenderAndWriterShareTheArea)
{
  ClustraTestProcess process(0);
  ScopedPreference packet("CLUSTRA_STREAM_SIZE", "256");
  ScopedPreference area("CLUSTRA_STREAM_BUFFER_SIZE", "2048");
  Watchdog watchdog(std::chrono::seconds(120));
  ScOutputBuffer out;
  std::atomic<bool> done{false};
  std::string received;
  std::thread sender([&] {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline)
    {
      if (!out.waitReadyToSend())
      {
        if (done && out.getQueuedCount() == 0)
          break;
        continue;
      }
      while (char* p = out.getReadyToSend())
      {
        received.append(p + 8, static_cast<size_t>(ScOutputBuffer::getDataStreamSize(p) - 8));
        out.unlockAfterRead();
      }
      if (done && out.getQueuedCount() == 0)
        break;
    }
  });
  const int count = 100000;
  for (int i = 0; i < count; ++i)
    out.write(i);
  out.flushFromCB();
  done = true;
  sender.join();
  ASSERT_EQ(received.size(), static_cast<size_t>(count) * 4);
  for (int i = 0; i < count; i += 997)
    EXPECT_EQ(wordAt(received, static_cast<size_t>(i) * 4), i);
}

// The timer flushes a partly filled packet within its period; -1 leaves it until a flush.
TEST(OutputBufferTimer, FlushesPendingDataWithinThePeriod)
{
  ClustraTestProcess process(0);
  ScopedPreference timeout("CLUSTRA_FLUSH_TIMEOUT", "100");
  ScOutputBuffer out;
  EXPECT_EQ(out.getFlushTimeout(), 100);
  const auto start = std::chrono::steady_clock::now();
  out.write(42);
  bool sent = false;
  while (!(sent = out.waitReadyToSend()) && std::chrono::steady_clock::now() - start < std::chrono::seconds(5))
  {
  }
  const auto waited = std::chrono::steady_clock::now() - start;
  ASSERT_TRUE(sent);
  EXPECT_GE(waited, std::chrono::milliseconds(50)) << "not flushed before the period";
  EXPECT_LT(waited, std::chrono::milliseconds(1000)) << "a 100 ms period, with scheduling slack";
  char* p = out.getReadyToSend();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(ScOutputBuffer::getDataStreamSize(p), 12);
}

TEST(OutputBufferTimer, MinusOneTurnsTheTimerOff)
{
  ClustraTestProcess process(0);
  ScopedPreference timeout("CLUSTRA_FLUSH_TIMEOUT", "-1");
  testing::internal::CaptureStderr();
  ScOutputBuffer out;
  testing::internal::GetCapturedStderr();
  out.write(42);
  std::this_thread::sleep_for(std::chrono::milliseconds(700));
  EXPECT_EQ(out.getQueuedCount(), 0u);
  out.flushFromCB();
  EXPECT_EQ(out.getQueuedCount(), 1u);
}
