#pragma once

#include <CelluraExtractorP/containers/MxCellFilter.h>
#include <CelluraExtractorP/containers/MxElementBlockedRange.h>
#include <CelluraExtractorP/containers/MxTopology.h>

#include <cstddef>
#include <type_traits>

// The range over the cells of a topology that an extraction must see: forEach skips dead cells when
// the topology has some and cells the optional filter rejects, choosing the test once per call (no
// per-cell test when there is neither). The filter is shared by every copy and piece, never owned.
template <typename _TopologyT, typename _CellFilterT = typename MxTopologyTraits<_TopologyT>::FilterType>
class MxCellBlockedRange : public MxElementBlockedRange<MxTopology<_TopologyT>>
{
public:
  using Base = MxElementBlockedRange<MxTopology<_TopologyT>>;
  using Tuple = typename Base::Tuple;
  using CellFilterType = _CellFilterT;
  using CellType = typename MxTopology<_TopologyT>::CellType;

  // Dead first: the filter is not asked for a dead cell.
  class FilteredValidCells : public MxTopologyBase<_TopologyT>::ValidCells
  {
  public:
    FilteredValidCells(const MxTopology<_TopologyT>& topology, const CellFilterType& filter)
      : MxTopologyBase<_TopologyT>::ValidCells(static_cast<const _TopologyT&>(topology)), m_filter(filter)
    {
    }
    bool operator()(const Tuple& id) const { return check(m_filter, id); }
    bool check(const MxCellFilter<_CellFilterT>& filter, const Tuple& id) const
    {
      return this->isValid(id) && filter.acceptCell(id);
    }

  private:
    MxCellFilter<_CellFilterT> m_filter;
  };

  // Every cell of the topology.
  MxCellBlockedRange(MxTopology<_TopologyT> topology, const CellFilterType* filter, size_t grainsize)
    : Base(topology, Tuple(), topology.getNumCells(), grainsize), m_filter(filter)
  {
  }

  // The cells of [begin, end) inside the topology.
  MxCellBlockedRange(MxTopology<_TopologyT> topology, Tuple begin, Tuple end, const CellFilterType* filter,
                     size_t grainsize)
    : MxCellBlockedRange(topology, filter, grainsize)
  {
    this->reduce(begin, end);
  }

  MxCellBlockedRange(const MxCellBlockedRange& r) = default;
  MxCellBlockedRange(const MxCellBlockedRange& r, const CellFilterType* filter) : Base(r), m_filter(filter) {}

  // A filter pointer of a derived type is not a split tag.
  template <typename _Split, typename = std::enable_if_t<!std::is_convertible<_Split, const CellFilterType*>::value>>
  MxCellBlockedRange(MxCellBlockedRange& r, _Split) : Base(r, true), m_filter(r.m_filter)
  {
  }

  ~MxCellBlockedRange() override = default;

  MxCellBlockedRange& operator=(const typename Base::BaseRange& box)
  {
    Base::operator=(box);
    return *this;
  }
  MxCellBlockedRange& operator=(const MxCellBlockedRange& r)
  {
    Base::operator=(r);
    m_filter = r.m_filter;
    return *this;
  }
  MxCellBlockedRange& operator+=(const MxCellBlockedRange& r)
  {
    Base::operator+=(r);
    return *this;
  }

  const CellFilterType* getCellFilter() const { return m_filter; }

  // body(cell, index) for each cell that passes the range's condition, in storage-layout order.
  template <typename _Function>
  void forEach(_Function& body) const
  {
    if (!this->m_elementSet)
      return;
    const MxTopology<_TopologyT>& topology = *this->m_elementSet;
    const bool dead = topology.hasDeadCells();
    if (m_filter == nullptr && !dead)
      Base::forEach(body);
    else if (m_filter == nullptr)
      Base::forEach(body, typename MxTopologyBase<_TopologyT>::ValidCells(static_cast<const _TopologyT&>(topology)));
    else if (!dead)
      Base::forEach(body, MxCellFilter<_CellFilterT>(*m_filter));
    else
      Base::forEach(body, FilteredValidCells(topology, *m_filter));
  }

protected:
  const CellFilterType* m_filter;
};
