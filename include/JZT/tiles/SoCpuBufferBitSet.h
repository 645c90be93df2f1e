#pragma once
// A tile of one bit per voxel, packed eight voxels to a byte (voxel v is bit 7 - v % 8 of byte
// v / 8), shown to readers as one byte (0 or 1) per voxel: a read-only mapping unpacks the bits
// into a view that lives until the last mapping ends. Writing goes through memset/memcpy,
// memcpyInternal, or a raw mapping of the packed bytes (mapRawBitSet).
//
// The nominal size (getSize) is the number of voxels; the real size is the packed memory.
// Run-time type "CpuBufferBitSet" under "CpuBufferObject".

#include <JZT/tiles/SoBufferPropertiesInterface.h>
#include <JZT/tiles/SoJZTBufferObjectInterface.h>

#include <Quillon/SoCpuBufferObject.h>
#include <Quillon/SoRef.h>

class SoCpuBufferUniform;

class SoCpuBufferBitSet : public SoCpuBufferObject,
                          public SoBufferPropertiesInterface,
                          public SoJZTBufferObjectInterface
{
public:
  // An empty bit set: no packed data, size 0.
  SoCpuBufferBitSet();
  // A bit set over existing packed bytes (referenced); its nominal size is 8 x their size.
  explicit SoCpuBufferBitSet(SoCpuBufferObject* packedBits);

  static SoType getClassTypeId();
  SoType getTypeId() const override;
  static void initClass();
  static void exitClass();

  static int getBit(const unsigned char* dataPtr, int pos);
  static void setBit(unsigned char* dataPtr, size_t pos, bool value);

  // New packed data of ceil(size / 8) bytes when the size changes.
  bool setSize(size_t size) override;
  size_t getSize() const override;
  SoCpuBufferObject* getBitSetData() const { return m_bitSetBuffer; }

  using SoCpuBufferObject::map;
  using SoCpuBufferObject::unmap;
  // READ_ONLY only: the unpacked view (one byte per voxel).
  void* map(AccessMode accessMode, size_t offset = 0, size_t count = SO_BUFFER_SIZE_ALL) override;
  void unmap() override;
  // Into another bit set: its packed data shows this one's. Into any other buffer: the view.
  void map(SoBufferObject* target, AccessMode accessMode, size_t startPosition = 0,
           size_t mappingSize = SO_BUFFER_SIZE_ALL) override;
  void unmap(SoBufferObject* target) override;
  void map(SoCpuBufferObject* target, AccessMode accessMode, size_t startPosition = 0,
           size_t mappingSize = SO_BUFFER_SIZE_ALL) override;
  void unmap(SoCpuBufferObject* target) override;

  // Sets voxels [offset, offset + count) to 1 when any of the valueSize bytes is non-zero.
  void memset(void* value, size_t valueSize = 1, size_t offset = 0, size_t count = SO_BUFFER_SIZE_ALL) override;
  // Bit-set and uniform sources copy bits; any other source is the core's byte copy.
  void memcpy(SoBufferObject* source, size_t destOffset = 0, size_t sourceOffset = 0,
              size_t copySize = SO_BUFFER_SIZE_ALL) override;
  void memcpy(SoCpuBufferBitSet* source, size_t destOffset, size_t sourceOffset, size_t copySize);
  void memcpy(SoCpuBufferUniform* source, size_t destOffset, size_t sourceOffset, size_t copySize);
  // Packs 'copySize' elements of 'dataSize' bytes from byte 'sourceOffset' of 'source' into
  // the bits from 'destOffset' on; an element with any non-zero byte gives 1.
  void memcpyInternal(SoBufferObject* source, size_t dataSize, size_t destOffset = 0, size_t sourceOffset = 0,
                      size_t copySize = SO_BUFFER_SIZE_ALL);

  // The packed bytes themselves, one raw mapping at a time.
  unsigned char* mapRawBitSet(AccessMode accessMode);
  void unmapRawBitSet();

  SoBufferObject* createInstance() const override;

  bool getMinMax(double& min, double& max) override;
  // Accepts 0 and 1 only; otherwise warns "Invalid min/max values (min and max should be 0 or
  // 1)" and the range becomes unknown.
  virtual void setMinMax(const double& min, const double& max);
  size_t getRealSize() const override { return m_realSize; }
  void setCacheSignature(const uint64_t& cacheSignature) override;

  // Open mappings sharing the unpacked view (0 when there is none).
  int getNumViewMappings() const;

protected:
  ~SoCpuBufferBitSet() override;

private:
  void setBitSetData(SoCpuBufferObject* packedBits, const char* source);
  void dropViewDuringChange(const char* source);
  // Creates the unpacked view when needed and takes one reference on it; null when refused.
  SoCpuBufferObject* acquireView();
  void releaseView();
  // Sets bits [first, first + count) of mapped packed bytes.
  static void fillBits(unsigned char* bits, size_t first, size_t count, bool value);

  SoCpuBufferObject* m_tempBitSetBuffer = nullptr;
  SoCpuBufferObject* m_unpackedBuffer = nullptr;
  SoRef<SoCpuBufferObject> m_bitSetBuffer;
};
