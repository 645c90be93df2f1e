#pragma once
// Performance counter that holds the last value it was set to (a current count, a level).

#include <Quillon/SoPerfCounter.h>

class SoPerfStateCounter : public SoPerfCounter
{
public:
  SoPerfStateCounter(const SbString& name, const SbString& description, const SbString& category, LevelEnum level,
                     bool enabled);

  // Replaces the value; nothing while the counter is disabled.
  void setValue(double value);
  double getValue() const override { return m_value.load(std::memory_order_relaxed); }
  void reset() override { m_value.store(0., std::memory_order_relaxed); }

private:
  std::atomic<double> m_value{0.};
};
