#include <Quillon/SbThreadSignal.h>

#include <Quillon/SbThreadMutex.h>
#include <Quillon/SoDebugError.h>

#include "SbThreadMutexImpl.h"

#include <chrono>
#include <condition_variable>

struct SbThreadSignal::Impl
{
  explicit Impl(SbThreadMutex* mutex) : mutex(mutex) {}

  // Releases every level of the caller's hold while waiting, and restores it afterwards.
  template <class Wait>
  bool waitWith(const char* source, Wait&& wait)
  {
    if (!mutex)
    {
      SoDebugError::post(source, "The signal has no mutex");
      return false;
    }
    auto& owned = mutex->m_impl->lock;
    if (!owned.heldByCaller())
    {
      SoDebugError::post(source, "The calling thread must hold the signal's mutex");
      return false;
    }
    const int depth = owned.dropOwnership();
    std::unique_lock<std::mutex> raw(owned.raw(), std::adopt_lock);
    const bool woken = wait(raw);
    raw.release();
    owned.restoreOwnership(depth);
    return woken;
  }

  SbThreadMutex* mutex;
  std::condition_variable condition;
};

SbThreadSignal::SbThreadSignal(SbThreadMutex* mutex) : m_impl(new Impl(mutex)) {}

SbThreadSignal::~SbThreadSignal() = default;

void SbThreadSignal::wait()
{
  m_impl->waitWith("SbThreadSignal::wait", [this](std::unique_lock<std::mutex>& raw) {
    m_impl->condition.wait(raw);
    return true;
  });
}

SbBool SbThreadSignal::timedWait(unsigned int timeoutMs)
{
  return m_impl->waitWith("SbThreadSignal::timedWait", [this, timeoutMs](std::unique_lock<std::mutex>& raw) {
    return m_impl->condition.wait_for(raw, std::chrono::milliseconds(timeoutMs)) == std::cv_status::no_timeout;
  });
}

void SbThreadSignal::wakeOne()
{
  m_impl->condition.notify_one();
}

void SbThreadSignal::wakeAll()
{
  m_impl->condition.notify_all();
}
