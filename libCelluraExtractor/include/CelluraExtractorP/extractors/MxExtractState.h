#pragma once

#include <CelluraExtractorP/containers/MxBlockedRange.h>
#include <CelluraNexo/mesh/cell/MiCellFilter.h>
#include <CelluraNexo/mesh/geometry/MiGeometry.h>
#include <CelluraNexo/mesh/topology/MiTopology.h>
#include <CelluraNexo/tessellator/MiTessellator.h>

#include <cstddef>
#include <limits>

// The time stamps of the inputs of an extractor's last completed request: answers which input changed
// since. A fresh state has recorded nothing and reports every input as modified.
class MxExtractState
{
public:
  MxExtractState(const MiTopology& topology, const MiGeometry& geometry, const MiTessellator* tessellator)
    : m_topology(topology), m_geometry(geometry), m_tessellator(tessellator)
  {
  }

  bool isTopologyModified(const MiCellFilter* cellFilter) const
  {
    return m_topology.getTimeStamp() != m_topologyTimeStamp || stampOf(cellFilter) != m_cellFilterTimeStamp;
  }

  bool isGeometryModified() const { return m_geometry.getTimeStamp() != m_geometryTimeStamp; }

  // The filter is read first, then the topology, then the geometry only when the topology is unchanged.
  bool isMeshModified(const MiCellFilter* cellFilter) const
  {
    if (stampOf(cellFilter) != m_cellFilterTimeStamp)
      return true;
    if (m_topology.getTimeStamp() != m_topologyTimeStamp)
      return true;
    return isGeometryModified();
  }

  bool isTessellatorModified() const
  {
    return m_tessellator != nullptr && m_tessellator->getTimeStamp() != m_tessellatorTimeStamp;
  }

  // The next isTessellatorModified() reports a change.
  void setTessellator(const MiTessellator& tessellator)
  {
    m_tessellator = &tessellator;
    m_tessellatorTimeStamp = s_never;
  }

  void update(const MiCellFilter* cellFilter)
  {
    m_topologyTimeStamp = m_topology.getTimeStamp();
    m_geometryTimeStamp = m_geometry.getTimeStamp();
    m_cellFilterTimeStamp = stampOf(cellFilter);
    m_tessellatorTimeStamp = m_tessellator != nullptr ? m_tessellator->getTimeStamp() : s_never;
  }

protected:
  // Marks a stamp never recorded, and also a request without filter or a state without tessellator.
  static constexpr size_t s_never = std::numeric_limits<size_t>::max();

  static size_t stampOf(const MiCellFilter* cellFilter)
  {
    return cellFilter != nullptr ? cellFilter->getTimeStamp() : s_never;
  }

  const MiTopology& m_topology;
  const MiGeometry& m_geometry;
  const MiTessellator* m_tessellator;
  size_t m_topologyTimeStamp = s_never;
  size_t m_geometryTimeStamp = s_never;
  size_t m_cellFilterTimeStamp = s_never;
  size_t m_tessellatorTimeStamp = s_never;
};

// The extraction state of a request over a range of cells: another range (bounds or grain size) counts
// as a topology change.
template <typename _T>
class MxCellRangeExtractState : public MxExtractState
{
public:
  using MxExtractState::MxExtractState;
  using MxExtractState::isMeshModified;
  using MxExtractState::isTopologyModified;
  using MxExtractState::update;

  bool isTopologyModified(const MiCellFilter* cellFilter, const MxBlockedRange<_T>& cellRange) const
  {
    return isTopologyModified(cellFilter) || cellRange != m_cellRange;
  }

  bool isMeshModified(const MiCellFilter* cellFilter, const MxBlockedRange<_T>& cellRange) const
  {
    return isTopologyModified(cellFilter, cellRange) || isGeometryModified();
  }

  void update(const MiCellFilter* cellFilter, const MxBlockedRange<_T>& cellRange)
  {
    update(cellFilter);
    m_cellRange = cellRange;
  }

private:
  MxBlockedRange<_T> m_cellRange = MxBlockedRange<_T>(_T(0), _T(0), _T(0));
};
