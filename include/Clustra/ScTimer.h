#pragma once
// A periodic timer whose callback runs on a thread of its own, so the callback may wait for
// locks that other threads hold. schedule(ms) arms it with initial delay and period `ms`;
// schedule(0) disarms it, as does the all-ones value (-1 converted). The callback may
// re-arm the timer.

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

class ScTimer
{
public:
  typedef void (*TimerCB)(void*);

  ScTimer(TimerCB f, void* data);
  ~ScTimer();
  ScTimer(const ScTimer&) = delete;
  ScTimer& operator=(const ScTimer&) = delete;

  // Starts the timer thread when none runs (disarmed).
  void start();
  // Disarms the timer.
  void stop();
  // Arms the timer with period `ms`; the all-ones value stops it. True on success.
  bool schedule(unsigned long ms);

  bool isArmed() const;
  // Number of expiries so far.
  uint64_t getExpiryCount() const;

private:
  void run();

  TimerCB m_pFunc;
  void* m_cbData;
  mutable std::mutex m_mutex;
  std::condition_variable m_changed;
  std::thread m_thread;
  bool m_quit = false;
  unsigned long m_periodMs = 0;
  uint64_t m_generation = 0;
  uint64_t m_expiries = 0;
};
