#pragma once
// The data set of the large-data library: for now its sample types and their properties,
// which readers use to describe and convert voxels, its reader and what the reader tells of
// the volume. The node itself joins with the tile loading.

#include <JZT/SoJZTTileID.h>

#include <Quillon/SbVec3i32.h>
#include <Quillon/fields/SoSFBox3f.h>

#include <memory>
#include <vector>

class SoBufferObject;
class SoJZTTopoOctree;
class SoVolumeReader;

class SoDataSet
{
public:
  // Bits 0-1: log2 of the byte size; bit 2: signed integer; bit 3: floating point.
  enum DataType
  {
    UNSIGNED_BYTE = 0,
    UNSIGNED_SHORT = 1,
    UNSIGNED_INT32 = 2,
    SIGNED_BYTE = 4,
    SIGNED_SHORT = 5,
    SIGNED_INT32 = 6,
    FLOAT = 10,
    DOUBLE = 11
  };

  // One kind of value in a voxel and how many of them.
  struct DatumElement
  {
    DataType type;
    int num;
  };

  // 1 << (type & 3): 1, 2, 4 for the integer types, 4 for FLOAT, 8 for DOUBLE.
  static int dataSize(DataType type) { return 1 << (type & 3); }
  static bool isDataSigned(DataType type) { return (type & 4) != 0 && (type & 8) == 0; }
  static bool isDataFloat(DataType type) { return (type & 8) != 0; }

  SoDataSet();
  virtual ~SoDataSet();
  SoDataSet(const SoDataSet&) = delete;
  SoDataSet& operator=(const SoDataSet&) = delete;

  // World box of the volume; setReader sets it to the reader's extent.
  SoSFBox3f extent;

  // The reader (one reference held) and the tile size of the data set (default 64^3).
  void setReader(SoVolumeReader* reader);
  SoVolumeReader* getReader() const { return m_reader; }
  void setTileDimension(const SbVec3i32& tileDimension);
  SbVec3i32 getTileDimension() const { return m_tileDimension; }
  // Volume size in voxels, value type and bytes per voxel, from the reader ((0, 0, 0),
  // UNSIGNED_BYTE and 0 without a reader or when it cannot describe the volume).
  SbVec3i32 getDimension() const;
  DataType getDataType() const;
  int getDatumSize() const;

  // Sizes 'buffer' to the tile (tile size x datum size) and fills it with the tile's voxels
  // read from the reader by sub-slices: every 2^s-th voxel of a tile s levels above the finest.
  // Voxels beyond the volume are 0.
  virtual void buildTile(const SoJZTTileID& tileId, SoBufferObject* buffer);

private:
  SoJZTTopoOctree& topology();
  // The reader's description of the volume; false when there is none.
  bool describe(SbBox3f& box, DataType& type, SbVec3i32& dimension) const;

  SoVolumeReader* m_reader = nullptr;
  SbVec3i32 m_tileDimension{64, 64, 64};
  std::unique_ptr<SoJZTTopoOctree> m_topology;
};
