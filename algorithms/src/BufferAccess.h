#pragma once
// Scoped access to buffer objects: a mapping that ends with its scope, and the bridge with
// which the virtual forms bring any buffer to a local CPU buffer around a call of the CPU form.

#include <Quillon/SoBufferObject.h>
#include <Quillon/SoCpuBufferObject.h>
#include <Quillon/SoLocalCpuBufferObject.h>

#include <cstdint>
#include <limits>

namespace qln::algorithms {

constexpr size_t kWholeBuffer = std::numeric_limits<size_t>::max();

// Maps a buffer from offset 0 over its whole size; unmaps when released or destroyed.
class ScopedMapping
{
public:
  ScopedMapping(SoBufferObject* buffer, SoBufferObject::AccessMode mode)
    : m_buffer(buffer), m_data(buffer ? buffer->map(mode, 0, kWholeBuffer) : nullptr)
  {
  }
  ~ScopedMapping() { release(); }
  ScopedMapping(const ScopedMapping&) = delete;
  ScopedMapping& operator=(const ScopedMapping&) = delete;

  // A null mapping (empty buffer or refused range) needs no unmap.
  void release()
  {
    if (m_buffer && m_data)
      m_buffer->unmap();
    m_buffer = nullptr;
    m_data = nullptr;
  }
  bool valid() const { return m_data != nullptr; }
  void* data() const { return m_data; }
  template <typename T> T* as() const { return static_cast<T*>(m_data); }

private:
  SoBufferObject* m_buffer;
  void* m_data;
};

// Any buffer seen as a CPU buffer for the duration of a scope.
class CpuView
{
public:
  CpuView(SoBufferObject* buffer, SoBufferObject::AccessMode mode) : m_buffer(buffer)
  {
    if (m_buffer)
      m_buffer->map(&m_local, mode, 0, kWholeBuffer);
  }
  ~CpuView() { release(); }
  CpuView(const CpuView&) = delete;
  CpuView& operator=(const CpuView&) = delete;

  void release()
  {
    if (m_buffer)
      m_buffer->unmap(&m_local);
    m_buffer = nullptr;
  }
  // Null when the view was made of a null buffer.
  SoCpuBufferObject* cpu() { return m_buffer ? &m_local : nullptr; }

private:
  SoBufferObject* m_buffer;
  SoLocalCpuBufferObject m_local;
};

// Runs 'call' on both buffers seen as CPU buffers, as the virtual forms do around their CPU form.
template <typename Call> int onCpuViews(SoBufferObject* first, SoBufferObject* second, Call&& call)
{
  CpuView a(first, SoBufferObject::READ_WRITE);
  CpuView b(second, SoBufferObject::READ_WRITE);
  return call(a.cpu(), b.cpu());
}

// Size of a buffer in bytes, 0 for null.
inline uint64_t sizeOf(const SoBufferObject* buffer)
{
  return buffer ? static_cast<uint64_t>(buffer->getSize()) : 0;
}

// n * size, or the largest value when the product overflows (so size checks fail safely).
inline uint64_t bytesFor(uint64_t n, uint64_t size)
{
  return (size != 0 && n > std::numeric_limits<uint64_t>::max() / size) ? std::numeric_limits<uint64_t>::max()
                                                                          : n * size;
}

} // namespace qln::algorithms
