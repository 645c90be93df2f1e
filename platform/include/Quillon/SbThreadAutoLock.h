#pragma once
// Holds a mutex or a spin lock for the lifetime of the object (scoped lock). A null lock is
// allowed and does nothing, so optional locks need no special case.

#include <Quillon/SbThreadMutex.h>
#include <Quillon/SbThreadSpinlock.h>

class SbThreadAutoLock
{
public:
  explicit SbThreadAutoLock(SbThreadMutex* mutex) : SbThreadAutoLock(mutex, 0) {}
  explicit SbThreadAutoLock(SbThreadMutex& mutex) : SbThreadAutoLock(&mutex, 0) {}
  explicit SbThreadAutoLock(SbThreadSpinlock* spinlock) : SbThreadAutoLock(spinlock, 0) {}
  explicit SbThreadAutoLock(SbThreadSpinlock& spinlock) : SbThreadAutoLock(&spinlock, 0) {}
  ~SbThreadAutoLock()
  {
    if (m_lock)
      m_unlock(m_lock);
  }

  SbThreadAutoLock(const SbThreadAutoLock&) = delete;
  SbThreadAutoLock& operator=(const SbThreadAutoLock&) = delete;

private:
  template <class Lock>
  SbThreadAutoLock(Lock* lock, int) : m_lock(nullptr), m_unlock(&unlockAs<Lock>)
  {
    // A refused lock is not released at the end of the scope.
    if (lock && lock->lock() == 0)
      m_lock = lock;
  }
  template <class Lock> static void unlockAs(void* lock) { static_cast<Lock*>(lock)->unlock(); }

  void* m_lock;
  void (*m_unlock)(void*);
};
