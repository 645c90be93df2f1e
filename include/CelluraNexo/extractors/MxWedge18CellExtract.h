#pragma once

#include <CelluraNexo/mesh/cell/MiVolumeCell.h>

#include <ostream>

// Cell tool of the 18-node wedge: the 15 nodes of the serendipity wedge plus the centres 15, 16, 17 of
// the quadrilateral faces (0, 1, 4, 3), (1, 2, 5, 4), (2, 0, 3, 5). Facets: the triangles (0, 2, 1)
// and (3, 4, 5), then the quadrilaterals (0, 3, 5, 2), (1, 2, 5, 4), (0, 1, 4, 3), listed with their
// right-hand normal pointing out of the cell.
class MxWedge18CellExtract
{
public:
  static MbVec3d getIsoParametricCoord(const MiGeometryI& geometry, const MiVolumeCell* cell, const MbVec3d& point);
  static MbVec3d getIsoParametricCoord(size_t indexNode);

  static void getWeight(const MiGeometryI& geometry, const MiVolumeCell* cell, const MbVec3d& point,
                        std::vector<double>& weights);
  // Entries 0 to 17.
  static void getWeight(const MbVec3d& ipcoord, std::vector<double>& weights);
  // 54 values: d/du of the 18 weights, then d/dv, then d/dw.
  static void getDerivs(const MbVec3d& ipcoord, std::vector<double>& derivs);
  // Derivatives by r = u, s = v, t = 2w - 1 into entries 0-17, numNodes + 0-17 and 2 numNodes + 0-17.
  static void get18Derivs(double r, double s, double t, size_t numNodes, std::vector<double>& derivs);

  // Inside within 1e-5 of the reference prism; only then are the weights written.
  static bool isPointInsideCell(const MiGeometryI& geometry, const MiVolumeCell* cell, const MbVec3d& point,
                                std::vector<double>& weights);

  // Replace ids and return the count: the facet's 3 or 4 corners, its 4 or 8 sub-triangles, the 24
  // sub-tetrahedra.
  static size_t getNodesIndexOfFacet(size_t facet, std::vector<size_t>& ids);
  static size_t getSubTriangleNodesIndex(size_t facet, std::vector<size_t>& ids);
  static size_t getSubTetrahedronNodesIndex(std::vector<size_t>& ids);

  static bool initClass();
  static void exitClass();

  static constexpr size_t NUM_NODES = 18;

private:
  static bool s_isInit;
  static const double s_nodesIsoParametricCoords[18][3];
  static const size_t s_linearNodesPerFacet[5][4];
  static const size_t s_numLinearNodesPerFacet[5];
  static size_t s_subTrianglePerFacet[5][24];
  static const size_t s_numSubTrianglePerFacet[5];
  static size_t s_subTetrahedronNodeIds[96];

  friend std::ostream& operator<<(std::ostream& s, const MxWedge18CellExtract&);
};

// Text dump of both decompositions.
std::ostream& operator<<(std::ostream& s, const MxWedge18CellExtract& tool);

// Symmetries of the 18-node wedge as node maps: the mirror through the plane w = 0.5 and the third of
// a turn (u, v, w) -> (1 - u - v, u, w).
struct MxWedge18PlaneSymetryT
{
  static const size_t s_symetricByPlane[18];
  size_t operator()(size_t nodeId) const { return s_symetricByPlane[nodeId]; }
};

struct MxWedge18RotationSymetry
{
  static const size_t s_symetricByRotation[18];
  size_t operator()(size_t nodeId) const { return s_symetricByRotation[nodeId]; }
};
