#pragma once

#include <CelluraExtractorP/containers/MxCpuBuffer.h>

#include <Quillon/SoRef.h>

#include <memory>
#include <utility>
#include <vector>

// A CPU buffer over an array that keeps the array alive as long as the buffer lives.
template <typename _T>
class MxKeepAliveBuffer : public MxCpuBuffer<_T>
{
public:
  explicit MxKeepAliveBuffer(std::shared_ptr<const std::vector<_T>> values) : m_values(std::move(values))
  {
    if (!m_values->empty())
      this->setBuffer(const_cast<_T*>(m_values->data()), m_values->size());
  }

protected:
  ~MxKeepAliveBuffer() override = default;

private:
  std::shared_ptr<const std::vector<_T>> m_values;
};

// An array that extracted meshes refill in place and hand out as buffer objects without a copy. A
// buffer handed out keeps the array it shows alive: an operation that may reallocate (reshapable())
// first moves the owner to an array of its own while such a buffer is still referenced elsewhere.
// Element writes go to the current array in place, and so show through a buffer still on it.
template <typename _T>
class MxSharedVector
{
public:
  MxSharedVector() : m_values(std::make_shared<std::vector<_T>>()) {}
  // A deep copy with no buffer of its own yet.
  MxSharedVector(const MxSharedVector& other) : m_values(std::make_shared<std::vector<_T>>(*other.m_values)) {}
  MxSharedVector& operator=(const MxSharedVector&) = delete;

  const std::vector<_T>& get() const { return *m_values; }
  std::vector<_T>& inPlace() { return *m_values; }

  std::vector<_T>& reshapable()
  {
    dropUnusedBuffer();
    if (m_values.use_count() > 1)
      m_values = std::make_shared<std::vector<_T>>(*m_values);
    return *m_values;
  }

  // Empty; a buffer handed out before now shows nothing.
  void clear()
  {
    if (m_buffer)
      m_buffer->setBuffer(nullptr, 0);
    m_buffer.reset();
    if (m_values.use_count() > 1)
      m_values = std::make_shared<std::vector<_T>>();
    else
      m_values->clear();
  }

  // A buffer over the current values (no data when empty). The owner keeps a reference to the last
  // one; the values, sizes and stamps of the owner are not changed.
  const MxCpuBuffer<_T>* getBuffer() const
  {
    m_buffer = new MxKeepAliveBuffer<_T>(m_values);
    return m_buffer.ptr();
  }

private:
  // Lets go of a buffer that only the owner still references.
  void dropUnusedBuffer()
  {
    if (m_buffer && m_buffer->getRefCount() == 1)
      m_buffer.reset();
  }

  std::shared_ptr<std::vector<_T>> m_values;
  mutable SoRef<MxKeepAliveBuffer<_T>> m_buffer;
};
