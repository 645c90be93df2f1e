// Separable convolution of float arrays with zero padding.

#include <Quillon/algorithms/SoConvolution.h>

#include "BufferAccess.h"
#include "VectorKernels.h"

#include <Quillon/SoCpuDevice.h>

#include <algorithm>
#include <vector>

using namespace qln::algorithms;

namespace {

typedef float Float4 __attribute__((vector_size(16)));

} // namespace

#include "ConvolutionKernels.h"

namespace {

// AVX2 when the processor has it, else the x86-64 baseline (SSE2, four lanes); same results.
bool useAVX2()
{
  static const bool avx2 = SoCpuDevice::findFirstAvailableDevice()->hasAVX2();
  return avx2;
}

void convolveRow(const float* in, float* out, const float* kernel, int radius, int64_t width)
{
  if (useAVX2())
    avx2::convolveRow(in, out, kernel, radius, width);
  else
    convolveRowWith<Float4>(in, out, kernel, radius, width);
}

// Row y of the column pass; 'rows[t]' is input row t.
void convolveColumnsAt(int64_t y, const float* const* rows, float* out, const float* kernel, int radius, int64_t width,
                       int64_t height)
{
  if (useAVX2())
    avx2::convolveColumns(y, rows, out, kernel, radius, width, height);
  else
    convolveColumnsWith<Float4>(y, [rows](int64_t t) { return rows[t]; }, out, kernel, radius, width, height);
}

void rowPass(const float* source, float* dest, const float* kernel, int radius, int width, int height)
{
  for (int64_t y = 0; y < height; ++y)
    convolveRow(source + y * int64_t(width), dest + y * int64_t(width), kernel, radius, width);
}

void columnPass(const float* source, float* dest, const float* kernel, int radius, int width, int height)
{
  const int64_t w = width;
  std::vector<const float*> rows(static_cast<size_t>(height));
  for (int64_t t = 0; t < height; ++t)
    rows[static_cast<size_t>(t)] = source + t * w;
  for (int64_t y = 0; y < height; ++y)
  {
    if (radius < 0)
      std::fill(dest + y * w, dest + (y + 1) * w, 0.0f);
    else
      convolveColumnsAt(y, rows.data(), dest + y * w, kernel, radius, w, height);
  }
}

// Both passes. The row pass results live in a ring of 2r + 1 rows, filled just ahead of the
// column pass, so the intermediate image never leaves the cache; each output element sums
// exactly the terms of a row pass followed by a column pass.
void separablePass(const float* source, float* dest, const float* kernel, int radius, int width, int height)
{
  const int64_t w = width;
  const int64_t h = height;
  if (radius < 0)
  {
    std::fill(dest, dest + w * h, 0.0f);
    return;
  }
  const int64_t ringRows = std::min<int64_t>(2 * int64_t(radius) + 1, h);
  std::vector<float> ring(static_cast<size_t>(ringRows * w));
  auto ringRow = [&](int64_t t) { return ring.data() + (t % ringRows) * w; };
  std::vector<const float*> rows(static_cast<size_t>(h));
  for (int64_t t = 0; t < h; ++t)
    rows[static_cast<size_t>(t)] = ringRow(t);
  int64_t filtered = 0; // rows [0, filtered) of the row pass are in the ring
  for (int64_t y = 0; y < h; ++y)
  {
    for (const int64_t last = std::min<int64_t>(y + radius, h - 1); filtered <= last; ++filtered)
      convolveRow(source + filtered * w, ringRow(filtered), kernel, radius, w);
    convolveColumnsAt(y, rows.data(), dest + y * w, kernel, radius, w, h);
  }
}

// An empty kernel (size below 1) has no taps to read: every output is 0.
int radiusOf(int kernelSize)
{
  return kernelSize < 1 ? -1 : (kernelSize - 1) / 2;
}

enum class Pass
{
  Row,
  Column,
  Both
};

int convolve(Pass pass, SoCpuBufferObject* source, SoCpuBufferObject* dest, const float* kernel, int kernelSize,
             int width, int height)
{
  if (!source || !dest)
    return 1;
  const int radius = radiusOf(kernelSize);
  if (radius >= 0 && !kernel)
    return 1;
  const bool nonEmpty = width > 0 && height > 0;
  const uint64_t needed = nonEmpty ? bytesFor(static_cast<uint64_t>(width) * static_cast<uint64_t>(height), 4) : 0;
  if (sizeOf(source) < needed || sizeOf(dest) < needed)
    return 1;
  ScopedMapping in(source, SoBufferObject::READ_ONLY);
  ScopedMapping out(dest, SoBufferObject::SET);
  if (nonEmpty && (!in.valid() || !out.valid()))
    return 1;
  if (!nonEmpty)
    return 0;
  switch (pass)
  {
  case Pass::Row: rowPass(in.as<const float>(), out.as<float>(), kernel, radius, width, height); break;
  case Pass::Column: columnPass(in.as<const float>(), out.as<float>(), kernel, radius, width, height); break;
  case Pass::Both: separablePass(in.as<const float>(), out.as<float>(), kernel, radius, width, height); break;
  }
  return 0;
}

} // namespace

SoConvolution::~SoConvolution() = default;

int SoConvolution::doSeparateConvolutionRow(SoCpuBufferObject* source, SoCpuBufferObject* dest, float* kernel,
                                            int kernelSize, int width, int height)
{
  return convolve(Pass::Row, source, dest, kernel, kernelSize, width, height);
}

int SoConvolution::doSeparateConvolutionColumn(SoCpuBufferObject* source, SoCpuBufferObject* dest, float* kernel,
                                               int kernelSize, int width, int height)
{
  return convolve(Pass::Column, source, dest, kernel, kernelSize, width, height);
}

int SoConvolution::doSeparateConvolution1D(SoCpuBufferObject* source, SoCpuBufferObject* dest, float* kernel,
                                           int kernelSize, int width, int height)
{
  return doSeparateConvolutionRow(source, dest, kernel, kernelSize, width, height);
}

int SoConvolution::doSeparateConvolution2D(SoCpuBufferObject* source, SoCpuBufferObject* dest, float* kernel,
                                           int kernelSize, int width, int height)
{
  return convolve(Pass::Both, source, dest, kernel, kernelSize, width, height);
}

int SoConvolution::doSeparateConvolution1D(SoBufferObject* source, SoBufferObject* dest, float* kernel,
                                           int kernelSize, int width, int height)
{
  return onCpuViews(source, dest, [&](SoCpuBufferObject* in, SoCpuBufferObject* out) {
    return doSeparateConvolution1D(in, out, kernel, kernelSize, width, height);
  });
}

int SoConvolution::doSeparateConvolution2D(SoBufferObject* source, SoBufferObject* dest, float* kernel,
                                           int kernelSize, int width, int height)
{
  return onCpuViews(source, dest, [&](SoCpuBufferObject* in, SoCpuBufferObject* out) {
    return doSeparateConvolution2D(in, out, kernel, kernelSize, width, height);
  });
}

int SoConvolution::doSeparateConvolutionRow(SoBufferObject* source, SoBufferObject* dest, float* kernel,
                                            int kernelSize, int width, int height)
{
  return onCpuViews(source, dest, [&](SoCpuBufferObject* in, SoCpuBufferObject* out) {
    return doSeparateConvolutionRow(in, out, kernel, kernelSize, width, height);
  });
}

int SoConvolution::doSeparateConvolutionColumn(SoBufferObject* source, SoBufferObject* dest, float* kernel,
                                               int kernelSize, int width, int height)
{
  return onCpuViews(source, dest, [&](SoCpuBufferObject* in, SoCpuBufferObject* out) {
    return doSeparateConvolutionColumn(in, out, kernel, kernelSize, width, height);
  });
}
