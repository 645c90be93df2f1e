#pragma once
// Reader of the tiled multi-resolution volume format: an XML header ("VolumeInformation"), a
// tile data file (plain, gzip or JPEG tiles with a compression table), an optional completion
// bit file and a per-tile min/max table. Tiles are read by file id, from several threads at
// once (one file handle per thread).
//
// Whatever the tile cache policy, a tile reads as the same voxels: byte swapping and CRC
// checks apply to every tile, and a tile never written gives the header's default value.
// Offsets and sizes from the header and the compression table are checked against the files;
// a tile that cannot be read whole, or whose CRC differs, is an error (null / FALSE).
//
// Run-time type "JZTReader" under "VolumeReader"; registered for no extension of its own.

#include <JZT/SoJZTTopoOctree.h>
#include <JZT/compressors/SoDataCompressInfo.h>
#include <JZT/compressors/SoDataCompressor.h>
#include <JZT/nodes/SoJZTResourceParameters.h>
#include <JZT/readers/SoVolumeReader.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

class SiBitFile;
class TiXmlDocument;
class TiXmlElement;

// One element of the parsed header, or none.
class SbXmlTag
{
public:
  explicit SbXmlTag(TiXmlElement* element = nullptr) : m_element(element) {}
  bool exist() const { return m_element != nullptr; }
  const char* getName() const;
  // Text of the element's first child when that child is text, else null.
  const char* getText() const;
  SbXmlTag getFirstChildTag() const;
  SbXmlTag getNextSiblingTag() const;
  TiXmlElement* element() const { return m_element; }

private:
  TiXmlElement* m_element;
};

class SoJZTReader : public SoVolumeReader
{
  SO_FIELDCONTAINER_HEADER(SoJZTReader);

public:
  enum SoJZTError
  {
    JZT_NO_ERROR = 0,
    JZT_FILE_NOT_FOUND = 1,
    JZT_XML_ROOT_START_TAG_NOT_FOUND = 2,
    JZT_XML_ROOT_END_TAG_NOT_FOUND = 3,
    JZT_ALTERNATE_FILE_NOT_FOUND = 4,
    JZT_XML_PARSING_ERROR = 5,
    JZT_SIZE_TAG_MISSING = 6,
    JZT_COMPLETION_FILE_NOT_FOUND = 7,
    JZT_RD_NO_ERROR = 8,
    JZT_RD_FILE_NOT_FOUND_ERROR = 9,
    JZT_RD_UNSUPPORTED_DATA_TYPE_ERROR = 10,
    JZT_RD_UNKNOWN_ERROR = 11
  };
  enum DebugBorderMode
  {
    NORMAL_BORDERS = 0,
    MARK_BORDERS = 1,
    ONLY_BORDERS = 2
  };

  static void initClass();
  static void exitClass();
  SoJZTReader();

  static SbVec3i32 getDefaultTileDim() { return SbVec3i32(128, 128, 128); }

  using SoVolumeReader::getDataChar;
  using SoVolumeReader::readTile;
  ReadError getDataChar(SbBox3f& size, SoDataSet::DataType& type, SbVec3i32& dim) override;
  void getSubSlice(const SbBox2i32&, int, void*) override {}
  SbBool isDataConverted() const override { return TRUE; }
  void reloadTileMinMax() override;
  SbBool getTileSize(SbVec3i32& size) override;
  SoBufferObject* readTile(int fileId, const SbBox3i32& tilePosition) override;
  SbBool readTile(int fileId, unsigned char*& buffer, const SbBox3i32& tilePosition) override;
  SbBool readXTraceInTile(int fileId, unsigned char*& buffer, const SbBox3i32& tilePosition,
                          const SbVec2i32& trace) override;
  SbBool readYSliceInTile(int fileId, unsigned char*& buffer, const SbBox3i32& tilePosition,
                          const uint32_t& slice) override;
  SbBool readZSliceInTile(int fileId, unsigned char*& buffer, const SbBox3i32& tilePosition,
                          const uint32_t& slice) override;
  SbBool readXSliceInTile(int fileId, unsigned char*& buffer, const SbBox3i32& tilePosition,
                          const uint32_t& slice) override;
  SbBool isThreadSafe() const override { return TRUE; }
  SbString getOriginalFilename() const override { return m_originalFile; }
  SbBool getMinMax(int& min, int& max) override;
  SbBool getMinMax(int64_t& min, int64_t& max) override;
  SbBool getMinMax(double& min, double& max) override;
  SbBool getHistogram(std::vector<int64_t>&) override { return FALSE; }
  SbVec2d getTileMinMax(int fileId) const override;
  ReaderType getReaderType() override { return JZT; }
  void closeAllHandles() override;
  void restoreAllHandles() override;
  int getBorderFlag() override;
  int getNumBytesPerDatum() override;
  bool isJZTReader() override { return true; }
  // A multi-resolution file writer set up to write a file like this one (the caller owns it).
  SoVolumeWriter* getConfiguredWriter() override;
  int setFilename(const SbString& filename) override;

  virtual SbBox3f getSize();
  virtual SbVec3i32 getDimension();
  virtual bool getBbox(int, SbBox3f&) { return false; }
  virtual bool getCenter(int, SbVec3f&) { return false; }
  virtual bool isLittleEndian();
  virtual SbXmlTag getXmlTag(const char* name);
  // Hook at the end of the header read; a non-zero result fails the read with that code.
  virtual int handleHeader(TiXmlElement*) { return 0; }
  virtual std::vector<SoDataSet::DatumElement> getDatumDescription();
  // A tile of zero bytes (header tile size).
  virtual const unsigned char* getHoleData();
  virtual double getUndefinedValue();
  virtual double getDefaultValue();
  virtual bool isDataSetBitSet();
  virtual void setTileDimPow2Forced(bool flag) { m_forcePow2TileDim = flag; }
  virtual bool hasUndefValue();
  virtual bool hasDefaultValue();
  virtual SoType getCompressionType();
  virtual size_t getCompressionLevel();
  virtual bool useCRC32();
  virtual bool hasHistogram() { return false; }
  virtual void saveCustomsTags(FILE*) {}
  virtual void readSpecificHeader(void*) {}
  virtual bool isSpecificHeaderRead() { return true; }
  // Offset of the compression table in the data file.
  virtual int getSpecificOffset(bool) { return 0; }

  bool hasPerTileMinMax();
  SbVec2d getMinMax(int fileId) const { return m_tileMinMax[static_cast<size_t>(fileId)]; }
  void setTileCachePolicy(SoJZTResourceParameters::TileCachePolicy policy) { m_tileCachePolicy = policy; }
  SoJZTResourceParameters::TileCachePolicy getTileCachePolicy() const { return m_tileCachePolicy; }
  // Result of the last header read (SoJZTError); 7 leaves the read successful.
  int getLastError() const { return m_lastError; }
  // Number of tiles the header's sizes give.
  int getNumFileIds();
  void* getFileCompletion() { return nullptr; }

  // Synthetic data of a "FakeData" header: level values (uniform tiles showing their level)
  // or fractal simplex noise over the volume's extent.
  double getFakeValue(const SbBox3i32& tileBox);
  double getFakeValueBasedOnTopoOctree(int fileId);
  bool getFakeData(int fileId, unsigned char*& buffer, const SbBox3i32& tileBox);
  // Corners of cubes, for tiles whose datum is 96 bytes.
  bool getFakeDataGeom(int fileId, unsigned char*& buffer, const SbBox3i32& tileBox);
  bool isFakeData() { return ensureHeader() && m_makeFakeData != 0; }

protected:
  ~SoJZTReader() override;
  // Reads the header once; false with the error code on failure.
  bool readXmlHeader(int& errorCode);
  bool ensureHeader();

  int m_lastError = 0;
  int m_makeFakeData = 0;
  std::atomic<int> m_levelMax{-1};
  SbVec3i32 m_tileSize{0, 0, 0};
  int m_border = 0;
  double m_defaultValue = 0.;
  int m_cell8to1 = 0;
  int m_compression = 0;
  SbBox3f m_size;
  SbVec3i32 m_dim{0, 0, 0};
  bool m_useCrc32 = false;
  SoType m_compressType;
  size_t m_compressLevel = 0;
  size_t m_numTileInfos = 0;
  SbString m_alternateFileName;
  SbString m_completionFileName;
  SbString m_originalFile;
  bool m_littleEndian = true;
  bool m_headerDirty = false;
  std::vector<SbVec2d> m_tileMinMax;
  double m_undefValue;
  bool m_hasUndefValue = false;
  bool m_hasDefaultValue = false;
  bool m_hasCompletionFile = false;
  bool m_hasAlternateFile = false;
  bool m_bIsBitSetDataSet = false;
  bool m_forcePow2TileDim = false;
  std::atomic<SoJZTResourceParameters::TileCachePolicy> m_tileCachePolicy{SoJZTResourceParameters::ALL};
  static DebugBorderMode s_debugBorders;
  bool m_fakeDataNoise = false;
  unsigned m_fakeDataNumOctaves = 1;
  float m_fakeDataPersistence = 1.f;
  SoJZTTopoOctree m_topoOctree;

private:
  struct Descriptor;
  Descriptor* getDescriptor();
  // Stored place of a tile, checked against the data file; false (posted) when invalid.
  bool getOffsetAndSize(Descriptor& descriptor, int fileId, int64_t& offset, int64_t& size);
  // Place of a tile of the older layout, from the ".idx" file; false (posted) when invalid.
  bool oldGetOffsetAndSize(int fileId, int64_t& offset, int64_t& size);
  bool readTileMinMax(TiXmlElement* element);
  SbString resolveName(const char* name, bool mustExist) const;
  // Bytes of a tile as delivered: the tile size (rounded to powers of two when forced) x datum.
  size_t tileBytes(bool pow2) const;
  SoBufferObject* uniformTile(double value) const;
  bool tileIsNeverWritten(Descriptor& descriptor, int fileId);
  // Seeks to a tile's stored bytes; false (posted for 'source') when they pass the file's end.
  bool seekToStoredTile(Descriptor& descriptor, int fileId, int64_t offset, int64_t stored, const char* source);
  // What the tile compressor is told of a tile.
  SoDataCompressor::TileInfo compressorTileInfo();
  bool tileIsUniform(int fileId, double& value) const;
  bool needsDecodedTiles();
  void fillWithDefault(unsigned char* buffer, size_t bytes) const;
  void applyBorderDebug(unsigned char* buffer) const;
  bool readTileBytes(int fileId, std::vector<unsigned char>& tile);
  template <typename T>
  void getFakeDataNoise(void* buffer, const SbBox3i32& tileBox);
  // The tile's voxel box; the octree's box when the caller gave none.
  SbBox3i32 fakeTileBox(int fileId, const SbBox3i32& tileBox);
  double levelValue(int level, int levelCount);
  int fakeLevelMax();

  std::unique_ptr<SbThreadMutex> m_jztFileMutex;
  // Serialises the header read; m_headerReady publishes its success to every thread.
  std::unique_ptr<SbThreadMutex> m_headerMutex;
  std::atomic<bool> m_headerReady{false};
  std::unique_ptr<TiXmlDocument> m_xmlDoc;
  TiXmlElement* m_xmlRoot = nullptr;
  std::vector<SoDataCompressInfo> m_compressInfos;
  bool m_compressInfosLoaded = false;
  std::vector<unsigned char> m_hole;
  std::vector<uint32_t> m_compressionIndexArray;
  bool m_compressionIndexLoaded = false;
  std::vector<std::unique_ptr<Descriptor>> m_descriptors;
  int m_numFileIds = 0;
  int64_t m_dataFileSize = 0;
};
