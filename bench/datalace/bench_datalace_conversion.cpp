// Sample conversion of 256 MiB of source samples between the common pairs, against memcpy of
// the same 256 MiB and, when OpenCV is present, against cv::Mat::convertTo with the same
// scale. The library converter runs on the default OpenMP team and on one thread.

#include <datalace/DataType.h>
#include <datalace/SampleConverter.h>

#include <benchmark/benchmark.h>
#include <omp.h>

#ifdef DATALACE_BENCH_OPENCV
#include <opencv2/core.hpp>
#endif

#include <cstring>
#include <random>
#include <vector>

namespace
{

using namespace datalace;

constexpr size_t kSourceBytes = size_t(256) << 20;

template <typename T>
const std::vector<T>& sourceSamples()
{
    static const std::vector<T> samples = [] {
        std::vector<T> values(kSourceBytes / sizeof(T));
        std::mt19937 random(3);
        for (T& v : values)
        {
            if constexpr (std::is_floating_point<T>::value)
                v = static_cast<T>(random() % 65536) / T(65535);
            else
                v = static_cast<T>(random());
        }
        return values;
    }();
    return samples;
}

template <typename In, typename Out>
struct Pair
{
    DataType inType;
    DataType outType;
    Vector2d rangeIn;
    Vector2d rangeOut;
    int cvType;
    double alpha;
};

void setThroughput(benchmark::State& state)
{
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kSourceBytes));
}

void BM_Memcpy(benchmark::State& state)
{
    const std::vector<uint8_t>& source = sourceSamples<uint8_t>();
    std::vector<uint8_t> destination(source.size(), 1);
    for (auto _ : state)
    {
        std::memcpy(destination.data(), source.data(), kSourceBytes);
        benchmark::ClobberMemory();
    }
    setThroughput(state);
}

template <typename In, typename Out>
void runDatalace(benchmark::State& state, const Pair<In, Out>& pair, int threads)
{
    const std::vector<In>& source = sourceSamples<In>();
    std::vector<Out> destination(source.size(), Out(1));
    std::shared_ptr<SampleConverter> converter =
        createSampleTypeConverterFactory(pair.inType, pair.rangeIn, pair.outType, pair.rangeOut);
    const int previous = omp_get_max_threads();
    if (threads > 0)
        omp_set_num_threads(threads);
    for (auto _ : state)
    {
        converter->convert(reinterpret_cast<const uint8_t*>(source.data()),
                           reinterpret_cast<uint8_t*>(destination.data()), source.size());
        benchmark::ClobberMemory();
    }
    omp_set_num_threads(previous);
    state.counters["threads"] = threads > 0 ? threads : previous;
    setThroughput(state);
}

#ifdef DATALACE_BENCH_OPENCV
template <typename In, typename Out>
void runOpenCV(benchmark::State& state, const Pair<In, Out>& pair, int threads)
{
    const std::vector<In>& source = sourceSamples<In>();
    std::vector<Out> destination(source.size(), Out(1));
    const int cols = 1 << 14;
    const int rows = static_cast<int>(source.size() / cols);
    const cv::Mat input(rows, cols, cv::DataType<In>::type, const_cast<In*>(source.data()));
    cv::Mat output(rows, cols, pair.cvType, destination.data());
    const int previous = cv::getNumThreads();
    if (threads > 0)
        cv::setNumThreads(threads);
    for (auto _ : state)
    {
        input.convertTo(output, pair.cvType, pair.alpha);
        benchmark::ClobberMemory();
    }
    cv::setNumThreads(previous);
    if (output.data != reinterpret_cast<uchar*>(destination.data()))
        state.SkipWithError("convertTo reallocated its output");
    setThroughput(state);
}
#endif

const Pair<uint8_t, float> kU8ToF32{DataTypeId::UINT8, DataTypeId::FLOAT, {0, 255}, {0, 1}, 5 /*CV_32F*/, 1.0 / 255};
const Pair<uint16_t, uint8_t> kU16ToU8{DataTypeId::UINT16, DataTypeId::UINT8, {0, 65535}, {0, 255}, 0 /*CV_8U*/,
                                       255.0 / 65535};
const Pair<float, uint16_t> kF32ToU16{DataTypeId::FLOAT, DataTypeId::UINT16, {0, 1}, {0, 65535}, 2 /*CV_16U*/, 65535.0};

void BM_U8ToF32_Datalace(benchmark::State& s) { runDatalace(s, kU8ToF32, 0); }
void BM_U8ToF32_DatalaceOneThread(benchmark::State& s) { runDatalace(s, kU8ToF32, 1); }
void BM_U16ToU8_Datalace(benchmark::State& s) { runDatalace(s, kU16ToU8, 0); }
void BM_U16ToU8_DatalaceOneThread(benchmark::State& s) { runDatalace(s, kU16ToU8, 1); }
void BM_F32ToU16_Datalace(benchmark::State& s) { runDatalace(s, kF32ToU16, 0); }
void BM_F32ToU16_DatalaceOneThread(benchmark::State& s) { runDatalace(s, kF32ToU16, 1); }

BENCHMARK(BM_Memcpy)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_U8ToF32_Datalace)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_U8ToF32_DatalaceOneThread)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_U16ToU8_Datalace)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_U16ToU8_DatalaceOneThread)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_F32ToU16_Datalace)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_F32ToU16_DatalaceOneThread)->UseRealTime()->Unit(benchmark::kMillisecond);

#ifdef DATALACE_BENCH_OPENCV
void BM_U8ToF32_OpenCV(benchmark::State& s) { runOpenCV(s, kU8ToF32, 0); }
void BM_U8ToF32_OpenCVOneThread(benchmark::State& s) { runOpenCV(s, kU8ToF32, 1); }
void BM_U16ToU8_OpenCV(benchmark::State& s) { runOpenCV(s, kU16ToU8, 0); }
void BM_U16ToU8_OpenCVOneThread(benchmark::State& s) { runOpenCV(s, kU16ToU8, 1); }
void BM_F32ToU16_OpenCV(benchmark::State& s) { runOpenCV(s, kF32ToU16, 0); }
void BM_F32ToU16_OpenCVOneThread(benchmark::State& s) { runOpenCV(s, kF32ToU16, 1); }

BENCHMARK(BM_U8ToF32_OpenCV)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_U8ToF32_OpenCVOneThread)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_U16ToU8_OpenCV)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_U16ToU8_OpenCVOneThread)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_F32ToU16_OpenCV)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_F32ToU16_OpenCVOneThread)->UseRealTime()->Unit(benchmark::kMillisecond);
#endif

} // namespace
