// Threads and locks under contention: exclusion, re-entry rules, counting, meetings, wake-ups
// and per-thread storage.
#include <Quillon/SbThread.h>
#include <Quillon/SbThreadAutoLock.h>
#include <Quillon/SbThreadAutoReadLock.h>
#include <Quillon/SbThreadAutoWriteLock.h>
#include <Quillon/SbThreadBarrier.h>
#include <Quillon/SbThreadLocalStorage.h>
#include <Quillon/SbThreadMutex.h>
#include <Quillon/SbThreadRWMutex.h>
#include <Quillon/SbThreadSemaphore.h>
#include <Quillon/SbThreadSignal.h>
#include <Quillon/SbThreadSpinlock.h>
#include <Quillon/SoDebugError.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace
{

constexpr unsigned LONG_WAIT_MS = 10000;  // only reached when a test fails

// Runs 'body(index)' on 'count' SbThreads, started together, and waits for all of them.
void runThreads(int count, const std::function<void(int)>& body)
{
  struct Job
  {
    const std::function<void(int)>* body;
    SbThreadBarrier* start;
    int index;
  };
  // Without a common start each short body would run alone and hide missing exclusion.
  SbThreadBarrier start(count);
  std::vector<Job> jobs(count);
  std::vector<SbThread*> threads;
  for (int i = 0; i < count; ++i)
  {
    jobs[i] = {&body, &start, i};
    threads.push_back(SbThread::create(
        [](void* data) -> void* {
          auto* job = static_cast<Job*>(data);
          job->start->enter();
          (*job->body)(job->index);
          return nullptr;
        },
        &jobs[i]));
    if (!threads.back())
      std::abort();  // the others would wait at the start forever
  }
  for (SbThread* t : threads)
    SbThread::destroy(t);
}

// Runs 'body' on one other thread and returns its result.
bool onOtherThread(const std::function<bool()>& body)
{
  bool result = false;
  runThreads(1, [&](int) { result = body(); });
  return result;
}

// Collects SoDebugError posts (from any thread) during a test.
class ErrorCapture
{
public:
  ErrorCapture() { SoDebugError::setHandlerCallback(&ErrorCapture::collect, this); }
  ~ErrorCapture() { SoDebugError::setHandlerCallback(nullptr, nullptr); }

  std::vector<std::string> sources() const
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_sources;
  }

private:
  static void collect(const SoError* error, void* data)
  {
    auto* self = static_cast<ErrorCapture*>(data);
    std::lock_guard<std::mutex> lock(self->m_mutex);
    self->m_sources.push_back(static_cast<const SoDebugError*>(error)->getSource().toStdString());
  }

  mutable std::mutex m_mutex;
  std::vector<std::string> m_sources;
};

// Unprotected read-modify-write that loses updates unless the lock excludes the threads.
template <class Lock>
long incrementUnderLock(Lock& lock, int threads, int rounds)
{
  long counter = 0;
  runThreads(threads, [&](int) {
    for (int i = 0; i < rounds; ++i)
    {
      SbThreadAutoLock guard(lock);
      const long seen = counter;
      if (i % 64 == 0)
        SbThread::switchThread();  // widens the window a missing exclusion would show
      counter = seen + 1;
    }
  });
  return counter;
}

} // namespace

TEST(ThreadMutex, ExcludesThreadsUnderContention)
{
  SbThreadMutex recursive;
  SbThreadMutex plain(false);
  SbThreadSpinlock spin;
  EXPECT_EQ(incrementUnderLock(recursive, 8, 5000), 40000);
  EXPECT_EQ(incrementUnderLock(plain, 8, 5000), 40000);
  EXPECT_EQ(incrementUnderLock(spin, 8, 5000), 40000);
}

TEST(ThreadMutex, ReentrantLockIsHeldUntilLastUnlock)
{
  SbThreadMutex mutex;  // re-entrant by default
  SbThreadSpinlock spin;
  auto check = [](auto& lock) {
    ASSERT_EQ(lock.lock(), 0);
    ASSERT_EQ(lock.lock(), 0);
    EXPECT_TRUE(lock.trylock());
    EXPECT_FALSE(onOtherThread([&] { return bool(lock.trylock()); }));
    EXPECT_EQ(lock.unlock(), 0);
    EXPECT_EQ(lock.unlock(), 0);
    EXPECT_FALSE(onOtherThread([&] { return bool(lock.trylock()); })) << "still held once";
    EXPECT_EQ(lock.unlock(), 0);
    EXPECT_TRUE(onOtherThread([&] { return lock.trylock() && lock.unlock() == 0; }));
  };
  check(mutex);
  check(spin);
}

TEST(ThreadMutex, MisuseIsRefusedInsteadOfDeadlocking)
{
  ErrorCapture errors;
  SbThreadMutex plain(false);
  EXPECT_FALSE(plain.isRecursive());
  ASSERT_EQ(plain.lock(), 0);
  EXPECT_EQ(plain.lock(), -1);        // would wait for itself
  EXPECT_FALSE(plain.trylock());
  EXPECT_EQ(errors.sources(), std::vector<std::string>{"SbThreadMutex::lock"});

  // An unlock from a thread that does not hold it changes nothing.
  EXPECT_TRUE(onOtherThread([&] { return plain.unlock() == -1 && !plain.trylock(); }));
  EXPECT_EQ(plain.unlock(), 0);
  EXPECT_EQ(plain.unlock(), -1);

  SbThreadSpinlock spin;
  EXPECT_EQ(spin.unlock(), -1);
}

TEST(ThreadMutex, AutoLockAcceptsNullAndReleasesOnlyWhatItTook)
{
  SbThreadMutex* none = nullptr;
  { SbThreadAutoLock guard(none); }

  ErrorCapture errors;
  SbThreadMutex plain(false);
  plain.lock();
  {
    SbThreadAutoLock refused(plain);  // refused re-entry must not release the outer hold
  }
  EXPECT_FALSE(onOtherThread([&] { return bool(plain.trylock()); }));
  plain.unlock();
}

TEST(ThreadRWMutex, ReadersShareAndWriterExcludes)
{
  SbThreadRWMutex rw;
  // All readers hold the read side at once: the meeting needs every one of them inside.
  SbThreadBarrier allReading(4);
  std::atomic<int> met{0};
  runThreads(4, [&](int) {
    SbThreadAutoReadLock guard(rw);
    if (allReading.tryenter(LONG_WAIT_MS) == 0)
      ++met;
  });
  EXPECT_EQ(met.load(), 4);

  // Writers keep two values equal; readers must never see them differ.
  long a = 0, b = 0;
  std::atomic<int> tornReads{0};
  runThreads(8, [&](int index) {
    for (int i = 0; i < 2000; ++i)
    {
      if (index % 2 == 0)
      {
        SbThreadAutoWriteLock guard(rw);
        ++a;
        if (i % 64 == 0)
          SbThread::switchThread();
        ++b;
      }
      else
      {
        SbThreadAutoReadLock guard(rw);
        if (a != b)
          ++tornReads;
      }
    }
  });
  EXPECT_EQ(tornReads.load(), 0);
  EXPECT_EQ(a, 4 * 2000);

  ASSERT_EQ(rw.writelock(), 0);
  EXPECT_FALSE(onOtherThread([&] { return rw.tryreadlock() || rw.trywritelock(); }));
  rw.writeunlock();
  ASSERT_EQ(rw.readlock(), 0);
  EXPECT_TRUE(onOtherThread([&] { return rw.tryreadlock() && rw.readunlock() == 0; }));
  EXPECT_FALSE(onOtherThread([&] { return bool(rw.trywritelock()); }));
  rw.readunlock();
}

TEST(ThreadRWMutex, WriterReentersAndReaderCannotUpgrade)
{
  ErrorCapture errors;
  SbThreadRWMutex rw;
  ASSERT_EQ(rw.writelock(), 0);
  ASSERT_EQ(rw.writelock(), 0);
  ASSERT_EQ(rw.readlock(), 0);  // the writer reads its own data
  EXPECT_TRUE(rw.trywritelock());
  EXPECT_EQ(rw.writeunlock(), 0);
  EXPECT_EQ(rw.readunlock(), 0);
  EXPECT_EQ(rw.writeunlock(), 0);
  EXPECT_FALSE(onOtherThread([&] { return bool(rw.tryreadlock()); })) << "still written once";
  EXPECT_EQ(rw.writeunlock(), 0);
  EXPECT_EQ(rw.writeunlock(), -1);

  ASSERT_EQ(rw.readlock(), 0);
  EXPECT_EQ(rw.writelock(), -1);
  EXPECT_FALSE(rw.trywritelock());
  EXPECT_EQ(errors.sources(), std::vector<std::string>{"SbThreadRWMutex::writelock"});
  EXPECT_EQ(rw.readunlock(), 0);
  EXPECT_EQ(rw.readunlock(), -1);
  EXPECT_TRUE(onOtherThread([&] { return rw.trywritelock() && rw.writeunlock() == 0; }));
}

TEST(ThreadSemaphore, CountsAreBoundedAndNeverLost)
{
  SbThreadSemaphore clamped(5, 2);
  EXPECT_EQ(clamped.getCount(), 2);
  EXPECT_EQ(clamped.release(), 1);  // at its maximum: stays there
  EXPECT_EQ(clamped.getCount(), 2);
  EXPECT_EQ(clamped.tryWait(), 0);
  EXPECT_EQ(clamped.tryWait(), 0);
  EXPECT_EQ(clamped.tryWait(), 1);
  EXPECT_EQ(clamped.tryWait(5), 1);

  // Four producers and four consumers: every release is taken exactly once.
  SbThreadSemaphore items;
  std::atomic<int> taken{0};
  runThreads(8, [&](int index) {
    for (int i = 0; i < 2000; ++i)
    {
      if (index < 4)
        items.release();
      else if (items.wait() == 0)
        ++taken;
    }
  });
  EXPECT_EQ(taken.load(), 8000);
  EXPECT_EQ(items.getCount(), 0);

  // A timed wait is satisfied by a release made during it.
  SbThreadSemaphore late;
  SbThreadSemaphore waiting;
  int result = -1;
  runThreads(2, [&](int index) {
    if (index == 0)
    {
      waiting.release();
      result = late.tryWait(LONG_WAIT_MS);
    }
    else
    {
      waiting.wait();
      late.release();
    }
  });
  EXPECT_EQ(result, 0);
}

TEST(ThreadBarrier, NoThreadPassesBeforeAllArrive)
{
  constexpr int threads = 6;
  constexpr int rounds = 50;
  SbThreadBarrier barrier(threads);
  std::atomic<int> arrivals{0};
  std::atomic<int> early{0};
  runThreads(threads, [&](int) {
    for (int round = 1; round <= rounds; ++round)
    {
      ++arrivals;
      barrier.enter();
      if (arrivals.load() < round * threads)
        ++early;
      barrier.enter();  // keeps the next round's arrivals out of this round's check
    }
  });
  EXPECT_EQ(early.load(), 0);
  EXPECT_EQ(arrivals.load(), threads * rounds);
}

TEST(ThreadBarrier, TimedOutThreadLeavesTheMeeting)
{
  SbThreadBarrier pair(2);
  EXPECT_EQ(pair.tryenter(10), 1);
  // Had the timed-out thread stayed counted, this thread would pass alone.
  EXPECT_EQ(pair.tryenter(10), 1);
  int other = -1;
  runThreads(2, [&](int index) {
    if (index == 0)
      other = pair.tryenter(LONG_WAIT_MS);
    else
      pair.enter();
  });
  EXPECT_EQ(other, 0);
  EXPECT_EQ(SbThreadBarrier(0).getNumThreads(), 1);
}

TEST(ThreadSignal, WaitReleasesEveryLevelOfTheMutex)
{
  SbThreadMutex mutex;  // re-entrant: the waiter holds it twice
  SbThreadSignal signal(&mutex);
  SbThreadSemaphore holding;
  bool ready = false;
  bool consumed = false;
  runThreads(2, [&](int index) {
    if (index == 0)
    {
      SbThreadAutoLock outer(mutex);
      SbThreadAutoLock inner(mutex);
      holding.release();
      while (!ready)
        signal.wait();
      consumed = true;
    }
    else
    {
      holding.wait();
      SbThreadAutoLock guard(mutex);  // only possible while the waiter waits
      ready = true;
      signal.wakeAll();
    }
  });
  EXPECT_TRUE(consumed);

  // After a time-out the waiter holds the mutex again, at its former depth.
  mutex.lock();
  mutex.lock();
  EXPECT_FALSE(signal.timedWait(5));
  EXPECT_FALSE(onOtherThread([&] { return bool(mutex.trylock()); }));
  mutex.unlock();
  EXPECT_FALSE(onOtherThread([&] { return bool(mutex.trylock()); }));
  mutex.unlock();
}

TEST(ThreadSignal, WakeOneReachesTimedWaiter)
{
  SbThreadMutex mutex;
  SbThreadSignal signal(&mutex);
  SbThreadSemaphore waiting;
  bool ready = false;
  bool woken = false;
  runThreads(2, [&](int index) {
    if (index == 0)
    {
      SbThreadAutoLock guard(mutex);
      waiting.release();  // the mutex is released only inside the wait below
      while (!ready)
        if (!signal.timedWait(LONG_WAIT_MS))
          return;
      woken = true;
    }
    else
    {
      waiting.wait();
      SbThreadAutoLock guard(mutex);
      ready = true;
      signal.wakeOne();
    }
  });
  EXPECT_TRUE(woken);
}

TEST(ThreadSignal, WaitWithoutTheMutexIsRefused)
{
  ErrorCapture errors;
  SbThreadMutex mutex;
  SbThreadSignal signal(&mutex);
  signal.wait();  // would never return if it waited
  EXPECT_FALSE(signal.timedWait(1));
  EXPECT_EQ(errors.sources(), (std::vector<std::string>{"SbThreadSignal::wait", "SbThreadSignal::timedWait"}));
}

TEST(Thread, RunsRoutineAndReportsIdentity)
{
  struct Seen
  {
    SbThreadId_t id = 0;
    std::string name;
  } seen;
  SbThread* thread = SbThread::create(
      [](void* data) -> void* {
        auto* s = static_cast<Seen*>(data);
        SbThread::setName("a worker thread with a long name");
        s->id = SbThread::getCurrentThreadId();
        s->name = SbThread::getName();
        return data;
      },
      &seen);
  ASSERT_NE(thread, nullptr);
  void* result = nullptr;
  EXPECT_EQ(thread->join(&result), 0);
  EXPECT_EQ(result, &seen);
  EXPECT_EQ(thread->join(), -1);
  EXPECT_NE(seen.id, 0u);
  EXPECT_EQ(seen.id, thread->getId());
  EXPECT_NE(seen.id, SbThread::getCurrentThreadId());
  EXPECT_EQ(seen.name, "a worker thread with a long name");
  EXPECT_STREQ(SbThread::getName(), "");  // names are per thread
  SbThread::destroy(thread);
  SbThread::destroy(nullptr);
}

TEST(Thread, DestroyStopsALoopingThread)
{
  std::atomic<int> turns{0};
  SbThread* thread = SbThread::create(
      [](void* data) -> void* {
        while (!SbThread::isStopRequested())
        {
          ++*static_cast<std::atomic<int>*>(data);
          SbThread::sleep_ms(1);
        }
        return nullptr;
      },
      &turns);
  ASSERT_NE(thread, nullptr);
  while (turns.load() == 0)
    SbThread::switchThread();
  SbThread::destroy(thread);  // returns only once the loop saw the request
  const int after = turns.load();
  SbThread::sleep_ms(5);
  EXPECT_EQ(turns.load(), after);
  EXPECT_FALSE(SbThread::isStopRequested());
}

namespace
{
struct TlsBlock
{
  int initialised;
  int value;
  SbThreadId_t owner;
};
size_t s_tlsId = SbThreadLocalStorage::INVALID_ID;
std::atomic<int> s_tlsInits{0};
std::atomic<int> s_tlsExits{0};
std::atomic<int> s_tlsExitsSeeingValue{0};

void tlsInit()
{
  auto* block = SbThreadLocalStorage::get<TlsBlock>(s_tlsId);
  block->initialised = 1;
  block->owner = SbThread::getCurrentThreadId();
  ++s_tlsInits;
}

void tlsExit()
{
  auto* block = SbThreadLocalStorage::get<TlsBlock>(s_tlsId);
  ++s_tlsExits;
  if (block && block->value == 7 && SbThreadLocalStorage::isInitialized(s_tlsId))
    ++s_tlsExitsSeeingValue;
}
} // namespace

TEST(ThreadLocalStorage, OneBlockPerThreadWithInitAndExit)
{
  s_tlsInits = s_tlsExits = s_tlsExitsSeeingValue = 0;
  SbThreadLocalStorage::createStorage(s_tlsId, sizeof(TlsBlock), tlsInit, tlsExit, "test");
  ASSERT_NE(s_tlsId, SbThreadLocalStorage::INVALID_ID);
  EXPECT_FALSE(SbThreadLocalStorage::isInitialized(s_tlsId));

  std::atomic<int> good{0};
  runThreads(4, [&](int) {
    auto* block = SbThreadLocalStorage::get<TlsBlock>(s_tlsId);
    // Zero-filled, initialised on this thread, and the same block on every call.
    if (block && block->initialised == 1 && block->value == 0 && block->owner == SbThread::getCurrentThreadId() &&
        SbThreadLocalStorage::get<TlsBlock>(s_tlsId) == block && SbThreadLocalStorage::isInitialized(s_tlsId))
      ++good;
    block->value = 7;
  });
  EXPECT_EQ(good.load(), 4);
  EXPECT_EQ(s_tlsInits.load(), 4);
  EXPECT_EQ(s_tlsExits.load(), 4) << "each ended thread released its block";
  EXPECT_EQ(s_tlsExitsSeeingValue.load(), 4);

  // This thread's block lives until the storage is deleted.
  SbThreadLocalStorage::get<TlsBlock>(s_tlsId)->value = 7;
  EXPECT_TRUE(SbThreadLocalStorage::isInitialized(s_tlsId));
  SbThreadLocalStorage::deleteStorage(s_tlsId, "test");
  EXPECT_EQ(s_tlsExits.load(), 5);
  EXPECT_EQ(s_tlsExitsSeeingValue.load(), 5);
  EXPECT_EQ(s_tlsId, SbThreadLocalStorage::INVALID_ID);
  EXPECT_EQ(SbThreadLocalStorage::getStorage(s_tlsId), nullptr);
  EXPECT_FALSE(SbThreadLocalStorage::isInitialized(s_tlsId));

  ErrorCapture errors;
  size_t invalid = SbThreadLocalStorage::INVALID_ID;
  SbThreadLocalStorage::deleteStorage(invalid, "MyClass::exitClass");
  EXPECT_EQ(errors.sources(), std::vector<std::string>{"MyClass::exitClass"});
}

TEST(ThreadLocalStorage, DeletedIdStaysDeadWhenNewStorageIsMade)
{
  size_t first = SbThreadLocalStorage::INVALID_ID;
  SbThreadLocalStorage::createStorage(first, sizeof(int));
  const size_t stale = first;
  SbThreadLocalStorage::deleteStorage(first);
  size_t second = SbThreadLocalStorage::INVALID_ID;
  SbThreadLocalStorage::createStorage(second, sizeof(int));
  EXPECT_NE(second, stale);
  EXPECT_EQ(SbThreadLocalStorage::getStorage(stale), nullptr);
  EXPECT_NE(SbThreadLocalStorage::getStorage(second), nullptr);
  SbThreadLocalStorage::deleteStorage(second);
}
