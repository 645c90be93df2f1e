#pragma once

#include <Quillon/SoCpuBufferObject.h>

#include <cstddef>

// Typed view of a CPU buffer object, in which extracted meshes hold and hand over their arrays of
// indices, values and coordinates. Reference counted: held through SoRef.
template <typename _T>
class MxCpuBuffer : public SoCpuBufferObject
{
public:
  using ValueType = _T;

  MxCpuBuffer() = default;

  // Wraps numElements values of the caller's memory, which stays the caller's.
  MxCpuBuffer(ValueType* buffer, size_t numElements) : SoCpuBufferObject(buffer, numElements * sizeof(ValueType)) {}

  void setBuffer(ValueType* buffer, size_t numElements)
  {
    SoCpuBufferObject::setBuffer(buffer, numElements * sizeof(ValueType));
  }

  size_t getNumElements() const { return getSize() / sizeof(ValueType); }

  // Read-only pointer to the values (null when empty). A CPU buffer maps its own memory without a
  // copy, so the mapping is released at once: the pointer stays valid until the storage changes,
  // and the buffer is not left locked against resizing.
  const ValueType* map() const
  {
    auto* self = const_cast<MxCpuBuffer*>(this);
    void* data = self->SoCpuBufferObject::map(SoBufferObject::READ_ONLY);
    if (data)
      self->SoCpuBufferObject::unmap();
    return static_cast<const ValueType*>(data);
  }

  const ValueType& operator[](size_t i) const { return map()[i]; }

protected:
  ~MxCpuBuffer() override = default;
};
