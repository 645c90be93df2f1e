#pragma once

#include <atomic>
#include <cstddef>

// Process-wide counter from which the library's own meshes, topologies, geometries, data sets and
// filters draw a new time stamp whenever their content changes.
class MxTimeStamp
{
public:
  // Returns a value never returned before in the process (0, 1, 2, ...), also under concurrent calls.
  static size_t getTimeStamp() { return m_timeStamp.fetch_add(1, std::memory_order_relaxed); }

  MxTimeStamp() = delete;

private:
  static std::atomic<size_t> m_timeStamp;
};
