// Gzip tile compression of the large-data library against zlib's compress2 called directly in
// the same process, on all hardware threads. Both run zlib at level 3 over the same 64^3
// unsigned 8-bit tiles, so the ratio of their throughputs shows what the tile path adds.

#include <JZT/compressors/SoGzipDataCompressor.h>

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cmath>
#include <thread>
#include <vector>

namespace {

constexpr int kSide = 64;
constexpr size_t kTileBytes = size_t(kSide) * kSide * kSide;
constexpr int kNumTiles = 8;

// Volume-like tiles: smooth structures with some noise, compressible but not trivially.
const std::vector<std::vector<unsigned char>>& tiles()
{
  static const std::vector<std::vector<unsigned char>> all = [] {
    std::vector<std::vector<unsigned char>> result(kNumTiles, std::vector<unsigned char>(kTileBytes));
    uint32_t noise = 12345;
    for (int t = 0; t < kNumTiles; ++t)
      for (size_t i = 0; i < kTileBytes; ++i)
      {
        noise = noise * 1664525u + 1013904223u;
        const double x = double(i % kSide), y = double((i / kSide) % kSide), z = double(i / (kSide * kSide));
        const double v = 100 + 60 * std::sin(x * 0.11 + t) * std::cos(y * 0.07) + 20 * std::sin(z * 0.05);
        result[size_t(t)][i] = static_cast<unsigned char>(v + (noise >> 29));
      }
    return result;
  }();
  return all;
}

void BM_JztGzipTile(benchmark::State& state)
{
  SoGzipDataCompressor compressor; // one per thread, as every tile user holds its own
  const SoDataCompressor::TileInfo info(SbVec3i32(kSide, kSide, kSide), SbDataType::UNSIGNED_BYTE);
  size_t tile = size_t(state.thread_index());
  size_t compressed = 0;
  for (auto _ : state)
  {
    auto& source = const_cast<std::vector<unsigned char>&>(tiles()[tile++ % kNumTiles]);
    compressed += compressor.compress(source.data(), source.size(), info);
    benchmark::DoNotOptimize(compressor.getCompressedBuffer());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kTileBytes));
  state.counters["ratio"] = benchmark::Counter(double(state.iterations() * kTileBytes) / double(compressed), benchmark::Counter::kAvgThreads);
}

void BM_ZlibCompress2Tile(benchmark::State& state)
{
  std::vector<unsigned char> output(compressBound(kTileBytes));
  size_t tile = size_t(state.thread_index());
  size_t compressed = 0;
  for (auto _ : state)
  {
    const std::vector<unsigned char>& source = tiles()[tile++ % kNumTiles];
    uLongf length = output.size();
    compress2(output.data(), &length, source.data(), source.size(), 3);
    compressed += length;
    benchmark::DoNotOptimize(output.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kTileBytes));
  state.counters["ratio"] = benchmark::Counter(double(state.iterations() * kTileBytes) / double(compressed), benchmark::Counter::kAvgThreads);
}

const int kThreads = int(std::max(1u, std::thread::hardware_concurrency()));

} // namespace

BENCHMARK(BM_JztGzipTile)->Threads(kThreads)->UseRealTime();
BENCHMARK(BM_ZlibCompress2Tile)->Threads(kThreads)->UseRealTime();
