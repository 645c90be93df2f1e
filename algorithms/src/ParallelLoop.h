#pragma once
// The data-parallel loop shared by every algorithm: one OpenMP region per call with one thread
// per started block of 8192 iterations (at most the OpenMP maximum), iterations dealt out in
// static chunks of 2048 so each thread streams through contiguous memory.

#include <omp.h>

#include <algorithm>
#include <cstdint>

namespace qln::algorithms {

constexpr uint64_t kIterationsPerThread = 8192;

inline int threadCountFor(uint64_t iterations)
{
  const uint64_t wanted = iterations / kIterationsPerThread + 1;
  return static_cast<int>(std::min<uint64_t>(static_cast<uint64_t>(omp_get_max_threads()), wanted));
}

// Calls body(begin, end) for each chunk of 2048 iterations of [0, count), chunk k on thread k
// modulo the thread count. For kernels that vectorise by hand.
template <typename Body> void parallelForChunks(uint64_t count, const Body& body)
{
  constexpr int64_t kChunk = 2048;
  const int64_t chunks = static_cast<int64_t>((count + kChunk - 1) / kChunk);
#pragma omp parallel for num_threads(threadCountFor(count)) schedule(static, 1)
  for (int64_t k = 0; k < chunks; ++k)
    body(static_cast<uint64_t>(k * kChunk), std::min<uint64_t>(count, static_cast<uint64_t>((k + 1) * kChunk)));
}

// Calls body(i) for i in [0, count) with the same partition. Iterations must be independent:
// each chunk is also vectorised. (The combined "parallel for simd" with a simd chunk schedule
// repeats iterations when built with clang 14, hence the explicit chunks.)
template <typename Body> void parallelFor(uint64_t count, const Body& body)
{
  parallelForChunks(count, [&body](uint64_t begin, uint64_t end) {
    // Each chunk works on its own copy of the body, so the pointers it holds are known not to
    // change under the loop's stores.
    const Body local = body;
    const int64_t first = static_cast<int64_t>(begin);
    const int64_t last = static_cast<int64_t>(end);
#pragma omp simd
    for (int64_t i = first; i < last; ++i)
      local(static_cast<uint64_t>(i));
  });
}

} // namespace qln::algorithms
