#include <Quillon/SbThreadSemaphore.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>

struct SbThreadSemaphore::Impl
{
  Impl(int initial, int maximum) : maximum(std::max(maximum, 1)), count(std::clamp(initial, 0, this->maximum)) {}

  const int maximum;
  int count;
  mutable std::mutex mutex;
  std::condition_variable available;
};

SbThreadSemaphore::SbThreadSemaphore(int initialCount, int maximumCount) : m_impl(new Impl(initialCount, maximumCount)) {}

SbThreadSemaphore::~SbThreadSemaphore() = default;

int SbThreadSemaphore::wait()
{
  std::unique_lock<std::mutex> lock(m_impl->mutex);
  m_impl->available.wait(lock, [this] { return m_impl->count > 0; });
  --m_impl->count;
  return 0;
}

int SbThreadSemaphore::tryWait(unsigned int timeoutMs)
{
  std::unique_lock<std::mutex> lock(m_impl->mutex);
  if (!m_impl->available.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return m_impl->count > 0; }))
    return 1;
  --m_impl->count;
  return 0;
}

int SbThreadSemaphore::release()
{
  {
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    if (m_impl->count >= m_impl->maximum)
      return 1;
    ++m_impl->count;
  }
  m_impl->available.notify_one();
  return 0;
}

int SbThreadSemaphore::getCount() const
{
  std::lock_guard<std::mutex> lock(m_impl->mutex);
  return m_impl->count;
}

int SbThreadSemaphore::getMaximum() const
{
  return m_impl->maximum;
}
