#pragma once
// The volume reader contract. A concrete reader implements getDataChar() and usually the
// pointer form of getSubSlice() or readTile(); every other operation has a working default.
// Readers register the lower-cased file extensions they read; getAppropriateReader() creates
// the reader for a file name. Reference counted (destroyed by the last unref()).
//
// Run-time type "VolumeReader" (abstract) under "FieldContainer".
//
// Threads: a reader whose isThreadSafe() answers FALSE is entered by one loader thread at a
// time, under its file mutex (lockFileMutex). getBuffer() shares one read buffer: subclasses
// hold m_fmmMutex from the call until they have copied the bytes. The extension registry is
// locked.

#include <JZT/nodes/SoDataSet.h>

#include <Quillon/SbBox2i32.h>
#include <Quillon/SbBox3f.h>
#include <Quillon/SbBox3i32.h>
#include <Quillon/SbString.h>
#include <Quillon/SbThreadMutex.h>
#include <Quillon/SbVec2d.h>
#include <Quillon/SbVec2i32.h>
#include <Quillon/SbVec3i32.h>
#include <Quillon/fields/SoFieldContainer.h>
#include <Quillon/fields/SoSFBool.h>
#include <Quillon/fields/SoSubFieldContainer.h>

#include <cstdint>
#include <memory>
#include <vector>

class SoBufferObject;
class SoVolumeWriter;

class SoVolumeReader : public SoFieldContainer
{
  SO_FIELDCONTAINER_ABSTRACT_HEADER(SoVolumeReader);

public:
  enum ReadError
  {
    RD_NO_ERROR = 0,
    RD_FILE_NOT_FOUND_ERROR = 1,
    RD_INVALID_DATA_ERROR = 2,
    RD_UNSUPPORTED_DATA_TYPE_ERROR = 3,
    RD_FILE_FORMAT_NOT_VALID_ERROR = 4,
    RD_UNKNOWN_ERROR = 5
  };
  enum ReaderType
  {
    NO_READER = 0,
    TS = 1,
    AVS = 2,
    DICOM = 3,
    GENERIC = 4,
    JZT = 5,
    MEMORY = 6,
    RASTERSTACK = 7,
    SEGY = 8,
    VOL = 9,
    VOX = 10,
    TIFF = 11,
    MRC = 12
  };
  enum CoordinateType
  {
    COORDINATES_UNIFORM = 0,
    COORDINATES_RECTILINEAR = 1
  };
  enum Axis
  {
    X = 0,
    Y = 1,
    Z = 2
  };

  // May the data set serve this reader's tiled data in another tile size (default TRUE).
  SoSFBool isRetilingSupported;

  static void initClass();
  static void exitClass();

  // Extent in world units, sample type and size in voxels.
  virtual ReadError getDataChar(SbBox3f& size, SoDataSet::DataType& type, SbVec3i32& dim) = 0;
  virtual SbBool setOutputDataType(SbBool doChange, SoDataSet::DataType outputType);
  virtual SbBool setInputDataRange(SbBool doChange, double min, double max);
  virtual int getNumSignificantBits() { return 0; }
  // Voxels of Z index sliceNumber inside subSlice (bounds included), X fastest.
  virtual void getSubSlice(const SbBox2i32& subSlice, int sliceNumber, void* data);
  virtual void getSubSlice(const SbBox2i32& subSlice, int sliceNumber, SoBufferObject* bufferObject);
  // Opens the file; 0 on success, RD_FILE_NOT_FOUND_ERROR for an empty or unreadable name.
  virtual int setFilename(const SbString& filename);
  virtual SbBool isDataConverted() const { return m_dataConverted; }
  virtual void reloadTileMinMax() {}
  virtual SbBool getTileSize(SbVec3i32& size);
  // A new buffer holding the tile of file id 'index' (no reference taken).
  virtual SoBufferObject* readTile(int index, const SbBox3i32& tilePosition);
  virtual SbBool readXTraceInTile(int index, unsigned char*& buffer, const SbBox3i32& tilePosition,
                                  const SbVec2i32& tracePosition);
  virtual SbBool readYSliceInTile(int index, unsigned char*& buffer, const SbBox3i32& tilePosition,
                                  const uint32_t& slicePosition);
  virtual SbBool readZSliceInTile(int index, unsigned char*& buffer, const SbBox3i32& tilePosition,
                                  const uint32_t& slicePosition);
  virtual SbBool readXSliceInTile(int index, unsigned char*& buffer, const SbBox3i32& tilePosition,
                                  const uint32_t& slicePosition);
  virtual SbBool isThreadSafe() const { return FALSE; }
  virtual SbBool isIgnoredFile() const { return m_ignoredFile; }
  virtual SbString getOriginalFilename() const { return SbString(); }
  virtual SbBool getMinMax(int64_t& min, int64_t& max);
  virtual SbBool getMinMax(double& min, double& max);
  virtual SbBool getHistogram(std::vector<int64_t>& histogram);
  virtual SbBool setDirectCoordSysAutoDetection(SbBool autoDetect);
  virtual SbBool getDirectCoordSysAutoDetection() { return m_directCoordSysAutoDetect; }
  virtual SbBool setDirectCoorSys(SbBool directCoord);
  virtual SbBool getDirectCoordSys() { return m_directCoordSys; }
  // (largest double, minus largest double) when not known.
  virtual SbVec2d getTileMinMax(int fileId) const;
  virtual ReaderType getReaderType() { return NO_READER; }
  virtual SoVolumeWriter* getConfiguredWriter();
  virtual SbBool isRGBA() const { return m_isRGBA; }
  virtual void closeAllHandles() {}
  virtual void restoreAllHandles() {}
  virtual SbBool readTile(int index, unsigned char*& buffer, const SbBox3i32& tilePosition);
  virtual SbBool readTile(int index, SoBufferObject* bufferObject, const SbBox3i32& tilePosition);
  virtual int getBorderFlag() { return -1; }
  virtual SbBool getMinMax(int& min, int& max);
  virtual ReadError getDataChar(SbBox3f& size, std::vector<SoDataSet::DatumElement>& datum, SbVec3i32& dim);
  virtual int getNumBytesPerDatum();
  virtual bool isJZTReader() { return false; }
  virtual bool isVolumeMaskReader() { return false; }
  virtual bool hasDeadCell() { return false; }
  virtual bool isDead(int, int, int) { return false; }
  virtual uint8_t* getCellGridState() { return nullptr; }
  virtual int getNbCell() { return 0; }
  virtual uint64_t getTileSizeFromFid(int) { return 0; }
  virtual SoVolumeReader* getInternalReader() const { return const_cast<SoVolumeReader*>(this); }

  SbString getFilename() const { return m_filename; }
  // Bytes of one voxel.
  int getDataSize();
  static SbVec3i32 getNumVoxels(const SbVec3i32& realSize, const SbVec3i32& subsamplingLevel);
  static SbVec3i32 getSizeToAllocate(const SbVec3i32& realSize, const SbVec3i32& subsamplingLevel);
  CoordinateType getCoordinateType() { return m_coordinateType; }
  const float* getRectilinearCoordinates(Axis axis) const;
  void setRectilinearCoordinates(const float* x, const float* y, const float* z);
  void setRGBA(SbBool flag) { m_isRGBA = flag; }
  void lockFileMutex() { m_fileMutex->lock(); }
  void unlockFileMutex() { m_fileMutex->unlock(); }
  bool hasPerTileMinMaxComputed();

  // Sample conversion (see convert()).
  void convertDataRange(bool doRange, double min, double max);
  // Converts samples of typeIn into typeOut. On the plain integer path (both integers, no
  // rescaling) 'size' is the input size in bytes; otherwise the number of samples.
  void convert(SoDataSet::DataType typeIn, void* bufferIn, SoDataSet::DataType typeOut, void* bufferOut,
               size_t size, SbBool shiftData = TRUE);
  void convert(SoDataSet::DataType typeIn, SoBufferObject* bufferIn, SoDataSet::DataType typeOut,
               SoBufferObject* bufferOut, size_t size, SbBool shiftData = TRUE);

  // A new reader for the file (no reference taken), or null; posts nothing.
  static SoVolumeReader* getAppropriateReader(const SbString& filename);

  // Public for the tests and the readers of other modules.
  static bool registerVolumeReaderExtension(const SbString& fileExtension, const SoType& readerType);
  static bool unregisterVolumeReaderExtensions(const SoType& readerType);

  static void swapBytes(int* intPtr, int sizeBytes);
  static void swapBytesN(void* buffer, int numElements, int numBytesPerElement);
  static int bytesToInt(const unsigned char* ptr, int sizeBytes);
  static SbBool isValidFloat(float val);
  static SbBox3f adjustFlatExtent(const SbString& fileName, const SbBox3f& extent, const SbVec3i32& dim);

  // The file's size in bytes (recorded by setFilename).
  int64_t fileSize() const { return m_filesize; }

protected:
  SoVolumeReader();
  ~SoVolumeReader() override;

  // 'size' bytes from 'offset' in the reader's own buffer; null without file or on a short read.
  unsigned char* getBuffer(int64_t offset, unsigned int size);

  SbBool m_dataConverted = FALSE;
  SbString m_filename;
  SbBool m_directCoordSysAutoDetect = FALSE;
  SbBool m_directCoordSys = TRUE;
  std::vector<SoDataSet::DatumElement> m_datum;
  int m_bytesPerVoxel = 0;
  double m_rangeMin = 0.;
  double m_rangeMax = 0.;
  bool m_doRange = false;
  SbBool m_headerRead = FALSE;
  CoordinateType m_coordinateType = COORDINATES_UNIFORM;
  std::vector<float> m_rectilinearCoordinates[3];
  SbBool m_ignoredFile = FALSE;
  std::unique_ptr<SbThreadMutex> m_fmmMutex;

private:
  void releaseFile();
  template <typename Out>
  void convertOut(size_t size, const float* in, Out* out, int64_t outMin, int64_t outMax) const;
  template <typename In>
  void convertIn(size_t size, const In* in, float* out, int64_t outMin, int64_t outMax) const;
  template <typename In, typename Out>
  void convertRange(size_t i, const In* in, Out* out, int64_t outMin, int64_t outMax) const;

  SbBool m_isRGBA = FALSE;
  void* m_filehandle = nullptr;
  int64_t m_filesize = 0;
  std::vector<unsigned char> m_fmmdata;
  bool m_hasPerTileMinMaxComputed = false;
  std::unique_ptr<SbThreadMutex> m_fileMutex;
};
