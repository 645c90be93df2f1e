#pragma once
// One measured step of a conversion: its seconds go to a time counter and, when a byte counter
// is given, the bytes that the file layer counted during the step (on its I/O byte counter,
// reset when the step starts) to that counter. Absent counters are skipped; with no time
// counter no clock is read, so an unmeasured run pays nothing.

#include <Quillon/SoPerfAccumCounter.h>

#include <chrono>

class SoConverterPerfStep
{
public:
  explicit SoConverterPerfStep(SoPerfAccumCounter* seconds, SoPerfAccumCounter* bytes = nullptr,
                               SoPerfAccumCounter* ioBytes = nullptr)
    : m_seconds(seconds), m_bytes(ioBytes ? bytes : nullptr), m_ioBytes(bytes ? ioBytes : nullptr)
  {
    if (m_ioBytes)
      m_ioBytes->reset();
    if (m_seconds)
      m_start = Clock::now();
  }
  ~SoConverterPerfStep()
  {
    if (m_seconds)
      m_seconds->increment(std::chrono::duration<double>(Clock::now() - m_start).count());
    if (m_bytes)
      m_bytes->increment(m_ioBytes->getValue());
  }
  SoConverterPerfStep(const SoConverterPerfStep&) = delete;
  SoConverterPerfStep& operator=(const SoConverterPerfStep&) = delete;

private:
  using Clock = std::chrono::steady_clock;

  SoPerfAccumCounter* m_seconds;
  SoPerfAccumCounter* m_bytes;
  SoPerfAccumCounter* m_ioBytes;
  Clock::time_point m_start{};
};
