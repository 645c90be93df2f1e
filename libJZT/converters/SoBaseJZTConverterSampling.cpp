// Down-sampling of eight child tiles into their parent: decimation or a weighted average of the
// selected child voxel and its six axis neighbours, each neighbour weighing one, plus the edge
// fill that repeats present children into the regions of missing ones along x and y.
#include <JZT/converters/SoBaseJZTConverter.h>

#include <JZT/converters/SoConverterParameters.h>
#include <JZT/readers/SoVolumeReader.h>

#include <Quillon/SoDebugError.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{
struct Octant
{
  SbVec3i32 half; // region extent
  SbVec3i32 start; // region start in the parent
  float ratio[3];
};

Octant octantGeometry(const SbVec3i32& n, int octant)
{
  Octant o;
  for (int a = 0; a < 3; ++a)
  {
    const int low = n[a] - n[a] / 2, high = n[a] / 2;
    const bool upper = (octant >> a) & 1;
    o.half[a] = upper ? high : low;
    o.start[a] = upper ? low : 0;
    o.ratio[a] = static_cast<float>(n[a]) / static_cast<float>(o.half[a]);
  }
  return o;
}

inline int selected(int i, float ratio)
{
  return static_cast<int>(std::floor(static_cast<float>(i) * ratio + 0.5f));
}

// The child x selected for every parent column of the region, the same for each row.
std::vector<int> selectedColumns(const Octant& o)
{
  std::vector<int> ci(size_t(std::max(0, o.half[0])));
  for (size_t i = 0; i < ci.size(); ++i)
    ci[i] = selected(int(i), o.ratio[0]);
  return ci;
}

// Repeats the region's edges into the regions of missing neighbours (x and y only).
template <typename T>
void edgeFillRow(T* parent, const SbVec3i32& n, const Octant& o, int octant, const int* exists, int j, int k)
{
  if ((octant & 1) == 0 && !exists[octant + 1])
  {
    T* row = parent + (size_t(o.start[2] + k) * n[1] + size_t(o.start[1] + j)) * n[0];
    const T v = row[o.start[0] + o.half[0] - 1];
    for (int x = o.half[0]; x < n[0]; ++x)
      row[x] = v;
  }
}

template <typename T>
void edgeFillSlice(T* parent, const SbVec3i32& n, const Octant& o, int octant, const int* exists, int k)
{
  T* slice = parent + size_t(o.start[2] + k) * n[1] * n[0];
  if ((octant & 2) == 0 && !exists[octant + 2] && o.half[1] > 0)
  {
    const T* last = slice + size_t(o.half[1] - 1) * n[0] + o.start[0];
    for (int y = o.half[1]; y < n[1]; ++y)
      std::memmove(slice + size_t(y) * n[0] + o.start[0], last, size_t(o.half[0]) * sizeof(T));
  }
  if ((octant == 0 || octant == 4) && !exists[octant + 3] && o.half[1] > 0 && o.half[0] < n[0])
  {
    const T v = slice[size_t(o.half[1] - 1) * n[0] + o.half[0]];
    for (int y = o.half[1]; y < n[1]; ++y)
      for (int x = o.half[0]; x < n[0]; ++x)
        slice[size_t(y) * n[0] + x] = v;
  }
}

// out[i] = in[2 i] for i < width: 8- and 16-bit samples sixteen or eight at a time.
template <typename T>
void takeEveryOther(const T* in, T* out, size_t width)
{
  size_t i = 0;
#if defined(__SSE2__)
  if (sizeof(T) == 1)
  {
    const __m128i low = _mm_set1_epi16(0x00FF);
    for (; i + 16 <= width; i += 16)
    {
      const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 2 * i));
      const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 2 * i + 16));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(_mm_and_si128(a, low), _mm_and_si128(b, low)));
    }
  }
  else if (sizeof(T) == 2)
  {
    // Each low half, sign-extended, packs back to its own 16 bits.
    const auto lowHalves = [](__m128i v) { return _mm_srai_epi32(_mm_slli_epi32(v, 16), 16); };
    for (; i + 8 <= width; i += 8)
    {
      const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 2 * i));
      const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 2 * i + 8));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packs_epi32(lowHalves(a), lowHalves(b)));
    }
  }
#endif
  for (; i < width; ++i)
    out[i] = in[2 * i];
}

template <typename T>
void decimate(const SbVec3i32& n, const void* childTile, void* parentTile, int octant, const int* exists)
{
  const Octant o = octantGeometry(n, octant);
  const T* child = static_cast<const T*>(childTile);
  T* parent = static_cast<T*>(parentTile);
  const std::vector<int> columns = selectedColumns(o);
  const int* ci = columns.data();
  const size_t width = columns.size();
  // Even tiles take every other column: a plain stride instead of the column table.
  const bool halving = o.ratio[0] == 2.f;
  for (int k = 0; k < o.half[2]; ++k)
  {
    const int ck = selected(k, o.ratio[2]);
    for (int j = 0; j < o.half[1]; ++j)
    {
      const int cj = selected(j, o.ratio[1]);
      T* out = parent + (size_t(o.start[2] + k) * n[1] + size_t(o.start[1] + j)) * n[0] + o.start[0];
      const T* in = child + (size_t(ck) * n[1] + size_t(cj)) * n[0];
      if (halving)
        takeEveryOther(in, out, width);
      else
        for (size_t i = 0; i < width; ++i)
          out[i] = in[ci[i]];
      edgeFillRow(parent, n, o, octant, exists, j, k);
    }
    edgeFillSlice(parent, n, o, octant, exists, k);
  }
}

// Single precision for every type but double, which keeps double precision.
template <typename T>
using Accumulator = typename std::conditional<std::is_same<T, double>::value, double, float>::type;

template <typename T>
T storeAverage(Accumulator<T> q)
{
  if (std::is_floating_point<T>::value)
    return static_cast<T>(q);
  return static_cast<T>(static_cast<int64_t>(q)); // truncated toward zero
}

template <typename T>
void average(int pond, const SbVec3i32& n, const void* childTile, void* parentTile, int octant, const int* exists)
{
  using A = Accumulator<T>;
  const Octant o = octantGeometry(n, octant);
  const T* child = static_cast<const T*>(childTile);
  T* parent = static_cast<T*>(parentTile);
  const size_t sx = 1, sy = size_t(n[0]), sz = size_t(n[0]) * n[1];
  const std::vector<int> ci = selectedColumns(o);
  for (int k = 0; k < o.half[2]; ++k)
  {
    const int ck = selected(k, o.ratio[2]);
    for (int j = 0; j < o.half[1]; ++j)
    {
      const int cj = selected(j, o.ratio[1]);
      T* out = parent + (size_t(o.start[2] + k) * n[1] + size_t(o.start[1] + j)) * n[0] + o.start[0];
      for (int i = 0; i < o.half[0]; ++i)
      {
        const T* c = child + size_t(ck) * sz + size_t(cj) * sy + size_t(ci[size_t(i)]);
        A acc;
        if (std::is_integral<T>::value)
          acc = static_cast<A>(static_cast<int64_t>(*c) * pond);
        else
          acc = static_cast<A>(static_cast<A>(*c) * static_cast<A>(pond));
        A weight = static_cast<A>(pond);
        auto add = [&](bool cond, const T* p) {
          if (cond)
          {
            acc += static_cast<A>(*p);
            weight += 1;
          }
        };
        add(i + 1 < o.half[0], c + sx);
        add(i > 0, c - sx);
        add(j + 1 < o.half[1], c + sy);
        add(j > 0, c - sy);
        add(k + 1 < o.half[2], c + sz);
        add(k > 0, c - sz);
        out[i] = storeAverage<T>(acc / weight);
      }
      edgeFillRow(parent, n, o, octant, exists, j, k);
    }
    edgeFillSlice(parent, n, o, octant, exists, k);
  }
}

template <template <typename> class F, typename... Args>
void dispatch(int type, Args&&... args)
{
  switch (type)
  {
  case SoDataSet::UNSIGNED_BYTE: F<unsigned char>::run(args...); break;
  case SoDataSet::UNSIGNED_SHORT: F<unsigned short>::run(args...); break;
  case SoDataSet::UNSIGNED_INT32: F<unsigned int>::run(args...); break;
  case SoDataSet::SIGNED_BYTE: F<signed char>::run(args...); break;
  case SoDataSet::SIGNED_SHORT: F<short>::run(args...); break;
  case SoDataSet::SIGNED_INT32: F<int>::run(args...); break;
  case SoDataSet::FLOAT: F<float>::run(args...); break;
  case SoDataSet::DOUBLE: F<double>::run(args...); break;
  default: assert(false && "unknown data type");
  }
}

template <typename T>
struct Decimate
{
  static void run(const SbVec3i32& n, const void* c, void* p, int o, const int* e) { decimate<T>(n, c, p, o, e); }
};
template <typename T>
struct Average
{
  static void run(int pond, const SbVec3i32& n, const void* c, void* p, int o, const int* e) { average<T>(pond, n, c, p, o, e); }
};
} // namespace

void SoBaseJZTConverter::sampleDecimationS(const SbVec3i32& tileDim, int dataType, const void* childTile,
                                           void* parentTile, int octant, const int* octantExists)
{
  if (octantExists[octant])
    dispatch<Decimate>(dataType, tileDim, childTile, parentTile, octant, octantExists);
}

void SoBaseJZTConverter::sampleAverageS(int pondCoef, const SbVec3i32& tileDim, int type, const void* childTile,
                                        void* parentTile, int octant, const int* octantExists)
{
  if (octantExists[octant])
    dispatch<Average>(type, pondCoef, tileDim, childTile, parentTile, octant, octantExists);
}

void SoBaseJZTConverter::sampleAverageRGBA(int pondCoef, const SbVec3i32& n, const void* childTile, void* parentTile,
                                           int octant, const int* octantExists)
{
  if (!octantExists[octant])
    return;
  // Each channel is averaged on its own, as 8-bit values.
  const Octant o = octantGeometry(n, octant);
  const size_t voxels = size_t(n[0]) * n[1] * n[2];
  const uint32_t* child = static_cast<const uint32_t*>(childTile);
  uint32_t* parent = static_cast<uint32_t*>(parentTile);
  std::vector<unsigned char> inChannel(voxels), outChannel(voxels);
  for (int ch = 0; ch < 4; ++ch)
  {
    for (size_t v = 0; v < voxels; ++v)
    {
      inChannel[v] = static_cast<unsigned char>(child[v] >> (8 * ch));
      outChannel[v] = static_cast<unsigned char>(parent[v] >> (8 * ch));
    }
    average<unsigned char>(pondCoef, n, inChannel.data(), outChannel.data(), octant, octantExists);
    const uint32_t mask = ~(0xFFu << (8 * ch));
    for (size_t v = 0; v < voxels; ++v)
      parent[v] = (parent[v] & mask) | (uint32_t(outChannel[v]) << (8 * ch));
  }
  (void)o;
}

void SoBaseJZTConverter::sampleTile(const SbVec3i32& tileDim, int border, const void* const* octantTile,
                                    const int* octantExists, void* parentTile)
{
  sampleTile(tileDim, m_dataType, border, octantTile, octantExists, parentTile);
}

void SoBaseJZTConverter::sampleTile(const SbVec3i32& tileDim, int type, int border, const void* const* octantTile,
                                    const int* octantExists, void* parentTile)
{
  if (m_parameters->getLowResAlgorithm() == SoConverterParameters::DECIMATION)
    sampleDecimation(tileDim, type, border, octantTile, octantExists, parentTile);
  else
    sampleAverage(tileDim, type, border, octantTile, octantExists, parentTile);
}

void SoBaseJZTConverter::sampleDecimation(const SbVec3i32& tileDim, int dataType, int border,
                                          const void* const* octantTile, const int* octantExists, void* parentTile)
{
  if (border != 0)
    SoDebugError::postWarning("SoBaseJZTConverter::sampleDecimation", "border parameter is deprecated and will be ignored");
  for (int octant = 0; octant < 8; ++octant)
    sampleDecimationS(tileDim, dataType, octantTile[octant], parentTile, octant, octantExists);
}

void SoBaseJZTConverter::sampleAverage(const SbVec3i32& tileDim, int type, int border, const void* const* octantTile,
                                       const int* octantExists, void* parentTile)
{
  if (border != 0)
    SoDebugError::postWarning("SoBaseJZTConverter::sampleAverage", "border parameter is deprecated and will be ignored");
  const bool rgba = m_reader && m_reader->isRGBA();
  for (int octant = 0; octant < 8; ++octant)
  {
    if (rgba)
      sampleAverageRGBA(m_parameters->getPondCoef(), tileDim, octantTile[octant], parentTile, octant, octantExists);
    else
      sampleAverageS(m_parameters->getPondCoef(), tileDim, type, octantTile[octant], parentTile, octant, octantExists);
  }
}
