#pragma once

#include <CelluraExtractorP/cells/MxImplicitCellBase.h>
#include <CelluraNexo/mesh/MiMesh.h>
#include <CelluraNexo/mesh/cell/MiVolumeCell.h>

// A hexahedron over eight node ids held by value, local node n at offset
// (0,0,0) (1,0,0) (1,1,0) (0,1,0) (0,0,1) (1,0,1) (1,1,1) (0,1,1) from the cell's lowest corner.
// Geometry answers come from the hexahedron cell tool.
class MxHexahedronCellImplicit : public MiVolumeCell
{
public:
  MxHexahedronCellImplicit() = default;
  MxHexahedronCellImplicit(size_t n0, size_t n1, size_t n2, size_t n3, size_t n4, size_t n5, size_t n6, size_t n7)
  {
    setNodeIds(n0, n1, n2, n3, n4, n5, n6, n7);
  }
  void setNodeIds(size_t n0, size_t n1, size_t n2, size_t n3, size_t n4, size_t n5, size_t n6, size_t n7)
  {
    m_nodeIds.set({n0, n1, n2, n3, n4, n5, n6, n7});
  }

  size_t getNumNodes() const override { return 8; }
  size_t getNodeIndex(size_t node) const override { return m_nodeIds[node]; }
  // The longest edge.
  double getRelativeSize(const MiGeometryI* geometry) const override;
  void getWeight(const MbVec3d& ipcoord, std::vector<double>& weights) const override;
  MbVec3d getIsoParametricCoord(size_t nodeIndex) const override;
  bool isPointInsideCell(const MiGeometryI& geometry, const MbVec3d& point,
                         std::vector<double>& weights) const override;
  size_t getNumFacets() const override { return 6; }
  // Appends the four node ids of the facet (lower K, upper K, lower I, upper I, lower J, upper J).
  size_t appendNodesIndexOfFacet(size_t facet, std::vector<size_t>& facetNodes) const override;
  void getIsosurfTopology(unsigned char caseId, std::vector<std::pair<size_t, size_t>>& edgeList) const override;
  // Bit n set when local node n is flagged; all eight flagged gives 0.
  unsigned char getMarchingCaseId(std::vector<bool>& nodesSign, size_t beginNodeId) const override;

  virtual size_t getNumEdges() const { return 12; }
  virtual MbVec3d getIsoParametricCoord(const MiGeometryI& geometry, const MbVec3d& point) const;
  virtual void getWeight(const MiGeometryI& geometry, const MbVec3d& point, std::vector<double>& weights) const;

  static const size_t s_facetNode[6][4];

protected:
  std::ostream& toStream(std::ostream& s) const override { return m_nodeIds.print(s, "MxHexahedronCellImplicit ("); }

  MxImplicitNodeIds<8> m_nodeIds;
};

// The hexahedron that also names its facets by slice side.
class MxHexahedronCell : public MxHexahedronCellImplicit
{
public:
  using MxHexahedronCellImplicit::MxHexahedronCellImplicit;
  using MxHexahedronCellImplicit::appendNodesIndexOfFacet;

  // The facet on the lower (side 0) or upper (side 1) side of the cell along dimension.
  size_t appendNodesIndexOfFacet(MiMesh::Dimension dimension, size_t side, std::vector<size_t>& facetNodes) const
  {
    return appendNodesIndexOfFacet(sliceToFacetMapping[dimension][side], facetNodes);
  }

  // Node ids written in place by topologies that know them.
  size_t& nodeId(size_t n) { return m_nodeIds[n]; }

  static const size_t sliceToFacetMapping[3][2];
};
