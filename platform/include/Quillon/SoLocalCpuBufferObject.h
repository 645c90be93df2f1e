#pragma once
// CPU buffer for local use, typically on the stack as the target of a mapping:
//   SoLocalCpuBufferObject local;
//   buffer->map(&local, SoBufferObject::READ_ONLY);
//   ... local.map(SoBufferObject::READ_ONLY) ...
//   buffer->unmap(&local);
// Destroyed like any object of its scope; one made with new is reference counted as usual.
// A local buffer on the stack must not be referenced (the last unref would delete it).

#include <Quillon/SoCpuBufferObject.h>

class SoLocalCpuBufferObject : public SoCpuBufferObject
{
public:
  SoLocalCpuBufferObject() = default;
  SoLocalCpuBufferObject(void* buffer, size_t size) : SoCpuBufferObject(buffer, size) {}
  ~SoLocalCpuBufferObject() override = default;

  SoBufferObject* createInstance() const override { return new SoLocalCpuBufferObject; }
};
