// CPU algorithms and the image data library's sample converter against OpenCV, side by side in
// one process on identical inputs, on 2048 x 2048 and on 256 Mi elements, with one thread and
// with all threads. Each case first checks that both sides computed the same thing (counter
// "mismatches"); memcpy of the bytes the case writes is the limit any of them can reach.
//
//   convolution      separable 7-tap float filter, zero border    vs cv::sepFilter2D
//   u8 to float      plain conversion                             vs Mat::convertTo(CV_32F)
//   u16 to u8        datalace converter, rounding                 vs Mat::convertTo(CV_8U, 255/65535)
//                    (made once, and made for each call)
//   range to index   u16 window [0, 65535] to u8 indices, rounding vs Mat::convertTo(CV_8U, 255/65535)
//   float to u8      truncating conversion                        vs a truncating loop (OpenCV rounds)
//
// Thread counts: the algorithms' OpenMP loops and datalace follow omp_set_num_threads, OpenCV
// cv::setNumThreads. The convolution and the range-to-index register part are single-threaded
// by design, so their all-thread rows only change the peer.

#include <Quillon/algorithms/SoAlgorithms.h>
#include <Quillon/algorithms/SoConversion.h>
#include <Quillon/algorithms/SoConvolution.h>

#include <Quillon/SoLocalCpuBufferObject.h>

#ifdef QLN_BENCH_DATALACE
#include <datalace/DataType.h>
#include <datalace/SampleConverter.h>
#endif

#include <benchmark/benchmark.h>
#include <omp.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <random>
#include <vector>

namespace {

constexpr int64_t kSmall = int64_t(2048) * 2048;
constexpr int64_t kLarge = int64_t(256) << 20; // 16384 x 16384

int sideOf(int64_t elements)
{
  return static_cast<int>(std::lround(std::sqrt(static_cast<double>(elements))));
}

// Inputs made once per type and size, shared by both sides.
template <typename T> const std::vector<T>& input(int64_t elements)
{
  static std::map<int64_t, std::vector<T>> made;
  auto found = made.find(elements);
  if (found != made.end())
    return found->second;
  std::vector<T> values(static_cast<size_t>(elements));
  std::mt19937 random(static_cast<unsigned>(elements));
  for (T& v : values)
  {
    if constexpr (std::is_floating_point_v<T>)
      v = static_cast<T>(random() % 2560000) / T(10000); // [0, 256)
    else
      v = static_cast<T>(random());
  }
  return made.emplace(elements, std::move(values)).first->second;
}

struct ModuleScope
{
  ModuleScope() { SoAlgorithms::init(); }
  ~ModuleScope() { SoAlgorithms::finish(); }
};

// Thread count of a row: 1, or every core (argument 0).
class Threads
{
public:
  explicit Threads(benchmark::State& state)
    : m_omp(omp_get_max_threads()), m_cv(cv::getNumThreads()), m_count(state.range(1) == 1 ? 1 : m_omp)
  {
    omp_set_num_threads(m_count);
    cv::setNumThreads(m_count);
    state.counters["threads"] = m_count;
  }
  ~Threads()
  {
    omp_set_num_threads(m_omp);
    cv::setNumThreads(m_cv);
  }

private:
  int m_omp;
  int m_cv;
  int m_count;
};

template <typename Out> void finish(benchmark::State& state, int64_t elements, int64_t mismatches)
{
  state.SetBytesProcessed(int64_t(state.iterations()) * elements * int64_t(sizeof(Out)));
  state.counters["mismatches"] = static_cast<double>(mismatches);
}

template <typename T> int64_t countMismatches(const T* a, const T* b, int64_t n, T tolerance = T(0))
{
  int64_t count = 0;
  for (int64_t i = 0; i < n; ++i)
    count += (a[i] > b[i] ? a[i] - b[i] : b[i] - a[i]) > tolerance;
  return count;
}

void sizesAndThreads(benchmark::internal::Benchmark* b)
{
  b->ArgNames({"elements", "oneThread"});
  for (int64_t elements : {kSmall, kLarge})
    for (int oneThread : {1, 0})
      b->Args({elements, oneThread});
  b->UseRealTime()->Unit(benchmark::kMillisecond);
}

// ----------------------------------------------------------------------------------------------
// The limit: memcpy of the bytes a case writes (1 or 4 per element).

void BM_Memcpy(benchmark::State& state)
{
  const int64_t bytes = state.range(0) * state.range(1);
  std::vector<uint8_t> from(static_cast<size_t>(bytes), 1), to(static_cast<size_t>(bytes));
  for (auto _ : state)
  {
    std::memcpy(to.data(), from.data(), static_cast<size_t>(bytes));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * bytes);
}
BENCHMARK(BM_Memcpy)
  ->ArgNames({"elements", "bytesPerElement"})
  ->Args({kSmall, 1})
  ->Args({kSmall, 4})
  ->Args({kLarge, 1})
  ->Args({kLarge, 4})
  ->UseRealTime()
  ->Unit(benchmark::kMillisecond);

// ----------------------------------------------------------------------------------------------
// Separable convolution

const std::vector<float>& gaussian7()
{
  static const std::vector<float> kernel{0.0366f, 0.1113f, 0.2167f, 0.2707f, 0.2167f, 0.1113f, 0.0366f};
  return kernel;
}

void convolveQuillon(const std::vector<float>& image, std::vector<float>& result, int side)
{
  SoLocalCpuBufferObject source(const_cast<float*>(image.data()), image.size() * sizeof(float));
  SoLocalCpuBufferObject dest(result.data(), result.size() * sizeof(float));
  std::vector<float> kernel = gaussian7();
  SoConvolution().doSeparateConvolution2D(&source, &dest, kernel.data(), 7, side, side);
}

void convolveOpenCV(const std::vector<float>& image, std::vector<float>& result, int side)
{
  const cv::Mat source(side, side, CV_32F, const_cast<float*>(image.data()));
  cv::Mat dest(side, side, CV_32F, result.data());
  const cv::Mat kernel(1, 7, CV_32F, const_cast<float*>(gaussian7().data()));
  cv::sepFilter2D(source, dest, CV_32F, kernel, kernel, cv::Point(-1, -1), 0.0, cv::BORDER_CONSTANT);
}

template <bool Quillon> void convolution(benchmark::State& state)
{
  ModuleScope module;
  Threads threads(state);
  const int64_t n = state.range(0);
  const int side = sideOf(n);
  const std::vector<float>& image = input<float>(n);
  std::vector<float> mine(static_cast<size_t>(n)), peer(static_cast<size_t>(n));
  convolveQuillon(image, mine, side);
  convolveOpenCV(image, peer, side);
  // Both sum the same products in different orders: equal within float rounding.
  const int64_t mismatches = countMismatches(mine.data(), peer.data(), n, 1e-3f);
  for (auto _ : state)
  {
    if (Quillon)
      convolveQuillon(image, mine, side);
    else
      convolveOpenCV(image, peer, side);
    benchmark::ClobberMemory();
  }
  finish<float>(state, n, mismatches);
}
void BM_Convolution_Quillon(benchmark::State& s) { convolution<true>(s); }
void BM_Convolution_OpenCV(benchmark::State& s) { convolution<false>(s); }
BENCHMARK(BM_Convolution_Quillon)->Apply(sizesAndThreads);
BENCHMARK(BM_Convolution_OpenCV)->Apply(sizesAndThreads);

// ----------------------------------------------------------------------------------------------
// uint8 to float

void byteToFloatQuillon(const std::vector<uint8_t>& in, std::vector<float>& out)
{
  SoLocalCpuBufferObject source(const_cast<uint8_t*>(in.data()), in.size());
  SoLocalCpuBufferObject target(out.data(), out.size() * sizeof(float));
  SoConversion().convert(&source, SbDataType::UNSIGNED_BYTE, &target, SbDataType::FLOAT, in.size());
}

void byteToFloatOpenCV(const std::vector<uint8_t>& in, std::vector<float>& out)
{
  const int side = sideOf(static_cast<int64_t>(in.size()));
  const cv::Mat source(side, side, CV_8U, const_cast<uint8_t*>(in.data()));
  cv::Mat dest(side, side, CV_32F, out.data());
  source.convertTo(dest, CV_32F);
}

template <bool Quillon> void byteToFloat(benchmark::State& state)
{
  ModuleScope module;
  Threads threads(state);
  const int64_t n = state.range(0);
  const std::vector<uint8_t>& in = input<uint8_t>(n);
  std::vector<float> mine(static_cast<size_t>(n)), peer(static_cast<size_t>(n));
  byteToFloatQuillon(in, mine);
  byteToFloatOpenCV(in, peer);
  const int64_t mismatches = countMismatches(mine.data(), peer.data(), n);
  for (auto _ : state)
  {
    if (Quillon)
      byteToFloatQuillon(in, mine);
    else
      byteToFloatOpenCV(in, peer);
    benchmark::ClobberMemory();
  }
  finish<float>(state, n, mismatches);
}
void BM_U8ToFloat_Quillon(benchmark::State& s) { byteToFloat<true>(s); }
void BM_U8ToFloat_OpenCV(benchmark::State& s) { byteToFloat<false>(s); }
BENCHMARK(BM_U8ToFloat_Quillon)->Apply(sizesAndThreads);
BENCHMARK(BM_U8ToFloat_OpenCV)->Apply(sizesAndThreads);

// ----------------------------------------------------------------------------------------------
// uint16 to uint8: the sample converter, the range-to-index mapping, and convertTo

constexpr double kU16ToU8 = 255.0 / 65535.0;

void u16ToU8OpenCV(const std::vector<uint16_t>& in, std::vector<uint8_t>& out)
{
  const int side = sideOf(static_cast<int64_t>(in.size()));
  const cv::Mat source(side, side, CV_16U, const_cast<uint16_t*>(in.data()));
  cv::Mat dest(side, side, CV_8U, out.data());
  source.convertTo(dest, CV_8U, kU16ToU8);
}

#ifdef QLN_BENCH_DATALACE
void u16ToU8Datalace(const std::vector<uint16_t>& in, std::vector<uint8_t>& out)
{
  static const std::shared_ptr<datalace::SampleConverter> converter = datalace::createSampleTypeConverterFactory(
    datalace::DataTypeId::UINT16, {0, 65535}, datalace::DataTypeId::UINT8, {0, 255});
  converter->convert(reinterpret_cast<const uint8_t*>(in.data()), out.data(), in.size());
}
// A converter made for each call, as a caller converting image by image does.
void u16ToU8DatalaceMadePerCall(const std::vector<uint16_t>& in, std::vector<uint8_t>& out)
{
  datalace::createSampleTypeConverterFactory(datalace::DataTypeId::UINT16, {0, 65535}, datalace::DataTypeId::UINT8,
                                             {0, 255})
    ->convert(reinterpret_cast<const uint8_t*>(in.data()), out.data(), in.size());
}
#else
void u16ToU8Datalace(const std::vector<uint16_t>&, std::vector<uint8_t>&) {}
void u16ToU8DatalaceMadePerCall(const std::vector<uint16_t>&, std::vector<uint8_t>&) {}
#endif

void u16ToU8RangeToIndex(const std::vector<uint16_t>& in, std::vector<uint8_t>& out)
{
  SoLocalCpuBufferObject source(const_cast<uint16_t*>(in.data()), in.size() * sizeof(uint16_t));
  SoLocalCpuBufferObject target(out.data(), out.size());
  SoConversion().mapDataRangeToIndex(&source, SbDataType::UNSIGNED_SHORT, &target, SbDataType::UNSIGNED_BYTE, 0.0,
                                     65535.0, true, std::nan(""));
}

enum class U16Side
{
  Datalace,
  DatalaceMadePerCall,
  RangeToIndex,
  OpenCV
};

template <U16Side Side> void u16ToU8(benchmark::State& state)
{
  ModuleScope module;
  Threads threads(state);
  const int64_t n = state.range(0);
  const std::vector<uint16_t>& in = input<uint16_t>(n);
  std::vector<uint8_t> mine(static_cast<size_t>(n)), peer(static_cast<size_t>(n));
  u16ToU8OpenCV(in, peer);
  if (Side == U16Side::Datalace)
    u16ToU8Datalace(in, mine);
  else if (Side == U16Side::DatalaceMadePerCall)
    u16ToU8DatalaceMadePerCall(in, mine);
  else
    u16ToU8RangeToIndex(in, mine);
  // Rounding rules differ at ties only (convertTo rounds in float): one step at most.
  const int64_t mismatches = Side == U16Side::OpenCV ? 0 : countMismatches<uint8_t>(mine.data(), peer.data(), n, 1);
  for (auto _ : state)
  {
    if (Side == U16Side::Datalace)
      u16ToU8Datalace(in, mine);
    else if (Side == U16Side::DatalaceMadePerCall)
      u16ToU8DatalaceMadePerCall(in, mine);
    else if (Side == U16Side::RangeToIndex)
      u16ToU8RangeToIndex(in, mine);
    else
      u16ToU8OpenCV(in, peer);
    benchmark::ClobberMemory();
  }
  finish<uint8_t>(state, n, mismatches);
}
void BM_U16ToU8_DatalaceConverter(benchmark::State& s) { u16ToU8<U16Side::Datalace>(s); }
void BM_U16ToU8_DatalaceConverterMadePerCall(benchmark::State& s) { u16ToU8<U16Side::DatalaceMadePerCall>(s); }
void BM_U16ToU8_RangeToIndex(benchmark::State& s) { u16ToU8<U16Side::RangeToIndex>(s); }
void BM_U16ToU8_OpenCV(benchmark::State& s) { u16ToU8<U16Side::OpenCV>(s); }
#ifdef QLN_BENCH_DATALACE
BENCHMARK(BM_U16ToU8_DatalaceConverter)->Apply(sizesAndThreads);
BENCHMARK(BM_U16ToU8_DatalaceConverterMadePerCall)->Apply(sizesAndThreads);
#endif
BENCHMARK(BM_U16ToU8_RangeToIndex)->Apply(sizesAndThreads);
BENCHMARK(BM_U16ToU8_OpenCV)->Apply(sizesAndThreads);

// ----------------------------------------------------------------------------------------------
// float to uint8, truncating: against a loop that truncates the same way (min with 255 first,
// then max with 0), split over the same threads.

void floatToByteQuillon(const std::vector<float>& in, std::vector<uint8_t>& out)
{
  SoLocalCpuBufferObject source(const_cast<float*>(in.data()), in.size() * sizeof(float));
  SoLocalCpuBufferObject target(out.data(), out.size());
  SoConversion().convert(&source, SbDataType::FLOAT, &target, SbDataType::UNSIGNED_BYTE, in.size());
}

void floatToByteLoop(const std::vector<float>& in, std::vector<uint8_t>& out)
{
  const int64_t n = static_cast<int64_t>(in.size());
  const float* src = in.data();
  uint8_t* dst = out.data();
#pragma omp parallel for simd schedule(static)
  for (int64_t i = 0; i < n; ++i)
  {
    float v = src[i] < 255.0f ? src[i] : 255.0f;
    v = v > 0.0f ? v : 0.0f;
    dst[i] = static_cast<uint8_t>(static_cast<int32_t>(v));
  }
}

template <bool Quillon> void floatToByte(benchmark::State& state)
{
  ModuleScope module;
  Threads threads(state);
  const int64_t n = state.range(0);
  const std::vector<float>& in = input<float>(n);
  std::vector<uint8_t> mine(static_cast<size_t>(n)), peer(static_cast<size_t>(n));
  floatToByteQuillon(in, mine);
  floatToByteLoop(in, peer);
  const int64_t mismatches = countMismatches(mine.data(), peer.data(), n);
  for (auto _ : state)
  {
    if (Quillon)
      floatToByteQuillon(in, mine);
    else
      floatToByteLoop(in, peer);
    benchmark::ClobberMemory();
  }
  finish<uint8_t>(state, n, mismatches);
}
void BM_FloatToU8Truncating_Quillon(benchmark::State& s) { floatToByte<true>(s); }
void BM_FloatToU8Truncating_Loop(benchmark::State& s) { floatToByte<false>(s); }
BENCHMARK(BM_FloatToU8Truncating_Quillon)->Apply(sizesAndThreads);
BENCHMARK(BM_FloatToU8Truncating_Loop)->Apply(sizesAndThreads);

} // namespace
