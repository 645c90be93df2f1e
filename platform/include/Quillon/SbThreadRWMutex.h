#pragma once
// Reader-writer lock: any number of readers, or one writer.
//
// Re-entry rules:
// - A reader may take the read side again (each readlock needs its readunlock).
// - The writer may take the write side again, and may take the read side while it writes;
//   each nested lock needs its unlock, and the lock stays exclusive until the last one.
// - A reader may not upgrade: writelock() by a thread that holds the read side would wait
//   for itself, so it is refused (error posted, -1), and trywritelock() answers FALSE.

#include <Quillon/SbBase.h>

#include <memory>

class SbThreadRWMutex
{
public:
  SbThreadRWMutex();
  ~SbThreadRWMutex();

  // Each returns 0 on success and -1 on misuse (unlocking a side the thread does not hold,
  // or an upgrade from read to write); misuse changes nothing.
  int readlock();
  int readunlock();
  int writelock();
  int writeunlock();

  // TRUE when the side was taken.
  SbBool tryreadlock();
  SbBool trywritelock();

  SbThreadRWMutex(const SbThreadRWMutex&) = delete;
  SbThreadRWMutex& operator=(const SbThreadRWMutex&) = delete;

private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};
