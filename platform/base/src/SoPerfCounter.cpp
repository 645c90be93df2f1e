#include <Quillon/SoPerfAccumCounter.h>
#include <Quillon/SoPerfCounter.h>
#include <Quillon/SoPerfCounterManager.h>

SoPerfCounter::SoPerfCounter(const SbString& name, const SbString& description, const SbString& category,
                             LevelEnum level, bool enabled)
  : m_name(name), m_description(description), m_category(category), m_level(level), m_enabled(enabled)
{
}

SoPerfCounter::~SoPerfCounter() = default;

SoPerfAccumCounter::SoPerfAccumCounter(const SbString& name, const SbString& description, const SbString& category,
                                       LevelEnum level, bool enabled)
  : SoPerfCounter(name, description, category, level, enabled)
{
}

void SoPerfAccumCounter::increment(double amount)
{
  if (!isEnabled())
    return;
  double value = m_value.load(std::memory_order_relaxed);
  while (!m_value.compare_exchange_weak(value, value + amount, std::memory_order_relaxed))
  {
  }
}

SoPerfCounterManager* SoPerfCounterManager::getInstance()
{
  // Never destroyed: counters may be fed until the very end of the process.
  static SoPerfCounterManager* instance = new SoPerfCounterManager;
  return instance;
}

bool SoPerfCounterManager::registerCounter(SoPerfCounter* counter)
{
  std::unique_ptr<SoPerfCounter> owned(counter);
  if (!owned || owned->getName().isEmpty())
    return false;
  std::lock_guard<std::mutex> lock(m_mutex);
  std::unique_ptr<SoPerfCounter>& slot = m_counters[owned->getName().toStdString()];
  if (slot)
    return false;
  slot = std::move(owned);
  return true;
}

SoPerfCounter* SoPerfCounterManager::getCounter(const SbString& name) const
{
  std::lock_guard<std::mutex> lock(m_mutex);
  const auto it = m_counters.find(name.toStdString());
  return it == m_counters.end() ? nullptr : it->second.get();
}

bool SoPerfCounterManager::disableCounter(const SbString& name)
{
  SoPerfCounter* counter = getCounter(name);
  if (counter)
    counter->setEnabled(false);
  return counter != nullptr;
}

bool SoPerfCounterManager::enableCounter(const SbString& name)
{
  SoPerfCounter* counter = getCounter(name);
  if (counter)
    counter->setEnabled(true);
  return counter != nullptr;
}

void SoPerfCounterManager::resetCounters()
{
  std::lock_guard<std::mutex> lock(m_mutex);
  for (auto& entry : m_counters)
    entry.second->reset();
}
