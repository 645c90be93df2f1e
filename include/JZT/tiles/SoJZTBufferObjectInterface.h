#pragma once
// Materialisation and prefetch of a lazy tile buffer, so that the tile loader can have it
// produce its plain data ahead of use.

class SoCpuBufferObject;

class SoJZTBufferObjectInterface
{
public:
  virtual ~SoJZTBufferObjectInterface() = default;
  virtual void prefetch() { prefetchBuffer(); }
  // The plain buffer holding the whole tile; null by default.
  virtual SoCpuBufferObject* createCachedBuffer() { return nullptr; }
  virtual void prefetchBuffer() {}
};
