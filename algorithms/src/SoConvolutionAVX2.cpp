// AVX2 kernels of SoConvolution: the shared kernels eight lanes wide. This unit alone is built
// with -mavx2 (and without fused multiply-add); it runs only when SoCpuDevice reports AVX2.

#include "VectorKernels.h"

namespace {

typedef float Float8 __attribute__((vector_size(32)));

} // namespace

#include "ConvolutionKernels.h"

namespace qln::algorithms::avx2 {

void convolveRow(const float* in, float* out, const float* kernel, int64_t radius, int64_t width)
{
  convolveRowWith<Float8>(in, out, kernel, radius, width);
}

void convolveColumns(int64_t y, const float* const* rows, float* out, const float* kernel, int64_t radius,
                     int64_t width, int64_t height)
{
  convolveColumnsWith<Float8>(y, [rows](int64_t t) { return rows[t]; }, out, kernel, radius, width, height);
}

} // namespace qln::algorithms::avx2
