#pragma once
// Abstract, reference-counted buffer of bytes that can be mapped into CPU memory.
//
// Sizes, offsets and counts are in bytes unless said otherwise; SO_BUFFER_SIZE_ALL as a
// count or size means "up to the end of the buffer". Every range is checked: a range that
// does not lie inside the buffer is refused with an error posted through SoDebugError, and
// nothing changes (a refused map returns null).
//
// A buffer can also be mapped into another buffer (map(target, ...)): the target then shows
// the mapped bytes (a CPU target shows the source's own memory when the source is a CPU
// buffer, a copy otherwise) until unmap(target). The source is not referenced by the
// mapping: it must outlive it.

#include <Quillon/SoRefCounter.h>
#include <Quillon/SoTypedObject.h>

#include <memory>

class SoCpuBufferObject;
class SoCpuBufferObjectCache;
class SoDeviceContext;

// Count or size meaning "up to the end of the buffer".
constexpr size_t SO_BUFFER_SIZE_ALL = ~size_t(0);

class SoBufferObject : public SoRefCounter, public SoTypedObject
{
public:
  // Run-time type "BufferObject" under "TypedObject"; registered on first use.
  static SoType getClassTypeId();
  SoType getTypeId() const override;
  static void initClass();
  static void exitClass();

  enum AccessMode
  {
    READ_ONLY = 0,
    SET = 1,       // write only: the mapped bytes are all to be written
    READ_WRITE = 2
  };

  // Size. The base records it; derived buffers allocate. FALSE when refused.
  virtual bool setSize(size_t size);
  virtual size_t getSize() const;

  // Maps 'count' bytes from 'offset' into CPU memory; each successful map needs an unmap().
  virtual void* map(AccessMode accessMode, size_t offset = 0, size_t count = SO_BUFFER_SIZE_ALL) = 0;
  virtual void unmap() = 0;

  // Makes 'target' show 'mappingSize' bytes of this buffer from 'startPosition', until
  // unmap(target). With READ_WRITE or SET the target's bytes are this buffer's bytes after
  // the unmap (a copied target copies them back). A target can be the mapping of one buffer
  // at a time.
  virtual void map(SoBufferObject* target, AccessMode accessMode, size_t startPosition = 0,
                   size_t mappingSize = SO_BUFFER_SIZE_ALL);
  virtual void unmap(SoBufferObject* target);

  // Copies 'copySize' bytes of 'source' from 'sourceOffset' to 'destOffset' in this buffer.
  // SO_BUFFER_SIZE_ALL copies to the end of the source. Overlapping ranges of one buffer are
  // copied as if through a temporary copy. An invalid range posts "Invalid argument!".
  virtual void memcpy(SoBufferObject* source, size_t destOffset = 0, size_t sourceOffset = 0,
                      size_t copySize = SO_BUFFER_SIZE_ALL);
  // Writes 'count' copies of the 'valueSize' bytes at 'value' from byte 'offset' on.
  // SO_BUFFER_SIZE_ALL fills the whole values that fit to the end. An invalid range posts
  // "Invalid argument!".
  virtual void memset(void* value, size_t valueSize = 1, size_t offset = 0, size_t count = SO_BUFFER_SIZE_ALL);

  // A new empty buffer of the same kind (not referenced).
  virtual SoBufferObject* createInstance() const = 0;
  // Frees the buffer's storage; the size becomes 0.
  virtual void clearInstance() = 0;
  // target->memcpy(this, destOffset, sourceOffset, copySize).
  virtual void copyToCpuBuffer(SoCpuBufferObject* target, size_t destOffset = 0, size_t sourceOffset = 0,
                               size_t copySize = SO_BUFFER_SIZE_ALL);
  // A new buffer of the same kind and size holding a copy of the bytes (not referenced).
  virtual SoBufferObject* clone();

  // The buffer this one is a mapping of (null when none), and the mapping's parameters.
  SoBufferObject* getMappedBufferObject() const;
  AccessMode getMappedBufferObjectAccessMode() const;
  size_t getMappedBufferObjectPosition() const;
  size_t getMappedBufferObjectSize() const;

  // Re-entrant lock of the buffer, for users that work on it from several threads.
  void lockBuffer();
  void unlockBuffer();

  // Device context the buffer's storage belongs to; not owned. Null for plain CPU buffers.
  void setDeviceContext(SoDeviceContext* context);
  SoDeviceContext* getContext() const;

  // The process-wide cache of CPU buffers. This core keeps none: always null.
  static SoCpuBufferObjectCache* getBufferObjectCache();

  // Whether [sourceOffset, sourceOffset + copySize) lies inside a source of 'sourceSize'
  // bytes and [destOffset, destOffset + copySize) inside a target of 'targetSize' bytes.
  static bool checkCopyConditions(size_t sourceSize, size_t sourceOffset, size_t targetSize, size_t destOffset,
                                  size_t copySize);

protected:
  SoBufferObject();
  ~SoBufferObject() override;

  // Target side of map(target, ...): make this buffer show 'size' bytes of 'source' from
  // 'start'. The default copies them into this buffer's own storage (only sized for SET).
  virtual bool mapFrom(SoBufferObject* source, AccessMode accessMode, size_t start, size_t size);
  // Target side of unmap(target). The default copies the bytes back unless the mapping was
  // READ_ONLY, then clears this buffer.
  virtual bool unmapFrom(SoBufferObject* source);

  // Resolves SO_BUFFER_SIZE_ALL in 'count' and checks that [offset, offset + count) lies in
  // a buffer of 'size' bytes; otherwise posts "Invalid range the offset+count cannot be
  // larger than the size!" from 'source' and returns false.
  static bool resolveRange(const char* source, size_t size, size_t offset, size_t& count);

private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};
