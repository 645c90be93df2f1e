#include <Quillon/SbThreadSpinlock.h>

#include "SbThreadOwnedLock.h"

using quillon::detail::OwnedLock;
using quillon::detail::SpinFlag;

struct SbThreadSpinlock::Impl
{
  OwnedLock<SpinFlag> lock{true};
};

SbThreadSpinlock::SbThreadSpinlock() : m_impl(new Impl) {}

SbThreadSpinlock::~SbThreadSpinlock() = default;

int SbThreadSpinlock::lock()
{
  m_impl->lock.lock();
  return 0;
}

int SbThreadSpinlock::unlock()
{
  return m_impl->lock.unlock() ? 0 : -1;
}

SbBool SbThreadSpinlock::trylock()
{
  return m_impl->lock.tryLock() == OwnedLock<SpinFlag>::TAKEN;
}
