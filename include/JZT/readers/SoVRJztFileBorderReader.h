#pragma once
// Presents a multi-resolution file whose stored tiles overlap by a border as a borderless
// volume: border 0, the file's tile size, size, extent and type. Each borderless tile is built
// from the stored tiles that cover it (read through an internal SoVRJztFileReader): copied one
// to one at the finest level, resampled (nearest sample or trilinear) at coarser levels.
// Run-time type "VRJztFileBorderReader" under "VRJztFileReader".

#include <JZT/SoJZTTopoOctree.h>
#include <JZT/readers/SoVRJztFileReader.h>

#include <memory>

class SoVRJztFileBorderReader : public SoVRJztFileReader
{
  SO_FIELDCONTAINER_HEADER(SoVRJztFileBorderReader);

public:
  enum BuildTileMethod
  {
    DECIMATION = 0, // nearest sample
    AVERAGE = 1     // trilinear interpolation
  };

  // Tile octree whose tile boxes at each level may reach further along Z (thin volumes).
  class SoJZTBorderTopoOctree : public SoJZTTopoOctree
  {
  public:
    void init(const SbVec3i32& dimension, const SbVec3i32& tileDim, int border);
    SbBox3i32 getTilePos(const SoJZTTileID& tileID) const;

  private:
    std::vector<int> m_deltaZQln8;
  };

  static void initClass();
  static void exitClass();
  SoVRJztFileBorderReader();

  using SoVRJztFileReader::getDataChar;
  using SoVRJztFileReader::readTile;
  ReadError getDataChar(SbBox3f& size, SoDataSet::DataType& type, SbVec3i32& dim) override;
  int setFilename(const SbString& filename) override;
  SbBool getTileSize(SbVec3i32& size) override;
  SoBufferObject* readTile(int index, const SbBox3i32& tilePosition) override;
  SbBool isThreadSafe() const override { return TRUE; }
  int getBorderFlag() override { return 0; }

  // Fills destBuffer (tile size samples, x fastest) with the borderless tile of file id 'index'.
  void readTile(int index, const SbBox3i32& tilePosition, void* destBuffer);

  void setBuildTileMethod(BuildTileMethod method) { m_buildMethod = method; }
  BuildTileMethod getBuildTileMethod() const { return m_buildMethod; }

protected:
  ~SoVRJztFileBorderReader() override;

private:
  SbBox3i32 handleBorders(const SbBox3i32& box, int border) const;
  template <typename T>
  void copyTile(const SbBox3i32& R, const SbBox3i32& S, const SbBox3i32& V, const SbBox3i32& Vc, bool finest,
                const unsigned char* source, unsigned char* dest) const;

  SbVec3i32 m_tileSizePow2{1, 1, 1};
  SoVRJztFileReader* m_internalJztReader = nullptr;
  std::unique_ptr<SoJZTBorderTopoOctree> m_topoOctreeVirtual;
  std::unique_ptr<SoJZTBorderTopoOctree> m_topoOcotreeReal;
  BuildTileMethod m_buildMethod = AVERAGE;
  SoDataSet::DataType m_borderType = SoDataSet::UNSIGNED_BYTE;
};
