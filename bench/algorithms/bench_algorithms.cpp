// CPU algorithms against reference implementations: separable convolution of a 2048 x 2048
// float image with a 7-tap kernel against OpenCV's sepFilter2D, and type conversion against
// memcpy and OpenCV's convertTo. OpenCV runs once on one thread and once on its default pool.

#include <Quillon/algorithms/SoAlgorithms.h>
#include <Quillon/algorithms/SoConversion.h>
#include <Quillon/algorithms/SoConvolution.h>

#include <Quillon/SoLocalCpuBufferObject.h>

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace {

constexpr int kSide = 2048;
constexpr size_t kPixels = size_t(kSide) * kSide;

const std::vector<float>& gaussian7()
{
  static const std::vector<float> kernel{0.0366f, 0.1113f, 0.2167f, 0.2707f, 0.2167f, 0.1113f, 0.0366f};
  return kernel;
}

std::vector<float> randomImage()
{
  std::vector<float> image(kPixels);
  std::mt19937 random(5);
  std::uniform_real_distribution<float> uniform(0.f, 255.f);
  for (float& v : image)
    v = uniform(random);
  return image;
}

struct ModuleScope
{
  ModuleScope() { SoAlgorithms::init(); }
  ~ModuleScope() { SoAlgorithms::finish(); }
};

void BM_SeparableConvolution_Quillon(benchmark::State& state)
{
  ModuleScope module;
  std::vector<float> image = randomImage();
  std::vector<float> result(kPixels);
  std::vector<float> kernel = gaussian7();
  SoLocalCpuBufferObject source(image.data(), image.size() * sizeof(float));
  SoLocalCpuBufferObject dest(result.data(), result.size() * sizeof(float));
  SoConvolution convolution;
  for (auto _ : state)
  {
    convolution.doSeparateConvolution2D(&source, &dest, kernel.data(), 7, kSide, kSide);
    benchmark::DoNotOptimize(result.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kPixels * sizeof(float)));
}
BENCHMARK(BM_SeparableConvolution_Quillon)->Unit(benchmark::kMillisecond);

void BM_SeparableConvolution_OpenCV(benchmark::State& state)
{
  const int savedThreads = cv::getNumThreads();
  cv::setNumThreads(static_cast<int>(state.range(0)) == 1 ? 1 : savedThreads);
  std::vector<float> image = randomImage();
  cv::Mat source(kSide, kSide, CV_32F, image.data());
  cv::Mat dest(kSide, kSide, CV_32F);
  cv::Mat kernel(1, 7, CV_32F, const_cast<float*>(gaussian7().data()));
  for (auto _ : state)
  {
    cv::sepFilter2D(source, dest, CV_32F, kernel, kernel, cv::Point(-1, -1), 0.0, cv::BORDER_CONSTANT);
    benchmark::DoNotOptimize(dest.data);
  }
  cv::setNumThreads(savedThreads);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kPixels * sizeof(float)));
}
BENCHMARK(BM_SeparableConvolution_OpenCV)->ArgName("oneThread")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// ----------------------------------------------------------------------------------------------
// Type conversion of 2048 x 2048 elements

std::vector<uint8_t> randomBytes()
{
  std::vector<uint8_t> bytes(kPixels);
  std::mt19937 random(9);
  for (uint8_t& b : bytes)
    b = static_cast<uint8_t>(random());
  return bytes;
}

void BM_ByteToFloat_Quillon(benchmark::State& state)
{
  ModuleScope module;
  std::vector<uint8_t> bytes = randomBytes();
  std::vector<float> floats(kPixels);
  SoLocalCpuBufferObject source(bytes.data(), bytes.size());
  SoLocalCpuBufferObject target(floats.data(), floats.size() * sizeof(float));
  SoConversion conversion;
  for (auto _ : state)
  {
    conversion.convert(&source, SbDataType::UNSIGNED_BYTE, &target, SbDataType::FLOAT, kPixels);
    benchmark::DoNotOptimize(floats.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kPixels * sizeof(float)));
}
BENCHMARK(BM_ByteToFloat_Quillon)->Unit(benchmark::kMicrosecond);

void BM_FloatToByte_Quillon(benchmark::State& state)
{
  ModuleScope module;
  std::vector<float> floats = randomImage();
  std::vector<uint8_t> bytes(kPixels);
  SoLocalCpuBufferObject source(floats.data(), floats.size() * sizeof(float));
  SoLocalCpuBufferObject target(bytes.data(), bytes.size());
  SoConversion conversion;
  for (auto _ : state)
  {
    conversion.convert(&source, SbDataType::FLOAT, &target, SbDataType::UNSIGNED_BYTE, kPixels);
    benchmark::DoNotOptimize(bytes.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kPixels * sizeof(float)));
}
BENCHMARK(BM_FloatToByte_Quillon)->Unit(benchmark::kMicrosecond);

// The floor for a conversion: moving the float-sized result once.
void BM_Memcpy_FloatImage(benchmark::State& state)
{
  std::vector<float> from = randomImage();
  std::vector<float> to(kPixels);
  for (auto _ : state)
  {
    std::memcpy(to.data(), from.data(), kPixels * sizeof(float));
    benchmark::DoNotOptimize(to.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kPixels * sizeof(float)));
}
BENCHMARK(BM_Memcpy_FloatImage)->Unit(benchmark::kMicrosecond);

void BM_ByteToFloat_OpenCV(benchmark::State& state)
{
  const int savedThreads = cv::getNumThreads();
  cv::setNumThreads(static_cast<int>(state.range(0)) == 1 ? 1 : savedThreads);
  std::vector<uint8_t> bytes = randomBytes();
  cv::Mat source(kSide, kSide, CV_8U, bytes.data());
  cv::Mat dest(kSide, kSide, CV_32F);
  for (auto _ : state)
  {
    source.convertTo(dest, CV_32F);
    benchmark::DoNotOptimize(dest.data);
  }
  cv::setNumThreads(savedThreads);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kPixels * sizeof(float)));
}
BENCHMARK(BM_ByteToFloat_OpenCV)->ArgName("oneThread")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

void BM_FloatToByte_OpenCV(benchmark::State& state)
{
  const int savedThreads = cv::getNumThreads();
  cv::setNumThreads(static_cast<int>(state.range(0)) == 1 ? 1 : savedThreads);
  std::vector<float> floats = randomImage();
  cv::Mat source(kSide, kSide, CV_32F, floats.data());
  cv::Mat dest(kSide, kSide, CV_8U);
  for (auto _ : state)
  {
    source.convertTo(dest, CV_8U);
    benchmark::DoNotOptimize(dest.data);
  }
  cv::setNumThreads(savedThreads);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kPixels * sizeof(float)));
}
BENCHMARK(BM_FloatToByte_OpenCV)->ArgName("oneThread")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// Range-to-index mapping of floats, vectorised against scalar, for the record.
void BM_RangeToIndex_Float(benchmark::State& state)
{
  ModuleScope module;
  const bool vectorised = state.range(0) != 0;
  std::vector<float> floats = randomImage();
  std::vector<uint8_t> indices(kPixels);
  for (auto _ : state)
  {
    if (vectorised)
      SoConversion::cpuMapDataRangeToIndexTemplSSE<float, uint8_t>(floats.data(), indices.data(), kPixels, 10.0,
                                                                   200.0, true);
    else
      SoConversion::cpuMapDataRangeToIndexTempl<float, uint8_t>(floats.data(), indices.data(), kPixels, 10.0, 200.0,
                                                                true, std::nan(""));
    benchmark::DoNotOptimize(indices.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kPixels * sizeof(float)));
}
BENCHMARK(BM_RangeToIndex_Float)->ArgName("sse")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
