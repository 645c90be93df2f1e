#pragma once
// A block of memory seen as a count of equally sized elements. It owns its memory (tracked
// allocator) or wraps the caller's; growing a wrapped buffer replaces it with owned memory.

#include <Quillon/SbVec2s.h>

#include <cstddef>

class SoMemoryBuffer
{
public:
  SoMemoryBuffer() = default;
  // Wraps 'data' as 'size' elements of 'nbElement' bytes; getExternalPointer() answers
  // 'externalPointer', or 'data' when it is null.
  SoMemoryBuffer(char* data, size_t size, size_t nbElement, char* externalPointer = nullptr);
  virtual ~SoMemoryBuffer();
  SoMemoryBuffer(const SoMemoryBuffer&) = delete;
  SoMemoryBuffer& operator=(const SoMemoryBuffer&) = delete;

  // Shrinking keeps memory and contents; growing allocates anew without copying.
  void setSize(size_t size, size_t nbElement);
  size_t getSize() const { return m_size * m_nbElement; } // bytes
  size_t getNbElement() const { return m_nbElement; }
  char* getPointer() const { return m_data; }
  char* getExternalPointer() const { return m_externalPointer; }

protected:
  size_t m_size = 0;
  size_t m_nbElement = 0;
  char* m_data = nullptr;
  size_t m_ByteSize = 0;
  bool m_externalAlloc = false;
  char* m_externalPointer = nullptr;
};

// A memory buffer of width x height elements (images, compositing bands).
class SoMemoryBuffer2D : public SoMemoryBuffer
{
public:
  void setSize(unsigned short width, unsigned short height, size_t nbElement);
  void setSize(const SbVec2s& size, size_t nbElement) { setSize(static_cast<unsigned short>(size[0]), static_cast<unsigned short>(size[1]), nbElement); }
  unsigned short getWidth() const { return m_width; }
  unsigned short getHeight() const { return m_height; }
  SbVec2s getSize2D() const { return SbVec2s(static_cast<short>(m_width), static_cast<short>(m_height)); }

private:
  unsigned short m_width = 0;
  unsigned short m_height = 0;
};
