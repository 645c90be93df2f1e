#pragma once

#include <CelluraExtractorP/extrmesh/MeXVolumeCell.h>

#include <algorithm>
#include <cstddef>
#include <ostream>
#include <utility>
#include <vector>

// The geometric questions of an extracted volume cell, answered by the static cell tool of its kind.
// Geometry pointers must not be null.
template <typename _Tool>
class MeVolumeCell : public virtual MeXVolumeCell
{
public:
  using MiCell::getIsoParametricCoord;

  double getRelativeSize(const MiGeometryI* geometry) const override { return _Tool::getLongestEdgeLength(*geometry, this); }
  // weights must hold one entry per node already.
  void getWeight(const MbVec3d& ipcoord, std::vector<double>& weights) const override { _Tool::getWeight(ipcoord, weights); }
  bool isPointInsideCell(const MiGeometryI& geometry, const MbVec3d& point, std::vector<double>& weights) const override
  {
    return _Tool::isPointInsideCell(geometry, this, point, weights);
  }
  void getIsosurfTopology(unsigned char caseId, std::vector<std::pair<size_t, size_t>>& edges) const override
  {
    _Tool::getIsosurfTopology(caseId, edges);
  }
  MbVec3d getFacetNormal(size_t facet, const MiGeometryI* geometry) const override
  {
    return _Tool::getFacetNormal(facet, *geometry, this);
  }
  double getVolume(const MiGeometryI* geometry) const override { return _Tool::getVolume(*geometry, this); }
  virtual MbVec3d getIsoParametricCoord(const MiGeometryI& geometry, const MbVec3d& point) const
  {
    return _Tool::getIsoParametricCoord(geometry, this, point);
  }
};

// A linear volume cell holding its node ids; _Derived gives the facet table s_facetNode (local nodes,
// unused places all bits set) and the printed name s_name.
template <typename _Derived, typename _Tool, size_t _NumNodes, size_t _NumFacets, size_t _NumEdges>
class MeLinearVolumeCell : public MeVolumeCell<_Tool>
{
public:
  static constexpr size_t NUM_NODES = _NumNodes;

  void assignNodeIndices(const size_t* nodeIds) { std::copy(nodeIds, nodeIds + _NumNodes, m_nodeIds); }

  size_t getNumNodes() const override { return _NumNodes; }
  size_t getNodeIndex(size_t n) const override { return m_nodeIds[n]; }
  size_t getNumFacets() const override { return _NumFacets; }
  virtual size_t getNumEdges() const { return _NumEdges; }

  size_t appendNodesIndexOfFacet(size_t facet, std::vector<size_t>& facetNodes) const override
  {
    const size_t count = facetSize(facet);
    for (size_t i = 0; i < count; ++i)
      facetNodes.push_back(m_nodeIds[_Derived::s_facetNode[facet][i]]);
    return count;
  }

  size_t appendLocalNodesIndexOfFacet(size_t facet, std::vector<size_t>& facetLocalNodes) const override
  {
    const size_t count = facetSize(facet);
    facetLocalNodes.insert(facetLocalNodes.end(), _Derived::s_facetNode[facet], _Derived::s_facetNode[facet] + count);
    return count;
  }

  // Bit n for node n on the positive side; every node positive is case 0.
  unsigned char getMarchingCaseId(std::vector<bool>& nodesSign, size_t beginNodeId) const override
  {
    unsigned int caseId = 0;
    for (size_t n = 0; n < _NumNodes; ++n)
      if (nodesSign[m_nodeIds[n] - beginNodeId])
        caseId |= 1u << n;
    return caseId == (1u << _NumNodes) - 1 ? 0 : static_cast<unsigned char>(caseId);
  }

  // "<name> (id,id,...)", no line end.
  std::ostream& toStream(std::ostream& s) const override
  {
    s << _Derived::s_name << " (";
    for (size_t n = 0; n < _NumNodes; ++n)
      s << (n == 0 ? "" : ",") << m_nodeIds[n];
    return s << ")";
  }

protected:
  static size_t facetSize(size_t facet)
  {
    size_t count = 0;
    while (count < 4 && _Derived::s_facetNode[facet][count] != ~size_t(0))
      ++count;
    return count;
  }

  size_t m_nodeIds[_NumNodes] = {};
};
