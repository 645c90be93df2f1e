#pragma once
// The command stream reader of a process that receives a continuous stream. A receiving thread
// stores each packet's payload, whole and contiguous, into a ring of bytes (getWritePtr, then
// moveWritePtr); the main thread reads commands from the ring, waiting in 100 ms slices when
// the data has not arrived yet.
//
// Safety: a block larger than half the ring is refused (it could wait forever for room); a value
// that would straddle the ring's wrap point, or that is larger than the ring, fails the read
// instead of reading past the data; after setEndOfStream() reads that lack data fail at once.
// A block that waits for room the reader can only free once that block has arrived (a text
// token longer than the ring) is refused and ends the stream.

#include <Clustra/ScInput.h>

#include <atomic>
#include <cstdint>

class SbThreadMutex;
class SbThreadSemaphore;
class SbThreadSignal;

class ScInputBuffer : public ScInput
{
public:
  ScInputBuffer();
  ~ScInputBuffer() override;

  // Receiving side. Waits until `size` contiguous bytes may be written and returns their
  // address; null (with an error) for a block the ring can never hold, or after the end of
  // the stream.
  char* getWritePtr(unsigned size);
  // Publishes `size` bytes written at the last getWritePtr and wakes the reader.
  void moveWritePtr(int size);
  // The sender is gone: readers stop waiting, reads lacking data fail.
  void setEndOfStream();

  // Reading side. `size` contiguous bytes at the read position, consumed; with `noWait` the
  // position of the next byte (nothing consumed) or null. Null also when the bytes can never
  // come (see above).
  char* getReadPtr(unsigned size, bool noWait);
  void moveReadPtr(int delta);
  // Everything read so far may be overwritten (one byte is kept for a put-back).
  void cleanBuffer();

  const char* getCurBuf() override;
  bool isAvailableData(int n) override;
  SbBool get(char& c) override;
  void putBack(char c) override;

  unsigned getBufferSize() const { return m_bufferSize; }
  // Largest block getWritePtr accepts.
  unsigned getMaxBlockSize() const { return (m_bufferSize - 1) / 2; }

protected:
  const char* takeBytes(size_t n) override;
  void beginToken() override { cleanBuffer(); }

private:
  void wake();
  void waitForData();

  char* m_allocation;
  char* m_startBufferPtr;
  char* m_endBufferPtr;
  uint32_t m_bufferSize;
  char* m_currWritePtr;
  char* m_currReadPtr;
  char* m_maxReadPtr;
  SbThreadMutex* m_accessMutex;
  SbThreadSemaphore* m_availableSem = nullptr;
  SbThreadSignal* m_availableSig = nullptr;
  char* m_safeReadPtr;
  // Where the reader was when it last jumped to the ring's start (for a put-back over it).
  char* m_wrapFrom = nullptr;
  std::atomic<bool> m_endOfStream{false};
  // Blocks published so far, and the count the reader had seen when it last waited for more
  // data: equal, the reader waits for the next block.
  uint64_t m_published = 0;
  uint64_t m_readerStalledAt = UINT64_MAX;
};
