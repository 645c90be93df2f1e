#pragma once
// Helpers of the stream tests: the bytes a writer produced, a reader over given bytes, and the
// packets an output buffer queued.

#include <Clustra/ScInput.h>
#include <Clustra/ScInputBuffer.h>
#include <Clustra/ScOutput.h>
#include <Clustra/ScOutputBuffer.h>

#include <Quillon/SoPreferences.h>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <string>
#include <vector>

namespace clustra_test
{
inline std::string bytesOf(const ScOutput& out)
{
  const SbString s = out.getString();
  return std::string(s.getString(), static_cast<size_t>(s.getLength()));
}

inline std::string hex(const std::string& bytes)
{
  static const char digits[] = "0123456789ABCDEF";
  std::string text;
  for (unsigned char c : bytes)
  {
    if (!text.empty())
      text += ' ';
    text += digits[c >> 4];
    text += digits[c & 15];
  }
  return text;
}

// One queued packet: its type and payload (header removed).
struct Packet
{
  ScStreamType type;
  std::string payload;
};

// Takes every queued packet out of `out`, releasing each.
inline std::vector<Packet> drainPackets(ScOutputBuffer& out)
{
  std::vector<Packet> packets;
  while (char* p = out.getReadyToSend())
  {
    const ScStreamSize size = ScOutputBuffer::getDataStreamSize(p);
    packets.push_back({ScOutputBuffer::getDataStreamType(p), std::string(p + 8, static_cast<size_t>(size - 8))});
    out.unlockAfterRead();
  }
  return packets;
}

// Stores each payload as one block of the ring, as the receiving thread does.
inline void feed(ScInputBuffer& ring, const std::vector<Packet>& packets)
{
  for (const Packet& p : packets)
  {
    char* w = ring.getWritePtr(static_cast<unsigned>(p.payload.size()));
    ASSERT_NE(w, nullptr);
    std::memcpy(w, p.payload.data(), p.payload.size());
    ring.moveWritePtr(static_cast<int>(p.payload.size()));
  }
}

// Ends the test program when a threaded test outlives its time limit, so a hang fails.
class Watchdog
{
public:
  explicit Watchdog(std::chrono::seconds limit)
      : m_thread([this, limit] {
          std::unique_lock<std::mutex> lock(m_mutex);
          if (!m_done.wait_for(lock, limit, [this] { return m_finished; }))
          {
            std::fprintf(stderr, "Watchdog: the test did not finish in time\n");
            std::abort();
          }
        })
  {
  }
  ~Watchdog()
  {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_finished = true;
    }
    m_done.notify_all();
    m_thread.join();
  }

private:
  std::mutex m_mutex;
  std::condition_variable m_done;
  bool m_finished = false;
  std::thread m_thread;
};

// Sets preferences for the life of the object.
class ScopedPreference
{
public:
  ScopedPreference(const char* key, const char* value) : m_key(key) { SoPreferences::setValue(key, value); }
  ~ScopedPreference() { SoPreferences::setValue(m_key, nullptr); }

private:
  const char* m_key;
};
} // namespace clustra_test
