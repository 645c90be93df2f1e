#pragma once
// Busy-waiting lock for short critical sections. Always re-entrant: the owning thread may
// take it again and must release it as many times. A waiter yields the processor after a
// short spin so that an owner preempted inside the section can finish.

#include <Quillon/SbBase.h>

#include <memory>

class SbThreadSpinlock
{
public:
  SbThreadSpinlock();
  ~SbThreadSpinlock();

  // Always 0.
  int lock();
  // 0 on success; -1 when the calling thread does not hold the lock (nothing changes).
  int unlock();
  // TRUE when the lock was taken.
  SbBool trylock();

  SbThreadSpinlock(const SbThreadSpinlock&) = delete;
  SbThreadSpinlock& operator=(const SbThreadSpinlock&) = delete;

private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};
