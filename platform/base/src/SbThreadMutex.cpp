#include <Quillon/SbThreadMutex.h>

#include <Quillon/SoDebugError.h>

#include "SbThreadMutexImpl.h"

using quillon::detail::OwnedLock;

SbThreadMutex::SbThreadMutex(bool recursive) : m_impl(new Impl(recursive)) {}

SbThreadMutex::~SbThreadMutex() = default;

int SbThreadMutex::lock()
{
  if (m_impl->lock.lock() == OwnedLock<std::mutex>::SELF_DEADLOCK)
  {
    SoDebugError::post("SbThreadMutex::lock", "The calling thread already holds this non-recursive mutex");
    return -1;
  }
  return 0;
}

int SbThreadMutex::unlock()
{
  return m_impl->lock.unlock() ? 0 : -1;
}

SbBool SbThreadMutex::trylock()
{
  return m_impl->lock.tryLock() == OwnedLock<std::mutex>::TAKEN;
}

bool SbThreadMutex::isRecursive() const
{
  return m_impl->lock.isRecursive();
}
