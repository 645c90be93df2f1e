#pragma once
// A fixed ring of Size slots shared by one producer and one consumer thread. The producer
// fills the back slot and hands it over (next_back); the consumer reads the front slot and
// releases it (next_front). Slots are made once and never move, so a reference to a slot stays
// valid after the lock is released.
//
// Waits: back() and next_back() while the ring is full, front() and next_front() while it is
// empty, wait_empty() until it is empty. close() ends every wait at once: a wait that can no
// longer be satisfied then throws RingClosed, and wait_empty() returns.

#include <array>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <stdexcept>

namespace dazeridodeda
{
namespace utils
{

class RingClosed : public std::runtime_error
{
public:
  RingClosed() : std::runtime_error("The ring was closed") {}
};

template <typename T, size_t Size> class CircularBuffer
{
public:
  T& back() { return m_buffer[waitNotFull()]; }
  const T& back() const { return m_buffer[const_cast<CircularBuffer*>(this)->waitNotFull()]; }

  void next_back()
  {
    {
      std::unique_lock<std::mutex> lock(m_mutex);
      m_backCondition.wait(lock, [this] { return m_size < Size || m_closed; });
      if (m_size == Size)
        throw RingClosed();
      m_head = (m_head + 1) % Size;
      ++m_size;
    }
    m_frontCondition.notify_all();
  }

  T& front()
  {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_frontCondition.wait(lock, [this] { return m_size > 0 || m_closed; });
    if (m_size == 0)
      throw RingClosed();
    return m_buffer[m_tail];
  }

  void next_front()
  {
    {
      std::unique_lock<std::mutex> lock(m_mutex);
      m_frontCondition.wait(lock, [this] { return m_size > 0 || m_closed; });
      if (m_size == 0)
        throw RingClosed();
      m_tail = (m_tail + 1) % Size;
      --m_size;
    }
    m_backCondition.notify_all();
  }

  void wait_empty()
  {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_backCondition.wait(lock, [this] { return m_size == 0 || m_closed; });
  }

  // i = 0 is the back slot; never waits.
  T& from_back(size_t i)
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_buffer[(m_head + Size - i % Size) % Size];
  }
  const T& from_back(size_t i) const { return const_cast<CircularBuffer*>(this)->from_back(i); }

  T& operator[](size_t i) { return m_buffer[i]; }
  const T& operator[](size_t i) const { return m_buffer[i]; }

  bool empty() const
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_size == 0;
  }
  size_t size() const
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_size;
  }
  size_t backIndex() const
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_head;
  }
  size_t frontIndex() const
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_tail;
  }

  void close()
  {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_closed = true;
    }
    m_frontCondition.notify_all();
    m_backCondition.notify_all();
  }
  bool closed() const
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_closed;
  }

private:
  size_t waitNotFull()
  {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_backCondition.wait(lock, [this] { return m_size < Size || m_closed; });
    if (m_size == Size)
      throw RingClosed();
    return m_head;
  }

  std::array<T, Size> m_buffer{};
  size_t m_head = 0;
  size_t m_tail = 0;
  size_t m_size = 0;
  bool m_closed = false;
  mutable std::mutex m_mutex;
  std::condition_variable m_frontCondition;
  std::condition_variable m_backCondition;
};

} // namespace utils
} // namespace dazeridodeda
