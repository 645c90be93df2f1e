#pragma once
// Meeting point of a fixed number of threads: each enter() waits until that many threads
// have entered, then all of them go on and the barrier is ready for the next meeting.

#include <Quillon/SbBase.h>

#include <memory>

class SbThreadBarrier
{
public:
  // 'numThreads' below 1 is taken as 1.
  explicit SbThreadBarrier(int numThreads);
  ~SbThreadBarrier();

  void enter();
  // Enters and waits at most 'timeoutMs' milliseconds. Returns 0 when the meeting took place,
  // 1 on time-out; a thread that timed out has left the barrier and does not count for the
  // meeting.
  int tryenter(unsigned int timeoutMs);

  int getNumThreads() const;

  SbThreadBarrier(const SbThreadBarrier&) = delete;
  SbThreadBarrier& operator=(const SbThreadBarrier&) = delete;

private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};
