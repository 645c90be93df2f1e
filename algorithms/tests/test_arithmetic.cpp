// Buffer arithmetic and min/max of SoArithmetic.

#include "AlgorithmsTestUtils.h"

#include <Quillon/algorithms/SoArithmetic.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using namespace qln::algorithms::test;

namespace {

struct ElementCase
{
  const char* name;
  std::function<int(SoArithmetic&, TypedBuffer& a, TypedBuffer& b, TypedBuffer& r)> call;
  TypedBuffer a, b;
  std::function<bool(TypedBuffer& r)> check;
};

TEST(SoArithmetic, ElementFormulas)
{
  using T = SbDataType;
  ElementCase cases[] = {
    {"u8 add wraps", [](SoArithmetic& s, TypedBuffer& a, TypedBuffer& b, TypedBuffer& r) { return s.add(&a, T::UNSIGNED_BYTE, &b, T::UNSIGNED_BYTE, &r, T::UNSIGNED_BYTE); },
     TypedBuffer(std::vector<uint8_t>{200}), TypedBuffer(std::vector<uint8_t>{100}),
     [](TypedBuffer& r) { return r.values<uint8_t>() == std::vector<uint8_t>{44}; }},
    {"s8 add wraps", [](SoArithmetic& s, TypedBuffer& a, TypedBuffer& b, TypedBuffer& r) { return s.add(&a, T::SIGNED_BYTE, &b, T::SIGNED_BYTE, &r, T::SIGNED_BYTE); },
     TypedBuffer(std::vector<int8_t>{100}), TypedBuffer(std::vector<int8_t>{100}),
     [](TypedBuffer& r) { return r.values<int8_t>() == std::vector<int8_t>{-56}; }},
    {"s32 mult low bits", [](SoArithmetic& s, TypedBuffer& a, TypedBuffer& b, TypedBuffer& r) { return s.mult(&a, T::SIGNED_INT32, &b, T::SIGNED_INT32, &r, T::SIGNED_INT32); },
     TypedBuffer(std::vector<int32_t>{65536, -3}), TypedBuffer(std::vector<int32_t>{65537, 7}),
     [](TypedBuffer& r) { return r.values<int32_t>() == std::vector<int32_t>{65536, -21}; }},
    {"u8 scale", [](SoArithmetic& s, TypedBuffer& a, TypedBuffer&, TypedBuffer& r) { return s.scale(&a, T::UNSIGNED_BYTE, &r, T::UNSIGNED_BYTE, 2.0f); },
     TypedBuffer(std::vector<uint8_t>{200, 7}), TypedBuffer(),
     [](TypedBuffer& r) { return r.values<uint8_t>() == std::vector<uint8_t>{144, 14}; }},
    {"u8 scale truncates", [](SoArithmetic& s, TypedBuffer& a, TypedBuffer&, TypedBuffer& r) { return s.scale(&a, T::UNSIGNED_BYTE, &r, T::UNSIGNED_BYTE, 0.5f); },
     TypedBuffer(std::vector<uint8_t>{7}), TypedBuffer(),
     [](TypedBuffer& r) { return r.values<uint8_t>() == std::vector<uint8_t>{3}; }},
    {"s16 scale toward zero", [](SoArithmetic& s, TypedBuffer& a, TypedBuffer&, TypedBuffer& r) { return s.scale(&a, T::SIGNED_SHORT, &r, T::SIGNED_SHORT, 0.5f); },
     TypedBuffer(std::vector<int16_t>{-7}), TypedBuffer(),
     [](TypedBuffer& r) { return r.values<int16_t>() == std::vector<int16_t>{-3}; }},
    {"s32 shift", [](SoArithmetic& s, TypedBuffer& a, TypedBuffer&, TypedBuffer& r) { return s.shift(&a, T::SIGNED_INT32, &r, T::SIGNED_INT32, -0.5f); },
     TypedBuffer(std::vector<int32_t>{5}), TypedBuffer(),
     [](TypedBuffer& r) { return r.values<int32_t>() == std::vector<int32_t>{4}; }},
    {"u32 scale stays unsigned", [](SoArithmetic& s, TypedBuffer& a, TypedBuffer&, TypedBuffer& r) { return s.scale(&a, T::UNSIGNED_INT32, &r, T::UNSIGNED_INT32, 1.0f); },
     TypedBuffer(std::vector<uint32_t>{4000000000u}), TypedBuffer(),
     [](TypedBuffer& r) { return r.values<uint32_t>() == std::vector<uint32_t>{4000000000u}; }},
    {"float madd rounds the product", [](SoArithmetic& s, TypedBuffer& a, TypedBuffer& b, TypedBuffer& r) { return s.madd(&a, T::FLOAT, &b, T::FLOAT, &r, T::FLOAT, 3.0f); },
     TypedBuffer(std::vector<float>{1.0f + 0x1p-23f}), TypedBuffer(std::vector<float>{-3.0f}),
     [](TypedBuffer& r) {
       const float product = (1.0f + 0x1p-23f) * 3.0f;
       return r.values<float>() == std::vector<float>{product - 3.0f};
     }},
    {"u16 madd", [](SoArithmetic& s, TypedBuffer& a, TypedBuffer& b, TypedBuffer& r) { return s.madd(&a, T::UNSIGNED_SHORT, &b, T::UNSIGNED_SHORT, &r, T::UNSIGNED_SHORT, 1.5f); },
     TypedBuffer(std::vector<uint16_t>{3, 5}), TypedBuffer(std::vector<uint16_t>{1, 65535}),
     [](TypedBuffer& r) { return r.values<uint16_t>() == std::vector<uint16_t>{5, 6}; }},
    {"double computed", [](SoArithmetic& s, TypedBuffer& a, TypedBuffer& b, TypedBuffer& r) { return s.add(&a, T::DOUBLE, &b, T::DOUBLE, &r, T::DOUBLE); },
     TypedBuffer(std::vector<double>{0.1}), TypedBuffer(std::vector<double>{0.2}),
     [](TypedBuffer& r) { return r.values<double>() == std::vector<double>{0.1 + 0.2}; }},
  };
  SoArithmetic arithmetic;
  for (ElementCase& c : cases)
  {
    TypedBuffer r(std::vector<uint8_t>(c.a.getSize(), 0xEE));
    EXPECT_EQ(c.call(arithmetic, c.a, c.b, r), 0) << c.name;
    EXPECT_TRUE(c.check(r)) << c.name;
  }
}

TEST(SoArithmetic, ElementCountFromFirstOperand)
{
  SoArithmetic arithmetic;
  TypedBuffer a(std::vector<uint8_t>(10, 0));
  TypedBuffer r(std::vector<uint8_t>(10, 0xEE));
  EXPECT_EQ(arithmetic.shift(&a, SbDataType::SIGNED_INT32, &r, SbDataType::SIGNED_INT32, 1.0f), 0);
  const auto out = r.values<uint8_t>();
  EXPECT_EQ(out[0], 1);
  EXPECT_EQ(out[4], 1);
  EXPECT_EQ(out[8], 0xEE); // the two trailing bytes make no element
  TypedBuffer empty;
  EXPECT_EQ(arithmetic.scale(&empty, SbDataType::FLOAT, &empty, SbDataType::FLOAT, 2.f), 0);
}

TEST(SoArithmetic, LargeBuffersAcrossThreads)
{
  SoArithmetic arithmetic;
  const size_t n = 3 * 8192 + 17;
  std::vector<int16_t> a(n), b(n);
  for (size_t i = 0; i < n; ++i)
  {
    a[i] = static_cast<int16_t>(i);
    b[i] = static_cast<int16_t>(3 * i);
  }
  TypedBuffer ba(a), bb(b), r{std::vector<int16_t>(n)};
  ASSERT_EQ(arithmetic.add(&ba, SbDataType::SIGNED_SHORT, &bb, SbDataType::SIGNED_SHORT, &r, SbDataType::SIGNED_SHORT), 0);
  const auto out = r.values<int16_t>();
  for (size_t i = 0; i < n; ++i)
    ASSERT_EQ(out[i], static_cast<int16_t>(4 * i)) << i;
}

TEST(SoArithmetic, CallsThatCannotBeDoneReportFailure)
{
  SoArithmetic arithmetic;
  ErrorCapture errors;
  TypedBuffer a(std::vector<float>{1.f}), b(std::vector<int32_t>{2}), r(std::vector<float>{7.f});
  EXPECT_EQ(arithmetic.add(&a, SbDataType::FLOAT, &b, SbDataType::SIGNED_INT32, &r, SbDataType::FLOAT), -1);
  EXPECT_TRUE(errors.has("SoArithmetic::Add", "Inputs types are invalid"));
  EXPECT_EQ(arithmetic.madd(&a, SbDataType::FLOAT, &b, SbDataType::SIGNED_INT32, &r, SbDataType::FLOAT, 1.f), -1);
  EXPECT_TRUE(errors.has("SoArithmetic::Mad", "Inputs types are invalid"));
  EXPECT_EQ(arithmetic.scale(&a, SbDataType::FLOAT, &r, SbDataType::DOUBLE, 1.f), -1);
  EXPECT_TRUE(errors.has("SoArithmetic::Scale", "Inputs types are invalid"));
  // A code that names no type, and a result too small for the first operand.
  EXPECT_EQ(arithmetic.scale(&a, SbDataType::DataType(3), &r, SbDataType::DataType(3), 1.f), -1);
  TypedBuffer longA(std::vector<float>{1.f, 2.f});
  EXPECT_EQ(arithmetic.scale(&longA, SbDataType::FLOAT, &r, SbDataType::FLOAT, 1.f), -1);
  EXPECT_EQ(arithmetic.mult(&longA, SbDataType::FLOAT, &a, SbDataType::FLOAT, &longA, SbDataType::FLOAT), -1);
  EXPECT_EQ(r.values<float>(), std::vector<float>{7.f});
  EXPECT_EQ(errors.posts.size(), 6u);
}

// ----------------------------------------------------------------------------------------------
// Min/max

struct MinMaxCase
{
  const char* name;
  SbDataType::DataType type;
  TypedBuffer data;
  double expectedMin, expectedMax;
};

TEST(SoArithmeticMinMax, WholeBufferTable)
{
  using T = SbDataType;
  const float fmax = std::numeric_limits<float>::max();
  MinMaxCase cases[] = {
    {"signed bytes", T::SIGNED_BYTE, TypedBuffer(std::vector<int8_t>{-5, 3}), -5.0, 3.0},
    {"unsigned bytes", T::UNSIGNED_BYTE, TypedBuffer(std::vector<uint8_t>{251, 3}), 3.0, 251.0},
    {"unsigned int", T::UNSIGNED_INT32, TypedBuffer(std::vector<uint32_t>{4294967295u, 1}), 1.0, 4294967295.0},
    {"NaN ignored", T::FLOAT, TypedBuffer(std::vector<float>{std::nanf(""), 1.5f}), 1.5, 1.5},
    {"float widened", T::FLOAT, TypedBuffer(std::vector<float>{0.1f}), 0.10000000149011612, 0.10000000149011612},
    {"empty u8", T::UNSIGNED_BYTE, TypedBuffer(), 255.0, 0.0},
    {"empty float", T::FLOAT, TypedBuffer(), double(fmax), -double(fmax)},
    {"empty s32", T::SIGNED_INT32, TypedBuffer(), 2147483647.0, -2147483648.0},
    {"7 bytes of shorts", T::SIGNED_SHORT, TypedBuffer(std::vector<uint8_t>{1, 0, 2, 0, 3, 0, 0x7F}), 1.0, 3.0},
    {"double", T::DOUBLE, TypedBuffer(std::vector<double>{-1e300, 2.5}), -1e300, 2.5},
  };
  SoArithmetic arithmetic;
  for (MinMaxCase& c : cases)
  {
    double min = -7, max = -7;
    arithmetic.computeMinMax(&c.data, c.type, min, max);
    EXPECT_EQ(min, c.expectedMin) << c.name;
    EXPECT_EQ(max, c.expectedMax) << c.name;
  }
}

TEST(SoArithmeticMinMax, UndefinedValue)
{
  SoArithmetic arithmetic;
  double min = 0, max = 0;
  TypedBuffer shorts(std::vector<int16_t>{0, 0, 7});
  arithmetic.computeMinMaxWithUndefinedValue(&shorts, SbDataType::SIGNED_SHORT, 0.0, min, max);
  EXPECT_EQ(min, 7.0);
  EXPECT_EQ(max, 7.0);
  TypedBuffer zeros(std::vector<int16_t>{0, 0});
  arithmetic.computeMinMaxWithUndefinedValue(&zeros, SbDataType::SIGNED_SHORT, 0.0, min, max);
  EXPECT_EQ(min, 32767.0);
  EXPECT_EQ(max, -32768.0);
  // The undefined value is brought to the element type: -1 is 255 and 255.7 is 255 in bytes.
  TypedBuffer bytes(std::vector<uint8_t>{255, 4, 9});
  for (double undefined : {-1.0, 255.7})
  {
    arithmetic.computeMinMaxWithUndefinedValue(&bytes, SbDataType::UNSIGNED_BYTE, undefined, min, max);
    EXPECT_EQ(max, 9.0) << undefined;
  }
}

TEST(SoArithmeticMinMax, BoxesAreExclusiveAndClamped)
{
  SoArithmetic arithmetic;
  // 4 x 4 x 2 array holding its own index.
  std::vector<int32_t> values(32);
  for (int i = 0; i < 32; ++i)
    values[i] = i;
  TypedBuffer data(values);
  double min = 0, max = 0;
  arithmetic.computeMinMax(&data, SbDataType::SIGNED_INT32, SbVec3i32(4, 4, 2), SbBox3i32(1, 1, 1, 3, 3, 2), min, max);
  EXPECT_EQ(min, 21.0);
  EXPECT_EQ(max, 26.0);
  arithmetic.computeMinMax(&data, SbDataType::SIGNED_INT32, SbVec3i32(4, 4, 2), SbBox3i32(1, 1, 1, 1, 3, 2), min, max);
  EXPECT_EQ(min, 2147483647.0);
  // A box reaching outside the array, or an array larger than the buffer, reads only the data.
  arithmetic.computeMinMax(&data, SbDataType::SIGNED_INT32, SbVec3i32(4, 4, 2), SbBox3i32(-5, -5, -5, 99, 99, 99), min,
                           max);
  EXPECT_EQ(min, 0.0);
  EXPECT_EQ(max, 31.0);
  arithmetic.computeMinMax(&data, SbDataType::SIGNED_INT32, SbVec3i32(4, 4, 8), SbBox3i32(0, 0, 0, 4, 4, 8), min, max);
  EXPECT_EQ(max, 31.0);
  // Row offsets beyond 64 bits (2^30 x 2^30 x 16 wraps to 0) lie beyond the data: nothing is read.
  arithmetic.computeMinMax(&data, SbDataType::SIGNED_INT32, SbVec3i32(1 << 30, 1 << 30, 17),
                           SbBox3i32(0, 0, 16, 4, 1, 17), min, max);
  EXPECT_EQ(min, 2147483647.0);
  EXPECT_EQ(max, -2147483648.0);
  // The largest array and box end without visiting every row past the data.
  const int32_t big = std::numeric_limits<int32_t>::max();
  arithmetic.computeMinMax(&data, SbDataType::SIGNED_INT32, SbVec3i32(big, big, big), SbBox3i32(0, 0, 0, big, big, big),
                           min, max);
  EXPECT_EQ(min, 0.0);
  EXPECT_EQ(max, 31.0);
  // An unsupported code leaves the results as they were.
  min = -42;
  max = 42;
  arithmetic.computeMinMax(&data, SbDataType::DataType(3), min, max);
  EXPECT_EQ(min, -42.0);
  EXPECT_EQ(max, 42.0);
}

// A derived class that replaces the box form also changes the whole-buffer result.
TEST(SoArithmeticMinMax, WholeBufferGoesThroughTheVirtualBoxForm)
{
  struct Fixed : SoArithmetic
  {
    using SoArithmetic::computeMinMax;
    void computeMinMax(SoBufferObject*, SbDataType, const SbVec3i32& dim, const SbBox3i32&, double& min,
                       double& max) override
    {
      min = -dim[0];
      max = dim[0];
    }
  } fixed;
  TypedBuffer data(std::vector<uint16_t>{1, 2, 3});
  double min = 0, max = 0;
  SoArithmetic& base = fixed;
  base.computeMinMax(&data, SbDataType::UNSIGNED_SHORT, min, max);
  EXPECT_EQ(min, -3.0);
  EXPECT_EQ(max, 3.0);
}

} // namespace
