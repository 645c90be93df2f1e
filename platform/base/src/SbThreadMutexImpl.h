#pragma once
// The mutex's state, shared with SbThreadSignal which waits on it.

#include <Quillon/SbThreadMutex.h>

#include "SbThreadOwnedLock.h"

#include <mutex>

struct SbThreadMutex::Impl
{
  explicit Impl(bool recursive) : lock(recursive) {}
  quillon::detail::OwnedLock<std::mutex> lock;
};
