#pragma once
// The multi-resolution reader that the registry hands out for "jzt" and "lda" files: the
// SoJZTReader plus the extended header (coordinate system, significant bits, value range,
// histogram, rectilinear coordinates), an optional conversion of the reported data type,
// sub-slices of the full-resolution volume assembled from tile slices, and the copy of header
// tags it does not know. Run-time type "VRJztFileReader" under "JZTReader".

#include <JZT/readers/SoJZTReader.h>

#include <set>
#include <string>

class SoVRJztFileReader : public SoJZTReader
{
  SO_FIELDCONTAINER_HEADER(SoVRJztFileReader);

public:
  static void initClass();
  static void exitClass();
  SoVRJztFileReader();

  using SoJZTReader::getDataChar;
  ReadError getDataChar(SbBox3f& size, SoDataSet::DataType& type, SbVec3i32& dim) override;
  SbBool setOutputDataType(SbBool doChange, SoDataSet::DataType type) override;
  int getNumSignificantBits() override { return m_numSignificantBits; }
  using SoJZTReader::getSubSlice;
  void getSubSlice(const SbBox2i32& subSlice, int sliceNumber, void* data) override;
  SbBool getMinMax(int64_t& min, int64_t& max) override;
  SbBool getMinMax(double& min, double& max) override;
  SbBool getMinMax(int& min, int& max) override;
  SbBool getHistogram(std::vector<int64_t>& histogram) override;
  virtual SbBool getHistogramAndValues(std::vector<int64_t>& histogram, std::vector<double>& values);
  int handleHeader(TiXmlElement* root) override;
  bool hasHistogram() override { return !m_entries.empty(); }
  void saveCustomsTags(FILE* header) override;
  bool isTagCustom(const SbString& tag) const;

protected:
  ~SoVRJztFileReader() override = default;

private:
  bool rangeRead() const;

  bool m_isDataSigned = false;
  bool m_isDataFloat = false;
  SoDataSet::DataType m_type = SoDataSet::UNSIGNED_BYTE;
  int m_numSignificantBits = 8;
  int64_t m_dataMin;
  int64_t m_dataMax;
  double m_dataMinD;
  double m_dataMaxD;
  std::vector<int> m_entries;
  std::vector<int64_t> m_values;
  std::vector<double> m_valuesD;
  std::vector<int64_t> m_numVoxels;
  bool m_changeFormat = false;
  SoDataSet::DataType m_typeOut = SoDataSet::UNSIGNED_BYTE;
  std::set<std::string> jztKnownTags;
};
