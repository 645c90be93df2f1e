#pragma once
// A tile of a data set whose reader does not store tiles: holds no voxels until mapped, then
// builds the tile through the data set (under the reader's file mutex when the reader is not
// thread-safe) and keeps it for later mappings. Its real size is 8 bytes; it has no range.
// Run-time type "CpuBufferFromVolumeReader" under "CpuBufferObject".

#include <JZT/SoJZTTileID.h>
#include <JZT/tiles/SoJZTLazyCpuBuffer.h>

class SoDataSet;

class SoCpuBufferFromVolumeReader : public SoJZTLazyCpuBuffer
{
public:
  // For the type system only: no data set.
  SoCpuBufferFromVolumeReader() : SoCpuBufferFromVolumeReader(nullptr, SoJZTTileID(0)) {}
  SoCpuBufferFromVolumeReader(SoDataSet* dataSet, SoJZTTileID tileId);

  static SoType getClassTypeId();
  SoType getTypeId() const override;
  static void initClass();
  static void exitClass();

  using SoJZTLazyCpuBuffer::unmap;
  // Ends the mapping; the built tile stays held for the next mapping.
  void unmap() override;
  bool getMinMax(double&, double&) override { return false; }
  size_t getRealSize() const override { return 8; }

protected:
  ~SoCpuBufferFromVolumeReader() override;
  bool fillMaterializedBuffer(SoCpuBufferObject* buffer) override;

private:
  SoJZTTileID m_tileId;
  SoDataSet* m_ds; // not owned, not referenced
};
