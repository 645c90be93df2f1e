#pragma once

#include <CelluraNexo/mesh/cell/MiVolumeCell.h>

// A tetrahedron made of four node ids of a larger cell, through which cells that decompose themselves
// are contoured and located into. Every query goes to the tetrahedron tool. Mutable through set():
// each caller keeps its own.
class MxSubTetrahedronCell : public MiVolumeCell
{
public:
  MxSubTetrahedronCell() = default;
  MxSubTetrahedronCell(size_t n0, size_t n1, size_t n2, size_t n3) { set(n0, n1, n2, n3); }

  void set(size_t n0, size_t n1, size_t n2, size_t n3)
  {
    m_nodeIds[0] = n0;
    m_nodeIds[1] = n1;
    m_nodeIds[2] = n2;
    m_nodeIds[3] = n3;
  }

  size_t getNumNodes() const override { return 4; }
  size_t getNodeIndex(size_t i) const override;
  double getRelativeSize(const MiGeometryI* geometry) const override;
  void getWeight(const MbVec3d& ipcoord, std::vector<double>& weights) const override;
  bool isPointInsideCell(const MiGeometryI& geometry, const MbVec3d& point,
                         std::vector<double>& weights) const override;
  size_t getNumFacets() const override { return 4; }
  // Appends the mesh node ids of the facet's three nodes; the right-hand normal points into a
  // positively oriented tetrahedron.
  size_t appendNodesIndexOfFacet(size_t facet, std::vector<size_t>& facetNodes) const override;
  size_t appendLocalNodesIndexOfFacet(size_t facet, std::vector<size_t>& facetLocalNodes) const override;
  void getIsosurfTopology(unsigned char caseId, std::vector<std::pair<size_t, size_t>>& edges) const override;
  // Bit k set when node k is flagged; all four flagged gives 0.
  unsigned char getMarchingCaseId(std::vector<bool>& nodesSign, size_t beginNodeId) const override;

  size_t getNumEdges() const { return 6; }
  MbVec3d getIsoParametricCoord(const MiGeometryI& geometry, const MbVec3d& point) const;
  void getWeight(const MiGeometryI& geometry, const MbVec3d& point, std::vector<double>& weights) const;
  using MiCell::getIsoParametricCoord;

  static const size_t s_facetNode[4][3];

private:
  size_t m_nodeIds[4] = {0, 0, 0, 0};
};
