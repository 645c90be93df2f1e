#pragma once
// Condition signal bound to a mutex. A waiter holds the mutex; waiting releases it (all
// levels of a re-entrant hold) and takes it back before returning. Wake-ups may be spurious:
// waiters test their condition in a loop.

#include <Quillon/SbBase.h>

#include <memory>

class SbThreadMutex;

class SbThreadSignal
{
public:
  // 'mutex' must outlive the signal.
  explicit SbThreadSignal(SbThreadMutex* mutex);
  ~SbThreadSignal();

  // Waits for a wake-up. Posts an error and returns at once when the calling thread does not
  // hold the mutex.
  void wait();
  // Waits at most 'timeoutMs' milliseconds. TRUE when woken, FALSE on time-out (or when the
  // calling thread does not hold the mutex, error posted).
  SbBool timedWait(unsigned int timeoutMs);

  void wakeOne();
  void wakeAll();

  SbThreadSignal(const SbThreadSignal&) = delete;
  SbThreadSignal& operator=(const SbThreadSignal&) = delete;

private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};
