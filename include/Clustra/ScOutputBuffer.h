#pragma once
// The command stream writer of a process that streams commands to its peers. Values are written
// into packets built in place, one after the other, in one pre-allocated area. A packet starts
// with an 8-byte ScStreamHeader and holds at most CLUSTRA_STREAM_SIZE bytes; it is closed
// (flushed) and queued when it is full, when a command asks for it, or when the flush timer
// (CLUSTRA_FLUSH_TIMEOUT ms after the last flush; -1: off) expires. The sending thread takes
// the oldest queued packet, sends it from the area and releases it.
//
// Locks: the writer and the timer hold the flush lock (re-entrant) while they touch the packet
// state; the sender takes only the read lock. Order: flush lock, then read lock.

#include <Clustra/ScOutput.h>

#include <cstdint>
#include <deque>

class SbThreadMutex;
class SbThreadSemaphore;
class SbThreadSignal;
class ScTimer;

class ScOutputBuffer : public ScOutput
{
public:
  ScOutputBuffer();
  ~ScOutputBuffer() override;

  void write(const char* s) override;
  using ScOutput::write;
  // The 8-byte address (null allowed) as the packet's next value; the packet gets MEMOBJ.
  void writeMemoryObject(SoMemoryObject* m) override;
  virtual void writeHeader() {}

  unsigned getStreamSize() const { return m_streamSize; }
  unsigned getBufferSize() const { return m_bufferSize; }
  int getFlushTimeout() const { return m_flushTimeout; }

  // Closes the packet being built when it holds more than its header and starts the next one.
  // flushNoLock: the caller holds the flush lock. flushFromCB takes it.
  void flushNoLock();
  void flushFromCB();
  static void flushCB(void* data);
  void lockFlush();
  void unlockFlush();

  // Sending side: wait at most 100 ms for a queued packet; the oldest queued packet; its header
  // fields; release it once it (and its memory object) was sent.
  bool waitReadyToSend() const;
  char* getReadyToSend();
  static ScStreamSize getDataStreamSize(const char* p);
  static ScStreamType getDataStreamType(const char* p);
  void unlockAfterRead();
  // Number of queued packets.
  size_t getQueuedCount() const;

protected:
  void writeBytes(const void* data, size_t n, bool divisible) override;

  // Room for writing in the packet being built, after flushing it when it cannot take
  // `required` more bytes and placing the next one; 0 while the area is held by unsent packets.
  unsigned getFreeSpace(unsigned required);
  // Waits (yielding) until getFreeSpace(size) is at least `size`; returns the room.
  unsigned matchToStream(unsigned size);
  void copyToStream(const char* data, unsigned n, bool divisible);

private:
  // Writes the header of the packet being built and queues it; re-arms the timer.
  void flush();
  void openPacket();
  char* firstUnreleasedAfter(char* p);
  bool checkReadyToSend();
  void wakeSender();

  char* m_allocation;
  char* m_startBufferPtr;
  uint32_t m_bufferSize;
  uint32_t m_bufferVSize;
  std::deque<char*> m_readList;
  char* m_currStreamStart;
  char* m_currStreamEnd;
  // A packet is open when its header place is reserved.
  bool m_packetOpen = true;
  char* m_nextSendPtr;
  SbThreadSemaphore* m_readSem = nullptr;
  SbThreadSignal* m_readSig = nullptr;
  uint32_t m_streamSize;
  int32_t m_flushTimeout;
  ScTimer* m_flushTimer = nullptr;
  SbThreadMutex* m_flushMutex;
  SbThreadMutex* m_readMutex;
};
