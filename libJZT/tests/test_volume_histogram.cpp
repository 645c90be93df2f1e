// Histogram entries, extremes, significant bits and the minimum/maximum of boxes.
#include <JZT/SoVolumeHistogram.h>
#include <JZT/tiles/SoCpuBufferBasicProperty.h>
#include <JZT/tiles/SoCpuBufferBitSet.h>
#include <JZT/tiles/SoCpuBufferUniform.h>

#include "JztTestUtils.h"

#include <Quillon/SoRef.h>

#include <cmath>
#include <cstring>
#include <limits>

using qln::jzt::test::TypedBuffer;

namespace
{
class VolumeHistogram : public qln::jzt::test::JztModuleTest
{
};

template <typename T>
SoVolumeHistogram histogramOf(SbDataType type, const std::vector<T>& values)
{
  SoVolumeHistogram histo(type);
  TypedBuffer buffer(values);
  histo.addValues(&buffer, SbVec3i32(static_cast<int>(values.size()), 1, 1));
  return histo;
}

TEST_F(VolumeHistogram, EntriesPerType)
{
  EXPECT_EQ(SoVolumeHistogram(SbDataType::UNSIGNED_BYTE).getHistoSize(), 256u);
  EXPECT_EQ(SoVolumeHistogram(SbDataType::SIGNED_BYTE).getHistoSize(), 256u);
  EXPECT_EQ(SoVolumeHistogram(SbDataType::UNSIGNED_SHORT).getHistoSize(), 65536u);
  EXPECT_EQ(SoVolumeHistogram(SbDataType::FLOAT).getHistoSize(), 65536u);

  SoVolumeHistogram s16 = histogramOf<int16_t>(SbDataType::SIGNED_SHORT, {-32768, 32767, 0});
  EXPECT_EQ(s16.getNumValues(0), 1);
  EXPECT_EQ(s16.getNumValues(65535), 1);
  EXPECT_EQ(s16.getNumValues(32768), 1);
  EXPECT_EQ(s16.getValue(0), -32768);

  SoVolumeHistogram u32 = histogramOf<uint32_t>(SbDataType::UNSIGNED_INT32, {0, 65535, 65536});
  EXPECT_EQ(u32.getNumValues(0), 2);
  EXPECT_EQ(u32.getNumValues(1), 1);
  EXPECT_EQ(u32.getValue(1), 65537);

  SoVolumeHistogram s32 = histogramOf<int32_t>(SbDataType::SIGNED_INT32, {-65535, 65535, 65536});
  EXPECT_EQ(s32.getNumValues(32768), 2); // truncation toward zero
  EXPECT_EQ(s32.getNumValues(32769), 1);

  SoVolumeHistogram f(SbDataType::FLOAT);
  f.setInputValueRange(0., 10.);
  TypedBuffer floats(std::vector<float>{0.f, -5.f, 10.f, 20.f, 5.f});
  f.addValues(&floats, SbVec3i32(5, 1, 1));
  EXPECT_EQ(f.getNumValues(0), 2);
  EXPECT_EQ(f.getNumValues(65535), 2);
  EXPECT_EQ(f.getNumValues(32767), 1);
  EXPECT_DOUBLE_EQ(f.getValueD(65535), 10.);
  EXPECT_EQ(f.getMin(), -5.);
  EXPECT_EQ(f.getMax(), 20.);
}

TEST_F(VolumeHistogram, EmptyRangeCountsNothingButTracksExtremes)
{
  SoVolumeHistogram histo(SbDataType::UNSIGNED_BYTE);
  histo.setInputValueRange(3., 3.);
  TypedBuffer values(std::vector<uint8_t>{7, 9, 200});
  histo.addValues(&values, SbVec3i32(3, 1, 1));
  int64_t total = 0;
  for (size_t e = 0; e < histo.getHistoSize(); ++e)
    total += histo.getNumValues(e);
  EXPECT_EQ(total, 0);
  EXPECT_EQ(histo.getMinValue(), 7);
  EXPECT_EQ(histo.getMaxValue(), 200);
}

TEST_F(VolumeHistogram, UndefinedValueAndBoxes)
{
  SoVolumeHistogram histo(SbDataType::UNSIGNED_SHORT);
  histo.setUndefinedValue(5.7); // leaves out 5
  // A 4 x 2 x 2 array, of which the box (1,0,1)-(3,2,2) is added.
  std::vector<uint16_t> values(16);
  for (size_t i = 0; i < values.size(); ++i)
    values[i] = static_cast<uint16_t>(i);
  values[9] = 5;
  TypedBuffer buffer(values);
  histo.addValues(&buffer, SbVec3i32(4, 2, 2), SbBox3i32(SbVec3i32(1, 0, 1), SbVec3i32(3, 2, 2)));
  EXPECT_EQ(histo.getNumValues(5), 0);
  EXPECT_EQ(histo.getNumValues(10), 1);
  EXPECT_EQ(histo.getNumValues(13), 1);
  EXPECT_EQ(histo.getNumValues(1), 0);
  EXPECT_EQ(histo.getMinValue(), 10);
  EXPECT_EQ(histo.getMaxValue(), 14);
}

TEST_F(VolumeHistogram, SignificantBits)
{
  EXPECT_EQ(histogramOf<int8_t>(SbDataType::SIGNED_BYTE, {-128, 127}).getNumSignificantBits(), 8u);
  EXPECT_EQ(histogramOf<uint16_t>(SbDataType::UNSIGNED_SHORT, {3, 1000}).getNumSignificantBits(), 10u);
  EXPECT_EQ(histogramOf<int16_t>(SbDataType::SIGNED_SHORT, {-3, 2}).getNumSignificantBits(), 3u);
  EXPECT_EQ(histogramOf<float>(SbDataType::FLOAT, {1.f}).getNumSignificantBits(), 32u);
  EXPECT_EQ(histogramOf<uint8_t>(SbDataType::UNSIGNED_BYTE, {0}).getNumSignificantBits(), 0u);
}

TEST_F(VolumeHistogram, SetFromCounts)
{
  SoVolumeHistogram histo(SbDataType::UNSIGNED_BYTE);
  std::vector<int64_t> counts(256, 0);
  counts[10] = 4;
  counts[40] = 1;
  histo.set(counts);
  EXPECT_EQ(histo.getMinValue(), 10);
  EXPECT_EQ(histo.getMaxValue(), 40);
  EXPECT_EQ(histo.getNumSignificantBits(), 6u);

  histo.set(std::vector<int64_t>(256, 0));
  EXPECT_EQ(histo.getMinValue(), 255); // no value: minimum above maximum
  EXPECT_EQ(histo.getMaxValue(), 0);

  SoVolumeHistogram widened(SbDataType::FLOAT);
  widened.set({1, 0, 2}, {-3.5, 100., 7.});
  EXPECT_EQ(widened.getMinValueD(), -3.5);
  EXPECT_EQ(widened.getMaxValueD(), 100.); // every copied entry takes part
  EXPECT_EQ(widened.getNumValues(2), 2);
}

TEST_F(VolumeHistogram, MinMaxOfBoxesUsesWhatTheBufferKnows)
{
  const SbVec3i32 dims(4, 4, 1);
  std::vector<uint8_t> values(16);
  for (size_t i = 0; i < values.size(); ++i)
    values[i] = static_cast<uint8_t>(i * 3);
  TypedBuffer plain(values);
  double min = 0, max = 0;
  SoVolumeHistogram::computeMinMax(&plain, SbDataType::UNSIGNED_BYTE, dims,
                                   SbBox3i32(SbVec3i32(1, 1, 0), SbVec3i32(3, 3, 1)), min, max);
  EXPECT_EQ(min, 15);
  EXPECT_EQ(max, 30);

  // A stored range answers for the whole array, not for a part of it.
  SoRef<SoCpuBufferBasicProperty> withRange = new SoCpuBufferBasicProperty;
  withRange->setSize(16);
  std::memcpy(withRange->map(SoBufferObject::SET), values.data(), 16);
  withRange->unmap();
  withRange->setMinMax(-1, 99);
  SoVolumeHistogram::computeMinMax(withRange, SbDataType::UNSIGNED_BYTE, dims,
                                   SbBox3i32(SbVec3i32(0, 0, 0), dims), min, max);
  EXPECT_EQ(max, 99);
  SoVolumeHistogram::computeMinMax(withRange, SbDataType::UNSIGNED_BYTE, dims,
                                   SbBox3i32(SbVec3i32(0, 0, 0), SbVec3i32(2, 1, 1)), min, max);
  EXPECT_EQ(min, 0);
  EXPECT_EQ(max, 3);

  // A uniform tile answers from its value whatever the box.
  SoRef<SoCpuBufferUniform> uniform = new SoCpuBufferUniform(42, SbDataType::UNSIGNED_BYTE);
  uniform->setSize(16);
  SoVolumeHistogram::computeMinMax(uniform, SbDataType::UNSIGNED_BYTE, dims,
                                   SbBox3i32(SbVec3i32(1, 1, 0), SbVec3i32(2, 2, 1)), min, max);
  EXPECT_EQ(min, 42);
  EXPECT_EQ(uniform->getInternalBuffer(), nullptr); // answered without mapping

  SbVec2d range(0, 0);
  std::vector<float> raw{1.5f, -2.f, 8.f, 0.f};
  SoVolumeHistogram::computeMinMax(raw.data(), SbDataType::FLOAT, SbVec3i32(2, 2, 1), range);
  EXPECT_EQ(range, SbVec2d(-2., 8.));
  SoVolumeHistogram::computeMinMaxWithUndefined(raw.data(), 8., SbDataType::FLOAT, SbVec3i32(2, 2, 1), range);
  EXPECT_EQ(range, SbVec2d(-2., 1.5));
}

TEST_F(VolumeHistogram, MinMaxOfBitSetBoxes)
{
  // A 16 x 2 x 1 bit set: row 0 all ones in x 2..13, row 1 likewise, bits outside don't matter.
  const SbVec3i32 dims(16, 2, 1);
  const SbBox3i32 box(SbVec3i32(2, 0, 0), SbVec3i32(14, 2, 1));
  const struct
  {
    std::vector<unsigned char> bytes;
    double min, max;
  } cases[] = {
    {{0x3F, 0xFC, 0x3F, 0xFC}, 1, 1}, // ones inside, zeros outside the x range
    {{0xC0, 0x03, 0xC0, 0x03}, 0, 0}, // zeros inside, ones outside
    {{0x3F, 0xFC, 0x3B, 0xFC}, 0, 1}, // one zero bit in the second row
    {{0x00, 0x00, 0x00, 0x01}, 0, 0},
  };
  for (const auto& c : cases)
  {
    SoRef<SoCpuBufferObject> packedBits = new SoCpuBufferObject;
    packedBits->setSize(c.bytes.size());
    std::memcpy(packedBits->map(SoBufferObject::SET), c.bytes.data(), c.bytes.size());
    packedBits->unmap();
    SoRef<SoCpuBufferBitSet> bitSet = new SoCpuBufferBitSet(packedBits);
    double min = -1, max = -1;
    SoVolumeHistogram::computeMinMax(bitSet, SbDataType::UNSIGNED_BYTE, dims, box, min, max);
    EXPECT_EQ(min, c.min);
    EXPECT_EQ(max, c.max);
  }
}
} // namespace

namespace
{
// Counts of a box by countValues against a plain count, and the histogram of those counts
// against the histogram of the same box added value by value (with an undefined value).
template <typename T>
void checkCountsOfBox(SbDataType type, const SbVec3i32& dim, const SbBox3i32& box)
{
  std::vector<T> values(size_t(dim[0]) * dim[1] * dim[2]);
  for (size_t v = 0; v < values.size(); ++v)
    values[v] = v % 7 == 0 ? std::numeric_limits<T>::lowest()
                : v % 11 == 0 ? std::numeric_limits<T>::max()
                              : static_cast<T>(int(v / 3) - 20);
  std::vector<uint64_t> counts;
  ASSERT_TRUE(SoVolumeHistogram::countValues(values.data(), type, dim, box, counts));
  std::vector<uint64_t> expected(size_t(1) << (8 * sizeof(T)), 0);
  for (int k = box.getMin()[2]; k < box.getMax()[2]; ++k)
    for (int j = box.getMin()[1]; j < box.getMax()[1]; ++j)
      for (int i = box.getMin()[0]; i < box.getMax()[0]; ++i)
        ++expected[size_t(int(values[(size_t(k) * dim[1] + j) * dim[0] + i]) - int(std::numeric_limits<T>::lowest()))];
  EXPECT_EQ(counts, expected);

  // Both ways of adding the box against the plain count less the undefined value's entry.
  const size_t undefinedEntry = size_t(5 - int(std::numeric_limits<T>::lowest()));
  expected[undefinedEntry] = 0;
  double lowest = 0, highest = 0;
  bool any = false;
  for (size_t e = 0; e < expected.size(); ++e)
    if (expected[e] != 0)
    {
      highest = double(int(e) + int(std::numeric_limits<T>::lowest()));
      lowest = any ? lowest : highest;
      any = true;
    }
  SoVolumeHistogram byValue(type), byCount(type);
  byValue.setUndefinedValue(5.);
  byCount.setUndefinedValue(5.);
  TypedBuffer buffer(values);
  byValue.addValues(&buffer, dim, box);
  byCount.addCounts(counts);
  for (const SoVolumeHistogram* h : {&byValue, &byCount})
  {
    for (size_t e = 0; e < h->getHistoSize(); ++e)
      ASSERT_EQ(uint64_t(h->getNumValues(e)), expected[e]) << e;
    EXPECT_EQ(h->getMinValueD(), lowest);
    EXPECT_EQ(h->getMaxValueD(), highest);
  }
}
} // namespace

TEST_F(VolumeHistogram, CountsOfBoxesForSmallIntegers)
{
  // Rows of 11 values: one eight-value word and a tail; runs of equal values and both extremes.
  const SbVec3i32 dim(13, 5, 4);
  const SbBox3i32 box(SbVec3i32(1, 1, 1), SbVec3i32(12, 4, 3));
  checkCountsOfBox<uint8_t>(SbDataType::UNSIGNED_BYTE, dim, box);
  checkCountsOfBox<int8_t>(SbDataType::SIGNED_BYTE, dim, box);
  checkCountsOfBox<uint16_t>(SbDataType::UNSIGNED_SHORT, dim, box);
  checkCountsOfBox<int16_t>(SbDataType::SIGNED_SHORT, dim, box);
  // Over a million bytes, counted by pairs of neighbours: rows of 129 values leave one alone.
  const SbVec3i32 largeDim(131, 101, 85);
  const SbBox3i32 largeBox(SbVec3i32(1, 1, 1), SbVec3i32(130, 100, 84));
  checkCountsOfBox<uint8_t>(SbDataType::UNSIGNED_BYTE, largeDim, largeBox);
  checkCountsOfBox<int8_t>(SbDataType::SIGNED_BYTE, largeDim, largeBox);
  std::vector<uint64_t> counts{7};
  const std::vector<float> floats(8, 1.f);
  EXPECT_FALSE(SoVolumeHistogram::countValues(floats.data(), SbDataType::FLOAT, SbVec3i32(8, 1, 1),
                                              SbBox3i32(SbVec3i32(0, 0, 0), SbVec3i32(8, 1, 1)), counts));
  EXPECT_EQ(counts, std::vector<uint64_t>{7});
}
