#pragma once
// Counting semaphore with an upper bound. Results follow the convention of timed waits:
// 0 means success.

#include <Quillon/SbBase.h>

#include <climits>
#include <memory>

class SbThreadSemaphore
{
public:
  // The count starts at 'initialCount' and never exceeds 'maximumCount'. A maximum below 1
  // is taken as 1, and the initial count is brought into 0..maximum.
  explicit SbThreadSemaphore(int initialCount = 0, int maximumCount = INT_MAX);
  ~SbThreadSemaphore();

  // Waits until the count is positive and takes one. Returns 0.
  int wait();
  // Takes one when the count becomes positive within 'timeoutMs' milliseconds (0: do not
  // wait). Returns 0 when a count was taken, 1 on time-out.
  int tryWait(unsigned int timeoutMs = 0);
  // Adds one and wakes one waiter. Returns 0, or 1 when the count was already at its
  // maximum (the count stays there).
  int release();

  // The current count (a snapshot).
  int getCount() const;
  int getMaximum() const;

  SbThreadSemaphore(const SbThreadSemaphore&) = delete;
  SbThreadSemaphore& operator=(const SbThreadSemaphore&) = delete;

private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};
