// Data range to index mapping: the scalar kernel's tables, the vectorised kernel's own rules,
// and agreement of both paths on large random data.

#include "AlgorithmsTestUtils.h"

#include <Quillon/algorithms/SoConversion.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <random>

using namespace qln::algorithms::test;

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// Runs the dispatcher with the vectorised paths switched as asked.
class RangeToIndex : public ::testing::Test
{
protected:
  void SetUp() override { m_saved = SoConversion::s_useSSE; }
  void TearDown() override { SoConversion::s_useSSE = m_saved; }

  template <typename In>
  std::vector<uint32_t> map(const std::vector<In>& values, SbDataType::DataType inType, SbDataType::DataType outType,
                            double min, double max, bool full, double undefinedValue = kNaN)
  {
    TypedBuffer source(values);
    TypedBuffer target;
    m_conversion.mapDataRangeToIndex(&source, inType, &target, outType, min, max, full, undefinedValue);
    std::vector<uint32_t> out;
    if (outType == SbDataType::UNSIGNED_SHORT)
      for (uint16_t v : target.values<uint16_t>())
        out.push_back(v);
    else
      for (uint8_t v : target.values<uint8_t>())
        out.push_back(v);
    return out;
  }

  SoConversion m_conversion;

private:
  bool m_saved = false;
};

struct ScalarCase
{
  const char* name;
  bool full;
  double min, max, undefinedValue;
  std::vector<double> values;
  std::vector<uint32_t> expected;
};

TEST_F(RangeToIndex, ScalarKernelTables)
{
  SoConversion::s_useSSE = false;
  const ScalarCase shortCases[] = {
    {"short full", true, 0, 1000, kNaN, {-3, 1, 2, 400, 999, 1000, 5000}, {0, 0, 1, 102, 255, 255, 255}},
    {"short part", false, 0, 1000, kNaN, {-2, -1, 0, 2, 400, 1000, 1001, 1002}, {0, 1, 1, 2, 102, 254, 254, 255}},
    // Integer data equal to the undefined value is mapped like any other value.
    {"short undefined ignored", true, 0, 1000, 400, {400}, {102}},
    {"short reversed", true, 10, 0, kNaN, {10, 0, 5}, {0, 255, 128}},
  };
  for (const ScalarCase& c : shortCases)
  {
    std::vector<int16_t> values(c.values.begin(), c.values.end());
    EXPECT_EQ(map(values, SbDataType::SIGNED_SHORT, SbDataType::UNSIGNED_BYTE, c.min, c.max, c.full, c.undefinedValue),
              c.expected)
      << c.name;
  }
  const ScalarCase floatCases[] = {
    {"float undefined full", true, 0, 1000, -999, {-999, 0, 400, 1000, 2000, kNaN}, {255, 0, 101, 253, 254, 254}},
    {"float undefined part", false, 0, 1000, -999, {0, 400, 1000, 2000}, {1, 101, 252, 254}},
    {"float infinities", true, 0, 1000, kNaN, {kInf, -kInf, kNaN}, {255, 0, 255}},
    {"float unmatchable undefined", true, 0, 1, 0.1, {0.1}, {25}},
    {"float NaN bound", true, kNaN, 1000, kNaN, {0, 500, -3}, {255, 255, 255}},
    {"float NaN bound undefined", true, 0, kNaN, 7, {7, 0}, {255, 254}},
    {"degenerate full", true, 5, 5, kNaN, {4, 5, 6, kNaN}, {0, 0, 255, 255}},
    {"degenerate part", false, 5, 5, kNaN, {4, 5, 6, kNaN}, {1, 1, 253, 253}},
    {"degenerate full undefined", true, 5, 5, 9, {4, 6, 9, kNaN}, {0, 254, 255, 254}},
    {"degenerate part undefined", false, 5, 5, 9, {4, 6, 9}, {1, 252, 255}},
  };
  for (const ScalarCase& c : floatCases)
  {
    std::vector<float> values(c.values.begin(), c.values.end());
    EXPECT_EQ(map(values, SbDataType::FLOAT, SbDataType::UNSIGNED_BYTE, c.min, c.max, c.full, c.undefinedValue),
              c.expected)
      << c.name;
  }
}

TEST_F(RangeToIndex, ScalarKernelWindowEndsAndOutputTypes)
{
  SoConversion::s_useSSE = false;
  // Values within 0.5001 of an index step of the window still get the end indices.
  const double step = 1000.0 / 252.9998;
  EXPECT_EQ(map(std::vector<double>{0, 1000, -0.5 * step, 1000 + 0.5 * step, -0.6 * step, 1000 + 0.6 * step},
                SbDataType::DOUBLE, SbDataType::UNSIGNED_BYTE, 0, 1000, false),
            (std::vector<uint32_t>{1, 254, 1, 254, 0, 255}));
  EXPECT_EQ(map(std::vector<uint16_t>{0, 1000, 2000}, SbDataType::UNSIGNED_SHORT, SbDataType::UNSIGNED_SHORT, 0,
                1000, true),
            (std::vector<uint32_t>{0, 65535, 65535}));
  EXPECT_EQ(map(std::vector<uint16_t>{0, 1000}, SbDataType::UNSIGNED_SHORT, SbDataType::UNSIGNED_SHORT, 0, 1000,
                false),
            (std::vector<uint32_t>{1, 65534}));
  // Unsigned 32-bit values above 2^31 are large positive values.
  EXPECT_EQ(map(std::vector<uint32_t>{3000000000u}, SbDataType::UNSIGNED_INT32, SbDataType::UNSIGNED_BYTE, 0, 1000,
                true),
            std::vector<uint32_t>{255});
}

TEST_F(RangeToIndex, BufferSizingAndUnsupportedTypes)
{
  ErrorCapture errors;
  TypedBuffer nine(std::vector<uint8_t>(9, 0));
  TypedBuffer target;
  m_conversion.mapDataRangeToIndex(&nine, SbDataType::UNSIGNED_SHORT, &target, SbDataType::UNSIGNED_BYTE, 0, 1, true,
                                   kNaN);
  EXPECT_EQ(target.getSize(), 4u);
  EXPECT_TRUE(errors.posts.empty());

  TypedBuffer empty;
  m_conversion.mapDataRangeToIndex(&empty, SbDataType::FLOAT, &target, SbDataType::FLOAT, 0, 1, true, kNaN);
  EXPECT_EQ(target.getSize(), 0u);
  ASSERT_EQ(errors.posts.size(), 1u);
  EXPECT_TRUE(errors.has("SoDataRange::cpuMapDataRangeToIndex", "Unsupported destination type"));

  // A source code without a kernel is reported instead of leaving the target silently unwritten.
  m_conversion.mapDataRangeToIndex(&nine, SbDataType::DataType(3), &target, SbDataType::UNSIGNED_BYTE, 0, 1, true,
                                   kNaN);
  EXPECT_EQ(target.getSize(), 1u);
  EXPECT_EQ(errors.posts.size(), 2u);
}

// ----------------------------------------------------------------------------------------------
// Vectorised kernel

template <typename In, typename Out>
std::vector<uint32_t> runSSE(const std::vector<In>& values, double min, double max, bool full,
                             double undefinedValue = kNaN)
{
  std::vector<Out> out(values.size() + 8, Out(0x5A));
  SoConversion::cpuMapDataRangeToIndexTemplSSE<In, Out>(values.data(), out.data(), values.size(), min, max, full,
                                                        undefinedValue);
  return std::vector<uint32_t>(out.begin(), out.begin() + static_cast<long>(values.size()));
}

class RangeToIndexSSE : public RangeToIndex
{
protected:
  void SetUp() override
  {
    RangeToIndex::SetUp();
    if (!cpuHasSSE41())
      GTEST_SKIP() << "no SSE4.1";
  }
};

TEST_F(RangeToIndexSSE, RegisterPartAndScalarRemainder)
{
  // Scale 2.5: the value 1 sits on a tie, which registers round to even (2) and the scalar
  // kernel away from zero (3); so the count of 2s is the register part's length.
  for (auto [count, inRegisters] : {std::pair{0, 0}, {1, 0}, {15, 0}, {16, 8}, {23, 8}, {24, 16}, {100, 88}})
  {
    const auto out = runSSE<uint8_t, uint8_t>(std::vector<uint8_t>(count, 1), 0, 102, true);
    int twos = 0;
    for (uint32_t v : out)
    {
      EXPECT_TRUE(v == 2 || v == 3);
      twos += v == 2;
    }
    EXPECT_EQ(twos, inRegisters) << count;
  }
  EXPECT_EQ((runSSE<uint8_t, uint8_t>(std::vector<uint8_t>(10, 1), 0, 102, true)), std::vector<uint32_t>(10, 3));
}

TEST_F(RangeToIndexSSE, WindowEndsInRegisters)
{
  std::vector<float> values(24, 0.f);
  const double step = 1000.0 / 252.9998;
  const float probes[] = {0.f, 1000.f, float(-0.5 * step), float(1000 + 0.5 * step), float(-0.6 * step),
                          float(1000 + 0.6 * step), float(kInf), float(-kInf)};
  std::copy(std::begin(probes), std::end(probes), values.begin());
  const auto part = runSSE<float, uint8_t>(values, 0, 1000, false);
  EXPECT_EQ(std::vector<uint32_t>(part.begin(), part.begin() + 8), (std::vector<uint32_t>{1, 254, 1, 254, 0, 255, 255, 0}));
  const auto full = runSSE<float, uint16_t>(values, 0, 1000, true);
  EXPECT_EQ(std::vector<uint32_t>(full.begin(), full.begin() + 2), (std::vector<uint32_t>{0, 65535}));
  // A degenerate window: values up to the bound get the low end, the others the truncated high end.
  const auto flat = runSSE<float, uint8_t>(std::vector<float>{4, 5, 6, float(kNaN), 4, 5, 6, 4, 5, 6, 4, 5, 6, 4, 5, 6},
                                           5, 5, false);
  EXPECT_EQ(std::vector<uint32_t>(flat.begin(), flat.begin() + 4), (std::vector<uint32_t>{1, 1, 253, 253}));
}

TEST_F(RangeToIndexSSE, NaNAndUndefinedMatchTheScalarKernel)
{
  std::vector<float> values(32, 300.f);
  values[0] = float(kNaN);
  values[1] = -999.f;
  values[2] = 2000.f;
  values[3] = 1000.f;
  for (bool full : {true, false})
  {
    std::vector<uint8_t> scalar(values.size());
    SoConversion::cpuMapDataRangeToIndexTempl<float, uint8_t>(values.data(), scalar.data(), values.size(), 0, 1000,
                                                               full, -999);
    const auto vectorised = runSSE<float, uint8_t>(values, 0, 1000, full, -999);
    EXPECT_EQ(vectorised, std::vector<uint32_t>(scalar.begin(), scalar.end())) << full;
    EXPECT_EQ(vectorised[0], 254u);
    EXPECT_EQ(vectorised[1], 255u);
  }
  // Without an undefined value a NaN takes the top index, and a NaN bound gives it to all.
  EXPECT_EQ((runSSE<float, uint8_t>(values, 0, 1000, true)[0]), 255u);
  EXPECT_EQ((runSSE<int, uint16_t>(std::vector<int>(20, 3), kNaN, 10, true)), std::vector<uint32_t>(20, 65535));
}

// Agreement of the two paths on 10^6 values per source type. The register part computes in
// single precision and rounds ties to even, so an index may differ by one near an index
// boundary (a few in 10^4 for 8-bit indices, about 0.1% for 16-bit ones); NaN, undefined
// values and values clear of the window must agree exactly.
template <typename T> SbDataType::DataType sourceTypeOf()
{
  if constexpr (std::is_same_v<T, uint8_t>)
    return SbDataType::UNSIGNED_BYTE;
  else if constexpr (std::is_same_v<T, int8_t>)
    return SbDataType::SIGNED_BYTE;
  else if constexpr (std::is_same_v<T, uint16_t>)
    return SbDataType::UNSIGNED_SHORT;
  else if constexpr (std::is_same_v<T, int16_t>)
    return SbDataType::SIGNED_SHORT;
  else if constexpr (std::is_same_v<T, uint32_t>)
    return SbDataType::UNSIGNED_INT32;
  else if constexpr (std::is_same_v<T, int32_t>)
    return SbDataType::SIGNED_INT32;
  else
    return SbDataType::FLOAT;
}

// Storage aligned for any vector unit, with room for one element in front of the data.
template <typename T> struct AlignedArray
{
  explicit AlignedArray(size_t n) : data(static_cast<T*>(std::aligned_alloc(64, ((n * sizeof(T) + 63) / 64) * 64))) {}
  ~AlignedArray() { std::free(data); }
  AlignedArray(const AlignedArray&) = delete;
  AlignedArray& operator=(const AlignedArray&) = delete;
  T* data;
};

template <typename In, typename Out> void expectAgreement(double min, double max, double lo, double hi, double undefinedValue)
{
  constexpr size_t kCount = 1000000;
  std::mt19937_64 random(42);
  std::uniform_real_distribution<double> uniform(lo, hi);
  // One spare element in front so the same data can be read from an unaligned address.
  AlignedArray<In> storage(kCount + 1);
  for (size_t i = 0; i < kCount + 1; ++i)
    storage.data[i] = static_cast<In>(uniform(random));
  if constexpr (std::is_floating_point_v<In>)
    for (size_t i = 0; i + 2 < kCount + 1; i += 997)
    {
      storage.data[i] = static_cast<In>(kNaN);
      storage.data[i + 1] = static_cast<In>(undefinedValue);
      storage.data[i + 2] = static_cast<In>(kInf);
    }
  const double step = std::fabs(max - min) / 250.0;

  for (size_t offset : {0u, 1u})
  {
    const In* in = storage.data + offset;
    std::vector<Out> scalar(kCount + 1);
    AlignedArray<Out> vectorised(kCount + 1);
    Out* scalarOut = scalar.data() + offset;
    Out* vectorOut = vectorised.data + offset;
    SoConversion::cpuMapDataRangeToIndexTempl<In, Out>(in, scalarOut, kCount, min, max, true, undefinedValue);
    if (offset == 0)
    {
      // Aligned buffers through the dispatcher, which takes the vectorised kernel.
      SoLocalCpuBufferObject source(const_cast<In*>(in), kCount * sizeof(In));
      SoLocalCpuBufferObject target(vectorOut, kCount * sizeof(Out));
      SoConversion conversion;
      SoConversion::s_useSSE = true;
      ASSERT_EQ(reinterpret_cast<uintptr_t>(in) % SoCpuDevice::s_sse_alignement, 0u);
      conversion.mapDataRangeToIndex(&source, SbDataType(sourceTypeOf<In>()), &target,
                                     sizeof(Out) == 1 ? SbDataType::UNSIGNED_BYTE : SbDataType::UNSIGNED_SHORT, min,
                                     max, true, undefinedValue);
    }
    else
      SoConversion::cpuMapDataRangeToIndexTemplSSE<In, Out>(in, vectorOut, kCount, min, max, true, undefinedValue);

    size_t differences = 0;
    for (size_t i = 0; i < kCount; ++i)
    {
      const double x = static_cast<double>(in[i]);
      const bool special = std::isnan(x) || x == undefinedValue || x < min - 2 * step || x > max + 2 * step;
      const int delta = int(scalarOut[i]) - int(vectorOut[i]);
      if (special)
        ASSERT_EQ(delta, 0) << "offset " << offset << " value " << x;
      else
        ASSERT_LE(std::abs(delta), 1) << "offset " << offset << " value " << x;
      differences += delta != 0;
    }
    // 16-bit indices are finer than single precision resolves near the top of the window.
    EXPECT_LT(differences, sizeof(Out) == 1 ? kCount / 1000 : kCount / 100) << "offset " << offset << " type " << sourceTypeOf<In>() << " out "
                                          << sizeof(Out);
  }
}

TEST_F(RangeToIndexSSE, AgreesWithScalarOnAMillionValuesPerType)
{
  expectAgreement<uint8_t, uint8_t>(3.3, 250.7, 0, 255, kNaN);
  expectAgreement<int8_t, uint8_t>(-100.3, 90.7, -128, 127, kNaN);
  expectAgreement<uint16_t, uint16_t>(1000.3, 60000.7, 0, 65535, kNaN);
  expectAgreement<int16_t, uint8_t>(-20000.3, 25000.7, -32768, 32767, kNaN);
  expectAgreement<uint32_t, uint8_t>(1e6 + 0.3, 3.9e9 + 0.7, 0, 4294967295.0, kNaN);
  expectAgreement<int32_t, uint16_t>(-2e9 + 0.3, 1.9e9 + 0.7, -2147483648.0, 2147483647.0, kNaN);
  expectAgreement<float, uint8_t>(-12.345, 87.65, -30, 110, -999);
  expectAgreement<float, uint16_t>(-12.345, 87.65, -30, 110, kNaN);
}

} // namespace
