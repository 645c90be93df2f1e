#pragma once
// The process's performance counters, by name. Modules register their counters once (the
// manager owns them from then on and keeps them for the life of the process, so pointers to
// them stay valid); code that feeds or reads a counter looks it up by name, once, and treats
// a missing counter as "not measured". All operations are thread-safe.

#include <Quillon/SbString.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>

class SoPerfCounter;

class SoPerfCounterManager
{
public:
  static SoPerfCounterManager* getInstance();

  // Takes ownership. False, and the counter deleted, when it is null, has no name or its name
  // is already registered (the registered counter stays).
  bool registerCounter(SoPerfCounter* counter);
  // The counter of that name, or null.
  SoPerfCounter* getCounter(const SbString& name) const;

  // False when no counter has that name.
  bool disableCounter(const SbString& name);
  bool enableCounter(const SbString& name);
  // Every counter back to 0.
  void resetCounters();

private:
  SoPerfCounterManager() = default;

  mutable std::mutex m_mutex;
  std::map<std::string, std::unique_ptr<SoPerfCounter>> m_counters;
};
