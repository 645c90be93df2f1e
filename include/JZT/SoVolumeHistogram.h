#pragma once
// Statistics of a volume streamed through it: a histogram (256 entries for 1-byte types, 65536
// otherwise), the smallest and largest values and the number of significant bits; plus static
// minimum/maximum of a box of voxels in a buffer (boxes have an exclusive upper corner, arrays
// are x fastest). Not synchronised; the static operations keep no state of their own.

#include <Quillon/SbBox3i32.h>
#include <Quillon/SbDataType.h>
#include <Quillon/SbVec2d.h>
#include <Quillon/SbVec3i32.h>

#include <cstdint>
#include <vector>

class SoArithmetic;
class SoBufferObject;

class SoVolumeHistogram
{
public:
  explicit SoVolumeHistogram(const SbDataType& dataType);
  ~SoVolumeHistogram();

  // Range that maps floating-point values to entries (default -20000 to 20000).
  void setInputValueRange(double rangeMin, double rangeMax);
  void setUndefinedValue(double undefinedValue) { m_undefinedValue = undefinedValue; }
  double getUndefinedValue() const { return m_undefinedValue; }

  size_t getHistoSize() const { return m_histo.size(); }
  int64_t* getHistogram() { return m_histo.data(); }
  int64_t getNumValues(size_t entry) const { return m_histo[entry]; }
  int64_t getValue(size_t entry) const;
  double getValueD(size_t entry) const;
  int64_t getMinValue() const { return m_valueMin; }
  int64_t getMaxValue() const { return m_valueMax; }
  double getMinValueD() const { return m_valueMinD; }
  double getMaxValueD() const { return m_valueMaxD; }
  double getMin() const;
  double getMax() const;
  unsigned getNumSignificantBits() const { return m_numSignificantBits; }

  // Adds the values of a box of an array (the box must fit the array).
  void addValues(SoBufferObject* valuesBuffer, const SbVec3i32& arrayDim, const SbBox3i32& range);
  void addValues(SoBufferObject* valuesBuffer, const SbVec3i32& arrayDim);
  // Occurrences of every value in a box of an 8- or 16-bit integer array (the box must fit the
  // array), indexed by the value less the type's lowest; false, counts untouched, for other types.
  static bool countValues(const void* data, const SbDataType& dataType, const SbVec3i32& arrayDim,
                          const SbBox3i32& range, std::vector<uint64_t>& counts);
  // Whether counting a box beats scanning it: 8- or 16-bit integers, a box not much smaller than
  // the table of counts.
  static bool countingPays(const SbDataType& dataType, const SbBox3i32& range);
  // Adds values given as counts of countValues for this histogram's type, as addValues would.
  void addCounts(const std::vector<uint64_t>& counts);
  const SbDataType& getDataType() const { return m_dataType; }
  // Replaces counts and extremes from a histogram.
  void set(const std::vector<int64_t>& histo);
  // Replaces counts and widens the extremes with the given entry values.
  void set(const std::vector<int64_t>& histo, const std::vector<double>& values);

  static void computeMinMax(SoBufferObject* valuesBuffer, const SbDataType& dataType, const SbVec3i32& arrayDim,
                            const SbBox3i32& range, double& min, double& max);
  static void computeMinMaxWithUndefined(SoBufferObject* valuesBuffer, double undefinedValue,
                                         const SbDataType& dataType, const SbVec3i32& arrayDim,
                                         const SbBox3i32& range, double& min, double& max);
  static void computeMinMax(void* valuesBuffer, const SbDataType& dataType, const SbVec3i32& arrayDim,
                            SbVec2d& minMax);
  static void computeMinMaxWithUndefined(void* valuesBuffer, double undefinedValue, const SbDataType& dataType,
                                         const SbVec3i32& arrayDim, SbVec2d& minMax);

  static void initClass();
  static void exitClass();

  // Entry of a value.
  size_t getEntry(double value) const;

private:
  template <typename T>
  void accumulate(const unsigned char* data, const SbVec3i32& arrayDim, const SbBox3i32& range);
  template <typename T>
  void addCountsOf(const uint64_t* counts);
  template <typename T>
  void widenExtremes(T tmin, T tmax);
  void computeSignificantBits();
  static bool bitSetMinMax(SoBufferObject* bitSet, const SbVec3i32& arrayDim, const SbBox3i32& range, double& min,
                           double& max);

  std::vector<int64_t> m_histo;
  int64_t m_valueMin;
  int64_t m_valueMax;
  double m_valueMinD;
  double m_valueMaxD;
  unsigned m_numSignificantBits = 0;
  SbDataType m_dataType;
  double m_rangeMin = -20000.;
  double m_rangeMax = 20000.;
  double m_undefinedValue;

  static SoArithmetic* s_arithmeticInterface;
};
