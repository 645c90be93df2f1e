#include <Clustra/ScClustra.h>
#include <Clustra/ScInputBuffer.h>
#include <Clustra/ScLog.h>

#include <Quillon/SbThread.h>
#include <Quillon/SbThreadAutoLock.h>
#include <Quillon/SbThreadMutex.h>
#include <Quillon/SbThreadSemaphore.h>
#include <Quillon/SbThreadSignal.h>
#include <Quillon/SoPreferences.h>

#include <cstddef>
#include <cstring>

namespace
{
const int GUARD = 16;
const long DEFAULT_RING_SIZE = 16777216;
// The stream's wake-up wait, in milliseconds.
const unsigned WAIT_SLICE_MS = 100;
} // namespace

ScInputBuffer::ScInputBuffer()
{
  long size = SoPreferences::getLong("CLUSTRA_STREAM_BUFFER_SIZE", DEFAULT_RING_SIZE);
  if (size != DEFAULT_RING_SIZE)
    ClustraLog.post(ScLogInit, "Warning: CLUSTRA_STREAM_BUFFER_SIZE overrided by user. (%ld)\n", size);
  if (size < 16)
    size = 16;
  m_bufferSize = static_cast<uint32_t>(size);
  m_allocation = new char[m_bufferSize + 2 * GUARD];
  std::memset(m_allocation, 0xFF, GUARD);
  std::memset(m_allocation + GUARD, 0, m_bufferSize);
  std::memset(m_allocation + GUARD + m_bufferSize, 0xFF, GUARD);
  m_startBufferPtr = m_allocation + GUARD;
  m_endBufferPtr = m_startBufferPtr + m_bufferSize - 1;
  m_currWritePtr = m_currReadPtr = m_startBufferPtr;
  m_safeReadPtr = m_startBufferPtr - 1;
  m_maxReadPtr = m_endBufferPtr;
  ScInput::setBuffer(m_startBufferPtr, m_bufferSize);
  m_acceptStringParts = true;
  m_identifierLimit = 0;
  m_accessMutex = new SbThreadMutex;
  if (ScClustra::g_useSignalAvail)
    m_availableSig = new SbThreadSignal(m_accessMutex);
  else
    m_availableSem = new SbThreadSemaphore(0);
}

ScInputBuffer::~ScInputBuffer()
{
  delete[] m_allocation;
  delete m_availableSig;
  if (m_availableSem)
  {
    m_availableSem->release();
    delete m_availableSem;
  }
  delete m_accessMutex;
}

void ScInputBuffer::wake()
{
  if (m_availableSig)
    m_availableSig->wakeAll();
  else
    m_availableSem->release();
}

char* ScInputBuffer::getWritePtr(unsigned size)
{
  if (size > getMaxBlockSize())
  {
    ClustraLog.postError("A block of %u bytes cannot be stored in the input ring of %u bytes.\n", size, m_bufferSize);
    return nullptr;
  }
  const ptrdiff_t wanted = static_cast<ptrdiff_t>(size);
  for (bool first = true;; first = false)
  {
    if (!first)
    {
      if (m_endOfStream)
        return nullptr;
      SbThread::switchThread();
    }
    SbThreadAutoLock lock(m_accessMutex);
    char* w = m_currWritePtr;
    char* maxRead = m_maxReadPtr;
    char* const s = m_safeReadPtr;
    char* const r = m_currReadPtr;
    ptrdiff_t freeBytes;
    if (w < r)
      freeBytes = w <= s ? s - w : 0;
    else if (s >= w)
      freeBytes = s - w;
    else
    {
      freeBytes = m_endBufferPtr - w + 1;
      if (freeBytes < wanted)
      {
        freeBytes = s - m_startBufferPtr;
        if (freeBytes >= wanted)
        {
          maxRead = w;
          w = m_startBufferPtr;
        }
      }
    }
    if (freeBytes >= wanted)
    {
      m_currWritePtr = w;
      m_maxReadPtr = maxRead;
      return w;
    }
    // The reader waits for more of a value whose bytes hold the room this block needs: neither
    // side can move again (a text token longer than the ring, for one).
    if (m_readerStalledAt == m_published)
    {
      ClustraLog.postError("A value of the stream does not fit the input ring of %u bytes.\n", m_bufferSize);
      m_endOfStream = true;
      wake();
      return nullptr;
    }
  }
}

void ScInputBuffer::moveWritePtr(int size)
{
  SbThreadAutoLock lock(m_accessMutex);
  m_currWritePtr += size;
  ++m_published;
  wake();
}

void ScInputBuffer::setEndOfStream()
{
  SbThreadAutoLock lock(m_accessMutex);
  m_endOfStream = true;
  wake();
}

void ScInputBuffer::waitForData()
{
  SbThread::switchThread();
  if (m_availableSig)
  {
    SbThreadAutoLock lock(m_accessMutex);
    // Data published since the last look needs no wait.
    if (m_currWritePtr != m_currReadPtr || m_endOfStream)
      return;
    m_availableSig->timedWait(WAIT_SLICE_MS);
  }
  else
    m_availableSem->tryWait(WAIT_SLICE_MS);
}

char* ScInputBuffer::getReadPtr(unsigned size, bool noWait)
{
  if (size > getMaxBlockSize())
    return nullptr; // no block can hold it
  char* r;
  {
    SbThreadAutoLock lock(m_accessMutex);
    r = m_currReadPtr;
  }
  const ptrdiff_t wanted = static_cast<ptrdiff_t>(size);
  char* wrapFrom = nullptr;
  for (;;)
  {
    char* w;
    char* maxRead;
    uint64_t seen;
    {
      SbThreadAutoLock lock(m_accessMutex);
      w = m_currWritePtr;
      maxRead = m_maxReadPtr;
      seen = m_published;
    }
    ptrdiff_t available;
    if (w >= r)
      available = w - r;
    else if (r < maxRead)
    {
      available = maxRead - r;
      // Nothing more is appended before the wrap point: a value cut by it never completes.
      if (available < wanted && !noWait)
        return nullptr;
    }
    else
    {
      available = w - m_startBufferPtr;
      if (available >= wanted || (noWait && available > 0))
      {
        wrapFrom = r;
        r = m_startBufferPtr;
      }
    }
    if (noWait)
      return available > 0 ? r : nullptr;
    if (available >= wanted)
      break;
    if (m_endOfStream)
      return nullptr;
    {
      SbThreadAutoLock lock(m_accessMutex);
      m_readerStalledAt = seen;
    }
    if (available == 0)
      waitForData();
    else
      SbThread::switchThread();
  }
  SbThreadAutoLock lock(m_accessMutex);
  if (wrapFrom)
    m_wrapFrom = wrapFrom;
  m_currReadPtr = r + size;
  return r;
}

void ScInputBuffer::moveReadPtr(int delta)
{
  SbThreadAutoLock lock(m_accessMutex);
  if (delta < 0 && m_currReadPtr == m_startBufferPtr && m_wrapFrom)
    m_currReadPtr = m_wrapFrom + delta; // back over the wrap point
  else
    m_currReadPtr += delta;
}

void ScInputBuffer::cleanBuffer()
{
  SbThreadAutoLock lock(m_accessMutex);
  m_safeReadPtr = m_currReadPtr - 1;
}

const char* ScInputBuffer::getCurBuf() { return getReadPtr(1, true); }

const char* ScInputBuffer::takeBytes(size_t n)
{
  if (n == 0)
    return m_currReadPtr;
  if (n > m_bufferSize)
    return nullptr;
  return getReadPtr(static_cast<unsigned>(n), false);
}

bool ScInputBuffer::isAvailableData(int n)
{
  if (n <= 0)
    return true;
  if (!m_binary)
  {
    for (;;)
    {
      const char* p = getReadPtr(1, true);
      if (!p || !(SbString::isSpace(*p) || *p == '\n'))
        break;
      getReadPtr(1, false);
    }
  }
  return getReadPtr(static_cast<unsigned>(n), true) != nullptr;
}

SbBool ScInputBuffer::get(char& c)
{
  const char* p = getReadPtr(1, false);
  if (!p)
    return FALSE;
  c = *p;
  return TRUE;
}

void ScInputBuffer::putBack(char)
{
  if (!m_binary)
    moveReadPtr(-1);
}
