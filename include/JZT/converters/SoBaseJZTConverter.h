#pragma once
// Converter fed by a volume reader: the source's extent, data items, dimension, value range,
// slices (optionally flipped vertically), stored histogram and tile ranges, the header entries
// that depend on the source, and the down-sampling of eight children into their parent.
// The reader comes from the getReader() factory, which returns none here.

#include <JZT/converters/SoConverter.h>

class SoBaseJZTConverter : public SoConverter
{
public:
  SoBaseJZTConverter() = default;
  ~SoBaseJZTConverter() override;

  // Sample one child into its octant of the parent (nothing when octantExists[octant] is 0).
  static void sampleDecimationS(const SbVec3i32& tileDim, int dataType, const void* childTile, void* parentTile,
                                int octant, const int* octantExists);
  static void sampleAverageS(int pondCoef, const SbVec3i32& tileDim, int type, const void* childTile,
                             void* parentTile, int octant, const int* octantExists);

protected:
  virtual SoVolumeReader* getReader(const SbString& inputFileName, const SbString& inputFileExtension);
  virtual void instanciateReader(SoConverter::ConverterError& error);

  void getSubSlice(const SbBox2i32& subSlice, int sliceNumber, void* data) override;
  SbBox3f getSize(int& error) override;
  std::vector<SoDataSet::DatumElement> getDatum(int& error) override;
  SbVec3i32 getDimension(int& error) override;
  int getRange(double& rangeMin, double& rangeMax) override;
  SoVolumeHistogram* getHistogram() override;
  std::vector<SbVec2d>& getTileMinMax(int numTiles) override;
  void closeInputFileHandles() override;
  void endConversion() override;
  void adjustParameters() override;
  void outputHeader(FILE* fout) override;
  void handleCustomTags(FILE* fout) override;
  bool getSourceRange(double& min, double& max) override;
  bool isSourceRGBA() override;
  bool getNumSignificantBits(int& numSigBits);

  void sampleTile(const SbVec3i32& tileDim, int border, const void* const* octantTile, const int* octantExists,
                  void* parentTile) override;
  virtual void sampleTile(const SbVec3i32& tileDim, int type, int border, const void* const* octantTile,
                          const int* octantExists, void* parentTile);
  virtual void sampleDecimation(const SbVec3i32& tileDim, int dataType, int border, const void* const* octantTile,
                                const int* octantExists, void* parentTile);
  virtual void sampleAverage(const SbVec3i32& tileDim, int type, int border, const void* const* octantTile,
                             const int* octantExists, void* parentTile);

  SoDataSet::DataType m_dataType = SoDataSet::UNSIGNED_BYTE;

private:
  static void sampleAverageRGBA(int pondCoef, const SbVec3i32& tileDim, const void* childTile, void* parentTile,
                                int octant, const int* octantExists);
  bool ensureReader();
  // Prints the reader's failure; true when the description is usable.
  bool checkReadError(int result);
};

// The converter of volume files: the reader is the one registered for the input's extension.
class SoVolumeFileConverter : public SoBaseJZTConverter
{
protected:
  SoVolumeReader* getReader(const SbString& inputFileName, const SbString& inputFileExtension) override;
};
