#pragma once
// Mutual exclusion lock. Re-entrant by default: the owning thread may lock it again and must
// unlock it as many times. Built non-recursive (recursive = false), a second lock by the owner
// is refused with an error instead of dead-locking.

#include <Quillon/SbBase.h>

#include <memory>

class SbThreadMutex
{
public:
  explicit SbThreadMutex(bool recursive = true);
  ~SbThreadMutex();

  // 0 on success; -1 when a non-recursive mutex is locked again by its owner (error posted).
  int lock();
  // 0 on success; -1 when the calling thread does not hold the mutex (nothing changes).
  int unlock();
  // TRUE when the lock was taken (or taken again by its owner when recursive).
  SbBool trylock();

  bool isRecursive() const;

  SbThreadMutex(const SbThreadMutex&) = delete;
  SbThreadMutex& operator=(const SbThreadMutex&) = delete;

private:
  friend class SbThreadSignal;
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};
