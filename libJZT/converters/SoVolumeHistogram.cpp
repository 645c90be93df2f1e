#include <JZT/SoVolumeHistogram.h>

#include <JZT/SoJZTLargeDataManagement.h>
#include <JZT/tiles/SoBufferPropertiesInterface.h>
#include <JZT/tiles/SoCpuBufferBitSet.h>

#include <Quillon/SoLocalCpuBufferObject.h>
#include <Quillon/algorithms/SoAlgorithms.h>
#include <Quillon/algorithms/SoArithmetic.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>

SoArithmetic* SoVolumeHistogram::s_arithmeticInterface = nullptr;

namespace
{
int64_t toInt64(double v)
{
  if (!(v > -9.2e18))
    return std::numeric_limits<int64_t>::min();
  if (!(v < 9.2e18))
    return std::numeric_limits<int64_t>::max();
  return static_cast<int64_t>(v);
}

template <typename T>
T clampTo(double v)
{
  const double lo = static_cast<double>(std::numeric_limits<T>::lowest());
  const double hi = static_cast<double>(std::numeric_limits<T>::max());
  return static_cast<T>(std::min(hi, std::max(lo, v)));
}

template <typename T>
bool isNaN(T v)
{
  if constexpr (std::is_floating_point_v<T>)
    return std::isnan(v);
  else
    return false;
}

bool boxFits(const SbVec3i32& arrayDim, const SbBox3i32& range)
{
  for (int a = 0; a < 3; ++a)
    if (range.getMin()[a] < 0 || range.getMax()[a] > arrayDim[a])
      return false;
  return true;
}
} // namespace

SoVolumeHistogram::SoVolumeHistogram(const SbDataType& dataType)
  : m_histo(dataType.getSize() == 1 ? 256 : 65536, 0),
    m_valueMin(std::numeric_limits<int64_t>::max()),
    m_valueMax(std::numeric_limits<int64_t>::min()),
    m_valueMinD(DBL_MAX),
    m_valueMaxD(-DBL_MAX),
    m_dataType(dataType),
    m_undefinedValue(std::numeric_limits<double>::quiet_NaN())
{
}

SoVolumeHistogram::~SoVolumeHistogram() = default;

void SoVolumeHistogram::initClass()
{
  if (!s_arithmeticInterface)
    if (SoAlgorithms* algorithms = SoJZTLargeDataManagement::getAlgorithmsInterface())
      s_arithmeticInterface = algorithms->createArithmeticInterface();
}

void SoVolumeHistogram::exitClass()
{
  delete s_arithmeticInterface;
  s_arithmeticInterface = nullptr;
}

void SoVolumeHistogram::setInputValueRange(double rangeMin, double rangeMax)
{
  m_rangeMin = rangeMin;
  m_rangeMax = rangeMax;
}

size_t SoVolumeHistogram::getEntry(double v) const
{
  switch (m_dataType.getType())
  {
  case SbDataType::UNSIGNED_BYTE:
  case SbDataType::UNSIGNED_SHORT: return static_cast<size_t>(v);
  case SbDataType::SIGNED_BYTE: return static_cast<size_t>(static_cast<int64_t>(v) + 128);
  case SbDataType::SIGNED_SHORT: return static_cast<size_t>(static_cast<int64_t>(v) + 32768);
  case SbDataType::UNSIGNED_INT32: return static_cast<size_t>(static_cast<uint64_t>(v) / 65536);
  case SbDataType::SIGNED_INT32: return static_cast<size_t>(static_cast<int64_t>(v) / 65536 + 32768);
  default:
  {
    if (m_rangeMax == m_rangeMin)
      return 0;
    const double e = std::trunc((v - m_rangeMin) * (65535. / (m_rangeMax - m_rangeMin)));
    return static_cast<size_t>(std::min(65535., std::max(0., e)));
  }
  }
}

int64_t SoVolumeHistogram::getValue(size_t entry) const
{
  const unsigned size = m_dataType.getSize();
  const uint64_t full = size >= 8 ? std::numeric_limits<uint64_t>::max() : (uint64_t(1) << (8 * size)) - 1;
  const uint64_t value = static_cast<uint64_t>(entry) * full / (m_histo.size() - 1);
  const bool isSigned = m_dataType.isSigned();
  return static_cast<int64_t>(value - (isSigned ? (uint64_t(1) << (8 * size - 1)) : 0));
}

double SoVolumeHistogram::getValueD(size_t entry) const
{
  if (m_dataType.isFloat())
    return m_rangeMin + (m_rangeMax - m_rangeMin) / 65535. * static_cast<double>(entry);
  return static_cast<double>(getValue(entry));
}

double SoVolumeHistogram::getMin() const
{
  return m_dataType.isFloat() ? m_valueMinD : static_cast<double>(m_valueMin);
}

double SoVolumeHistogram::getMax() const
{
  return m_dataType.isFloat() ? m_valueMaxD : static_cast<double>(m_valueMax);
}

template <typename T>
void SoVolumeHistogram::accumulate(const unsigned char* bytes, const SbVec3i32& arrayDim, const SbBox3i32& range)
{
  // 8- and 16-bit integers are counted first when the box is large: extremes and entries follow
  // from the counts.
  std::vector<uint64_t> counts;
  if (countingPays(m_dataType, range) && countValues(bytes, m_dataType, arrayDim, range, counts))
    addCounts(counts);
  else
  {
    const bool hasUndefined = !std::isnan(m_undefinedValue);
    const T undefined = hasUndefined ? clampTo<T>(m_undefinedValue) : T(0);
    const bool counting = m_rangeMax != m_rangeMin;
    T tmax = clampTo<T>(m_valueMaxD);
    T tmin = clampTo<T>(m_valueMinD);
    const SbVec3i32& lo = range.getMin();
    const SbVec3i32& hi = range.getMax();
    const size_t sx = static_cast<size_t>(arrayDim[0]), sxy = sx * static_cast<size_t>(arrayDim[1]);
    int64_t* histo = m_histo.data();
    for (int k = lo[2]; k < hi[2]; ++k)
      for (int j = lo[1]; j < hi[1]; ++j)
      {
        const unsigned char* row = bytes + (size_t(j) * sx + size_t(k) * sxy) * sizeof(T);
        for (int i = lo[0]; i < hi[0]; ++i)
        {
          T v;
          std::memcpy(&v, row + size_t(i) * sizeof(T), sizeof(T));
          if (isNaN(v) || (hasUndefined && v == undefined))
            continue;
          tmin = std::min(tmin, v);
          tmax = std::max(tmax, v);
          if (!counting)
            continue;
          if constexpr (std::is_integral<T>::value && sizeof(T) <= 2)
            ++histo[static_cast<size_t>(static_cast<int>(v) - static_cast<int>(std::numeric_limits<T>::lowest()))];
          else
            ++histo[getEntry(static_cast<double>(v))];
        }
      }
    widenExtremes(tmin, tmax);
  }
}

template <typename T>
void SoVolumeHistogram::addCountsOf(const uint64_t* counts)
{
  const bool hasUndefined = !std::isnan(m_undefinedValue);
  const T undefined = hasUndefined ? clampTo<T>(m_undefinedValue) : T(0);
  const bool counting = m_rangeMax != m_rangeMin;
  T tmax = clampTo<T>(m_valueMaxD);
  T tmin = clampTo<T>(m_valueMinD);
  constexpr int lowest = std::numeric_limits<T>::lowest();
  constexpr size_t n = size_t(1) << (8 * sizeof(T));
  for (size_t e = 0; e < n; ++e)
  {
    const T v = static_cast<T>(static_cast<int>(e) + lowest);
    if (counts[e] == 0 || (hasUndefined && v == undefined))
      continue;
    tmin = std::min(tmin, v);
    tmax = std::max(tmax, v);
    if (counting)
      m_histo[e] += static_cast<int64_t>(counts[e]);
  }
  widenExtremes(tmin, tmax);
}

template <typename T>
void SoVolumeHistogram::widenExtremes(T tmin, T tmax)
{
  if (static_cast<double>(tmin) < m_valueMinD)
  {
    m_valueMinD = static_cast<double>(tmin);
    m_valueMin = toInt64(m_valueMinD);
  }
  if (static_cast<double>(tmax) > m_valueMaxD)
  {
    m_valueMaxD = static_cast<double>(tmax);
    m_valueMax = toInt64(m_valueMaxD);
  }
  computeSignificantBits();
}

namespace
{
uint64_t boxVoxels(const SbBox3i32& range)
{
  uint64_t voxels = 1;
  for (int a = 0; a < 3; ++a)
    voxels *= uint64_t(std::max(0, range.getMax()[a] - range.getMin()[a]));
  return voxels;
}

// Calls row(first value, number of values) for each row of a box of values of 'valueSize'
// bytes, and flush() whenever the values given since the last flush could overflow a 32-bit
// counter; flush() is called once more at the end.
template <typename Row, typename Flush>
void forEachRow(const unsigned char* bytes, size_t valueSize, const SbVec3i32& arrayDim, const SbBox3i32& range,
                Row row, Flush flush)
{
  const SbVec3i32& lo = range.getMin();
  const SbVec3i32& hi = range.getMax();
  const size_t sx = static_cast<size_t>(arrayDim[0]), sxy = sx * static_cast<size_t>(arrayDim[1]);
  const size_t rowLength = size_t(std::max(0, hi[0] - lo[0]));
  uint64_t pending = 0;
  for (int k = lo[2]; k < hi[2]; ++k)
    for (int j = lo[1]; j < hi[1]; ++j)
    {
      if (pending + rowLength > std::numeric_limits<uint32_t>::max())
      {
        flush();
        pending = 0;
      }
      pending += rowLength;
      row(bytes + (size_t(j) * sx + size_t(k) * sxy + size_t(lo[0])) * valueSize, rowLength);
    }
  flush();
}

// Large boxes of bytes: each pair of neighbours is one increment, in one of two tables of 65536
// counters (smooth data keeps to few pairs, which stay in the cache); the pair counts are folded
// into value counts at the end, flushed before a counter can overflow.
void countBytePairs(const unsigned char* bytes, const SbVec3i32& arrayDim, const SbBox3i32& range, bool isSigned,
                    uint64_t* counts)
{
  constexpr size_t kPairs = size_t(1) << 16;
  std::vector<uint32_t> pairs(2 * kPairs, 0);
  const auto fold = [&]() {
    for (size_t hi = 0; hi < 256; ++hi)
    {
      uint64_t sum = 0;
      for (size_t lo = 0; lo < 256; ++lo)
      {
        const uint64_t n = uint64_t(pairs[hi * 256 + lo]) + pairs[kPairs + hi * 256 + lo];
        counts[lo] += n;
        sum += n;
      }
      counts[hi] += sum;
    }
    std::fill(pairs.begin(), pairs.end(), 0u);
  };
  // Entry of a byte: signed bytes are offset by 128, that is their top bit flipped.
  const uint64_t flip = isSigned ? 0x8080808080808080ull : 0;
  uint32_t* even = pairs.data();
  uint32_t* odd = pairs.data() + kPairs;
  forEachRow(bytes, 1, arrayDim, range, [&](const unsigned char* row, size_t rowLength) {
    size_t i = 0;
    for (; i + 8 <= rowLength; i += 8)
    {
      uint64_t w;
      std::memcpy(&w, row + i, 8);
      w ^= flip;
      ++even[w & 0xffff];
      ++odd[(w >> 16) & 0xffff];
      ++even[(w >> 32) & 0xffff];
      ++odd[w >> 48];
    }
    for (; i < rowLength; ++i)
      ++counts[size_t(row[i] ^ (flip & 0xff))];
  }, fold);
}

// Counts a box of 8- or 16-bit values into 'counts' (one entry per value, the lowest first).
// Runs of equal neighbours would chain increments of one counter: 8-bit values are read eight
// at a time and spread over eight interleaved tables of 32-bit counters, flushed before they can
// overflow.
template <typename T>
void countBox(const unsigned char* bytes, const SbVec3i32& arrayDim, const SbBox3i32& range, uint64_t* counts)
{
  constexpr size_t n = size_t(1) << (8 * sizeof(T));
  constexpr size_t lanes = sizeof(T) == 1 ? 8 : 1;
  constexpr int lowest = std::numeric_limits<T>::lowest();
  std::vector<uint32_t> part(lanes * n, 0);
  const auto flush = [&]() {
    for (size_t l = 0; l < lanes; ++l)
      for (size_t e = 0; e < n; ++e)
        counts[e] += part[l * n + e];
    std::fill(part.begin(), part.end(), 0u);
  };
  const auto entry = [](const unsigned char* p) {
    T v;
    std::memcpy(&v, p, sizeof(T));
    return static_cast<size_t>(static_cast<int>(v) - lowest);
  };
  // Entry of a byte: signed bytes are offset by 128, that is their top bit flipped.
  constexpr uint64_t flip = lowest < 0 ? 0x8080808080808080ull : 0;
  uint32_t* t = part.data();
  forEachRow(bytes, sizeof(T), arrayDim, range, [&](const unsigned char* row, size_t rowLength) {
    size_t i = 0;
    if constexpr (lanes == 8)
      for (; i + 8 <= rowLength; i += 8)
      {
        uint64_t w;
        std::memcpy(&w, row + i, 8);
        w ^= flip;
#pragma GCC unroll 8
        for (size_t l = 0; l < 8; ++l)
          ++t[l * n + ((w >> (8 * l)) & 0xff)];
      }
    for (; i < rowLength; ++i)
      ++t[entry(row + i * sizeof(T))];
  }, flush);
}
} // namespace

bool SoVolumeHistogram::countingPays(const SbDataType& dataType, const SbBox3i32& range)
{
  if (!dataType.isInteger() || dataType.getSize() > 2)
    return false;
  return boxVoxels(range) >= (uint64_t(1) << (8 * dataType.getSize())) / 8;
}

bool SoVolumeHistogram::countValues(const void* data, const SbDataType& dataType, const SbVec3i32& arrayDim,
                                    const SbBox3i32& range, std::vector<uint64_t>& counts)
{
  const auto* bytes = static_cast<const unsigned char*>(data);
  const size_t n = size_t(1) << (8 * dataType.getSize());
  switch (dataType.getType())
  {
  case SbDataType::UNSIGNED_BYTE:
  case SbDataType::SIGNED_BYTE:
  {
    counts.assign(n, 0);
    const bool isSigned = dataType.getType() == SbDataType::SIGNED_BYTE;
    // The pair tables pay for their clearing and folding from about a million values on.
    if (boxVoxels(range) >= (uint64_t(1) << 20))
      countBytePairs(bytes, arrayDim, range, isSigned, counts.data());
    else if (isSigned)
      countBox<int8_t>(bytes, arrayDim, range, counts.data());
    else
      countBox<uint8_t>(bytes, arrayDim, range, counts.data());
    return true;
  }
  case SbDataType::UNSIGNED_SHORT: counts.assign(n, 0); countBox<uint16_t>(bytes, arrayDim, range, counts.data()); return true;
  case SbDataType::SIGNED_SHORT: counts.assign(n, 0); countBox<int16_t>(bytes, arrayDim, range, counts.data()); return true;
  default: return false;
  }
}

void SoVolumeHistogram::addCounts(const std::vector<uint64_t>& counts)
{
  if (counts.size() != m_histo.size())
    return;
  switch (m_dataType.getType())
  {
  case SbDataType::UNSIGNED_BYTE: addCountsOf<uint8_t>(counts.data()); break;
  case SbDataType::SIGNED_BYTE: addCountsOf<int8_t>(counts.data()); break;
  case SbDataType::UNSIGNED_SHORT: addCountsOf<uint16_t>(counts.data()); break;
  case SbDataType::SIGNED_SHORT: addCountsOf<int16_t>(counts.data()); break;
  default: break;
  }
}

void SoVolumeHistogram::addValues(SoBufferObject* valuesBuffer, const SbVec3i32& arrayDim, const SbBox3i32& range)
{
  const size_t needed = size_t(std::max(0, arrayDim[0])) * size_t(std::max(0, arrayDim[1])) *
                        size_t(std::max(0, arrayDim[2])) * m_dataType.getSize();
  if (!valuesBuffer || !boxFits(arrayDim, range) || valuesBuffer->getSize() < needed || needed == 0)
    return;
  SoLocalCpuBufferObject local;
  valuesBuffer->map(&local, SoBufferObject::READ_ONLY);
  if (const auto* data = static_cast<const unsigned char*>(local.map(SoBufferObject::READ_ONLY)))
  {
    switch (m_dataType.getType())
    {
    case SbDataType::UNSIGNED_BYTE: accumulate<uint8_t>(data, arrayDim, range); break;
    case SbDataType::UNSIGNED_SHORT: accumulate<uint16_t>(data, arrayDim, range); break;
    case SbDataType::UNSIGNED_INT32: accumulate<uint32_t>(data, arrayDim, range); break;
    case SbDataType::SIGNED_BYTE: accumulate<int8_t>(data, arrayDim, range); break;
    case SbDataType::SIGNED_SHORT: accumulate<int16_t>(data, arrayDim, range); break;
    case SbDataType::SIGNED_INT32: accumulate<int32_t>(data, arrayDim, range); break;
    case SbDataType::FLOAT: accumulate<float>(data, arrayDim, range); break;
    case SbDataType::DOUBLE: accumulate<double>(data, arrayDim, range); break;
    default: break;
    }
    local.unmap();
  }
  valuesBuffer->unmap(&local);
}

void SoVolumeHistogram::addValues(SoBufferObject* valuesBuffer, const SbVec3i32& arrayDim)
{
  addValues(valuesBuffer, arrayDim, SbBox3i32(SbVec3i32(0, 0, 0), arrayDim));
}

void SoVolumeHistogram::computeSignificantBits()
{
  const unsigned maxBits = 8 * m_dataType.getSize();
  if (m_dataType.isFloat())
  {
    m_numSignificantBits = maxBits;
    return;
  }
  unsigned count = 0;
  int64_t m = m_valueMax;
  if (m_dataType.isSigned())
  {
    count = 1;
    const int64_t high = m_valueMax < 0 ? ~m_valueMax : m_valueMax;
    const int64_t low = m_valueMin < 0 ? ~m_valueMin : m_valueMin;
    m = std::max(high, low);
  }
  if (m < 0)
    count += 64;
  else
    for (; m != 0; m >>= 1)
      ++count;
  m_numSignificantBits = std::min(count, maxBits);
}

void SoVolumeHistogram::set(const std::vector<int64_t>& histo)
{
  const size_t n = std::min(histo.size(), m_histo.size());
  std::copy(histo.begin(), histo.begin() + static_cast<std::ptrdiff_t>(n), m_histo.begin());
  size_t low = m_histo.size() - 1, high = 0;
  for (size_t e = 0; e < m_histo.size(); ++e)
    if (m_histo[e] != 0)
    {
      low = std::min(low, e);
      high = e;
    }
  m_valueMin = getValue(low);
  m_valueMax = getValue(high);
  m_valueMinD = getValueD(low);
  m_valueMaxD = getValueD(high);
  computeSignificantBits();
}

void SoVolumeHistogram::set(const std::vector<int64_t>& histo, const std::vector<double>& values)
{
  const size_t n = std::min({histo.size(), m_histo.size(), values.size()});
  for (size_t e = 0; e < n; ++e)
  {
    m_histo[e] = histo[e];
    const double v = values[e];
    if (v < m_valueMinD)
      m_valueMinD = v;
    if (v > m_valueMaxD)
      m_valueMaxD = v;
    if (toInt64(v) < m_valueMin)
      m_valueMin = toInt64(v);
    if (toInt64(v) > m_valueMax)
      m_valueMax = toInt64(v);
  }
  computeSignificantBits();
}

bool SoVolumeHistogram::bitSetMinMax(SoBufferObject* buffer, const SbVec3i32& arrayDim, const SbBox3i32& range,
                                     double& min, double& max)
{
  auto* bitSet = static_cast<SoCpuBufferBitSet*>(buffer);
  const unsigned char* bits = bitSet->mapRawBitSet(SoBufferObject::READ_ONLY);
  if (!bits)
    return false;
  const size_t packedBits = 8 * bitSet->getBitSetData()->getSize();
  const SbVec3i32& lo = range.getMin();
  const SbVec3i32& hi = range.getMax();
  int candidate = -1;
  bool mixed = false;
  for (int k = lo[2]; k < hi[2] && !mixed; ++k)
    for (int j = lo[1]; j < hi[1] && !mixed; ++j)
    {
      size_t v = (size_t(k) * size_t(arrayDim[1]) + size_t(j)) * size_t(arrayDim[0]) + size_t(lo[0]);
      const size_t end = v + size_t(hi[0] - lo[0]);
      if (end > packedBits)
      {
        mixed = true; // the box reaches past the packed bits: no claim of uniformity
        break;
      }
      while (v < end && !mixed)
      {
        if (v % 8 == 0 && end - v >= 8)
        {
          // Whole bytes at once.
          const unsigned char byte = bits[v / 8];
          if (byte != 0x00 && byte != 0xFF)
            mixed = true;
          else if (candidate < 0)
            candidate = byte ? 1 : 0;
          else
            mixed = candidate != (byte ? 1 : 0);
          v += 8;
          continue;
        }
        const int bit = SoCpuBufferBitSet::getBit(bits, static_cast<int>(v));
        if (candidate < 0)
          candidate = bit;
        else
          mixed = candidate != bit;
        ++v;
      }
    }
  bitSet->unmapRawBitSet();
  if (mixed || candidate < 0)
  {
    min = 0.;
    max = 1.;
  }
  else
    min = max = candidate;
  return true;
}

void SoVolumeHistogram::computeMinMax(SoBufferObject* valuesBuffer, const SbDataType& dataType,
                                      const SbVec3i32& arrayDim, const SbBox3i32& range, double& min, double& max)
{
  if (!valuesBuffer)
    return;
  if (auto* properties = dynamic_cast<SoBufferPropertiesInterface*>(valuesBuffer))
  {
    double bmin, bmax;
    const SbVec3i32 boxSize = range.getMax() - range.getMin();
    if (properties->getMinMax(bmin, bmax) && (bmin == bmax || boxSize == arrayDim))
    {
      min = bmin;
      max = bmax;
      return;
    }
  }
  if (valuesBuffer->isOfType(SoCpuBufferBitSet::getClassTypeId()) && bitSetMinMax(valuesBuffer, arrayDim, range, min, max))
    return;
  if (s_arithmeticInterface)
    s_arithmeticInterface->computeMinMax(valuesBuffer, dataType, arrayDim, range, min, max);
}

void SoVolumeHistogram::computeMinMaxWithUndefined(SoBufferObject* valuesBuffer, double undefinedValue,
                                                   const SbDataType& dataType, const SbVec3i32& arrayDim,
                                                   const SbBox3i32& range, double& min, double& max)
{
  if (valuesBuffer && s_arithmeticInterface)
    s_arithmeticInterface->computeMinMaxWithUndefinedValue(valuesBuffer, dataType, arrayDim, range, undefinedValue,
                                                           min, max);
}

void SoVolumeHistogram::computeMinMax(void* valuesBuffer, const SbDataType& dataType, const SbVec3i32& arrayDim,
                                      SbVec2d& minMax)
{
  SoLocalCpuBufferObject local(valuesBuffer,
                               size_t(arrayDim[0]) * size_t(arrayDim[1]) * size_t(arrayDim[2]) * dataType.getSize());
  double min = minMax[0], max = minMax[1];
  computeMinMax(&local, dataType, arrayDim, SbBox3i32(SbVec3i32(0, 0, 0), arrayDim), min, max);
  minMax.setValue(min, max);
}

void SoVolumeHistogram::computeMinMaxWithUndefined(void* valuesBuffer, double undefinedValue,
                                                   const SbDataType& dataType, const SbVec3i32& arrayDim,
                                                   SbVec2d& minMax)
{
  SoLocalCpuBufferObject local(valuesBuffer,
                               size_t(arrayDim[0]) * size_t(arrayDim[1]) * size_t(arrayDim[2]) * dataType.getSize());
  double min = minMax[0], max = minMax[1];
  computeMinMaxWithUndefined(&local, undefinedValue, dataType, arrayDim, SbBox3i32(SbVec3i32(0, 0, 0), arrayDim),
                             min, max);
  minMax.setValue(min, max);
}
