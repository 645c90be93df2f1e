#pragma once
// Owner tracking and optional re-entry on top of a raw lock (lock / try_lock / unlock).
// Shared by the mutex, the spin lock and the signal that waits on a mutex.

#include <Quillon/SbThread.h>

#include <atomic>
#include <thread>

namespace quillon
{
namespace detail
{

// Raw spin lock: test-and-test-and-set, yielding after a short spin.
class SpinFlag
{
public:
  void lock()
  {
    int spins = 0;
    while (m_locked.exchange(true, std::memory_order_acquire))
    {
      while (m_locked.load(std::memory_order_relaxed))
      {
        if (++spins > 64)
          std::this_thread::yield();
      }
    }
  }
  bool try_lock() { return !m_locked.exchange(true, std::memory_order_acquire); }
  void unlock() { m_locked.store(false, std::memory_order_release); }

private:
  std::atomic<bool> m_locked{false};
};

template <class RawLock>
class OwnedLock
{
public:
  enum Result
  {
    TAKEN,
    BUSY,
    SELF_DEADLOCK  // non-recursive lock taken again by its owner
  };

  explicit OwnedLock(bool recursive) : m_recursive(recursive) {}

  Result lock()
  {
    const SbThreadId_t self = SbThread::getCurrentThreadId();
    if (ownedBy(self))
      return reenter();
    m_raw.lock();
    takeOwnership(self, 1);
    return TAKEN;
  }

  Result tryLock()
  {
    const SbThreadId_t self = SbThread::getCurrentThreadId();
    if (ownedBy(self))
      return reenter();
    if (!m_raw.try_lock())
      return BUSY;
    takeOwnership(self, 1);
    return TAKEN;
  }

  // False when the calling thread does not hold the lock.
  bool unlock()
  {
    if (!ownedBy(SbThread::getCurrentThreadId()))
      return false;
    if (--m_depth == 0)
    {
      m_owner.store(0, std::memory_order_relaxed);
      m_raw.unlock();
    }
    return true;
  }

  bool heldByCaller() const { return ownedBy(SbThread::getCurrentThreadId()); }
  bool isRecursive() const { return m_recursive; }

  // For condition waits: gives up ownership while the raw lock stays locked, so that the
  // wait can release it; returns the depth to give back to restoreOwnership().
  int dropOwnership()
  {
    const int depth = m_depth;
    m_depth = 0;
    m_owner.store(0, std::memory_order_relaxed);
    return depth;
  }
  void restoreOwnership(int depth) { takeOwnership(SbThread::getCurrentThreadId(), depth); }

  RawLock& raw() { return m_raw; }

private:
  bool ownedBy(SbThreadId_t thread) const { return m_owner.load(std::memory_order_relaxed) == thread; }
  Result reenter()
  {
    if (!m_recursive)
      return SELF_DEADLOCK;
    ++m_depth;
    return TAKEN;
  }
  void takeOwnership(SbThreadId_t self, int depth)
  {
    m_owner.store(self, std::memory_order_relaxed);
    m_depth = depth;
  }

  RawLock m_raw;
  // Only the owner writes the owner and the depth; others only compare the owner with
  // themselves, which a stale value cannot make true.
  std::atomic<SbThreadId_t> m_owner{0};
  int m_depth = 0;
  const bool m_recursive;
};

} // namespace detail
} // namespace quillon
