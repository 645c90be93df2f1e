#pragma once
// A fixed-capacity queue of pointers between threads: producers wait (or fail) when it is full,
// consumers wait (or time out) when it is empty. Pointers come out in the order they went in;
// what they point to is neither copied nor owned.

#include <cstddef>

class SbThreadMutex;
class SbThreadSemaphore;

class ScProducerConsumer
{
public:
  explicit ScProducerConsumer(size_t capacity);
  ~ScProducerConsumer();
  ScProducerConsumer(const ScProducerConsumer&) = delete;
  ScProducerConsumer& operator=(const ScProducerConsumer&) = delete;

  // Waits for a free slot and stores `data`.
  void writeData(const void* data);
  // Stores `data` without waiting: false when stored, true when the queue was full.
  bool tryWriteData(const void* data);
  // Waits for a stored pointer and takes it.
  void* readData();
  // Waits at most `timeoutMs` for a stored pointer; null when none came.
  void* tryReadData(unsigned int timeoutMs);
  // Number of stored pointers (0 when empty, the capacity when full).
  int getNbData() const;

private:
  void store(const void* data);
  void* take();

  size_t m_size;
  size_t m_Rindex = 0;
  size_t m_Windex = 0;
  size_t m_count = 0;
  SbThreadSemaphore* m_sem_write;
  SbThreadSemaphore* m_sem_read;
  SbThreadMutex* m_data_mutex;
  void** m_data_array;
};
