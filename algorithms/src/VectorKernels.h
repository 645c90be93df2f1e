#pragma once
// Entry points of the units built for AVX2 (SoConvolutionAVX2.cpp, SoConversionAVX2.cpp).
// Call them only when SoCpuDevice reports AVX2; they give exactly the results of the paths
// they stand for.

#include <cstdint>

namespace qln::algorithms::avx2 {

// One row of the row pass, and row y of the column pass over rows held at 'rows[t]'.
void convolveRow(const float* in, float* out, const float* kernel, int64_t radius, int64_t width);
void convolveColumns(int64_t y, const float* const* rows, float* out, const float* kernel, int64_t radius,
                     int64_t width, int64_t height);

// The SSE4.1 range-to-index kernel, eight lanes wide.
template <typename In, typename Out>
void mapDataRangeToIndex(const void* source, void* target, uint64_t count, double dataRangeMin, double dataRangeMax,
                         bool dataRangeMap, double undefinedValue);

} // namespace qln::algorithms::avx2
