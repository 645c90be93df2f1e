#pragma once
// Owner of a file descriptor that exports device memory: closed when the owner goes, handed on
// by moving.

#include <unistd.h>

#include <cerrno>
#include <iostream>
#include <utility>

namespace dazeridodeda
{

class MemoryHandle
{
public:
  using NativeHandle = int;
  static constexpr NativeHandle InvalidHandle = -1;

  MemoryHandle() = default;
  // Takes the descriptor as it is, without any check.
  explicit MemoryHandle(int fd) : m_fd(fd) {}
  ~MemoryHandle() { reset(); }

  MemoryHandle(const MemoryHandle&) = delete;
  MemoryHandle& operator=(const MemoryHandle&) = delete;
  MemoryHandle(MemoryHandle&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
  MemoryHandle& operator=(MemoryHandle&& other) noexcept
  {
    if (this != &other)
    {
      reset();
      m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
  }

  int get() const { return m_fd; }
  bool isValid() const { return m_fd >= 0; }
  // Gives the descriptor up without closing it (for an importer that takes ownership).
  int release() { return std::exchange(m_fd, -1); }
  void reset() { close(); }
  // True when there was nothing to close or the close succeeded; a failure is reported on the
  // standard error stream. The handle is invalid afterwards either way.
  bool close()
  {
    if (m_fd < 0)
      return true;
    const bool closed = ::close(m_fd) == 0;
    if (!closed)
      std::cerr << "closeMemHandle failed with error: " << errno << std::endl;
    m_fd = InvalidHandle;
    return closed;
  }

private:
  int m_fd = -1;
};

// The exported descriptors of one frame's three semaphores.
struct SemaphoreHandles
{
  MemoryHandle hReversePresent;
  MemoryHandle hPresent;
  MemoryHandle hRender;

  void close()
  {
    hReversePresent.close();
    hPresent.close();
    hRender.close();
  }
};

} // namespace dazeridodeda
