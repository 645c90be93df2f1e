#pragma once
// Programmatic writer of a multi-resolution volume: state the volume (or hand a data set),
// write sub-volumes and tiles in any order, then finish (coarser levels and final header).
// An existing multi-resolution target (extension "jzt" or "lda", any case) is continued with
// its own header's description. Results are SoConverter::ConverterError codes.

#include <JZT/converters/SoBaseJZTConverter.h>
#include <JZT/readers/SoJZTReader.h>

#include <Quillon/SbBox3f.h>

class SoBufferObject;

// The source reader of a new volume: it returns what the program stated and reads no file.
class SoJZTWriterReader : public SoJZTReader
{
  SO_FIELDCONTAINER_HEADER(SoJZTWriterReader);

public:
  static void initClass();
  static void exitClass();
  SoJZTWriterReader();

  using SoJZTReader::getDataChar;
  ReadError getDataChar(SbBox3f& size, SoDataSet::DataType& type, SbVec3i32& dim) override;
  void setDataChar(const SbBox3f& size, SoDataSet::DataType type, const SbVec3i32& dim);

protected:
  ~SoJZTWriterReader() override = default;

private:
  SoDataSet::DataType m_type = SoDataSet::UNSIGNED_BYTE;
};

// The writer's converter: its source is the reader it was handed.
class SoJZTWriterConverter : public SoBaseJZTConverter
{
public:
  void setReader(SoVolumeReader* reader) { m_writerReader = reader; }

protected:
  SoVolumeReader* getReader(const SbString&, const SbString&) override { return m_writerReader; }

private:
  SoVolumeReader* m_writerReader = nullptr;
};

class SoJZTWriter
{
public:
  SoJZTWriter() = default;
  virtual ~SoJZTWriter();
  SoJZTWriter(const SoJZTWriter&) = delete;
  SoJZTWriter& operator=(const SoJZTWriter&) = delete;

  // Options as command-line elements (without the program's name).
  int initialize(const SbString& filename, const SbBox3f& size, const SbVec3i32& dimension,
                 SoDataSet::DataType dataType, int argc, char** argv);
  // Caller-owned parameters (not null), marked as coming from the writer.
  int initialize(const SbString& filename, const SbBox3f& size, const SbVec3i32& dimension,
                 SoDataSet::DataType dataType, SoConverterParameters* parameters);
  // The same with the extent (its extent field), dimension and data type of a data set.
  int initialize(const SbString& filename, const SoDataSet& data, int argc, char** argv);
  int initialize(const SbString& filename, const SoDataSet& data, SoConverterParameters* parameters);

  int writeSubVolume(const SbBox3i32& subVolume, const void* data, bool doLowerResolution = true,
                     bool doOverlappingTiles = true);
  int writeSubVolume(const SbBox3i32& subVolume, SoBufferObject* data, bool doLowerResolution = true,
                     bool doOverlappingTiles = true);
  int writeTile(const SoJZTTileID& tileID, void* data);
  int writeTile(const SoJZTTileID& tileID, SoBufferObject* data);
  // The tile holding a voxel at a resolution (0: full, each step one level coarser).
  int writeTile(const SbVec3i32& location, void* data, int resolution);
  int writeTile(const SbVec3i32& location, SoBufferObject* data, int resolution);
  int finish(bool doMultiResolution = true);

  void setXmlCallback(void (*callback)(FILE*, void*), void* userData);
  void disableWarning(bool off) { m_warning = off; }

protected:
  bool init(const SbString& filename);
  void initiateConverter(const SbString& filename, int argc, char** argv);
  void initiateConverter(const SbString& filename, SoConverterParameters* parameters);
  void release();

private:
  SoJZTTileID tileAt(const SbVec3i32& location, int resolution) const;
  void warnNoLowerResolution(bool doLowerResolution);

  void (*m_xmlCB)(FILE*, void*) = nullptr;
  void* m_xmlCBUserData = nullptr;
  bool m_initiated = false;
  int m_retCode = SoConverter::CVT_NOT_INITIALIZED;
  SoJZTWriterConverter* m_converter = nullptr;
  SoJZTReader* m_reader = nullptr;
  bool m_warning = false;
};
