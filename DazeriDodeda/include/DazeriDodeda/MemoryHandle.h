#pragma once
// Owner of a file descriptor that exports device memory: closed when the owner goes, handed on
// by moving.

#include <unistd.h>

#include <utility>

namespace dazeridodeda
{

class MemoryHandle
{
public:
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
  void reset()
  {
    if (m_fd >= 0)
      ::close(m_fd);
    m_fd = -1;
  }

private:
  int m_fd = -1;
};

} // namespace dazeridodeda
