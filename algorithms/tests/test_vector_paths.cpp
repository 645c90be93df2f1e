// The AVX2 kernels against the paths they stand for: the SSE4.1 range-to-index kernel, and the
// separable convolution with its sums in memory (taps outermost). Equal bit for bit, on every
// 16-bit input and on random data with NaN, infinities, signed zeros and subnormals.

#include "AlgorithmsTestUtils.h"

#include <Quillon/SoCpuDevice.h>
#include <Quillon/algorithms/SoConversion.h>
#include <Quillon/algorithms/SoConvolution.h>

#include "VectorKernels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

namespace {
typedef float TestFloat4 __attribute__((vector_size(16)));
} // namespace
#include "ConvolutionKernels.h"

using namespace qln::algorithms;
using namespace qln::algorithms::test;

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

bool cpuHasAVX2()
{
  return SoCpuDevice::findFirstAvailableDevice()->hasAVX2();
}

// Random values of T over its whole range; floats also get the special values.
template <typename T> std::vector<T> randomValues(size_t n, std::mt19937& rng)
{
  std::vector<T> v(n);
  if constexpr (std::is_floating_point_v<T>)
  {
    std::uniform_real_distribution<float> wide(-3000.f, 3000.f);
    const float specials[] = {float(kNaN), float(kInf), float(-kInf), -0.0f, 0.0f, 1e-40f, -1e-40f, 3.4e38f, -3.4e38f};
    for (size_t i = 0; i < n; ++i)
      v[i] = i % 7 == 3 ? specials[(i / 7) % 9] : wide(rng);
  }
  else
  {
    std::uniform_int_distribution<int64_t> any(std::numeric_limits<T>::min(), std::numeric_limits<T>::max());
    for (T& x : v)
      x = static_cast<T>(any(rng));
  }
  return v;
}

// Every value of a type of at most 16 bits, then random ones.
template <typename T> std::vector<T> inputsOf(std::mt19937& rng)
{
  if constexpr (sizeof(T) <= 2 && !std::is_floating_point_v<T>)
  {
    std::vector<T> v;
    for (int64_t x = std::numeric_limits<T>::min(); x <= std::numeric_limits<T>::max(); ++x)
      v.push_back(static_cast<T>(x));
    return v;
  }
  else
  {
    return randomValues<T>(70001, rng);
  }
}

struct Window
{
  double min, max;
  bool full;
  double undefinedValue;
};

template <typename In, typename Out> void expectSameIndices(const std::vector<In>& in, const Window& w)
{
  // Counts around the register part's boundaries, then the whole input.
  for (size_t count : {size_t(0), size_t(7), size_t(8), size_t(16), size_t(23), size_t(24), size_t(31), size_t(40),
                       in.size()})
  {
    count = std::min(count, in.size());
    std::vector<Out> sse(count + 16, 0xA5), avx(count + 16, 0xA5);
    SoConversion::cpuMapDataRangeToIndexTemplSSE<In, Out>(in.data(), sse.data(), count, w.min, w.max, w.full,
                                                          w.undefinedValue);
    avx2::mapDataRangeToIndex<In, Out>(in.data(), avx.data(), count, w.min, w.max, w.full, w.undefinedValue);
    sse.resize(count);
    avx.resize(count);
    ASSERT_EQ(avx, sse) << "count " << count << ", window " << w.min << ".." << w.max;
  }
}

template <typename In> void expectSameIndicesForAllWindows(const std::vector<In>& in, const std::vector<Window>& windows)
{
  for (const Window& w : windows)
  {
    expectSameIndices<In, uint8_t>(in, w);
    expectSameIndices<In, uint16_t>(in, w);
  }
}

} // namespace

TEST(VectorPaths, RangeToIndexAVX2EqualsTheSSEKernel)
{
  if (!cpuHasAVX2() || !cpuHasSSE41())
    GTEST_SKIP() << "no AVX2";
  std::mt19937 rng(37);
  const std::vector<Window> windows = {
    {0, 65535, true, kNaN},   {-100, 1000, false, kNaN}, {1000, -100, true, kNaN}, {7, 7, false, kNaN},
    {-2.5, 2.5, true, 1.0},   {0, 1e9, false, -0.0},     {-1e30, 1e30, true, 0.1}, {0, 102, true, kInf},
  };
  expectSameIndicesForAllWindows(inputsOf<uint8_t>(rng), windows);
  expectSameIndicesForAllWindows(inputsOf<int8_t>(rng), windows);
  expectSameIndicesForAllWindows(inputsOf<uint16_t>(rng), windows);
  expectSameIndicesForAllWindows(inputsOf<int16_t>(rng), windows);
  expectSameIndicesForAllWindows(inputsOf<uint32_t>(rng), windows);
  expectSameIndicesForAllWindows(inputsOf<int32_t>(rng), windows);
  std::vector<float> floats = inputsOf<float>(rng);
  for (size_t i = 5; i < floats.size(); i += 11)
    floats[i] = 1.0f; // the undefined value of one window
  expectSameIndicesForAllWindows(floats, windows);
}

namespace {

// The replaced loops: taps outermost, each output loaded and stored once per tap.
void rowInMemory(const float* in, float* out, const float* kernel, int radius, int64_t width)
{
  std::fill(out, out + width, 0.0f);
  for (int64_t j = -radius; j <= radius; ++j)
  {
    const float k = kernel[radius - j];
    for (int64_t x = std::max<int64_t>(0, -j); x < std::min<int64_t>(width, width - j); ++x)
    {
      const float product = in[x + j] * k;
      out[x] += product;
    }
  }
}

void columnsInMemory(const float* in, float* out, const float* kernel, int radius, int64_t w, int64_t h)
{
  std::fill(out, out + w * h, 0.0f);
  for (int64_t y = 0; y < h; ++y)
    for (int64_t t = std::max<int64_t>(y - radius, 0); t <= std::min<int64_t>(y + radius, h - 1); ++t)
    {
      const float k = kernel[radius + y - t];
      for (int64_t x = 0; x < w; ++x)
      {
        const float product = in[x + t * w] * k;
        out[x + y * w] += product;
      }
    }
}

// Bit-equal, any NaN standing for any NaN.
void expectSameFloats(const std::vector<float>& got, const std::vector<float>& expected, const char* what)
{
  ASSERT_EQ(got.size(), expected.size()) << what;
  for (size_t i = 0; i < got.size(); ++i)
  {
    if (std::isnan(expected[i]))
      ASSERT_TRUE(std::isnan(got[i])) << what << " at " << i;
    else
      ASSERT_EQ(std::memcmp(&got[i], &expected[i], sizeof(float)), 0)
        << what << " at " << i << ": " << got[i] << " instead of " << expected[i];
  }
}

} // namespace

TEST(VectorPaths, ConvolutionWithSumsInRegistersEqualsSumsInMemory)
{
  std::mt19937 rng(7);
  SoConvolution convolution;
  for (int kernelSize : {1, 2, 3, 7, 9, 33})
    for (auto [w, h] : {std::pair{1, 1}, {5, 3}, {37, 11}, {70, 9}, {131, 20}})
    {
      std::vector<float> kernel = randomValues<float>(static_cast<size_t>(kernelSize), rng);
      for (float& k : kernel)
        if (!std::isfinite(k))
          k = 0.25f; // special values come through the data
      const int radius = (kernelSize - 1) / 2;
      const std::vector<float> data = randomValues<float>(size_t(w) * size_t(h), rng);

      std::vector<float> expectedRows(data.size()), expectedColumns(data.size()), expectedBoth(data.size());
      for (int y = 0; y < h; ++y)
        rowInMemory(data.data() + y * w, expectedRows.data() + y * w, kernel.data(), radius, w);
      columnsInMemory(data.data(), expectedColumns.data(), kernel.data(), radius, w, h);
      columnsInMemory(expectedRows.data(), expectedBoth.data(), kernel.data(), radius, w, h);

      // The public entry points (AVX2 here when the processor has it).
      TypedBuffer source(data);
      TypedBuffer dest(std::vector<float>(data.size(), -1.f));
      ASSERT_EQ(convolution.doSeparateConvolutionRow(&source, &dest, kernel.data(), kernelSize, w, h), 0);
      expectSameFloats(dest.values<float>(), expectedRows, "row pass");
      ASSERT_EQ(convolution.doSeparateConvolutionColumn(&source, &dest, kernel.data(), kernelSize, w, h), 0);
      expectSameFloats(dest.values<float>(), expectedColumns, "column pass");
      ASSERT_EQ(convolution.doSeparateConvolution2D(&source, &dest, kernel.data(), kernelSize, w, h), 0);
      expectSameFloats(dest.values<float>(), expectedBoth, "both passes");

      // Both instruction sets, whichever the dispatcher picks.
      std::vector<const float*> rows(static_cast<size_t>(h));
      for (int t = 0; t < h; ++t)
        rows[static_cast<size_t>(t)] = data.data() + t * w;
      std::vector<float> baseline(data.size()), wide(data.size());
      for (int y = 0; y < h; ++y)
      {
        convolveRowWith<TestFloat4>(data.data() + y * w, baseline.data() + y * w, kernel.data(), radius, w);
        if (cpuHasAVX2())
          avx2::convolveRow(data.data() + y * w, wide.data() + y * w, kernel.data(), radius, w);
      }
      expectSameFloats(baseline, expectedRows, "four-lane row pass");
      if (cpuHasAVX2())
        expectSameFloats(wide, expectedRows, "eight-lane row pass");
      for (int y = 0; y < h; ++y)
      {
        convolveColumnsWith<TestFloat4>(y, [&](int64_t t) { return rows[size_t(t)]; }, baseline.data() + y * w,
                                        kernel.data(), radius, w, h);
        if (cpuHasAVX2())
          avx2::convolveColumns(y, rows.data(), wide.data() + y * w, kernel.data(), radius, w, h);
      }
      expectSameFloats(baseline, expectedColumns, "four-lane column pass");
      if (cpuHasAVX2())
        expectSameFloats(wide, expectedColumns, "eight-lane column pass");
    }
}

// Windows whose ends land just inside and just outside what the saturating packs carry (about
// 2^15 for byte indices, 2^31 for word indices, both signs and both directions), and minimums
// on and off integers: the AVX2 kernel drops its clamps, and subtracts in integer lanes, only
// where that gives the SSE kernel's indices.
TEST(VectorPaths, RangeToIndexAVX2WithoutClampsNearThePackLimits)
{
  if (!cpuHasAVX2() || !cpuHasSSE41())
    GTEST_SKIP() << "no AVX2";
  std::mt19937 rng(3737);
  const std::vector<uint16_t> words = inputsOf<uint16_t>(rng);
  const std::vector<int16_t> signedWords = inputsOf<int16_t>(rng);
  const std::vector<uint8_t> bytes = inputsOf<uint8_t>(rng);
  for (double delta = -1.0; delta <= 1.0; delta += 0.125)
  {
    // 65535 * 255 / max = 32767 at max = 510.0078; 65535 * 65535 / max = 2^31 at max = 1999.97.
    const std::vector<Window> windows = {
      {0, 510.0078 + delta, true, kNaN},        {510.0078 + delta, 0, true, kNaN},
      {0, 1999.97 + delta, true, kNaN},         {1999.97 + delta, 0, true, kNaN},
      {40000, 40001.2207 + delta / 8, true, kNaN}, {40001.2207 + delta / 8, 40000, true, kNaN},
      {65000, 65535 + delta, true, kNaN},       {-128, 127 + delta, true, kNaN},
      // Integral minimums subtracted in integer lanes up to 2^23, and beyond.
      {8388607 + delta, 9e6, true, kNaN},       {-8388607 - delta, 1e3, false, kNaN},
      {-300 + delta, 300, false, kNaN},
    };
    expectSameIndicesForAllWindows(words, windows);
    expectSameIndicesForAllWindows(signedWords, windows);
    expectSameIndicesForAllWindows(bytes, windows);
  }
}
