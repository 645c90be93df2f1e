#pragma once

#include <CelluraNexo/mesh/cell/MiVolumeCell.h>

// One of the two tetrahedra into which the pyramid tool splits a pyramid to test whether a point lies
// inside: four node ids of the mesh, tested by the tetrahedron tool. Holds state between setNodeIds
// and the test, so each concurrent test uses its own instance.
class MxHalfPyramidCell : virtual public MiVolumeCell
{
public:
  MxHalfPyramidCell() = default;

  void setNodeIds(size_t nodeId0, size_t nodeId1, size_t nodeId2, size_t nodeId3)
  {
    m_nodeIds[0] = nodeId0;
    m_nodeIds[1] = nodeId1;
    m_nodeIds[2] = nodeId2;
    m_nodeIds[3] = nodeId3;
  }

  size_t getNumNodes() const override { return 4; }
  size_t getNodeIndex(size_t n) const override;
  // The tetrahedron test; leaves the four weights of the point.
  bool isPointInsideCell(const MiGeometryI& geometry, const MbVec3d& point,
                         std::vector<double>& weights) const override;
  size_t getNumFacets() const override { return 4; }
  // Lists no facet: the cell serves the inside test only.
  size_t appendNodesIndexOfFacet(size_t, std::vector<size_t>&) const override { return 0; }
  void getIsosurfTopology(unsigned char, std::vector<std::pair<size_t, size_t>>&) const override {}
  size_t getNumEdges() const { return 6; }

private:
  size_t m_nodeIds[4] = {0, 0, 0, 0};
};
