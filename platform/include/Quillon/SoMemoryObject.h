#pragma once
// A reference-counted block of memory, handed between components without copying. The block is
// either allocated here or the caller's; an owning object frees it when it is destroyed.

#include <Quillon/SoRefCounter.h>

#include <cstddef>

class SoMemoryObject : public SoRefCounter
{
public:
  SoMemoryObject() = default;
  // Allocates `size` zeroed bytes, owned.
  explicit SoMemoryObject(size_t size);
  // Wraps the caller's block; with `owner` the block (from malloc) is freed with the object.
  SoMemoryObject(void* buffer, size_t size, bool owner);

  void* get() const { return m_buffer; }
  size_t length() const { return m_size; }

protected:
  ~SoMemoryObject() override;

private:
  void* m_buffer = nullptr;
  size_t m_size = 0;
  bool m_owner = false;
};
