#pragma once
// What a tile buffer may know about itself beyond its bytes: its value range, the memory it
// really occupies (counted by the tile cache instead of its nominal size), the signature that
// keys its materialised data in the core's buffer cache, and the bookkeeping of the plain buffer
// that a lazy tile buffer produces when it is mapped (see SoJZTLazyCpuBuffer).

#include <Quillon/SoBufferObject.h>

#include <cstddef>
#include <cstdint>

class SoCpuBufferObject;

class SoBufferPropertiesInterface
{
public:
  SoBufferPropertiesInterface() = default;
  // Drops the materialised data (invalidateCache()).
  virtual ~SoBufferPropertiesInterface();
  SoBufferPropertiesInterface(const SoBufferPropertiesInterface&) = delete;
  SoBufferPropertiesInterface& operator=(const SoBufferPropertiesInterface&) = delete;

  // True with the range when it is known.
  virtual bool getMinMax(double& min, double& max) = 0;
  virtual size_t getRealSize() const = 0;
  virtual void setCacheSignature(const uint64_t& cacheSignature) { m_cacheSignature = cacheSignature; }
  uint64_t getCacheSignature() const { return m_cacheSignature; }

  // Drops the materialised buffer held here and the cache entry of this buffer.
  void invalidateCache();
  // READ_ONLY only; any other mode posts "SoBufferObject::READ_ONLY is the only access mode
  // supported by this kind of buffer !" and answers false.
  bool checkAccessMode(SoBufferObject::AccessMode accessMode);
  // Ends one mapping of the materialised buffer (into 'bufferObject' when given).
  void internalUnmap(SoBufferObject* bufferObject);

  // Materialised buffer held by this object (null when none) and its count of mappings.
  SoCpuBufferObject* getInternalBuffer() const { return m_internalPtrRef; }
  uint64_t getInternalBufferUseCount() const { return m_internalPtrRefCount; }

protected:
  // The stored range when it is known.
  bool readMinMax(double& min, double& max) const;
  // Stores a range when max >= min and neither is NaN; otherwise warns "Invalid min/max values
  // min > max" from 'source' and marks the range unknown.
  void storeMinMax(const char* source, double min, double max);

  bool m_bMinMaxIsSet = false;
  size_t m_realSize = 0;
  double m_dMin = 0.;
  double m_dMax = 0.;
  uint64_t m_mappingId = 0;
  uint64_t m_cacheSignature = 0;
  SoCpuBufferObject* m_internalPtrRef = nullptr; // one reference held
  uint64_t m_internalPtrRefCount = 0;
};
