#pragma once

#include <CelluraExtractorP/containers/MxBlockedRange.h>

#include <cstddef>

using MxBlockedRangeIjk = MxBlockedRange<MxTriplet>;

// An (i, j, k) box inside a global box (the whole array, from the origin) stored in a layout: walks its
// cells in storage order with their flat ids in the global box, and steps along the layout's main
// (outermost) dimension. Splitting keeps the layout and the global box.
class MxDirectedBlockedRangeIjk : public MxBlockedRangeIjk
{
public:
  using StorageLayout = MiMeshIjk::StorageLayout;

  MxDirectedBlockedRangeIjk() : m_layout(MiMeshIjk::LAYOUT_UNKNOWN) {}

  // The global box is the block itself, grain (1, 1, 1).
  MxDirectedBlockedRangeIjk(const MxTriplet& begin, const MxTriplet& end, StorageLayout layout, const MxTriplet& grainsize)
    : MxBlockedRangeIjk(begin, end, grainsize), m_layout(layout), m_globalRange(begin, end, MxTriplet(1))
  {
  }

  MxDirectedBlockedRangeIjk(const MxTriplet& begin, const MxTriplet& end, StorageLayout layout,
                            const MxBlockedRangeIjk& globalRange, const MxTriplet& grainsize)
    : MxBlockedRangeIjk(begin, end, grainsize), m_layout(layout), m_globalRange(globalRange)
  {
  }

  MxDirectedBlockedRangeIjk(const MxBlockedRangeIjk& range, StorageLayout layout)
    : MxBlockedRangeIjk(range), m_layout(layout), m_globalRange(range)
  {
  }

  MxDirectedBlockedRangeIjk(const MxDirectedBlockedRangeIjk&) = default;
  MxDirectedBlockedRangeIjk& operator=(const MxDirectedBlockedRangeIjk&) = default;
  MxDirectedBlockedRangeIjk& operator=(MxDirectedBlockedRangeIjk&&) = default;

  // range keeps the lower part of the block; the tag's value is not read.
  template <typename _Split>
  MxDirectedBlockedRangeIjk(MxDirectedBlockedRangeIjk& range, _Split tag)
    : MxBlockedRangeIjk(range, tag), m_layout(range.m_layout), m_globalRange(range.m_globalRange)
  {
  }

  // The bounds only: grain size, layout and global box stay.
  MxDirectedBlockedRangeIjk& operator=(const MxBlockedRangeIjk& box)
  {
    m_begin = box.begin();
    m_end = box.end();
    return *this;
  }

  StorageLayout getStorageLayout() const { return m_layout; }
  const MxBlockedRangeIjk& getGlobalRange() const { return m_globalRange; }
  MiMesh::Dimension getMainDimension() const { return MxTriplet::mainDimension(m_layout); }

  void moveBegin(MxTriplet::Direction dir) { m_begin.move(dir); }
  void moveEnd(MxTriplet::Direction dir) { m_end.move(dir); }

  // Shifts both bounds along the main dimension, in 16-bit arithmetic; the global box is not consulted.
  void moveInMainDirectionBy(int shift)
  {
    const MiMesh::Dimension d = getMainDimension();
    m_begin.move(d, shift);
    m_end.move(d, shift);
  }

  // f(cell index, flat id in the global box) per cell, in storage order; f is called on a copy.
  template <typename _Function>
  void forEachFlatId(const _Function& f) const
  {
    applyForEachFlatId<_Function>(f);
  }

  template <typename _Function>
  void applyForEachFlatId(_Function f) const
  {
    MiMesh::Dimension dims[3];
    const MbVec3ui global = MxTriplet::orderDimensions(dims, layoutOrKji(), m_globalRange.dimension());
    const size_t shift0 = global[1] * global[2];
    const size_t shift1 = global[2];
    MxTriplet index = m_begin;
    MxTriplet::id_t& id0 = index[dims[0]];
    MxTriplet::id_t& id1 = index[dims[1]];
    MxTriplet::id_t& id2 = index[dims[2]];
    const MxTriplet::id_t begin1 = m_begin[dims[1]], begin2 = m_begin[dims[2]];
    const MxTriplet::id_t end0 = m_end[dims[0]], end1 = m_end[dims[1]], end2 = m_end[dims[2]];
    // The block equal to the global box is the same walk with a start of 0.
    size_t f0 = size_t(m_begin[dims[0]]) * shift0 + size_t(begin1) * shift1 + begin2;
    for (; id0 < end0; ++id0, f0 += shift0)
    {
      size_t f1 = f0;
      for (id1 = begin1; id1 < end1; ++id1, f1 += shift1)
      {
        size_t flatId = f1;
        for (id2 = begin2; id2 < end2; ++id2, ++flatId)
          f(static_cast<const MxTriplet&>(index), flatId);
      }
    }
  }

protected:
  StorageLayout layoutOrKji() const
  {
    return unsigned(m_layout) < unsigned(MiMeshIjk::LAYOUT_UNKNOWN) ? m_layout : MiMeshIjk::LAYOUT_KJI;
  }

  StorageLayout m_layout;
  MxBlockedRangeIjk m_globalRange;
};
