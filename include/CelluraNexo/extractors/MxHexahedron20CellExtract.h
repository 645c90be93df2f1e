#pragma once

#include <CelluraNexo/mesh/cell/MiVolumeCell.h>

// Cell tool of the 20-node serendipity hexahedron: the 8 corners of the linear hexahedron, then node
// 8 + j at the midpoint of the linear hexahedron's edge j. Facets are numbered as the linear
// hexahedron's (w = 0, w = 1, u = 0, u = 1, v = 0, v = 1).
class MxHexahedron20CellExtract
{
public:
  static MbVec3d getIsoParametricCoord(const MiGeometryI& geometry, const MiVolumeCell* cell, const MbVec3d& point);
  static MbVec3d getIsoParametricCoord(size_t indexNode);

  static void getWeight(const MiGeometryI& geometry, const MiVolumeCell* cell, const MbVec3d& point,
                        std::vector<double>& weights);
  static void getWeight(const MbVec3d& ipcoord, std::vector<double>& weights);
  // 60 values: d/du of the 20 weights, then d/dv, then d/dw.
  static void getDerivs(const MbVec3d& ipcoord, std::vector<double>& derivs);
  // Derivatives by r = 2u - 1, s = 2v - 1, t = 2w - 1 into entries 0-19, numNodes + 0-19 and
  // 2 numNodes + 0-19; nothing else is written.
  static void get20Derivs(double r, double s, double t, size_t numNodes, std::vector<double>& derivs);

  // Inside within 1e-5 of the unit cube; only then are the weights written.
  static bool isPointInsideCell(const MiGeometryI& geometry, const MiVolumeCell* cell, const MbVec3d& point,
                                std::vector<double>& weights);

  // Replace ids and return the count: the facet's 4 corners, its 6 sub-triangles, the 22 sub-tetrahedra.
  static size_t getNodesIndexOfFacet(size_t facet, std::vector<size_t>& ids);
  static size_t getSubTriangleNodesIndex(size_t facet, std::vector<size_t>& ids);
  static size_t getSubTetrahedronNodesIndex(std::vector<size_t>& ids);

  static bool initClass();
  static void exitClass();

  static constexpr size_t NUM_NODES = 20;

private:
  static bool s_isInit;
  static const double s_nodesIsoParametricCoords[20][3];
  static const size_t s_facetNode[6][4];
  static const size_t s_subFacetNode[6][18];
  static const size_t s_symetricByFace_16_17_18_19[20];
  static size_t s_subTetrahedronNodeIds[88];
};
