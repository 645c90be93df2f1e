#pragma once
// Abstract converter into the multi-resolution format: one run takes its options from
// SoConverterParameters, asks the subclass for the source's extent, data items, dimension and
// slices, builds the full-resolution level slab by slab and the coarser levels from the file,
// writes tiles (byte order, bit sets, compression, tile-info records), marks them in the
// completion file and keeps the XML header in step. A stopped run resumes where it stopped.
// The programmatic writer uses the same run split in two (initializeFiles, then
// writeSubVolume / writeTile, buildLevels and finalizeFiles).

#include <JZT/SoJZTTileID.h>
#include <JZT/nodes/SoDataSet.h>

#include <Quillon/SbBox2i32.h>
#include <Quillon/SbBox3f.h>
#include <Quillon/SbBox3i32.h>
#include <Quillon/SbString.h>
#include <Quillon/SbStringList.h>
#include <Quillon/SbVec2d.h>
#include <Quillon/SbVec3i32.h>

#include <cstdint>
#include <cstdio>
#include <vector>

class SbDataType;
class SiBitFile;
class SiLevelTileCache;
class SoBufferObject;
class SoConverterParameters;
class SoDataCompressInfo;
class SoDataCompressor;
class SoJZTTopoOctree;
class SoPerfAccumCounter;
class SoPerfCounterManager;
class SoVolumeHistogram;
class SoVolumeReader;

class SoConverter
{
public:
  enum ConverterError
  {
    CVT_FINISHED_WITH_WARNINGS = 1,
    CVT_NO_ERROR = 0,
    CVT_INPUT_PARAMS_PROBLEM = -1,
    CVT_FILE_EXT_UNKNOWN = -2,
    CVT_CANT_OPEN_INPUT_FILE = -3,
    CVT_CANT_CREATE_DATA_FILE = -4,
    CVT_CANT_CREATE_HEADER_FILE = -5,
    CVT_NOT_ENOUGH_DISK_SPACE = -6,
    CVT_CANT_READ_INPUT_FILE = -7,
    CVT_ABORTED = -9,
    CVT_NOT_INITIALIZED = -10,
    CVT_NO_NODE = -998
  };
  enum Abort
  {
    CVT_CONTINUE = 0,
    CVT_ABORT = 1
  };
  enum SampleType
  {
    DECIMATION = 0,
    AVERAGE = 1
  };

  SoConverter();
  virtual ~SoConverter();
  SoConverter(const SoConverter&) = delete;
  SoConverter& operator=(const SoConverter&) = delete;

  int convert(int argc, char** argv);
  int convert(const SbStringList& arguments);
  // Caller-owned parameters, or the converter's own ones when null.
  int convert(SoConverterParameters* parameters);
  ConverterError init();

  void setXmlCallback(void (*callback)(FILE*, void*), void* userData);
  void checkProgress();
  SoConverterParameters* getParameters() { return m_parameters; }

  // Level building.
  char* allocateSlabBuffer(int& numTilesOnYAxis, SbVec3i32& slabBufferDim, int64_t& subSliceSize);
  int buildSlab2Level(SbBox3i32& slabBox, char*& slabBufferPtr, void* parentTile, void** octantTile,
                      SbVec3i32& slabBufferDim, int64_t subSliceSize, std::vector<int>& fileIDsBuilt);
  virtual void buildTile(SbBox3i32& slabBox, SbVec3i32& slabBufferDim, void* slabBuffer, SbVec3i32& tileOrigin,
                         void* tileBuffer);
  // Takes a full-resolution tile from the multi-resolution source being updated (fast update).
  void buildTileFast(int fileID, void* tileData, const SbVec3i32& tileOrigin);
  int getNumTileToGenerate(SbBox3i32& slabBox);
  int buildLevels(int fromLevel, int numLevels);
  void buildLevel(std::vector<int>& fileIds, int level, int fromFileID, int toFileID);
  void computeLowResMinMax(const SoJZTTileID& tileId);

  // Programmatic writes.
  const SoJZTTopoOctree* getTopo() const { return m_JZTTopo; }
  int writeSubVolume(const SbBox3i32& subVolume, const void* data, bool doLowerResolution, bool doOverlappingTiles);
  int writeSubVolume(const SbBox3i32& subVolume, SoBufferObject* dataBuffer, bool doLowerResolution,
                     bool doOverlappingTiles);
  int writeTile(const SoJZTTileID& tileID, void* data);
  int writeTile(const SoJZTTileID& tileID, SoBufferObject* dataBuffer);
  void buildTile(const SbBox3i32& subVolume, const void* subVolumeBuffer, const SbBox3i32& tilePos, void* tileData,
                 const SbBox3i32& intersection);

  // Files.
  int initializeFiles(int argc, char** argv);
  int initializeFiles(SoConverterParameters* parameters);
  int finalizeFiles(int retCode);
  int updateFileCompletion(std::vector<int>& fileIDs);

  static const char* m_dataTypeStr[12];
  static const char* m_dataTypeXml[12];

protected:
  virtual void getSubSlice(const SbBox2i32& sliceBox, int sliceIndex, void* dest) = 0;
  virtual SbBox3f getSize(int& error) = 0;
  virtual std::vector<SoDataSet::DatumElement> getDatum(int& error) = 0;
  virtual SbVec3i32 getDimension(int& error) = 0;
  virtual int getRange(double& min, double& max) = 0;
  virtual SoVolumeHistogram* getHistogram();
  virtual std::vector<SbVec2d>& getTileMinMax(int numTiles);
  virtual void closeInputFileHandles() {}
  virtual void sampleTile(const SbVec3i32& tileDim, int border, const void* const* octantTile, const int* octantExists,
                          void* parentTile) = 0;
  virtual void outputHeader(FILE*) {}
  virtual void outputTileBefore(int, size_t, void*, bool) {}
  virtual void startConversion() {}
  virtual void endConversion() {}
  virtual bool updateDataFile() { return true; }
  virtual int getSpecificOffset(bool aligned) { return aligned ? 0 : 1; }
  virtual SbString getOriginalFilename() { return m_originalFileName; }
  virtual void setOriginalFileName(const SbString& name) { m_originalFileName = name; }
  virtual Abort progress(int, int) { return CVT_CONTINUE; }
  virtual void outputDataType(FILE* fout);
  virtual void adjustParameters() {}
  virtual void handleCustomTags(FILE*) {}
  // Reader-side range of the tile compressor; none in the base.
  virtual bool getSourceRange(double&, double&) { return false; }
  virtual bool isSourceRGBA() { return false; }

  void printTime();
  void printCompressionInfos();
  void abortConversion();
  bool isFastUpdate();

  ConverterError buildHeader(const SbString& headerFileName, bool conversionDone);
  int outputMinMaxInfos(FILE* fout);
  int buildLevelMax();
  void readSlab(SbBox3i32& slabBox, char*& slabBufferPtr, int64_t subSliceSize);
  int inputTile(int fileTileIndex, size_t dataSize, void* data, bool invertBytes);
  // False when the tile could not be written (m_abort is then set).
  bool outputTile(int fileTileIndex, size_t dataSize, void* data, bool invertBytes);
  size_t getCrc32(void* data, size_t dataSize, const void* tileInfo);
  void writeTileComplete(int fileID, bool writeHeader);

  char* m_slabBuffer = nullptr;
  SbVec3i32 m_slabBufferDim{0, 0, 0};
  SoVolumeHistogram* m_stat = nullptr;
  int m_numTilesGenerated = 0;
  float m_progress = 0.f;
  int m_dataSize = 0;
  void* m_fout = nullptr;
  std::vector<SoDataSet::DatumElement> m_datum;
  bool m_isDataFloat = false;
  bool m_isDataSigned = false;
  uint64_t m_tileSize = 0;
  int m_numSigBits = 0;
  SoVolumeReader* m_reader = nullptr;
  SbBox3f m_volumeSize;
  void (*m_xmlCB)(FILE*, void*) = nullptr;
  void* m_xmlCBUserData = nullptr;
  SoJZTTopoOctree* m_JZTTopo = nullptr;
  int64_t m_filesize = 0;
  int64_t m_compressedFilesize = 0;
  SbString m_fileCompletion;
  SbString m_fileCompletionName;
  SbString m_fileExt;
  int m_levelMax = 0;
  bool m_thinDataSet = false;
  SbVec3i32 m_volumeDimension{0, 0, 0};
  int m_numTilesToGenerate = 0;
  bool m_abort = false;
  SiBitFile* m_bitFile = nullptr;
  SoDataCompressor* m_jztCompressor = nullptr;
  int64_t m_sizeOfTileIndex = 0;
  SoDataCompressInfo* m_lastWrittenCompressInfo = nullptr;
  bool m_fromInitializeFiles = false;
  int m_currentWordFormat = 1;
  SoConverterParameters* m_parameters = nullptr;
  SbString m_originalFileName;
  std::vector<SbVec2d> m_tileMinMax;
  // Value counts of the last tile (reused between tiles).
  std::vector<uint64_t> m_tileCounts;
  ConverterError m_statusAdjustParameters = CVT_NO_ERROR;
  bool m_userDefinedParameters = false;
  bool m_bComplFileAlreadyExists = false;
  // A tile write failed (disk full, bad descriptor): the run ends with CVT_NOT_ENOUGH_DISK_SPACE.
  bool m_writeFailed = false;
  // The histogram holds the source's stored counts: the run adds no values to it.
  bool m_statFromSource = false;
  // Tiles of the level last built, read by the next coarser level, and the tiles being built.
  SiLevelTileCache* m_levelTiles = nullptr;
  SiLevelTileCache* m_nextLevelTiles = nullptr;
  // The core's performance counter manager, or null.
  SoPerfCounterManager* m_perfManager = nullptr;

private:
  // Counters that a run feeds, looked up when it starts: null when not registered or disabled.
  struct RunCounters
  {
    SoPerfAccumCounter* diskAllocationTime = nullptr;
    SoPerfAccumCounter* readSourceTime = nullptr;
    SoPerfAccumCounter* readSourceBytes = nullptr;
    SoPerfAccumCounter* readDestTime = nullptr;
    SoPerfAccumCounter* readDestBytes = nullptr;
    SoPerfAccumCounter* computeTime = nullptr;
    SoPerfAccumCounter* writeTime = nullptr;
    SoPerfAccumCounter* writeBytes = nullptr;
    // The file layer's byte counters, whose growth during a step is that step's bytes.
    SoPerfAccumCounter* ioReadBytes = nullptr;
    SoPerfAccumCounter* ioWriteBytes = nullptr;
  };

  void usage();
  void lookUpCounters();
  // outputTile of a built tile, measured as a tile write.
  bool outputMeasuredTile(int fileID, void* tile);
  // Samples a parent from its children and writes it (measured as computing and writing when
  // 'measured'); the parent goes to the level tiles when they have room, else into 'buffer'.
  bool outputParent(int fileID, const void* const* children, const int* present, void* buffer, bool measured);
  // Runs with parameters parsed from a command line, which the converter then owns; null: usage.
  int convertParsed(SoConverterParameters* parsed);
  bool reserveDiskSpace();
  // Statistics of a full-resolution tile (histogram over its in-volume part, its value range).
  void addTileStatistics(int fileID, const SbVec3i32& tileOrigin, void* tile, bool histogram, bool minMax);
  SbBox3i32 inVolumeBox(const SbVec3i32& tileOrigin) const;
  // Makes room for the tiles of 'level' in m_nextLevelTiles, within 'budgetBytes', when reading
  // them back costs a decompression that gives the built tiles again (lossless compression).
  void prepareLevelTiles(int level, int64_t budgetBytes);
  // The level just built becomes the one the next level reads.
  void advanceLevelTiles();
  void releaseLevelTiles();
  // Undoes the byte swap that outputTile made in a tile buffer.
  void toMachineOrder(void* tile);
  SbDataType volumeDataType() const;
  bool isRGBA() const;

  RunCounters m_counters;
};
