#include <Quillon/SbThreadBarrier.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>

struct SbThreadBarrier::Impl
{
  explicit Impl(int numThreads) : numThreads(std::max(numThreads, 1)) {}

  // Enters; waits until the meeting or 'deadline' (none when null). True when met.
  bool enter(const std::chrono::steady_clock::time_point* deadline)
  {
    std::unique_lock<std::mutex> lock(mutex);
    const unsigned long meeting = generation;
    if (++arrived == numThreads)
    {
      // Last one in: open the barrier and make it ready for the next meeting.
      arrived = 0;
      ++generation;
      opened.notify_all();
      return true;
    }
    auto met = [&] { return generation != meeting; };
    if (!deadline)
    {
      opened.wait(lock, met);
      return true;
    }
    if (opened.wait_until(lock, *deadline, met))
      return true;
    --arrived;  // gives up: no longer counts for this meeting
    return false;
  }

  const int numThreads;
  int arrived = 0;
  unsigned long generation = 0;
  std::mutex mutex;
  std::condition_variable opened;
};

SbThreadBarrier::SbThreadBarrier(int numThreads) : m_impl(new Impl(numThreads)) {}

SbThreadBarrier::~SbThreadBarrier() = default;

void SbThreadBarrier::enter()
{
  m_impl->enter(nullptr);
}

int SbThreadBarrier::tryenter(unsigned int timeoutMs)
{
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  return m_impl->enter(&deadline) ? 0 : 1;
}

int SbThreadBarrier::getNumThreads() const
{
  return m_impl->numThreads;
}
