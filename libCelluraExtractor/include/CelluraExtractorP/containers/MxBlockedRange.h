#pragma once

#include <CelluraExtractorP/traits/MxTupleTraits.h>
#include <CelluraExtractorP/utils/MxDoublet.h>
#include <CelluraExtractorP/utils/MxTriplet.h>

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <utility>

// Half-open box of indices [begin, end) with a per-dimension grain size, in three forms: size_t
// (unstructured meshes and flat lists), MxDoublet (surfaces, never split) and MxTriplet (volumes).
// Models TBB's range concept; the splitting constructors take any tag type (TBB's split, int, bool)
// and leave the lower part in the source. forEach visits every index in the storage layout's order,
// the last-named dimension innermost.
template <typename _Tuple>
class MxBlockedRange;

template <>
class MxBlockedRange<unsigned long>
{
public:
  using StorageLayout = MxTupleTraits<unsigned long>::StorageLayout;

  MxBlockedRange() = default;
  MxBlockedRange(size_t begin, size_t end, size_t grainsize) : m_begin(begin), m_end(end), m_grainsize(grainsize) {}

  // The upper half of range; range keeps [begin, begin + size / 2).
  template <typename _Split>
  MxBlockedRange(MxBlockedRange& range, _Split)
    : m_begin(range.m_begin), m_end(range.m_end), m_grainsize(range.m_grainsize)
  {
    assert(range.is_divisible() && "range.is_divisible()");
    const size_t middle = range.m_begin + range.size() / 2;
    m_begin = middle;
    range.m_end = middle;
  }

  size_t begin() const { return m_begin; }
  size_t end() const { return m_end; }
  size_t grainsize() const { return m_grainsize; }
  size_t dimension() const { return size(); }
  size_t size() const { return m_end - m_begin; }
  bool empty() const { return size() == 0; }
  bool is_divisible() const { return !empty() && size() >= 2 * m_grainsize; }

  // Bounds of all bits set are absent.
  void reduce(size_t begin, size_t end)
  {
    if (end != SIZE_MAX)
      m_end = std::min(std::max(m_begin, end), m_end);
    if (begin != SIZE_MAX)
      m_begin = std::max(std::min(begin, m_end), m_begin);
  }

  bool operator==(const MxBlockedRange& r) const
  {
    return m_begin == r.m_begin && m_end == r.m_end && m_grainsize == r.m_grainsize;
  }
  bool operator!=(const MxBlockedRange& r) const { return !(*this == r); }

  template <typename _Function>
  void forEach(_Function& f, StorageLayout layout = StorageLayout::LAYOUT_UNKNOWN) const
  {
    applyForEach<_Function&>(f, layout);
  }
  template <typename _Function>
  void applyForEach(_Function f, StorageLayout) const
  {
    for (size_t index = m_begin; index != m_end; ++index)
      f(index);
  }

protected:
  size_t m_begin = 0;
  size_t m_end = 0;
  size_t m_grainsize = 0;
};

template <>
class MxBlockedRange<MxDoublet>
{
public:
  using StorageLayout = MxTupleTraits<MxDoublet>::StorageLayout;

  MxBlockedRange() = default;
  MxBlockedRange(const MxDoublet& begin, const MxDoublet& end, const MxDoublet& grainsize)
    : m_begin(begin), m_end(end), m_grainsize(grainsize)
  {
  }

  const MxDoublet& begin() const { return m_begin; }
  const MxDoublet& end() const { return m_end; }
  const MxDoublet& grainsize() const { return m_grainsize; }
  size_t size() const { return (m_end.i() - m_begin.i()) * (m_end.j() - m_begin.j()); }
  bool empty() const { return m_end.i() <= m_begin.i() || m_end.j() <= m_begin.j(); }

  // Restricts the box to [begin, end) clamped into it; a dimension left empty empties the box.
  void reduce(const MxDoublet& begin, const MxDoublet& end)
  {
    m_end.i() = std::min(std::max(m_begin.i(), end.i()), m_end.i());
    m_end.j() = std::min(std::max(m_begin.j(), end.j()), m_end.j());
    m_begin.i() = std::max(std::min(begin.i(), m_end.i()), m_begin.i());
    m_begin.j() = std::max(std::min(begin.j(), m_end.j()), m_begin.j());
    if (empty())
      m_end = m_begin;
  }

  template <typename _Function>
  void forEach(_Function& f, StorageLayout layout = StorageLayout::LAYOUT_UNKNOWN) const
  {
    applyForEach<_Function&>(f, layout);
  }
  // I fastest, whatever the layout.
  template <typename _Function>
  void applyForEach(_Function f, StorageLayout) const
  {
    MxDoublet cursor = m_begin;
    for (cursor.j() = m_begin.j(); cursor.j() != m_end.j(); ++cursor.j())
      for (cursor.i() = m_begin.i(); cursor.i() != m_end.i(); ++cursor.i())
        f(static_cast<const MxDoublet&>(cursor));
  }

protected:
  MxDoublet m_begin;
  MxDoublet m_end;
  MxDoublet m_grainsize;
};

template <>
class MxBlockedRange<MxTriplet>
{
public:
  using StorageLayout = MiMeshIjk::StorageLayout;

  MxBlockedRange() = default;
  // The whole index space of the given counts, grain size 1.
  explicit MxBlockedRange(const MxTriplet& dimension) : m_end(dimension), m_grainsize(1) {}
  MxBlockedRange(const MxTriplet& begin, const MxTriplet& end, const MxTriplet& grainsize)
    : m_begin(begin), m_end(end), m_grainsize(grainsize)
  {
  }

  // Cuts the dimension with the largest extent-to-grain ratio (ties to K, then J); range keeps the
  // lower part, extent / 2 long in that dimension.
  template <typename _Split>
  MxBlockedRange(MxBlockedRange& range, _Split) : m_begin(range.m_begin), m_end(range.m_end), m_grainsize(range.m_grainsize)
  {
    assert(range.is_divisible() && "range.is_divisible()");
    const MxTriplet d = dimension();
    const double dI = d.i(), dJ = d.j(), dK = d.k();
    const double gI = m_grainsize.i(), gJ = m_grainsize.j(), gK = m_grainsize.k();
    MiMesh::Dimension cut;
    if (dK * gJ < dJ * gK)
      cut = dJ * gI < dI * gJ ? MiMesh::DIMENSION_I : MiMesh::DIMENSION_J;
    else
      cut = dK * gI < dI * gK ? MiMesh::DIMENSION_I : MiMesh::DIMENSION_K;
    const auto middle = static_cast<MxTriplet::id_t>(m_begin[cut] + d[cut] / 2);
    m_begin[cut] = middle;
    range.m_end[cut] = middle;
  }

  MxTriplet begin() const { return m_begin; }
  MxTriplet end() const { return m_end; }
  MxTriplet grainsize() const { return m_grainsize; }
  // Extents, in 16-bit arithmetic.
  MxTriplet dimension() const { return m_end - m_begin; }
  size_t size() const
  {
    const MxTriplet d = dimension();
    return size_t(d.i()) * size_t(d.j()) * size_t(d.k());
  }
  bool empty() const { return size() == 0; }
  bool is_divisible() const
  {
    if (empty())
      return false;
    const MxTriplet d = dimension();
    return uint32_t(d.k()) >= 2u * m_grainsize.k() || uint32_t(d.j()) >= 2u * m_grainsize.j() ||
           uint32_t(d.i()) >= 2u * m_grainsize.i();
  }

  bool contains(const MxTriplet& id) const { return m_begin <= id && id < m_end; }
  bool strictlyInside(const MxBlockedRange& range) const { return range.m_begin < m_begin && m_end < range.m_end; }

  // Restricts the box to [begin, end) clamped into it; undefined_id components leave a bound as it is.
  // A restriction that empties a dimension empties the whole box at its begin.
  void reduce(const MxTriplet& begin, const MxTriplet& end)
  {
    bool collapsed = false;
    for (MiMesh::Dimension d : {MiMesh::DIMENSION_I, MiMesh::DIMENSION_J, MiMesh::DIMENSION_K})
    {
      if (end[d] != MxTriplet::undefined_id)
        m_end[d] = std::min(std::max(m_begin[d], end[d]), m_end[d]);
      if (begin[d] != MxTriplet::undefined_id)
        m_begin[d] = std::max(std::min(begin[d], m_end[d]), m_begin[d]);
      collapsed = collapsed || m_end[d] <= m_begin[d];
    }
    if (collapsed)
      m_end = m_begin;
  }

  void clear()
  {
    m_end = MxTriplet();
    m_begin = m_end;
  }

  // The bounding box of both ranges; an empty range takes the other whole.
  MxBlockedRange& operator+=(const MxBlockedRange& r)
  {
    if (empty())
      *this = r;
    else if (!r.empty())
    {
      for (MiMesh::Dimension d : {MiMesh::DIMENSION_I, MiMesh::DIMENSION_J, MiMesh::DIMENSION_K})
      {
        m_begin[d] = std::min(m_begin[d], r.m_begin[d]);
        m_end[d] = std::max(m_end[d], r.m_end[d]);
      }
    }
    return *this;
  }

  // The dimension along which r follows this range at a gap of at most distance, with the gap's box;
  // (UNDEFINED_DIM, a cleared box) otherwise.
  std::pair<MxTriplet::Dimension, MxBlockedRange> alignedWith(const MxBlockedRange& r, size_t distance) const
  {
    std::pair<MxTriplet::Dimension, MxBlockedRange> result(MxTriplet::UNDEFINED_DIM, *this);
    int shared = 0;
    MiMesh::Dimension x = MiMesh::DIMENSION_I;
    for (MiMesh::Dimension d : {MiMesh::DIMENSION_I, MiMesh::DIMENSION_J, MiMesh::DIMENSION_K})
    {
      if (r.m_begin[d] == m_begin[d] && r.m_end[d] == m_end[d])
        ++shared;
      else
        x = d;
    }
    const long gap = long(r.m_begin[x]) - long(m_end[x]);
    if (shared == 2 && gap >= 0 && gap <= long(distance))
    {
      result.second.m_begin[x] = m_end[x];
      result.second.m_end[x] = r.m_begin[x];
      result.first = static_cast<MxTriplet::Dimension>(x);
    }
    else
      result.second.clear();
    return result;
  }

  bool operator==(const MxBlockedRange& r) const
  {
    return m_begin == r.m_begin && m_end == r.m_end && m_grainsize == r.m_grainsize;
  }
  bool operator!=(const MxBlockedRange& r) const { return !(*this == r); }

  template <typename _Function>
  void forEach(_Function& f, StorageLayout layout) const
  {
    applyForEach<_Function&>(f, layout);
  }

  // Nested loops over the dimensions in the order the layout names them; unknown layouts as KJI.
  template <typename _Function>
  void applyForEach(_Function f, StorageLayout layout) const
  {
    static const MiMesh::Dimension orders[6][3] = {
      {MiMesh::DIMENSION_I, MiMesh::DIMENSION_J, MiMesh::DIMENSION_K},
      {MiMesh::DIMENSION_I, MiMesh::DIMENSION_K, MiMesh::DIMENSION_J},
      {MiMesh::DIMENSION_J, MiMesh::DIMENSION_K, MiMesh::DIMENSION_I},
      {MiMesh::DIMENSION_J, MiMesh::DIMENSION_I, MiMesh::DIMENSION_K},
      {MiMesh::DIMENSION_K, MiMesh::DIMENSION_J, MiMesh::DIMENSION_I},
      {MiMesh::DIMENSION_K, MiMesh::DIMENSION_I, MiMesh::DIMENSION_J}};
    const int l = (int(layout) >= 0 && int(layout) < 6) ? int(layout) : int(MiMeshIjk::LAYOUT_KJI);
    const MiMesh::Dimension outer = orders[l][0], middle = orders[l][1], inner = orders[l][2];
    const MxTriplet endIds = m_end;
    MxTriplet cursor = m_begin;
    for (cursor[outer] = m_begin[outer]; cursor[outer] != endIds[outer]; ++cursor[outer])
      for (cursor[middle] = m_begin[middle]; cursor[middle] != endIds[middle]; ++cursor[middle])
        for (cursor[inner] = m_begin[inner]; cursor[inner] != endIds[inner]; ++cursor[inner])
          f(static_cast<const MxTriplet&>(cursor));
  }

protected:
  MxTriplet m_begin;
  MxTriplet m_end;
  MxTriplet m_grainsize;
};
