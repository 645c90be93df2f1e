#pragma once
// Performance counter that sums what it is given (durations, byte counts, calls).
// Thread-safe: concurrent increments all count.

#include <Quillon/SoPerfCounter.h>

class SoPerfAccumCounter : public SoPerfCounter
{
public:
  SoPerfAccumCounter(const SbString& name, const SbString& description, const SbString& category, LevelEnum level,
                     bool enabled);

  // Adds 'amount' to the value; nothing while the counter is disabled.
  void increment(double amount = 1.);
  double getValue() const override { return m_value.load(std::memory_order_relaxed); }
  void reset() override { m_value.store(0., std::memory_order_relaxed); }

private:
  std::atomic<double> m_value{0.};
};
