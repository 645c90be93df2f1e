#include <Clustra/ScClustra.h>
#include <Clustra/ScLog.h>
#include <Clustra/ScOutputBuffer.h>
#include <Clustra/ScTimer.h>

#include <Quillon/SbThread.h>
#include <Quillon/SbThreadAutoLock.h>
#include <Quillon/SbThreadMutex.h>
#include <Quillon/SbThreadSemaphore.h>
#include <Quillon/SbThreadSignal.h>
#include <Quillon/SoPreferences.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace
{
const int GUARD = 16;
const unsigned HEADER = sizeof(ScStreamHeader);
const long DEFAULT_STREAM_SIZE = 131072;
const long DEFAULT_BUFFER_SIZE = 16777216;
const long DEFAULT_FLUSH_TIMEOUT = 500;
// Smallest packet that still carries a text part (header, count, length and a byte).
const long MIN_STREAM_SIZE = 32;
const unsigned WAIT_SLICE_MS = 100;

void reportBrokenState(const char* what)
{
  std::fputs("__debugBreak() called\n", stderr);
  ClustraLog.postError("Output packet buffer: %s\n", what);
}
} // namespace

ScOutputBuffer::ScOutputBuffer()
{
  long streamSize = SoPreferences::getLong("CLUSTRA_STREAM_SIZE", DEFAULT_STREAM_SIZE);
  if (streamSize != DEFAULT_STREAM_SIZE)
    ClustraLog.post(ScLogInit, "Warning: CLUSTRA_STREAM_SIZE overrided by user. (%ld)\n", streamSize);
  long bufferSize = SoPreferences::getLong("CLUSTRA_STREAM_BUFFER_SIZE", DEFAULT_BUFFER_SIZE);
  if (bufferSize != DEFAULT_BUFFER_SIZE)
    ClustraLog.post(ScLogInit, "Warning: CLUSTRA_STREAM_BUFFER_SIZE overrided by user. (%ld)\n", bufferSize);
  const long timeout = SoPreferences::getLong("CLUSTRA_FLUSH_TIMEOUT", DEFAULT_FLUSH_TIMEOUT);
  if (timeout == -1)
    ClustraLog.post(ScLogInit, "Warning: CLUSTRA_FLUSH_TIMEOUT overrided by user. (DISABLED)\n");
  else if (timeout != DEFAULT_FLUSH_TIMEOUT)
    ClustraLog.post(ScLogInit, "Warning: CLUSTRA_FLUSH_TIMEOUT overrided by user. (%f)\n", static_cast<double>(timeout));

  streamSize = std::max(streamSize, MIN_STREAM_SIZE);
  bufferSize = std::max(bufferSize, streamSize);
  m_streamSize = static_cast<uint32_t>(streamSize);
  m_bufferSize = static_cast<uint32_t>(bufferSize);
  m_bufferVSize = m_bufferSize + m_streamSize;
  m_flushTimeout = static_cast<int32_t>(timeout);

  m_allocation = new char[m_bufferVSize + 2 * GUARD];
  std::memset(m_allocation, '%', GUARD);
  std::memset(m_allocation + GUARD, '#', m_bufferVSize);
  std::memset(m_allocation + GUARD + m_bufferVSize, '%', GUARD);
  m_startBufferPtr = m_allocation + GUARD;
  m_currStreamStart = m_nextSendPtr = m_startBufferPtr;
  m_currStreamEnd = m_startBufferPtr + HEADER;
  std::memset(m_currStreamStart, '?', HEADER);
  m_currStreamType = 0;

  m_readMutex = new SbThreadMutex;
  if (ScClustra::g_useSignalRead)
    m_readSig = new SbThreadSignal(m_readMutex);
  else
    m_readSem = new SbThreadSemaphore(0);
  m_flushMutex = new SbThreadMutex(true);
  m_flushTimer = new ScTimer(&ScOutputBuffer::flushCB, this);
  m_flushTimer->schedule(static_cast<unsigned long>(static_cast<long>(m_flushTimeout)));
}

ScOutputBuffer::~ScOutputBuffer()
{
  // The timer thread may be flushing: stop it before the state goes.
  delete m_flushTimer;
  m_flushTimer = nullptr;
  m_readList.clear();
  delete m_flushMutex;
  delete m_readSig;
  if (m_readSem)
  {
    m_readSem->release();
    delete m_readSem;
  }
  delete m_readMutex;
  delete[] m_allocation;
}

void ScOutputBuffer::lockFlush() { m_flushMutex->lock(); }

void ScOutputBuffer::unlockFlush() { m_flushMutex->unlock(); }

char* ScOutputBuffer::firstUnreleasedAfter(char* p)
{
  SbThreadAutoLock lock(m_readMutex);
  char* limit = m_startBufferPtr + m_bufferVSize;
  for (char* q : m_readList)
    if (q >= p && q < limit)
      limit = q;
  return limit;
}

void ScOutputBuffer::openPacket()
{
  char* start = m_currStreamStart;
  // Packets start in the first m_bufferSize bytes; the slack after them takes the last one's end.
  if (start >= m_startBufferPtr + m_bufferSize)
    start = m_startBufferPtr;
  if (firstUnreleasedAfter(start) - start < static_cast<ptrdiff_t>(HEADER))
    return; // held by packets not yet sent
  m_currStreamStart = start;
  m_currStreamEnd = start + HEADER;
  std::memset(start, '?', HEADER);
  m_packetOpen = true;
}

unsigned ScOutputBuffer::getFreeSpace(unsigned required)
{
  SbThreadAutoLock lock(m_flushMutex);
  if (m_packetOpen)
  {
    const size_t used = static_cast<size_t>(m_currStreamEnd - m_currStreamStart);
    if (used + required > m_streamSize)
    {
      if (m_currStreamType & ScStreamHeader::FULL)
        ClustraLog.postError("A stream tagged with FULL flag cannot exceed stream limit size (%d)\n",
                             static_cast<int>(m_streamSize));
      if (used > HEADER)
        flush();
    }
  }
  if (!m_packetOpen)
  {
    openPacket();
    if (!m_packetOpen)
      return 0;
  }
  const ptrdiff_t areaRoom = firstUnreleasedAfter(m_currStreamStart) - m_currStreamEnd;
  const ptrdiff_t packetRoom = static_cast<ptrdiff_t>(m_streamSize) - (m_currStreamEnd - m_currStreamStart);
  return static_cast<unsigned>(std::max<ptrdiff_t>(0, std::min(areaRoom, packetRoom)));
}

unsigned ScOutputBuffer::matchToStream(unsigned size)
{
  SbThreadAutoLock lock(m_flushMutex);
  for (;;)
  {
    const unsigned room = getFreeSpace(size);
    if (room >= size)
      return room;
    SbThread::switchThread();
  }
}

void ScOutputBuffer::copyToStream(const char* data, unsigned n, bool divisible)
{
  // The flush lock is held for the whole copy, so the timer never closes the packet between
  // the room query and the bytes.
  SbThreadAutoLock lock(m_flushMutex);
  if (!divisible && n > m_streamSize - HEADER)
  {
    ClustraLog.postError("A value of %u bytes cannot be written in packets of %u bytes.\n", n, m_streamSize);
    return;
  }
  unsigned left = n;
  if (getFreeSpace(0) >= left)
  {
    std::memcpy(m_currStreamEnd, data, left);
    m_currStreamEnd += left;
    left = 0;
  }
  while (left > 0)
  {
    const unsigned room = matchToStream(divisible ? 1 : left);
    const unsigned part = std::min(left, room);
    std::memcpy(m_currStreamEnd, data, part);
    m_currStreamEnd += part;
    data += part;
    left -= part;
  }
  if (m_currStreamEnd > m_startBufferPtr + m_bufferVSize)
    reportBrokenState("the write position passed the end of the area");
}

void ScOutputBuffer::writeBytes(const void* data, size_t n, bool divisible)
{
  copyToStream(static_cast<const char*>(data), static_cast<unsigned>(n), divisible);
}

void ScOutputBuffer::write(const char* s)
{
  if (!s)
    s = "";
  if (!m_binary)
  {
    ScOutput::write(s);
    return;
  }
  SbThreadAutoLock lock(m_flushMutex);
  const size_t len = std::strlen(s);
  const size_t maxPart = m_streamSize - 16;
  // Start in a packet that takes the whole text, or in a fresh one.
  for (;;)
  {
    const size_t wanted = std::min<size_t>(len + 8, m_streamSize);
    const unsigned room = getFreeSpace(static_cast<unsigned>(wanted));
    if (room >= len + 8 || room >= m_streamSize - HEADER)
      break;
    SbThread::switchThread();
  }
  if (len <= maxPart)
  {
    const int32_t length = static_cast<int32_t>(len);
    copyToStream(reinterpret_cast<const char*>(&length), 4, false);
    copyToStream(s, static_cast<unsigned>(len), false);
    return;
  }
  // In parts, each inside one packet: the first takes the remainder, the others maxPart bytes.
  const size_t parts = (len + maxPart - 1) / maxPart;
  const int32_t count = -static_cast<int32_t>(parts);
  copyToStream(reinterpret_cast<const char*>(&count), 4, false);
  size_t left = len;
  for (size_t i = 0; i < parts; ++i)
  {
    const size_t part = i == 0 ? len - (parts - 1) * maxPart : maxPart;
    const int32_t length = static_cast<int32_t>(part);
    copyToStream(reinterpret_cast<const char*>(&length), 4, false);
    copyToStream(s, static_cast<unsigned>(part), false);
    s += part;
    left -= part;
  }
  if (left != 0)
    ClustraLog.postError("Checksum error when writing string.\n");
}

void ScOutputBuffer::writeMemoryObject(SoMemoryObject* m)
{
  SbThreadAutoLock lock(m_flushMutex);
  copyToStream(reinterpret_cast<const char*>(&m), sizeof(m), false);
  addStreamType(ScStreamHeader::MEMOBJ);
}

void ScOutputBuffer::flush()
{
  if (m_packetOpen)
  {
    const size_t n = static_cast<size_t>(m_currStreamEnd - m_currStreamStart);
    if (n >= HEADER)
    {
      ScStreamHeader header;
      header.size = static_cast<ScStreamSize>(n);
      header.type = m_currStreamType;
      std::memcpy(m_currStreamStart, &header, HEADER);
      setStreamType(0);
      {
        SbThreadAutoLock lock(m_readMutex);
        m_readList.push_back(m_currStreamStart);
        wakeSender();
      }
      m_currStreamStart = m_currStreamEnd;
      m_packetOpen = false;
    }
  }
  if (m_flushTimer)
    m_flushTimer->schedule(static_cast<unsigned long>(static_cast<long>(m_flushTimeout)));
}

void ScOutputBuffer::wakeSender()
{
  if (m_readSig)
    m_readSig->wakeAll();
  else
    m_readSem->release();
}

void ScOutputBuffer::flushNoLock()
{
  if (m_packetOpen && m_currStreamEnd - m_currStreamStart > static_cast<ptrdiff_t>(HEADER))
  {
    flush();
    openPacket();
    setStreamType(0);
  }
}

void ScOutputBuffer::flushFromCB()
{
  SbThreadAutoLock lock(m_flushMutex);
  flushNoLock();
}

void ScOutputBuffer::flushCB(void* data) { static_cast<ScOutputBuffer*>(data)->flushFromCB(); }

bool ScOutputBuffer::waitReadyToSend() const
{
  if (m_readSig)
  {
    SbThreadAutoLock lock(m_readMutex);
    if (!m_readList.empty())
      return true;
    m_readSig->timedWait(WAIT_SLICE_MS);
    return !m_readList.empty();
  }
  return m_readSem->tryWait(WAIT_SLICE_MS) == 0;
}

char* ScOutputBuffer::getReadyToSend()
{
  SbThreadAutoLock lock(m_readMutex);
  return m_readList.empty() ? nullptr : m_readList.front();
}

ScStreamSize ScOutputBuffer::getDataStreamSize(const char* p)
{
  ScStreamHeader header;
  std::memcpy(&header, p, HEADER);
  return header.size;
}

ScStreamType ScOutputBuffer::getDataStreamType(const char* p)
{
  ScStreamHeader header;
  std::memcpy(&header, p, HEADER);
  return header.type;
}

size_t ScOutputBuffer::getQueuedCount() const
{
  SbThreadAutoLock lock(m_readMutex);
  return m_readList.size();
}

bool ScOutputBuffer::checkReadyToSend()
{
  for (char* p : m_readList)
  {
    const ScStreamSize size = getDataStreamSize(p);
    if (size < static_cast<ScStreamSize>(HEADER) || static_cast<uint32_t>(size) > 2 * m_streamSize)
    {
      reportBrokenState("a queued packet has an impossible size");
      return false;
    }
  }
  return true;
}

void ScOutputBuffer::unlockAfterRead()
{
  SbThreadAutoLock lock(m_readMutex);
  if (m_readList.empty())
    return;
  char* p = m_readList.front();
  const bool sane = checkReadyToSend();
  const ScStreamSize size = getDataStreamSize(p);
  if (sane)
  {
    std::memset(p, '#', static_cast<size_t>(size));
    m_nextSendPtr = p + size;
  }
  m_readList.pop_front();
}
