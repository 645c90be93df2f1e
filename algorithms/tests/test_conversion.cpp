// Type conversion, bit sets, RGBA and data-to-index mapping of SoConversion.

#include "AlgorithmsTestUtils.h"

#include <Quillon/algorithms/SoConversion.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

using namespace qln::algorithms::test;

namespace {

const float kNaN = std::numeric_limits<float>::quiet_NaN();

// ----------------------------------------------------------------------------------------------
// convert

TEST(SoConversionConvert, IntegersBecomeFloatsWithoutScaling)
{
  SoConversion conversion;
  TypedBuffer target;
  TypedBuffer u8(std::vector<uint8_t>{0, 200, 255});
  EXPECT_EQ(conversion.convert(&u8, SbDataType::UNSIGNED_BYTE, &target, SbDataType::FLOAT, 3), 0);
  EXPECT_EQ(target.values<float>(), (std::vector<float>{0.f, 200.f, 255.f}));

  TypedBuffer s16(std::vector<int16_t>{-32768, -1, 32767});
  EXPECT_EQ(conversion.convert(&s16, SbDataType::SIGNED_SHORT, &target, SbDataType::FLOAT, 3), 0);
  EXPECT_EQ(target.values<float>(), (std::vector<float>{-32768.f, -1.f, 32767.f}));

  TypedBuffer u32(std::vector<uint32_t>{16777217u, 4294967295u, 7u});
  EXPECT_EQ(conversion.convert(&u32, SbDataType::UNSIGNED_INT32, &target, SbDataType::FLOAT, 3), 0);
  EXPECT_EQ(target.values<float>(), (std::vector<float>{16777216.f, 4294967296.f, 7.f}));
}

TEST(SoConversionConvert, FloatToByteClampsAndTruncates)
{
  SoConversion conversion;
  const std::vector<float> edges{kNaN, -0.0f, 255.0f, 254.999f, 254.99f, 0.7f, -3.0f, 1e9f};
  const std::vector<uint8_t> edgeResults{255, 0, 255, 254, 254, 0, 0, 255};
  // Repeated so that both the vectorised steps and the scalar tail see every case.
  std::vector<float> in;
  std::vector<uint8_t> expected;
  for (int copy = 0; copy < 5; ++copy)
  {
    in.insert(in.end(), edges.begin(), edges.end());
    expected.insert(expected.end(), edgeResults.begin(), edgeResults.end());
  }
  TypedBuffer source(in);
  TypedBuffer target;
  EXPECT_EQ(conversion.convert(&source, SbDataType::FLOAT, &target, SbDataType::UNSIGNED_BYTE, in.size()), 0);
  EXPECT_EQ(target.values<uint8_t>(), expected);
}

TEST(SoConversionConvert, LargeBufferRunsOnTheTeamAndMatchesElementwise)
{
  SoConversion conversion;
  std::vector<float> in(100003);
  for (size_t i = 0; i < in.size(); ++i)
    in[i] = static_cast<float>(i % 600) - 100.5f;
  TypedBuffer source(in);
  TypedBuffer target;
  ASSERT_EQ(conversion.convert(&source, SbDataType::FLOAT, &target, SbDataType::UNSIGNED_BYTE, in.size()), 0);
  const auto out = target.values<uint8_t>();
  for (size_t i = 0; i < in.size(); ++i)
    ASSERT_EQ(out[i], in[i] >= 255.f ? 255 : (in[i] > 0 ? static_cast<uint8_t>(in[i]) : 0)) << i;
}

TEST(SoConversionConvert, SizesAndCounts)
{
  SoConversion conversion;
  TypedBuffer source(std::vector<uint16_t>{1, 2, 3});
  TypedBuffer empty;
  EXPECT_EQ(conversion.convert(&source, SbDataType::UNSIGNED_SHORT, &empty, SbDataType::FLOAT, 0), 0);
  EXPECT_EQ(empty.getSize(), 0u);

  // A larger target keeps its size; only the converted part is written.
  TypedBuffer large(std::vector<float>(5, -1.f));
  EXPECT_EQ(conversion.convert(&source, SbDataType::UNSIGNED_SHORT, &large, SbDataType::FLOAT, 2), 0);
  EXPECT_EQ(large.values<float>(), (std::vector<float>{1.f, 2.f, -1.f, -1.f, -1.f}));

  // A source shorter than the count is refused before anything is touched.
  TypedBuffer untouched(std::vector<float>{9.f});
  EXPECT_EQ(conversion.convert(&source, SbDataType::UNSIGNED_SHORT, &untouched, SbDataType::FLOAT, 4), 1);
  EXPECT_EQ(untouched.values<float>(), std::vector<float>{9.f});
}

TEST(SoConversionConvert, SameBufferFloatIsLeftAlone)
{
  SoConversion conversion;
  TypedBuffer both(std::vector<float>{1.5f, -2.f});
  EXPECT_EQ(conversion.convert(&both, SbDataType::FLOAT, &both, SbDataType::FLOAT, 2), 0);
  EXPECT_EQ(both.values<float>(), (std::vector<float>{1.5f, -2.f}));
}

TEST(SoConversionConvert, CallsWithoutPathReportFailure)
{
  SoConversion conversion;
  ErrorCapture errors;
  TypedBuffer shorts(std::vector<int16_t>{1, 2});
  TypedBuffer target;
  EXPECT_EQ(conversion.convert(&shorts, SbDataType::SIGNED_SHORT, &target, SbDataType::SIGNED_SHORT, 2), -1);
  EXPECT_TRUE(errors.has("SoConvert::convert", "unsupported destination type 5"));

  TypedBuffer doubles(std::vector<double>{1.0, 2.0});
  EXPECT_EQ(conversion.convert(&doubles, SbDataType::DOUBLE, &target, SbDataType::FLOAT, 2), -1);
  EXPECT_TRUE(errors.has("SoConversion::convertToFloat", "cannot find the right function for type"));

  EXPECT_EQ(conversion.convert(&shorts, SbDataType::SIGNED_SHORT, &target, SbDataType::UNSIGNED_BYTE, 2), -1);
  EXPECT_TRUE(errors.has("SoConversion::convertToUChar", "cannot find the right function for type"));
}

// ----------------------------------------------------------------------------------------------
// Bit sets

std::vector<uint8_t> pack(const std::vector<uint8_t>& bytes, size_t targetSize, uint8_t fill = 0xEE)
{
  TypedBuffer source(bytes);
  TypedBuffer target(std::vector<uint8_t>(targetSize, fill));
  SoConversion::convertByteToBitSet(&source, &target);
  return target.values<uint8_t>();
}

std::vector<uint8_t> expand(const std::vector<uint8_t>& bits)
{
  TypedBuffer source(bits);
  TypedBuffer target(std::vector<uint8_t>(bits.size() * 8, 0xEE));
  SoConversion::convertBitSetToByte(&source, &target);
  return target.values<uint8_t>();
}

TEST(SoConversionBitSet, PackingTable)
{
  EXPECT_EQ(pack({1, 0, 0, 0, 0, 0, 0, 2, 0, 5}, 2), (std::vector<uint8_t>{0x81, 0x40}));
  EXPECT_EQ(pack({128, 255, 1, 0, 0, 0, 0, 0}, 1), std::vector<uint8_t>{0xE0});
  // Nine bytes need two bit-set bytes: a one-byte target is left alone.
  EXPECT_EQ(pack(std::vector<uint8_t>(9, 1), 1), std::vector<uint8_t>{0xEE});
  EXPECT_EQ(pack(std::vector<uint8_t>(9, 1), 2), (std::vector<uint8_t>{0xFF, 0x80}));
  // Bytes past the packed length keep their contents.
  EXPECT_EQ(pack({1}, 3), (std::vector<uint8_t>{0x80, 0xEE, 0xEE}));
  EXPECT_EQ(pack({}, 1), std::vector<uint8_t>{0xEE});
}

TEST(SoConversionBitSet, ExpansionTable)
{
  EXPECT_EQ(expand({0xA5}), (std::vector<uint8_t>{1, 0, 1, 0, 0, 1, 0, 1}));
  EXPECT_EQ(expand({}), std::vector<uint8_t>{});
}

TEST(SoConversionBitSet, PackThenExpandRoundTripsAtOddLengths)
{
  std::mt19937 random(7);
  for (size_t length : {1u, 3u, 7u, 9u, 15u, 17u, 127u, 129u, 1001u, 65537u})
  {
    std::vector<uint8_t> bytes(length);
    for (auto& b : bytes)
      b = random() % 3 == 0 ? 0 : static_cast<uint8_t>(random());
    const size_t packedSize = (length + 7) / 8;
    const std::vector<uint8_t> out = expand(pack(bytes, packedSize));
    ASSERT_EQ(out.size(), packedSize * 8);
    for (size_t i = 0; i < out.size(); ++i)
      ASSERT_EQ(out[i], i < length ? (bytes[i] != 0 ? 1 : 0) : 0) << "length " << length << " at " << i;
  }
}

TEST(SoConversionBitSet, VectorisedExpansionMatchesPlainKernel)
{
  if (!cpuHasSSE41())
    GTEST_SKIP() << "no SSE4.1";
  std::mt19937 random(3);
  for (unsigned long length : {16ul, 32ul, 4096ul})
  {
    std::vector<uint8_t> bits(length);
    for (auto& b : bits)
      b = static_cast<uint8_t>(random());
    alignas(16) static unsigned char vectorised[8 * 4096];
    std::vector<unsigned char> plain(8 * length);
    SoConversion::convertBitSetToByteSSE(bits.data(), vectorised, length);
    SoConversion::convertBitSetToByteStd(bits.data(), plain.data(), length);
    ASSERT_EQ(0, std::memcmp(vectorised, plain.data(), plain.size())) << length;
  }
  // Through the buffers, aligned and unaligned targets give the same bytes.
  const bool saved = SoConversion::s_useSSE;
  SoConversion::s_useSSE = true;
  std::vector<uint8_t> bits(48);
  for (auto& b : bits)
    b = static_cast<uint8_t>(random());
  alignas(64) static unsigned char storage[8 * 48 + 1];
  TypedBuffer source(bits);
  for (size_t offset : {0u, 1u})
  {
    SoLocalCpuBufferObject target(storage + offset, 8 * bits.size());
    SoConversion::convertBitSetToByte(&source, &target);
    for (size_t i = 0; i < 8 * bits.size(); ++i)
      ASSERT_EQ(storage[offset + i], (bits[i / 8] >> (7 - i % 8)) & 1) << offset << " " << i;
  }
  SoConversion::s_useSSE = saved;
}

TEST(SoConversionBitSet, ExpansionIntoTooSmallTargetIsRefused)
{
  ErrorCapture errors;
  TypedBuffer source(std::vector<uint8_t>{0xFF, 0xFF});
  TypedBuffer target(std::vector<uint8_t>(15, 0xEE));
  SoConversion::convertBitSetToByte(&source, &target);
  EXPECT_EQ(target.values<uint8_t>(), std::vector<uint8_t>(15, 0xEE));
  EXPECT_EQ(errors.posts.size(), 1u);
}

// ----------------------------------------------------------------------------------------------
// RGBA

// Colour map whose entry i holds i, so the selected index can be read back.
std::vector<uint32_t> identityColours(int count)
{
  std::vector<uint32_t> colours(count);
  for (int i = 0; i < count; ++i)
    colours[i] = static_cast<uint32_t>(i);
  return colours;
}

struct RgbaCase
{
  double value;
  uint32_t fullCenter, fullBorder, fullOther, partCenter, partBorder;
};

TEST(SoConversionRgba, RangeTable)
{
  const RgbaCase cases[] = {
    {-10, 0, 0, 0, 0, 0},           {0, 0, 0, 0, 1, 1},           {0.6, 1, 0, 0, 2, 1},
    {127, 127, 127, 127, 127, 127}, {254.6, 255, 255, 254, 253, 253}, {255, 255, 255, 255, 253, 253},
    {300, 255, 255, 255, 253, 253}, {std::nan(""), 255, 255, 255, 253, 253},
  };
  SoConversion conversion;
  TypedBuffer colours(identityColours(256));
  std::vector<double> values;
  for (const RgbaCase& c : cases)
    values.push_back(c.value);
  TypedBuffer source(values);
  struct Column
  {
    bool full;
    SoConversion::MappingMethod method;
    uint32_t RgbaCase::*expected;
  };
  const Column columns[] = {
    {true, SoConversion::MAP_TO_CENTER, &RgbaCase::fullCenter},
    {true, SoConversion::MAP_TO_BORDER, &RgbaCase::fullBorder},
    {true, static_cast<SoConversion::MappingMethod>(2), &RgbaCase::fullOther},
    {false, SoConversion::MAP_TO_CENTER, &RgbaCase::partCenter},
    {false, SoConversion::MAP_TO_BORDER, &RgbaCase::partBorder},
  };
  for (const Column& column : columns)
  {
    TypedBuffer target;
    conversion.mapDataRangeToRgba(&source, SbDataType::DOUBLE, &target, SbDataType::UNSIGNED_INT32, 0.0, 255.0,
                                  column.full, &colours, 256, column.method);
    const auto out = target.values<uint32_t>();
    ASSERT_EQ(out.size(), values.size());
    for (size_t i = 0; i < values.size(); ++i)
      EXPECT_EQ(out[i], cases[i].*column.expected) << "value " << values[i] << " full " << column.full
                                                    << " method " << column.method;
  }
}

TEST(SoConversionRgba, SignificantBitsRanges)
{
  SoConversion conversion;
  TypedBuffer colours(identityColours(256));
  TypedBuffer target;
  TypedBuffer u16(std::vector<uint16_t>{4095, 65535, 8, 9});
  conversion.mapDataToRgba(&u16, SbDataType::UNSIGNED_SHORT, &target, SbDataType::UNSIGNED_INT32, 12, &colours, 256,
                           SoConversion::MAP_TO_CENTER);
  EXPECT_EQ(target.values<uint32_t>(), (std::vector<uint32_t>{255, 255, 0, 1}));

  TypedBuffer s8(std::vector<int8_t>{-128, -1, 0, 127});
  conversion.mapDataToRgba(&s8, SbDataType::SIGNED_BYTE, &target, SbDataType::UNSIGNED_INT32, 8, &colours, 256,
                           SoConversion::MAP_TO_CENTER);
  EXPECT_EQ(target.values<uint32_t>(), (std::vector<uint32_t>{0, 127, 128, 255}));

  TypedBuffer f(std::vector<float>{0.5f, 1.f, 2.f, -1.f});
  conversion.mapDataToRgba(&f, SbDataType::FLOAT, &target, SbDataType::UNSIGNED_INT32, 3, &colours, 256,
                           SoConversion::MAP_TO_CENTER);
  EXPECT_EQ(target.values<uint32_t>(), (std::vector<uint32_t>{128, 255, 255, 0}));

  std::vector<uint8_t> all(256);
  for (int i = 0; i < 256; ++i)
    all[i] = static_cast<uint8_t>(i);
  TypedBuffer u8(all);
  conversion.mapDataToRgba(&u8, SbDataType::UNSIGNED_BYTE, &target, SbDataType::UNSIGNED_INT32, 8, &colours, 256,
                           SoConversion::MAP_TO_CENTER);
  EXPECT_EQ(target.values<uint32_t>(), identityColours(256));
}

TEST(SoConversionRgba, DegenerateRangeAndUnsupportedSource)
{
  SoConversion conversion;
  TypedBuffer colours(identityColours(256));
  TypedBuffer source(std::vector<float>{-5.f, 3.f, 70.f});
  TypedBuffer target;
  conversion.mapDataRangeToRgba(&source, SbDataType::FLOAT, &target, SbDataType::UNSIGNED_INT32, 3.0, 3.0, true,
                                &colours, 256, SoConversion::MAP_TO_CENTER);
  EXPECT_EQ(target.values<uint32_t>(), (std::vector<uint32_t>{0, 0, 0}));
  conversion.mapDataRangeToRgba(&source, SbDataType::FLOAT, &target, SbDataType::UNSIGNED_INT32, 3.0, 3.0, false,
                                &colours, 256, SoConversion::MAP_TO_CENTER);
  EXPECT_EQ(target.values<uint32_t>(), (std::vector<uint32_t>{1, 1, 1}));
}

TEST(SoConversionRgba, CallsOutsideTheContractAreRefused)
{
  SoConversion conversion;
  ErrorCapture errors;
  TypedBuffer source(std::vector<uint8_t>{1, 2, 3, 4});
  TypedBuffer shortMap(identityColours(10));
  TypedBuffer target(std::vector<uint32_t>{7});
  // A colour map shorter than numRgba would be read past its end.
  conversion.mapDataRangeToRgba(&source, SbDataType::UNSIGNED_BYTE, &target, SbDataType::UNSIGNED_INT32, 0, 4, true,
                                &shortMap, 256, SoConversion::MAP_TO_CENTER);
  // One-byte targets cannot hold 32-bit colours.
  conversion.mapDataRangeToRgba(&source, SbDataType::UNSIGNED_BYTE, &target, SbDataType::UNSIGNED_BYTE, 0, 4, true,
                                &shortMap, 10, SoConversion::MAP_TO_CENTER);
  EXPECT_EQ(target.values<uint32_t>(), std::vector<uint32_t>{7});
  EXPECT_EQ(errors.posts.size(), 2u);
  // The colour map is only read: mapping it must not clear it.
  conversion.mapDataRangeToRgba(&source, SbDataType::UNSIGNED_BYTE, &target, SbDataType::UNSIGNED_INT32, 1, 4, true,
                                &shortMap, 10, SoConversion::MAP_TO_CENTER);
  EXPECT_EQ(shortMap.values<uint32_t>(), identityColours(10));
  EXPECT_EQ(target.values<uint32_t>(), (std::vector<uint32_t>{0, 3, 6, 9}));
}

TEST(SoConversionRgba, FloatToGrey)
{
  SoConversion conversion;
  TypedBuffer source(std::vector<float>{0.5f, 1.f, -0.1f, kNaN});
  TypedBuffer target;
  EXPECT_EQ(conversion.convertFloatToRGBA(&source, &target, 4, 0.f, 1.f), 0);
  EXPECT_EQ(target.values<uint32_t>(), (std::vector<uint32_t>{0x007F7F7F, 0x00FFFFFF, 0, 0x00FFFFFF}));
  TypedBuffer equal(std::vector<float>{2.f, 3.f, 1.f});
  EXPECT_EQ(conversion.convertFloatToRGBA(&equal, &target, 3, 2.f, 2.f), 0);
  const auto grey = target.values<uint32_t>(); // the larger target keeps its fourth element
  EXPECT_EQ(grey, (std::vector<uint32_t>{0x00FFFFFF, 0x00FFFFFF, 0, 0x00FFFFFF}));
  EXPECT_EQ(conversion.convertFloatToRGBA(&equal, &target, 4, 2.f, 2.f), 1);
  EXPECT_EQ(SoConversion::rgbToInt(300.f, -1.f, 17.9f), 0x1100FF);
}

// ----------------------------------------------------------------------------------------------
// Data to index by significant bits

struct SigBitsCase
{
  SbDataType::DataType sourceType;
  SbDataType::DataType targetType;
  int bits;
  std::vector<double> values;
  std::vector<uint32_t> expected;
};

template <typename T> TypedBuffer bufferOf(const std::vector<double>& values)
{
  std::vector<T> typed;
  for (double v : values)
    typed.push_back(static_cast<T>(v));
  return TypedBuffer(typed);
}

TypedBuffer bufferOfType(SbDataType::DataType type, const std::vector<double>& values)
{
  switch (type)
  {
  case SbDataType::UNSIGNED_BYTE: return bufferOf<uint8_t>(values);
  case SbDataType::UNSIGNED_SHORT: return bufferOf<uint16_t>(values);
  case SbDataType::UNSIGNED_INT32: return bufferOf<uint32_t>(values);
  case SbDataType::SIGNED_BYTE: return bufferOf<int8_t>(values);
  case SbDataType::SIGNED_SHORT: return bufferOf<int16_t>(values);
  case SbDataType::SIGNED_INT32: return bufferOf<int32_t>(values);
  case SbDataType::FLOAT: return bufferOf<float>(values);
  default: return bufferOf<double>(values);
  }
}

std::vector<uint32_t> indicesOf(TypedBuffer& buffer, SbDataType::DataType type)
{
  std::vector<uint32_t> out;
  if (type == SbDataType::UNSIGNED_BYTE)
    for (uint8_t v : buffer.values<uint8_t>())
      out.push_back(v);
  else
    for (uint16_t v : buffer.values<uint16_t>())
      out.push_back(v);
  return out;
}

TEST(SoConversionDataToIndex, Table)
{
  using T = SbDataType;
  const double nan = std::nan("");
  const SigBitsCase cases[] = {
    {T::UNSIGNED_SHORT, T::UNSIGNED_BYTE, 12, {4095, 4096, 65535, 100}, {255, 255, 255, 6}},
    {T::UNSIGNED_SHORT, T::UNSIGNED_BYTE, 4, {15, 7, 20}, {255, 119, 255}},
    {T::UNSIGNED_BYTE, T::UNSIGNED_SHORT, 8, {1, 255}, {257, 65535}},
    {T::UNSIGNED_BYTE, T::UNSIGNED_BYTE, 8, {0, 1, 77, 255}, {0, 1, 77, 255}},
    {T::SIGNED_SHORT, T::UNSIGNED_BYTE, 16, {-32768, 0, 32767}, {0, 128, 255}},
    // Values below the representable range go to the first index, not the last.
    {T::SIGNED_BYTE, T::UNSIGNED_BYTE, 4, {-8, 7, 100, -9}, {0, 255, 255, 0}},
    {T::FLOAT, T::UNSIGNED_BYTE, 8, {-128.0, 0.7, 127.9, -200.0, nan, 1e12}, {0, 128, 255, 0, 0, 255}},
    {T::DOUBLE, T::UNSIGNED_SHORT, 8, {-128.0, 127.0, -1e300}, {0, 65535, 0}},
    {T::SIGNED_INT32, T::UNSIGNED_BYTE, 32, {-2147483648.0, -1, 0}, {0, 127, 128}},
  };
  SoConversion conversion;
  for (const SigBitsCase& c : cases)
  {
    TypedBuffer source = bufferOfType(c.sourceType, c.values);
    TypedBuffer target;
    conversion.mapDataToIndex(&source, c.sourceType, &target, c.targetType, c.bits);
    EXPECT_EQ(indicesOf(target, c.targetType), c.expected) << "source type " << c.sourceType << " bits " << c.bits;
  }
}

TEST(SoConversionDataToIndex, UnsupportedTargetPostsOnce)
{
  SoConversion conversion;
  ErrorCapture errors;
  TypedBuffer source(std::vector<int16_t>{1, 2});
  TypedBuffer target;
  conversion.mapDataToIndex(&source, SbDataType::SIGNED_SHORT, &target, SbDataType::FLOAT, 8);
  ASSERT_EQ(errors.posts.size(), 1u);
  EXPECT_TRUE(errors.has("SoDataRange::cpuMapDataToIndex", "Unsupported destination type"));
  EXPECT_EQ(target.getSize(), 8u);
}

} // namespace
