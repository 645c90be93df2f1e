#pragma once
// Serves another reader's volume in another tile size ("tileDimension"). While that size equals
// the source's own tile size the reader is inactive and every tile is the source's; otherwise
// each tile is assembled from the source tiles at the matching resolution, decimating the
// source's coarsest tiles for coarser levels. Everything independent of the tiling is passed
// through to the source. Run-time type "RetilingReader" under "VolumeReader".

#include <JZT/SoJZTTopoOctree.h>
#include <JZT/readers/SoVolumeReader.h>

#include <Quillon/fields/SoSFNode.h>
#include <Quillon/fields/SoSFVec3i32.h>

#include <memory>

class SoRetilingReader : public SoVolumeReader
{
  SO_FIELDCONTAINER_HEADER(SoRetilingReader);

public:
  SoSFFieldContainer srcReader;
  SoSFVec3i32 tileDimension;

  static void initClass();
  static void exitClass();
  SoRetilingReader();

  // TRUE when tileDimension differs from the source's tile size; needs a source.
  bool isActive();

  using SoVolumeReader::getDataChar;
  using SoVolumeReader::getSubSlice;
  ReadError getDataChar(SbBox3f& size, SoDataSet::DataType& type, SbVec3i32& dim) override;
  ReadError getDataChar(SbBox3f& size, std::vector<SoDataSet::DatumElement>& datum, SbVec3i32& dim) override;
  int getNumSignificantBits() override;
  void getSubSlice(const SbBox2i32& subSlice, int sliceNumber, void* data) override;
  void getSubSlice(const SbBox2i32& subSlice, int sliceNumber, SoBufferObject* bufferObject) override;
  int setFilename(const SbString& filename) override;
  SbBool isDataConverted() const override;
  void reloadTileMinMax() override;
  SbBool getTileSize(SbVec3i32& size) override;
  SoBufferObject* readTile(int fileId, const SbBox3i32& tileBox) override;
  SbBool readTile(int fileId, unsigned char*& data, const SbBox3i32& tileBox) override;
  SbBool readTile(int fileId, SoBufferObject* buffer, const SbBox3i32& tileBox) override;
  SbBool readXTraceInTile(int index, unsigned char*& data, const SbBox3i32& tilePosition,
                          const SbVec2i32& tracePosition) override;
  SbBool readYSliceInTile(int index, unsigned char*& data, const SbBox3i32& tilePosition,
                          const uint32_t& slice) override;
  SbBool readZSliceInTile(int index, unsigned char*& data, const SbBox3i32& tilePosition,
                          const uint32_t& slice) override;
  SbBool readXSliceInTile(int index, unsigned char*& data, const SbBox3i32& tilePosition,
                          const uint32_t& slice) override;
  SbBool isThreadSafe() const override;
  SbBool isIgnoredFile() const override;
  SbString getOriginalFilename() const override;
  SbBool getMinMax(int64_t& min, int64_t& max) override;
  SbBool getMinMax(double& min, double& max) override;
  SbBool getHistogram(std::vector<int64_t>& histogram) override;
  SbBool setDirectCoordSysAutoDetection(SbBool autoDetect) override;
  SbBool getDirectCoordSysAutoDetection() override;
  SbBool setDirectCoorSys(SbBool directCoord) override;
  SbBool getDirectCoordSys() override;
  SbVec2d getTileMinMax(int fileId) const override;
  ReaderType getReaderType() override;
  SoVolumeWriter* getConfiguredWriter() override;
  SbBool isRGBA() const override;
  void closeAllHandles() override;
  void restoreAllHandles() override;
  int getNumBytesPerDatum() override;
  bool isJZTReader() override { return false; }
  bool isVolumeMaskReader() override;
  bool hasDeadCell() override;
  bool isDead(int i, int j, int k) override;
  uint8_t* getCellGridState() override;
  int getNbCell() override;
  uint64_t getTileSizeFromFid(int fileId) override;
  SoVolumeReader* getInternalReader() const override;

protected:
  ~SoRetilingReader() override = default;

private:
  SoVolumeReader* source() const;
  // Source tile size; (0,0,0) without source or tile size.
  SbVec3i32 sourceTileSize() const;
  void updateReader();
  void updateOctrees(const SbVec3i32& dimension, const SbVec3i32& sourceTile);
  // The delivered tile, or null when no source tile covers it.
  SoBufferObject* buildTile(int fileId, const SbBox3i32& tileBox);
  // Builds the tile and copies it into 'bytes'; false without tile.
  bool tileBytes(int fileId, const SbBox3i32& tileBox, std::vector<unsigned char>& bytes);

  std::unique_ptr<SoJZTTopoOctree> m_srcOctree;
  std::unique_ptr<SoJZTTopoOctree> m_dstOctree;
  SbVec3i32 m_cachedDims{0, 0, 0};
  bool m_cachedDimsDirty = true;
  SoFieldContainer* m_cachedSource = nullptr;
  SbVec3i32 m_builtDimension{0, 0, 0};
  SbVec3i32 m_builtSourceTile{0, 0, 0};
  SbVec3i32 m_builtDestinationTile{0, 0, 0};
};
