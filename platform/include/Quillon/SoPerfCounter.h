#pragma once
// A named performance counter of the process: what it measures (description), where it belongs
// (category) and how detailed it is (level). A disabled counter keeps its value and ignores
// updates, so that code feeding it may skip its measures while it is off.
// Counters are registered with, owned by and found through SoPerfCounterManager.

#include <Quillon/SbString.h>

#include <atomic>

class SoPerfCounter
{
public:
  enum LevelEnum
  {
    LOW = 0,
    MEDIUM = 1
  };

  virtual ~SoPerfCounter();
  SoPerfCounter(const SoPerfCounter&) = delete;
  SoPerfCounter& operator=(const SoPerfCounter&) = delete;

  const SbString& getName() const { return m_name; }
  const SbString& getDescription() const { return m_description; }
  const SbString& getCategory() const { return m_category; }
  LevelEnum getLevel() const { return m_level; }

  bool isEnabled() const { return m_enabled.load(std::memory_order_relaxed); }
  void setEnabled(bool enabled) { m_enabled.store(enabled, std::memory_order_relaxed); }

  virtual double getValue() const = 0;
  // Back to 0, enabled or not.
  virtual void reset() = 0;

protected:
  SoPerfCounter(const SbString& name, const SbString& description, const SbString& category, LevelEnum level,
                bool enabled);

private:
  SbString m_name;
  SbString m_description;
  SbString m_category;
  LevelEnum m_level;
  std::atomic<bool> m_enabled;
};
