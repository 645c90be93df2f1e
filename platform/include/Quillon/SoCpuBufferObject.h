#pragma once
// Buffer in CPU memory: either its own memory (setSize) or memory of the caller wrapped with
// setBuffer(), which the buffer never frees nor resizes in place.
//
// A CPU buffer mapped into a CPU target shows the same memory (no copy): writes through the
// target are the source's bytes at once.
//
// While the buffer is mapped (map() not yet balanced by unmap()) or shows another buffer
// (map(target, ...)), its storage cannot change: setSize() to another size, setBuffer() and
// clearInstance() are refused with an error.

#include <Quillon/SoBufferObject.h>

#include <atomic>

class SoCpuBufferObject : public SoBufferObject
{
public:
  // Run-time type "CpuBufferObject" under "BufferObject"; registered on first use.
  static SoType getClassTypeId();
  SoType getTypeId() const override;
  static void initClass();
  static void exitClass();

  SoCpuBufferObject();
  // Wraps the caller's memory, as setBuffer().
  SoCpuBufferObject(void* buffer, size_t size);

  // Wraps 'size' bytes at 'buffer' (null: an empty buffer). The memory stays the caller's:
  // it must outlive its use by the buffer and is never freed by it.
  void setBuffer(void* buffer, size_t size);

  // Resizes, keeping the first min(old, new) bytes; new bytes are zero. A buffer that wraps
  // the caller's memory moves to memory of its own (the caller's is left untouched).
  // Size 0 frees the storage. FALSE (and an error) when refused or out of memory.
  bool setSize(size_t size) override;
  size_t getSize() const override;

  using SoBufferObject::map;
  using SoBufferObject::unmap;
  // Null for an empty buffer (nothing to map; no unmap() needed) and for a refused range.
  void* map(AccessMode accessMode, size_t offset = 0, size_t count = SO_BUFFER_SIZE_ALL) override;
  void unmap() override;
  virtual void map(SoCpuBufferObject* target, AccessMode accessMode, size_t startPosition = 0,
                   size_t mappingSize = SO_BUFFER_SIZE_ALL);
  virtual void unmap(SoCpuBufferObject* target);

  SoBufferObject* createInstance() const override;
  void clearInstance() override;

  // Fills 'destSize' bytes at 'dest' with repeats of the 'patternSize' bytes at 'pattern';
  // the last repeat is cut at the end.
  static void memcpyPtr2Ptr(void* dest, const void* pattern, size_t patternSize, size_t destSize);

protected:
  ~SoCpuBufferObject() override;

  bool mapFrom(SoBufferObject* source, AccessMode accessMode, size_t start, size_t size) override;
  bool unmapFrom(SoBufferObject* source) override;

private:
  // False (error posted from 'source') while the storage may not change.
  bool storageMayChange(const char* source) const;
  void releaseStorage();

  unsigned char* m_data = nullptr;
  size_t m_size = 0;
  bool m_ownsData = false;
  // The storage is another CPU buffer's memory, shown through map(target, ...).
  bool m_showsSource = false;
  std::atomic<int> m_mapCount{0};
};
