#pragma once

#include <CelluraExtractorP/containers/MxCellBlockedRange.h>

#include <type_traits>

// A block of cells of an implicit (i, j, k) topology, always walked K outermost and I innermost
// whatever the mesh's layout. forEach hands the functor one element per accepted cell: the index, the
// implicit hexahedron at it, and which face neighbours exist in the whole mesh (not only in the block).
template <typename _TopologyT>
class MxCellBlockedRangeIjk;

template <>
class MxCellBlockedRangeIjk<MiTopologyIjk> : public MxCellBlockedRange<MiTopologyIjk, MiCellFilterIjk>
{
public:
  using Base = MxCellBlockedRange<MiTopologyIjk, MiCellFilterIjk>;

  class element
  {
  public:
    const MxTriplet& getIndex() const { return *m_index; }
    // The cell at the index; refilled by the next call.
    const MxHexahedronCellImplicitIjk& operator*() const { return (*m_blockedRange.m_elementSet)[*m_index]; }

    // A neighbour inside the mesh that is not dead; the cell filter is not consulted.
    bool isNeighbourAvailable(MxTriplet::Direction dir) const
    {
      const MxTriplet neighbour = *m_index + dir;
      const MiMesh::Dimension d = MxTriplet::dimension(dir);
      const MxTopology<MiTopologyIjk>& topology = *m_blockedRange.m_elementSet;
      return neighbour[d] < topology.getNumCells()[d] && (!m_hasDeadCells || m_validCells.isValid(neighbour));
    }

  private:
    friend class MxCellBlockedRangeIjk;
    explicit element(const MxCellBlockedRangeIjk& range)
      : m_blockedRange(range), m_validCells(static_cast<const MiTopologyIjk&>(*range.m_elementSet)),
        m_hasDeadCells(range.m_elementSet->hasDeadCells())
    {
    }

    const MxTriplet* m_index = nullptr;
    const MxCellBlockedRangeIjk& m_blockedRange;
    MxTopologyBase<MiTopologyIjk>::ValidCells m_validCells;
    bool m_hasDeadCells;
  };

  MxCellBlockedRangeIjk(const MiTopologyIjk& topology, const MiCellFilterIjk* filter, size_t grainsize)
    : Base(MxTopology<MiTopologyIjk>(topology, MiMeshIjk::LAYOUT_UNKNOWN), filter, grainsize)
  {
  }
  MxCellBlockedRangeIjk(const MiTopologyIjk& topology, MxTriplet begin, MxTriplet end, const MiCellFilterIjk* filter,
                        size_t grainsize)
    : Base(MxTopology<MiTopologyIjk>(topology, MiMeshIjk::LAYOUT_UNKNOWN), begin, end, filter, grainsize)
  {
  }
  MxCellBlockedRangeIjk(const MxCellBlockedRangeIjk&) = default;
  template <typename _Split, typename = std::enable_if_t<!std::is_convertible<_Split, const MiCellFilterIjk*>::value>>
  MxCellBlockedRangeIjk(MxCellBlockedRangeIjk& r, _Split tag) : Base(r, tag)
  {
  }

  MxCellBlockedRangeIjk& operator=(const MxCellBlockedRangeIjk& r)
  {
    Base::operator=(r);
    return *this;
  }
  // The bounds only.
  MxCellBlockedRangeIjk& operator=(const MxBlockedRange<MxTriplet>& box)
  {
    Base::operator=(box);
    return *this;
  }
  MxCellBlockedRangeIjk& operator+=(const MxCellBlockedRangeIjk& r)
  {
    Base::operator+=(r);
    return *this;
  }

  // f(element) for each accepted cell; the test is chosen once per call.
  template <typename _Function>
  void forEach(_Function& f) const
  {
    forEachAccepted(f, [](const MxTriplet&) { return true; });
  }

  template <typename _Function, typename _Condition>
  void forEach(_Function& f, const _Condition& condition) const
  {
    forEachAccepted(f, condition);
  }

private:
  template <typename _Function, typename _Extra>
  void forEachAccepted(_Function& f, const _Extra& extra) const
  {
    if (!m_elementSet)
      return;
    const bool dead = m_elementSet->hasDeadCells();
    const MiTopologyIjk& topology = *m_elementSet;
    if (m_filter == nullptr && !dead)
      walk(f, extra);
    else if (m_filter == nullptr)
      walk(f, both(extra, MxTopologyBase<MiTopologyIjk>::ValidCells(topology)));
    else if (!dead)
      walk(f, both(extra, MxCellFilter<MiCellFilterIjk>(*m_filter)));
    else
      walk(f, both(extra, FilteredValidCells(*m_elementSet, *m_filter)));
  }

  template <typename _A, typename _B>
  static auto both(const _A& a, _B b)
  {
    return [&a, b](const MxTriplet& id) { return a(id) && b(id); };
  }

  template <typename _Function, typename _Condition>
  void walk(_Function& f, const _Condition& condition) const
  {
    element elt(*this);
    auto visit = [&](const MxTriplet& id) {
      if (condition(id))
      {
        elt.m_index = &id;
        f(elt);
      }
    };
    MxBlockedRange<MxTriplet>::forEach(visit, MiMeshIjk::LAYOUT_KJI);
  }
};
