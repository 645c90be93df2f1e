#pragma once
// Options of one conversion into the multi-resolution format: names, tile size, memory limit,
// output type and word format, compression, down-sampling, histogram and tile ranges, bit-set
// output, undefined and default values, update and editing modes. Filled by setters or from a
// command line (create); the header, data section and data file names derive from the input.

#include <JZT/nodes/SoDataSet.h>

#include <Quillon/SbString.h>
#include <Quillon/SbStringList.h>
#include <Quillon/SbVec3i32.h>

class SoConverterParameters
{
public:
  enum SampleType
  {
    DECIMATION = 0,
    AVERAGE = 1
  };

  SoConverterParameters();
  virtual ~SoConverterParameters() = default;

  // The first element is the program's name ("JZTWriter" marks the programmatic writer); null
  // when the command line is refused (the reason is posted).
  static SoConverterParameters* create(int argc, char** argv);
  static SoConverterParameters* create(const SbStringList& arguments);

  void setInputFileName(const SbString& name);
  void setHeaderFileName(const SbString& name);
  // A bare name puts the data file beside the header; a name with a directory is kept as
  // given, and the header then records that path.
  void setDataFileName(const SbString& name);
  SbString getInputFileName() const { return m_inputFileName; }
  SbString getHeaderFileName() const { return m_headerFileName; }
  SbString getDataFileName() const { return m_dataFileName; }
  SbString getDataSectionFileName() const { return m_dataSectionFileName; }
  void setInputVolume(SoDataSet* volume) { m_inputVolume = volume; }
  SoDataSet* getInputVolume() const { return m_inputVolume; }

  bool setMaxMemory(int mb);
  bool setOutputDataFormat(const SbString& format);
  bool setOutputDataFormat(const SoDataSet::DataType& type);
  bool setTargetWordFormat(int format);
  bool setInputRangeMinMax(double min, double max);
  bool setCompressionName(const SbString& name);
  bool setLowResAlgorithm(int n);

  void setVerbose(bool on) { m_verboseMode = on; }
  void setTileDim(int n) { setTileDim(SbVec3i32(n, n, n)); }
  void setTileDim(const SbVec3i32& dim);
  void setOutputHeaderOnly(bool on) { m_headerOnly = on; }
  void setCompressionLevel(int level);
  void setCrcCheck(bool on) { m_crcCheck = on; }
  void setUndefinedValue(double value) { m_undefValue = value; }
  void setRGBAMode(bool on);
  void enableHistogram(bool on) { m_doHistogram = on; }
  void enableRecomputeHistogram(bool on) { m_recomputeHistogram = on; }
  void enableTileMinMax(bool on) { m_doTileMinMax = on; }
  void saveAsBitSet(bool on, double threshold);
  void setBitSetThreshold(double threshold) { m_bitsetThreshold = threshold; }
  void doUpdate(bool on) { m_doUpdate = on; }
  void setVerticalFlip(bool on) { m_bVerticalFlip = on; }
  void setIsForEditing(bool on) { m_isForEditing = on; }
  void setDefaultValue(double value) { m_defaultValue = value; }
  void setIsFromWriter(bool on) { m_bFromWriter = on; }

  bool isVerbose() const { return m_verboseMode; }
  SbVec3i32 getTileDim() const { return m_tileDim; }
  int getMaxMemory() const { return m_memSize; }
  bool getOutputHeaderOnly() const { return m_headerOnly; }
  SoDataSet::DataType getOutputDataFormat() const { return m_dataTypeOut; }
  int getTargetWordFormat() const { return m_targetWordFormat; }
  void getInputRangeMinMax(double& min, double& max) const;
  SbString getCompressionName() const { return m_compressionName; }
  int getCompressionLevel() const { return m_compressionLevel; }
  bool isCrcCheckDone() const { return m_crcCheck; }
  bool useDefaultCompLvl() const { return m_useDefaultCompLevel; }
  SampleType getLowResAlgorithm() const { return m_sampleType; }
  int getPondCoef() const { return m_pondCoeff; }
  double getUndefinedValue() const { return m_undefValue; }
  bool isOutputDataTypeSpecified() const { return m_outputDataTypeSpecified; }
  bool isInputDataRangeSpecified() const { return m_inputDataRangeSpecified; }
  bool isRGBAMode() const { return m_RGBAMode; }
  bool isSavedAsBitSet() const { return m_savedAsBitSet; }
  double getBitSetThreshold() const { return m_bitsetThreshold; }
  bool isForUpdate() const { return m_doUpdate; }
  bool isVerticalFlip() const { return m_bVerticalFlip; }
  bool isForEditing() const { return m_isForEditing; }
  double getDefaultValue() const { return m_defaultValue; }
  bool isTileDimDefault() const { return m_isTileDimDefaultValue; }
  bool isRGBAModeDefault() const { return m_isRGBAModeDefault; }
  bool isFromWriter() const { return m_bFromWriter; }
  bool recomputeHistogram() const { return m_recomputeHistogram; }
  bool isTileMinMaxEnabled() const { return m_doTileMinMax; }
  bool isHistogramEnabled() const { return m_doHistogram && !m_RGBAMode; }
  const SbStringList* getArgListAsSbString() const { return nullptr; }

  static const char* m_dataTypeStr[12];
  static const char* m_dataTypeXml[12];

private:
  void buildOutputFileName();

  bool m_verboseMode = true;
  bool m_outputDataTypeSpecified = false;
  bool m_inputDataRangeSpecified = false;
  bool m_headerOnly = false;
  bool m_crcCheck = false;
  bool m_useDefaultCompLevel = true;
  double m_defaultValue = 0.;
  bool m_RGBAMode = false;
  int m_memSize = 512;
  int m_targetWordFormat;
  int m_compressionLevel = 0;
  int m_pondCoeff = 1;
  double m_undefValue;
  double m_dataRangeInMin = 0.;
  double m_dataRangeInMax = 0.;
  SbString m_headerFileName;
  SbString m_dataSectionFileName;
  SbString m_dataFileName;
  SoDataSet* m_inputVolume = nullptr;
  SbString m_inputFileName;
  SbString m_compressionName;
  SampleType m_sampleType = DECIMATION;
  SoDataSet::DataType m_dataTypeOut = SoDataSet::UNSIGNED_BYTE;
  SbVec3i32 m_tileDim;
  bool m_isForEditing = false;
  bool m_isTileDimDefaultValue = true;
  bool m_savedAsBitSet = false;
  bool m_isRGBAModeDefault = true;
  bool m_doHistogram = true;
  bool m_recomputeHistogram = false;
  bool m_doTileMinMax = true;
  double m_bitsetThreshold = 0.;
  bool m_doUpdate = false;
  bool m_bVerticalFlip = false;
  bool m_bFromWriter = false;
};
