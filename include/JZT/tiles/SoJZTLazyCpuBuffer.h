#pragma once
// Base of the tile buffers that hold no plain copy of their voxels (uniform, compressed) and
// produce a plain SoCpuBufferObject of the whole tile, the materialised buffer, when mapped.
//
// - The nominal size (setSize/getSize) is recorded only; nothing is allocated.
// - Only READ_ONLY mappings are accepted; other modes post the access-mode error and return
//   null without materialising.
// - Materialisation runs under the buffer's lock. The core keeps no buffer object cache, so
//   the materialised buffer is held by this object while it is mapped (shared by nested
//   mappings) and released by the last unmapping.

#include <JZT/tiles/SoBufferPropertiesInterface.h>
#include <JZT/tiles/SoJZTBufferObjectInterface.h>

#include <Quillon/SoCpuBufferObject.h>

class SoJZTLazyCpuBuffer : public SoCpuBufferObject,
                           public SoBufferPropertiesInterface,
                           public SoJZTBufferObjectInterface
{
public:
  bool setSize(size_t size) override;
  size_t getSize() const override;

  using SoCpuBufferObject::map;
  using SoCpuBufferObject::unmap;
  void* map(AccessMode accessMode, size_t offset = 0, size_t count = SO_BUFFER_SIZE_ALL) override;
  void unmap() override;
  void map(SoBufferObject* target, AccessMode accessMode, size_t startPosition = 0,
           size_t mappingSize = SO_BUFFER_SIZE_ALL) override;
  void unmap(SoBufferObject* target) override;
  void map(SoCpuBufferObject* target, AccessMode accessMode, size_t startPosition = 0,
           size_t mappingSize = SO_BUFFER_SIZE_ALL) override;
  void unmap(SoCpuBufferObject* target) override;

  SoCpuBufferObject* createCachedBuffer() override;
  // A whole read-only mapping followed by unmap().
  void prefetchBuffer() override;

protected:
  SoJZTLazyCpuBuffer() = default;
  ~SoJZTLazyCpuBuffer() override;

  // Sizes 'buffer' to the tile and writes the tile into it; false (after posting) on failure.
  virtual bool fillMaterializedBuffer(SoCpuBufferObject* buffer) = 0;

private:
  // Gives back the use that createCachedBuffer() counted for a mapping that did not happen.
  void releaseUse();
};
