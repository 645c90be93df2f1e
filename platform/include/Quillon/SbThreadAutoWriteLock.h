#pragma once
// Holds the write side of a reader-writer lock for the lifetime of the object. Null is allowed.

#include <Quillon/SbThreadRWMutex.h>

class SbThreadAutoWriteLock
{
public:
  explicit SbThreadAutoWriteLock(SbThreadRWMutex* mutex) : m_mutex(nullptr)
  {
    if (mutex && mutex->writelock() == 0)
      m_mutex = mutex;
  }
  explicit SbThreadAutoWriteLock(SbThreadRWMutex& mutex) : SbThreadAutoWriteLock(&mutex) {}
  ~SbThreadAutoWriteLock()
  {
    if (m_mutex)
      m_mutex->writeunlock();
  }

  SbThreadAutoWriteLock(const SbThreadAutoWriteLock&) = delete;
  SbThreadAutoWriteLock& operator=(const SbThreadAutoWriteLock&) = delete;

private:
  SbThreadRWMutex* m_mutex;
};
