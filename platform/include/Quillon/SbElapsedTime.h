#pragma once
// Stopwatch on a monotonic clock, started at construction.

#include <chrono>

class SbElapsedTime
{
public:
  SbElapsedTime() { reset(); }

  // Restarts the measure from now.
  void reset() { m_start = std::chrono::steady_clock::now(); }
  // Seconds since construction or the last reset().
  double getElapsed() const { return std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count(); }

private:
  std::chrono::steady_clock::time_point m_start;
};
