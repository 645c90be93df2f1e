#pragma once

#include <CelluraNexo/mesh/cell/MiVolumeCell.h>

#include <ostream>

// Cell tool of the 27-node (triquadratic) hexahedron: the 20 nodes of the serendipity hexahedron,
// the face centres 20 (w = 0), 21 (u = 1), 22 (w = 1), 23 (u = 0), 24 (v = 0), 25 (v = 1) and the
// cell centre 26. Facets: u = 0, u = 1, v = 0, v = 1, w = 0, w = 1.
class MxHexahedron27CellExtract
{
public:
  static MbVec3d getIsoParametricCoord(const MiGeometryI& geometry, const MiVolumeCell* cell, const MbVec3d& point);
  static MbVec3d getIsoParametricCoord(size_t indexNode);

  static void getWeight(const MiGeometryI& geometry, const MiVolumeCell* cell, const MbVec3d& point,
                        std::vector<double>& weights);
  // Empties weights and appends the 27 weights.
  static void getWeight(const MbVec3d& ipcoord, std::vector<double>& weights);
  // 81 values: d/du of the 27 weights, then d/dv, then d/dw.
  static void getDerivs(const MbVec3d& ipcoord, std::vector<double>& derivs);
  // Derivatives by r = 2u - 1, s = 2v - 1, t = 2w - 1 into entries 0-26, numNodes + 0-26 and
  // 2 numNodes + 0-26.
  static void get27Derivs(double r, double s, double t, size_t numNodes, std::vector<double>& derivs);

  // Inside within 1e-5 of the unit cube; only then are the weights written.
  static bool isPointInsideCell(const MiGeometryI& geometry, const MiVolumeCell* cell, const MbVec3d& point,
                                std::vector<double>& weights);

  // Replace ids and return the count: the facet's 4 corners, its 8 sub-triangles, the 48 sub-tetrahedra.
  static size_t getNodesIndexOfFacet(size_t facet, std::vector<size_t>& ids);
  static size_t getSubTriangleNodesIndex(size_t face, std::vector<size_t>& triangleNodeIds);
  static size_t getSubTetrahedronNodesIndex(std::vector<size_t>& tetrahedronNodeIds);

  static bool initClass();
  static void exitClass();

  static constexpr size_t NUM_NODES = 27;

private:
  static bool s_isInit;
  static const double s_nodesIsoParametricCoords[27][3];
  static const size_t s_facetNode[6][4];
  static size_t s_subFacetNode[6][24];
  static size_t s_subTetrahedronNodeIds[192];

  friend std::ostream& operator<<(std::ostream& s, const MxHexahedron27CellExtract&);
};

// Text dump of both decompositions.
std::ostream& operator<<(std::ostream& s, const MxHexahedron27CellExtract& tool);

// Mirrors of the 27-node hexahedron through the planes u = 0.5 (R), v = 0.5 (S) and w = 0.5 (T), as
// node maps.
struct MxHexahedron27PlaneSymetryR
{
  static const size_t s_symetricByPlane[27];
  size_t operator()(size_t nodeId) const { return s_symetricByPlane[nodeId]; }
};

struct MxHexahedron27PlaneSymetryS
{
  static const size_t s_symetricByPlane[27];
  size_t operator()(size_t nodeId) const { return s_symetricByPlane[nodeId]; }
};

struct MxHexahedron27PlaneSymetryT
{
  static const size_t s_symetricByPlane[27];
  size_t operator()(size_t nodeId) const { return s_symetricByPlane[nodeId]; }
};
