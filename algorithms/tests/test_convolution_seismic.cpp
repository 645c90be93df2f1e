// Separable convolution and seismic attributes.

#include "AlgorithmsTestUtils.h"

#include <Quillon/algorithms/SoConvolution.h>
#include <Quillon/algorithms/SoSeismic.h>

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <random>

using namespace qln::algorithms::test;

namespace {

struct RowCase
{
  const char* name;
  std::vector<float> kernel;
  int kernelSize;
  std::vector<float> row;
  std::vector<float> expected;
};

TEST(SoConvolution, RowTable)
{
  const RowCase cases[] = {
    {"reversed kernel, zero padding", {1, 2, 3}, 3, {10, 20, 30}, {40, 100, 120}},
    {"size 1 scales", {2}, 1, {1, -2, 3}, {2, -4, 6}},
    {"size 2 uses the first tap only", {3, 100}, 2, {1, 2}, {3, 6}},
    {"empty kernel gives zeros", {}, 0, {1, 2}, {0, 0}},
    {"negative size gives zeros", {5}, -4, {1, 2}, {0, 0}},
  };
  SoConvolution convolution;
  for (const RowCase& c : cases)
  {
    TypedBuffer source(c.row);
    TypedBuffer dest(std::vector<float>(c.row.size(), -1.f));
    std::vector<float> kernel = c.kernel;
    EXPECT_EQ(convolution.doSeparateConvolutionRow(&source, &dest, kernel.data(), c.kernelSize,
                                                   static_cast<int>(c.row.size()), 1),
              0)
      << c.name;
    EXPECT_EQ(dest.values<float>(), c.expected) << c.name;
  }
}

// Direct evaluation of one pass, the reference for the optimised loops.
std::vector<float> referencePass(const std::vector<float>& s, const std::vector<float>& k, int w, int h, bool rows)
{
  const int r = (static_cast<int>(k.size()) - 1) / 2;
  std::vector<float> d(s.size());
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
    {
      float sum = 0;
      const int pos = rows ? x : y;
      const int len = rows ? w : h;
      for (int t = pos - r; t <= pos + r; ++t)
        if (t >= 0 && t < len)
          sum += (rows ? s[t + w * y] : s[x + w * t]) * k[r + pos - t];
      d[x + w * y] = sum;
    }
  return d;
}

TEST(SoConvolution, PassesMatchDirectEvaluation)
{
  const int w = 37, h = 23;
  std::mt19937 random(1);
  std::uniform_real_distribution<float> uniform(-1, 1);
  std::vector<float> data(w * h);
  for (float& v : data)
    v = uniform(random);
  std::vector<float> kernel{0.1f, -0.7f, 0.3f, 1.1f, 0.25f};
  SoConvolution convolution;
  TypedBuffer source(data);
  TypedBuffer dest;
  dest.setSize(data.size() * 4);
  ASSERT_EQ(convolution.doSeparateConvolutionColumn(&source, &dest, kernel.data(), 5, w, h), 0);
  EXPECT_EQ(dest.values<float>(), referencePass(data, kernel, w, h, false));
  ASSERT_EQ(convolution.doSeparateConvolution1D(&source, &dest, kernel.data(), 5, w, h), 0);
  EXPECT_EQ(dest.values<float>(), referencePass(data, kernel, w, h, true));
  ASSERT_EQ(convolution.doSeparateConvolution2D(&source, &dest, kernel.data(), 5, w, h), 0);
  EXPECT_EQ(dest.values<float>(), referencePass(referencePass(data, kernel, w, h, true), kernel, w, h, false));

  std::vector<float> identity{0, 1, 0};
  ASSERT_EQ(convolution.doSeparateConvolution2D(&source, &dest, identity.data(), 3, w, h), 0);
  EXPECT_EQ(dest.values<float>(), data);
}

TEST(SoConvolution, SizesAreCheckedBeforeWriting)
{
  SoConvolution convolution;
  std::vector<float> kernel{1, 2, 3};
  TypedBuffer source(std::vector<float>(6, 1.f));
  TypedBuffer small(std::vector<float>(5, -1.f));
  EXPECT_EQ(convolution.doSeparateConvolutionRow(&source, &small, kernel.data(), 3, 3, 2), 1);
  EXPECT_EQ(convolution.doSeparateConvolution2D(&source, &small, kernel.data(), 3, 3, 2), 1);
  EXPECT_EQ(small.values<float>(), std::vector<float>(5, -1.f));
  // W x H x 4 bytes overflows 32 bits here; the check must still refuse the small buffers.
  EXPECT_EQ(convolution.doSeparateConvolutionColumn(&source, &small, kernel.data(), 3, 65536, 65536), 1);
  EXPECT_EQ(small.values<float>(), std::vector<float>(5, -1.f));
  // No kernel to read.
  TypedBuffer dest(std::vector<float>(6, -1.f));
  EXPECT_EQ(convolution.doSeparateConvolutionRow(&source, &dest, nullptr, 3, 3, 2), 1);
  // Empty arrays succeed and write nothing; a larger source is accepted.
  EXPECT_EQ(convolution.doSeparateConvolutionRow(&source, &small, kernel.data(), 3, 0, 2), 0);
  EXPECT_EQ(small.values<float>(), std::vector<float>(5, -1.f));
  EXPECT_EQ(convolution.doSeparateConvolutionRow(&source, &small, kernel.data(), 1, 5, 1), 0);
}

// ----------------------------------------------------------------------------------------------
// Seismic

TEST(SoSeismic, HilbertKernel)
{
  float kernel[61];
  SoSeismic::genHilbert(kernel, 30);
  const float pi = 3.1415927f;
  const float w1 = static_cast<float>(static_cast<double>(0.54f) + static_cast<double>(0.46f) * std::cos(double(pi / 30.f)));
  EXPECT_EQ(kernel[30], 0.f);
  EXPECT_EQ(kernel[32], 0.f);
  EXPECT_EQ(kernel[28], 0.f);
  EXPECT_EQ(kernel[60], 0.f);
  EXPECT_EQ(kernel[31], -2.f / pi * w1);
  EXPECT_EQ(kernel[29], -kernel[31]);
  for (int i = 1; i <= 30; ++i)
    EXPECT_EQ(kernel[30 + i], -kernel[30 - i]) << i;

  float small[3];
  SoSeismic::genHilbert(small, 1);
  EXPECT_EQ(small[1], 0.f);
  EXPECT_NEAR(small[2], -2.f / pi * 0.08f, 1e-7);
  EXPECT_EQ(small[0], -small[2]);
}

TEST(SoSeismic, EnvelopeAndPhaseFormulas)
{
  SoSeismic seismic;
  TypedBuffer input(std::vector<float>{3, 1, -1, 0, 2});
  TypedBuffer quadrature(std::vector<float>{4, 1, 0, 1, std::nanf("")});
  EXPECT_EQ(seismic.computeEnvelope(&input, &quadrature, 5, 1), 0);
  const auto envelope = quadrature.values<float>();
  EXPECT_EQ(envelope[0], 5.f);
  EXPECT_FLOAT_EQ(envelope[1], std::sqrt(2.f));

  quadrature.assign(std::vector<float>{4, 1, 0, 1});
  input.assign(std::vector<float>{3, 1, -1, 0});
  EXPECT_EQ(seismic.computeInstPhase(&input, &quadrature, 2, 2), 0);
  const auto phase = quadrature.values<float>();
  EXPECT_FLOAT_EQ(phase[1], static_cast<float>(M_PI / 4));
  EXPECT_EQ(phase[2], 0.f);
  EXPECT_EQ(phase[3], 0.f);
  // Buffers shorter than the traces are refused.
  EXPECT_EQ(seismic.computeEnvelope(&input, &quadrature, 5, 1), 1);
  EXPECT_EQ(seismic.computeInstPhase(&input, &quadrature, 0, 7), 0);
}

// Envelope of a trace through its analytic signal, computed with a plain DFT: the spectrum's
// negative frequencies are removed and the positive ones doubled.
std::vector<double> referenceEnvelope(const std::vector<float>& trace)
{
  const size_t n = trace.size();
  std::vector<std::complex<double>> spectrum(n);
  for (size_t k = 0; k < n; ++k)
    for (size_t t = 0; t < n; ++t)
      spectrum[k] += double(trace[t]) * std::polar(1.0, -2 * M_PI * double(k * t % n) / double(n));
  for (size_t k = 1; k < n; ++k)
    spectrum[k] *= k < n / 2 ? 2.0 : (k == n / 2 ? 1.0 : 0.0);
  std::vector<double> envelope(n);
  for (size_t t = 0; t < n; ++t)
  {
    std::complex<double> z;
    for (size_t k = 0; k < n; ++k)
      z += spectrum[k] * std::polar(1.0, 2 * M_PI * double(k * t % n) / double(n));
    envelope[t] = std::abs(z) / double(n);
  }
  return envelope;
}

TEST(SoSeismic, EnvelopeOfASineFollowsTheFourierReference)
{
  SoSeismic::initClass();
  const int length = 512;
  const std::vector<std::pair<double, double>> signals{{16.0, 0.0}, {10.0, 0.5}};
  for (auto [period, modulation] : signals)
  {
    std::vector<float> trace(length);
    for (int s = 0; s < length; ++s)
      trace[s] = float((1.0 + modulation * std::cos(2 * M_PI * s / 256.0)) * std::sin(2 * M_PI * s / period + 0.3));
    // Two traces: each is filtered on its own.
    std::vector<float> twoTraces(trace);
    twoTraces.insert(twoTraces.end(), trace.begin(), trace.end());
    TypedBuffer input(twoTraces);
    TypedBuffer quadrature(std::vector<float>(twoTraces.size()));
    SoSeismic seismic;
    ASSERT_EQ(seismic.computeHilbert(&input, &quadrature, length, 2), 0);
    ASSERT_EQ(seismic.computeEnvelope(&input, &quadrature, length, 2), 0);
    const auto envelope = quadrature.values<float>();
    const auto reference = referenceEnvelope(trace);
    // Away from the ends, where the filter reaches past the trace.
    for (int trace = 0; trace < 2; ++trace)
      for (int s = 30; s < length - 30; ++s)
        ASSERT_NEAR(envelope[trace * length + s], reference[s], 0.02 * reference[s])
          << "period " << period << " sample " << s;
  }
}

TEST(SoSeismic, ConstantTraceHasNoQuadratureAwayFromItsEnds)
{
  SoSeismic::initClass();
  SoSeismic seismic;
  TypedBuffer input(std::vector<float>(200, 3.f));
  TypedBuffer output(std::vector<float>(200));
  ASSERT_EQ(seismic.computeHilbert(&input, &output, 200, 1), 0);
  const auto q = output.values<float>();
  for (int s = 30; s < 170; ++s)
    EXPECT_NEAR(q[s], 0.f, 1e-5) << s;
  EXPECT_GT(std::fabs(q[0]), 0.1f);
  TypedBuffer tooSmall(std::vector<float>(199));
  EXPECT_EQ(seismic.computeHilbert(&input, &tooSmall, 200, 1), 1);
}

} // namespace
