#include "utils/BufferConverter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

using namespace dazeridodeda;

namespace
{

template <typename T> void append(std::vector<unsigned char>& out, double v)
{
  const T value = static_cast<T>(v);
  const auto* p = reinterpret_cast<const unsigned char*>(&value);
  out.insert(out.end(), p, p + sizeof(T));
}

std::vector<unsigned char> pack(SbDataType::DataType type, const std::vector<double>& values)
{
  std::vector<unsigned char> out;
  for (double v : values)
  {
    switch (type)
    {
    case SbDataType::UNSIGNED_BYTE: append<uint8_t>(out, v); break;
    case SbDataType::SIGNED_BYTE: append<int8_t>(out, v); break;
    case SbDataType::UNSIGNED_SHORT: append<uint16_t>(out, v); break;
    case SbDataType::SIGNED_SHORT: append<int16_t>(out, v); break;
    case SbDataType::UNSIGNED_INT32: append<uint32_t>(out, v); break;
    case SbDataType::SIGNED_INT32: append<int32_t>(out, v); break;
    case SbDataType::FLOAT: append<float>(out, v); break;
    default: append<double>(out, v); break;
    }
  }
  return out;
}

template <typename T> double read(const unsigned char* p)
{
  T value;
  std::memcpy(&value, p, sizeof(T));
  return static_cast<double>(value);
}

size_t elementSize(BufferConverter::FormatDescription d)
{
  static const size_t sizes[] = {1, 1, 2, 2, 4, 1, 1, 2, 2, 4, 4};
  return sizes[d];
}

std::vector<double> unpack(TextureFormat format, const std::vector<unsigned char>& bytes)
{
  const auto d = BufferConverter::getFormatDescription(format);
  std::vector<double> out;
  for (size_t i = 0; i < bytes.size(); i += elementSize(d))
  {
    const unsigned char* p = bytes.data() + i;
    switch (d)
    {
    case BufferConverter::U8NORM:
    case BufferConverter::U8: out.push_back(read<uint8_t>(p)); break;
    case BufferConverter::S8NORM:
    case BufferConverter::S8: out.push_back(read<int8_t>(p)); break;
    case BufferConverter::U16NORM:
    case BufferConverter::U16: out.push_back(read<uint16_t>(p)); break;
    case BufferConverter::S16NORM:
    case BufferConverter::S16: out.push_back(read<int16_t>(p)); break;
    case BufferConverter::F32: out.push_back(read<float>(p)); break;
    case BufferConverter::S32: out.push_back(read<int32_t>(p)); break;
    default: out.push_back(read<uint32_t>(p)); break;
    }
  }
  return out;
}

struct Case
{
  std::string name;
  SbDataType::DataType srcType;
  int srcComponents;
  std::vector<double> src;
  TextureFormat dstFormat;
  std::vector<double> expected;
  SbVec4d defaultValue = SbVec4d(0, 0, 0, 1);
};

void PrintTo(const Case& c, std::ostream* os)
{
  *os << c.name;
}

const double NaN = std::numeric_limits<double>::quiet_NaN();

} // namespace

class BufferConverterCase : public ::testing::TestWithParam<Case>
{
};

TEST_P(BufferConverterCase, ConvertsEachComponent)
{
  const Case& c = GetParam();
  const auto src = pack(c.srcType, c.src);
  const size_t numElements = c.src.size() / static_cast<size_t>(c.srcComponents);
  const auto desc = BufferConverter::getFormatDescription(c.dstFormat);
  std::vector<unsigned char> dst(numElements * BufferConverter::getNumComponents(c.dstFormat) * elementSize(desc), 0xCD);

  ASSERT_TRUE(BufferConverter::convert(src.data(), c.srcComponents, c.srcType, dst.data(), c.dstFormat, numElements,
                                       c.defaultValue));
  const auto got = unpack(c.dstFormat, dst);
  ASSERT_EQ(got.size(), c.expected.size());
  for (size_t i = 0; i < got.size(); ++i)
  {
    if (desc == BufferConverter::F32)
      EXPECT_FLOAT_EQ(got[i], c.expected[i]) << "component " << i;
    else
      EXPECT_EQ(got[i], c.expected[i]) << "component " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
  Formats, BufferConverterCase,
  ::testing::Values(
    Case{"Rgb8ToRgba8GetsOpaqueAlpha", SbDataType::UNSIGNED_BYTE, 3, {10, 20, 30, 40, 50, 60}, TEX_FORMAT_RGBA8,
         {10, 20, 30, 255, 40, 50, 60, 255}},
    Case{"MissingSignedComponentIsTheMinimum", SbDataType::UNSIGNED_BYTE, 1, {200}, TEX_FORMAT_RG8_SNORM, {100, -128}},
    Case{"SurplusComponentsSkipped", SbDataType::FLOAT, 4, {0.25, 0.5, 9, 9, 1, 2, 9, 9}, TEX_FORMAT_RG16F,
         {0.25, 0.5, 1, 2}},
    Case{"FloatToUnorm8RoundsAndClamps", SbDataType::FLOAT, 1, {0.5, 1.0, -0.2, NaN, 7.0}, TEX_FORMAT_R8,
         {128, 255, 0, 0, 255}},
    Case{"DoubleToUnorm16", SbDataType::DOUBLE, 1, {0.5, 1.0, NaN}, TEX_FORMAT_R16, {32768, 65535, 0}},
    Case{"FloatToSnorm8", SbDataType::FLOAT, 1, {-1.0, 1.0, 0.0, 0.5, -3.0}, TEX_FORMAT_R8_SNORM,
         {-128, 127, 0, 63, -128}},
    Case{"SignedByteToFloat", SbDataType::SIGNED_BYTE, 1, {-128, 127, 0}, TEX_FORMAT_R32F,
         {-1.0, 1.0, 0.003921569}},
    Case{"UnsignedInt32ToFloat", SbDataType::UNSIGNED_INT32, 1, {4294967295.0, 0}, TEX_FORMAT_R32F, {1.0, 0.0}},
    Case{"SignedInt32ToFloat", SbDataType::SIGNED_INT32, 1, {-2147483648.0, 2147483647.0}, TEX_FORMAT_R16F,
         {-1.0, 1.0}},
    Case{"SignedShortToSnorm8", SbDataType::SIGNED_SHORT, 1, {-32768, 32767, 0}, TEX_FORMAT_R8_SNORM, {-128, 127, 0}},
    Case{"SignedByteToUnorm8", SbDataType::SIGNED_BYTE, 1, {0, -5, 127}, TEX_FORMAT_R8, {1, 0, 255}},
    Case{"Unorm8ToUnorm16Widens", SbDataType::UNSIGNED_BYTE, 1, {255, 1}, TEX_FORMAT_R16, {65535, 257}},
    Case{"SignedByteToSnorm16", SbDataType::SIGNED_BYTE, 1, {127, -128}, TEX_FORMAT_R16_SNORM, {32767, -32768}},
    Case{"UnsignedShortToSnorm8", SbDataType::UNSIGNED_SHORT, 1, {65535}, TEX_FORMAT_R8_SNORM, {127}},
    Case{"SignedInt32ToUnorm16", SbDataType::SIGNED_INT32, 1, {2147483647.0, -7}, TEX_FORMAT_R16, {65535, 0}},
    Case{"SignedByteClampedToUnsignedShort", SbDataType::SIGNED_BYTE, 1, {-5, 100}, TEX_FORMAT_R16UI, {0, 100}},
    Case{"UnsignedInt32ClampedToSigned", SbDataType::UNSIGNED_INT32, 1, {4294967295.0, 5}, TEX_FORMAT_R32I,
         {2147483647.0, 5}},
    Case{"DefaultsOfPlainIntegers", SbDataType::UNSIGNED_SHORT, 1, {7}, TEX_FORMAT_RGBA16I, {7, -32768, 0, 32767},
         SbVec4d(0, 0, 0.5, 1)},
    Case{"DefaultsSaturateOutsideZeroToOne", SbDataType::UNSIGNED_BYTE, 1, {7}, TEX_FORMAT_RGBA8, {7, 0, 255, 255},
         SbVec4d(0, -2, 5, 1)},
    Case{"NaNDefaultIsZeroLikeANaNSample", SbDataType::SIGNED_INT32, 1, {5}, TEX_FORMAT_RGBA32I,
         {5, -2147483648.0, 0, 2147483647.0}, SbVec4d(0, 0, NaN, 1)}),
  [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

TEST(BufferConverter, UnsupportedPairsWriteNothing)
{
  const float src[2] = {0.5f, 1.0f};
  int32_t dst[2] = {11, 22};
  EXPECT_FALSE(BufferConverter::convert(src, 1, SbDataType::FLOAT, dst, TEX_FORMAT_R32I, 2, SbVec4d(0, 0, 0, 1)));
  EXPECT_FALSE(BufferConverter::convert(src, 1, SbDataType::UNKNOWN, dst, TEX_FORMAT_R32F, 2, SbVec4d(0, 0, 0, 1)));
  EXPECT_FALSE(BufferConverter::convert(src, 1, SbDataType::FLOAT, dst, TEX_FORMAT_NONE, 2, SbVec4d(0, 0, 0, 1)));
  EXPECT_EQ(dst[0], 11);
  EXPECT_EQ(dst[1], 22);
  EXPECT_TRUE(BufferConverter::convert(src, 1, SbDataType::FLOAT, dst, TEX_FORMAT_R32F, 0, SbVec4d(0, 0, 0, 1)));
  EXPECT_EQ(dst[0], 11);
}

TEST(BufferConverter, FormatTables)
{
  EXPECT_EQ(BufferConverter::getFormatDescription(TEX_FORMAT_RGB10), BufferConverter::U8NORM);
  EXPECT_EQ(BufferConverter::getFormatDescription(TEX_FORMAT_RGBA12), BufferConverter::U16NORM);
  EXPECT_EQ(BufferConverter::getFormatDescription(TEX_FORMAT_DEPTH16), BufferConverter::U16NORM);
  EXPECT_EQ(BufferConverter::getFormatDescription(TEX_FORMAT_DEPTH32F_STENCIL8), BufferConverter::U32);
  EXPECT_EQ(BufferConverter::getFormatDescription(TEX_FORMAT_RGBA32UI), BufferConverter::U32);
  EXPECT_EQ(BufferConverter::getFormatDescription(TEX_FORMAT_STENCIL8), BufferConverter::U8NORM);
  EXPECT_EQ(BufferConverter::getNumComponents(TEX_FORMAT_RGB_BPTC_FLOAT), 3);
  EXPECT_EQ(BufferConverter::getNumComponents(TEX_FORMAT_SRGB_ALPHA_DXT5), 4);
  EXPECT_EQ(BufferConverter::getNumComponents(TEX_FORMAT_NONE), 0);
  EXPECT_EQ(BufferConverter::getDataTypeIndex(SbDataType::DOUBLE), 7);
  EXPECT_EQ(BufferConverter::getDataTypeIndex(SbDataType::UNKNOWN), 255);
  EXPECT_EQ(BufferConverter::getConvertFuncIndex(SbDataType::SIGNED_SHORT, TEX_FORMAT_RGBA32F), 3u * 11u + 4u);
}
