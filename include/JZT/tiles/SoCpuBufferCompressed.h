#pragma once
// A tile kept in its stored, compressed form: it owns a compressor whose compressed-data buffer
// holds the tile's bytes, and decompresses them when mapped (every materialisation decompresses
// again). The nominal size is the decompressed size; the real size the compressed one.
// Run-time type "CpuBufferCompressed" under "CpuBufferObject".

#include <JZT/compressors/SoDataCompressor.h>
#include <JZT/tiles/SoJZTLazyCpuBuffer.h>

class SoCpuBufferCompressed : public SoJZTLazyCpuBuffer
{
public:
  SoCpuBufferCompressed() = default;
  explicit SoCpuBufferCompressed(SoDataCompressor* compressor);
  SoCpuBufferCompressed(SoDataCompressor* compressor, const SoDataCompressor::TileInfo& tileInfo);

  static SoType getClassTypeId();
  SoType getTypeId() const override;
  static void initClass();
  static void exitClass();

  // Takes ownership (deletes the previous one); the real size becomes the compressor's size.
  virtual void setCompressor(SoDataCompressor* compressor);
  SoDataCompressor* getCompressor() const { return m_compressor; }
  void setTileInfo(const SoDataCompressor::TileInfo& tileInfo) { m_tileInfo = tileInfo; }
  const SoDataCompressor::TileInfo& getTileInfo() const { return m_tileInfo; }

  bool getMinMax(double& min, double& max) override;
  virtual void setMinMax(const double& min, const double& max);
  size_t getRealSize() const override { return m_realSize; }

protected:
  ~SoCpuBufferCompressed() override;
  bool fillMaterializedBuffer(SoCpuBufferObject* buffer) override;

private:
  SoDataCompressor* m_compressor = nullptr; // owned
  SoDataCompressor::TileInfo m_tileInfo;
};
