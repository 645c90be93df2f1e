#pragma once

#include <CelluraNexo/mesh/cell/MiVolumeCell.h>

#include <ostream>

// Cell tool of the 10-node (quadratic) tetrahedron: corners 0 to 3 as the linear tetrahedron, then the
// mid-edge nodes 4 (0-1), 5 (1-2), 6 (2-0), 7 (0-3), 8 (1-3), 9 (2-3).
class MxTetrahedron10CellExtract
{
public:
  static MbVec3d getIsoParametricCoord(const MiGeometryI& geometry, const MiVolumeCell* cell, const MbVec3d& point);
  static MbVec3d getIsoParametricCoord(size_t node);

  static void getWeight(const MiGeometryI& geometry, const MiVolumeCell* cell, const MbVec3d& point,
                        std::vector<double>& weights);
  static void getWeight(const MbVec3d& ipcoord, std::vector<double>& weights);
  // 30 values: d/du of the 10 weights, then d/dv, then d/dw.
  static void getDerivs(const MbVec3d& ipcoord, std::vector<double>& derivs);

  // Inside within 1e-5 of the unit tetrahedron; only then are the weights written.
  static bool isPointInsideCell(const MiGeometryI& geometry, const MiVolumeCell* cell, const MbVec3d& point,
                                std::vector<double>& weights);

  // Replace ids and return the count: the facet's 3 corners, its 4 sub-triangles, the 8 sub-tetrahedra.
  static size_t getNodesIndexOfFacet(size_t facet, std::vector<size_t>& ids);
  static size_t getSubTriangleNodesIndex(size_t facet, std::vector<size_t>& ids);
  static size_t getSubTetrahedronNodesIndex(std::vector<size_t>& ids);

  static bool initClass();
  static void exitClass();

  static constexpr size_t NUM_NODES = 10;

private:
  static bool s_isInit;
  static const double s_nodesIsoParametricCoords[10][3];
  static const size_t s_facetNode[4][3];
  static const size_t s_subFacetNode[4][12];
  static const size_t s_subTetrahedronNodeIds[32];

  friend std::ostream& operator<<(std::ostream& s, const MxTetrahedron10CellExtract&);
};

// Text dump of both decompositions.
std::ostream& operator<<(std::ostream& s, const MxTetrahedron10CellExtract& tool);
