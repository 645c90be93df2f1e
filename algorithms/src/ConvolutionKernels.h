#pragma once
// Row and column kernels of the separable convolution, written once over a vector type V of
// L float lanes. Each output keeps its sum in a register across the taps: it starts at 0 and
// adds, in increasing input position, each product rounded to float (no fused multiply-add;
// the units including this header are built with -ffp-contract=off). Samples outside the row
// or the column take no part, as with zero padding. Everything here has internal linkage, so
// each unit gets the code of its own instruction set.

#include <cstdint>
#include <cstring>

namespace {

template <typename V> struct Lanes
{
  static constexpr int count = sizeof(V) / sizeof(float);
};

template <typename V> inline V loadLanes(const float* p)
{
  V v;
  std::memcpy(&v, p, sizeof(V));
  return v;
}

template <typename V> inline void storeLanes(float* p, V v)
{
  std::memcpy(p, &v, sizeof(V));
}

// Independent sums in flight per step (s0 to s3): enough to cover the latency of the additions.
constexpr int kBlocks = 4;

// Output x of a row with the taps that fall inside [0, width).
inline float rowAt(const float* in, const float* kernel, int64_t radius, int64_t width, int64_t x)
{
  float sum = 0.0f;
  for (int64_t j = -radius; j <= radius; ++j)
  {
    const int64_t at = x + j;
    if (at < 0 || at >= width)
      continue;
    const float product = in[at] * kernel[radius - j];
    sum += product;
  }
  return sum;
}

template <typename V> void convolveRowWith(const float* in, float* out, const float* kernel, int64_t radius, int64_t width)
{
  constexpr int64_t L = Lanes<V>::count;
  const int64_t interiorEnd = width - radius; // outputs in [radius, interiorEnd) have every tap
  int64_t x = 0;
  for (; x < radius && x < width; ++x)
    out[x] = rowAt(in, kernel, radius, width, x);
  for (; x + kBlocks * L <= interiorEnd; x += kBlocks * L)
  {
    V s0 = {}, s1 = {}, s2 = {}, s3 = {};
    for (int64_t j = -radius; j <= radius; ++j)
    {
      const float k = kernel[radius - j];
      const float* p = in + x + j;
      const V p0 = loadLanes<V>(p) * k;
      const V p1 = loadLanes<V>(p + L) * k;
      const V p2 = loadLanes<V>(p + 2 * L) * k;
      const V p3 = loadLanes<V>(p + 3 * L) * k;
      s0 = s0 + p0;
      s1 = s1 + p1;
      s2 = s2 + p2;
      s3 = s3 + p3;
    }
    storeLanes(out + x, s0);
    storeLanes(out + x + L, s1);
    storeLanes(out + x + 2 * L, s2);
    storeLanes(out + x + 3 * L, s3);
  }
  for (; x + L <= interiorEnd; x += L)
  {
    V sum = {};
    for (int64_t j = -radius; j <= radius; ++j)
    {
      const V product = loadLanes<V>(in + x + j) * kernel[radius - j];
      sum = sum + product;
    }
    storeLanes(out + x, sum);
  }
  for (; x < width; ++x)
    out[x] = rowAt(in, kernel, radius, width, x);
}

// Output row y of the column pass: rows [first, last] of the input, row(t) giving row t.
template <typename V, typename RowOf>
void convolveColumnsWith(int64_t y, const RowOf& row, float* out, const float* kernel, int64_t radius, int64_t width,
                         int64_t height)
{
  constexpr int64_t L = Lanes<V>::count;
  const int64_t first = y - radius > 0 ? y - radius : 0;
  const int64_t last = y + radius < height - 1 ? y + radius : height - 1;
  int64_t x = 0;
  for (; x + kBlocks * L <= width; x += kBlocks * L)
  {
    V s0 = {}, s1 = {}, s2 = {}, s3 = {};
    for (int64_t t = first; t <= last; ++t)
    {
      const float k = kernel[radius + y - t];
      const float* p = row(t) + x;
      const V p0 = loadLanes<V>(p) * k;
      const V p1 = loadLanes<V>(p + L) * k;
      const V p2 = loadLanes<V>(p + 2 * L) * k;
      const V p3 = loadLanes<V>(p + 3 * L) * k;
      s0 = s0 + p0;
      s1 = s1 + p1;
      s2 = s2 + p2;
      s3 = s3 + p3;
    }
    storeLanes(out + x, s0);
    storeLanes(out + x + L, s1);
    storeLanes(out + x + 2 * L, s2);
    storeLanes(out + x + 3 * L, s3);
  }
  for (; x + L <= width; x += L)
  {
    V sum = {};
    for (int64_t t = first; t <= last; ++t)
    {
      const V product = loadLanes<V>(row(t) + x) * kernel[radius + y - t];
      sum = sum + product;
    }
    storeLanes(out + x, sum);
  }
  for (; x < width; ++x)
  {
    float sum = 0.0f;
    for (int64_t t = first; t <= last; ++t)
    {
      const float product = row(t)[x] * kernel[radius + y - t];
      sum += product;
    }
    out[x] = sum;
  }
}

} // namespace
