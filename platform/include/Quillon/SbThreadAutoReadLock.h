#pragma once
// Holds the read side of a reader-writer lock for the lifetime of the object. Null is allowed.

#include <Quillon/SbThreadRWMutex.h>

class SbThreadAutoReadLock
{
public:
  explicit SbThreadAutoReadLock(SbThreadRWMutex* mutex) : m_mutex(nullptr)
  {
    if (mutex && mutex->readlock() == 0)
      m_mutex = mutex;
  }
  explicit SbThreadAutoReadLock(SbThreadRWMutex& mutex) : SbThreadAutoReadLock(&mutex) {}
  ~SbThreadAutoReadLock()
  {
    if (m_mutex)
      m_mutex->readunlock();
  }

  SbThreadAutoReadLock(const SbThreadAutoReadLock&) = delete;
  SbThreadAutoReadLock& operator=(const SbThreadAutoReadLock&) = delete;

private:
  SbThreadRWMutex* m_mutex;
};
