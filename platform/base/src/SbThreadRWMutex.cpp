#include <Quillon/SbThreadRWMutex.h>

#include <Quillon/SbThread.h>
#include <Quillon/SoDebugError.h>

#include <algorithm>
#include <atomic>
#include <shared_mutex>
#include <utility>
#include <vector>

namespace
{

// Read holds of the calling thread, per lock: lets a lock recognise an upgrade attempt and a
// read unlock by a thread that holds nothing.
thread_local std::vector<std::pair<const void*, int>> t_readHolds;

auto findReadHold(const void* lock)
{
  return std::find_if(t_readHolds.begin(), t_readHolds.end(), [lock](const auto& h) { return h.first == lock; });
}

int readHoldCount(const void* lock)
{
  auto it = findReadHold(lock);
  return it == t_readHolds.end() ? 0 : it->second;
}

void addReadHold(const void* lock)
{
  auto it = findReadHold(lock);
  if (it == t_readHolds.end())
    t_readHolds.emplace_back(lock, 1);
  else
    ++it->second;
}

void removeReadHold(const void* lock)
{
  auto it = findReadHold(lock);
  if (--it->second == 0)
    t_readHolds.erase(it);
}

} // namespace

struct SbThreadRWMutex::Impl
{
  std::shared_mutex mutex;
  // Writer and its nesting depth (write locks plus read locks taken while writing); only
  // the writer changes them.
  std::atomic<SbThreadId_t> writer{0};
  int writeDepth = 0;

  bool writtenByCaller() const { return writer.load(std::memory_order_relaxed) == SbThread::getCurrentThreadId(); }
  void becomeWriter()
  {
    writer.store(SbThread::getCurrentThreadId(), std::memory_order_relaxed);
    writeDepth = 1;
  }
  bool refuseUpgrade(const char* source)
  {
    if (readHoldCount(this) == 0)
      return false;
    SoDebugError::post(source, "The calling thread holds the read lock: it cannot take the write lock");
    return true;
  }
};

SbThreadRWMutex::SbThreadRWMutex() : m_impl(new Impl) {}

SbThreadRWMutex::~SbThreadRWMutex() = default;

int SbThreadRWMutex::readlock()
{
  if (m_impl->writtenByCaller())
  {
    ++m_impl->writeDepth;
    return 0;
  }
  m_impl->mutex.lock_shared();
  addReadHold(m_impl.get());
  return 0;
}

SbBool SbThreadRWMutex::tryreadlock()
{
  if (m_impl->writtenByCaller())
  {
    ++m_impl->writeDepth;
    return TRUE;
  }
  if (!m_impl->mutex.try_lock_shared())
    return FALSE;
  addReadHold(m_impl.get());
  return TRUE;
}

int SbThreadRWMutex::readunlock()
{
  if (m_impl->writtenByCaller())
    return writeunlock();
  if (readHoldCount(m_impl.get()) == 0)
    return -1;
  removeReadHold(m_impl.get());
  m_impl->mutex.unlock_shared();
  return 0;
}

int SbThreadRWMutex::writelock()
{
  if (m_impl->writtenByCaller())
  {
    ++m_impl->writeDepth;
    return 0;
  }
  if (m_impl->refuseUpgrade("SbThreadRWMutex::writelock"))
    return -1;
  m_impl->mutex.lock();
  m_impl->becomeWriter();
  return 0;
}

SbBool SbThreadRWMutex::trywritelock()
{
  if (m_impl->writtenByCaller())
  {
    ++m_impl->writeDepth;
    return TRUE;
  }
  if (readHoldCount(m_impl.get()) != 0 || !m_impl->mutex.try_lock())
    return FALSE;
  m_impl->becomeWriter();
  return TRUE;
}

int SbThreadRWMutex::writeunlock()
{
  if (!m_impl->writtenByCaller())
    return -1;
  if (--m_impl->writeDepth == 0)
  {
    m_impl->writer.store(0, std::memory_order_relaxed);
    m_impl->mutex.unlock();
  }
  return 0;
}
