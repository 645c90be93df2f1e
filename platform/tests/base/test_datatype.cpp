// SbDataType: codes, layout flags, ranges and conversions; SbEnums values.
#include <Quillon/SbDataType.h>
#include <Quillon/SbEnums.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

TEST(SbDataTypeTest, CodeTable)
{
  struct Row
  {
    SbDataType::DataType type;
    int code;
    unsigned size;
    bool isSigned;
    bool isInteger;
    double min;
    double max;
    const char* name;
  };
  const Row rows[] = {
    {SbDataType::UNSIGNED_BYTE, 0, 1, false, true, 0, 255, "UNSIGNED_BYTE"},
    {SbDataType::UNSIGNED_SHORT, 1, 2, false, true, 0, 65535, "UNSIGNED_SHORT"},
    {SbDataType::UNSIGNED_INT32, 2, 4, false, true, 0, 4294967295.0, "UNSIGNED_INT32"},
    {SbDataType::SIGNED_BYTE, 4, 1, true, true, -128, 127, "SIGNED_BYTE"},
    {SbDataType::SIGNED_SHORT, 5, 2, true, true, -32768, 32767, "SIGNED_SHORT"},
    {SbDataType::SIGNED_INT32, 6, 4, true, true, -2147483648.0, 2147483647.0, "SIGNED_INT32"},
    {SbDataType::FLOAT, 10, 4, true, false, -double(std::numeric_limits<float>::max()), double(std::numeric_limits<float>::max()), "FLOAT"},
    {SbDataType::DOUBLE, 11, 8, true, false, -std::numeric_limits<double>::max(), std::numeric_limits<double>::max(), "DOUBLE"},
  };
  for (const Row& r : rows)
  {
    const SbDataType t(r.type);
    EXPECT_EQ(int(t.getType()), r.code) << r.name;
    EXPECT_EQ(t.getSize(), r.size) << r.name;
    EXPECT_EQ(t.isSigned(), r.isSigned) << r.name;
    EXPECT_EQ(t.isInteger(), r.isInteger) << r.name;
    EXPECT_EQ(t.getMin(), r.min) << r.name;
    EXPECT_EQ(t.getMax(), r.max) << r.name;
    EXPECT_EQ(t.getString(), r.name);
    EXPECT_EQ(SbDataType(SbString(r.name)), t);
  }
  const SbDataType unknown(SbDataType::UNKNOWN);
  EXPECT_EQ(int(unknown.getType()), 65535);
  EXPECT_EQ(unknown.getSize(), 0u);
  EXPECT_FALSE(unknown.isInteger());
  EXPECT_FALSE(unknown.isSigned());
  // A code that names no type (3) has no size either.
  EXPECT_EQ(SbDataType(static_cast<SbDataType::DataType>(3)).getSize(), 0u);
  EXPECT_EQ(SbDataType(SbString("INT")).getType(), SbDataType::UNKNOWN);
  EXPECT_EQ(SbDataType().getType(), SbDataType::UNSIGNED_BYTE);
}

TEST(SbDataTypeTest, NormalizeMapsIntegerRanges)
{
  EXPECT_DOUBLE_EQ(SbDataType(SbDataType::UNSIGNED_BYTE).normalize(255), 1.0);
  EXPECT_DOUBLE_EQ(SbDataType(SbDataType::UNSIGNED_SHORT).normalize(0), 0.0);
  EXPECT_DOUBLE_EQ(SbDataType(SbDataType::SIGNED_BYTE).normalize(127), 1.0);
  EXPECT_DOUBLE_EQ(SbDataType(SbDataType::SIGNED_BYTE).normalize(-128), -1.0);
  EXPECT_DOUBLE_EQ(SbDataType(SbDataType::SIGNED_SHORT).normalize(-32767), -1.0);
  EXPECT_DOUBLE_EQ(SbDataType(SbDataType::FLOAT).normalize(123.5), 123.5);
}

TEST(SbDataTypeTest, CastReadsAndWritesEachType)
{
  const int16_t s = -300;
  const uint8_t unalignedBytes[5] = {0, 0x78, 0x56, 0x34, 0x12};
  const float f = 2.75f;
  EXPECT_EQ(SbDataType(SbDataType::SIGNED_SHORT).cast<float>(&s), -300.f);
  EXPECT_EQ(SbDataType(SbDataType::UNSIGNED_INT32).cast<double>(unalignedBytes + 1), double(0x12345678));
  EXPECT_EQ(SbDataType(SbDataType::FLOAT).cast<int>(&f), 2);

  struct Row
  {
    SbDataType::DataType type;
    double in;
    double out;
  };
  const Row rows[] = {
    {SbDataType::UNSIGNED_BYTE, 300, 255},   {SbDataType::UNSIGNED_BYTE, -5, 0},     {SbDataType::UNSIGNED_BYTE, 7.9, 7},
    {SbDataType::SIGNED_BYTE, -200, -128},   {SbDataType::SIGNED_SHORT, -7.9, -7},   {SbDataType::UNSIGNED_INT32, 1e12, 4294967295.0},
    {SbDataType::SIGNED_INT32, std::numeric_limits<double>::quiet_NaN(), 0},         {SbDataType::FLOAT, 0.1, double(0.1f)},
    {SbDataType::DOUBLE, 0.1, 0.1},
  };
  for (const Row& r : rows)
    EXPECT_EQ(SbDataType(r.type).cast(r.in), r.out) << SbDataType(r.type).getString() << " " << r.in;
}

TEST(SbEnumsTest, SpotValues)
{
  EXPECT_EQ(SbEnums::IMG_FORMAT_BGRA_INTEGER, 18);
  EXPECT_EQ(SbEnums::IMG_USAGE_STORAGE, 8);
  EXPECT_EQ(SbEnums::SHADER_TYPE_LAST, 11);
  EXPECT_EQ(SbEnums::QUERY_TIMESTAMP, 6);
  EXPECT_EQ(SbEnums::READ_WRITE, 2);
  EXPECT_EQ(SbEnums::COMP_FUNC_ALWAYS, 7);
  EXPECT_EQ(SbEnums::BLEND_ONE_MINUS_SRC1_ALPHA, 18);
  EXPECT_EQ(SbEnums::LOGIC_OP_EQUIV, 15);
  EXPECT_EQ(SbEnums::TEXGEN_REFLECTION_MAP, 4);
  EXPECT_EQ(uint32_t(SbEnums::MEM_ALL), 0xFFFFFFFFu);
  EXPECT_EQ(SbEnums::MEM_SHADER_STORAGE, 16384u);
}
