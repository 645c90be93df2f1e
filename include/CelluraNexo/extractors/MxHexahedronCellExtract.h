#pragma once

#include <CelluraNexo/mesh/cell/MiVolumeCell.h>

class MxTabOfMarchingCase;

// Cell tool of the 8-node linear hexahedron. Nodes 0 to 3 run around the face w = 0 (counter-clockwise
// seen from w > 0), nodes 4 to 7 lie above them at w = 1; edges 0-3 bound w = 0, 4-7 bound w = 1,
// 8-11 are the vertical edges 0-4, 1-5, 2-6, 3-7. Owns the 256-case marching table.
class MxHexahedronCellExtract
{
public:
  // Newton inversion of the trilinear map; (-1, -1, -1) when it fails.
  static MbVec3d getIsoParametricCoord(const MiGeometryI& geometry, const MiVolumeCell* cell, const MbVec3d& point);
  static MbVec3d getIsoParametricCoord(size_t indexNode);

  // The weights at getIsoParametricCoord(point), whatever it returned (no inside test).
  static void getWeight(const MiGeometryI& geometry, const MiVolumeCell* cell, const MbVec3d& point,
                        std::vector<double>& weights);
  static void getWeight(const MbVec3d& ipcoord, std::vector<double>& weights);
  // 24 values: d/du of the 8 weights, then d/dv, then d/dw.
  static void getDerivs(const MbVec3d& ipcoord, std::vector<double>& derivs);

  // Inside within 1e-5 of the unit cube; only then are the weights written.
  static bool isPointInsideCell(const MiGeometryI& geometry, const MiVolumeCell* cell, const MbVec3d& point,
                                std::vector<double>& weights);

  static double getLongestEdgeLength(const MiGeometryI& geometry, const MiVolumeCell* cell);
  static double getShortestEdgeLength(const MiGeometryI& geometry, const MiVolumeCell* cell);
  static double getVolume(const MiGeometryI& geometry, const MiVolumeCell* cell);

  // Newell normal of the facet as the cell lists its nodes.
  static MbVec3d getFacetNormal(size_t facetId, const MiGeometryI& geometry, const MiVolumeCell* cell);

  // Replaces edgeList with the polygon edge list of marching case caseId.
  static void getIsosurfTopology(unsigned char caseId, std::vector<std::pair<size_t, size_t>>& edgeList);

  static const MxTabOfMarchingCase* getMarchingCaseTable() { return s_tabOfMarchingCube; }

  // Build and release the marching table (built at library load, released at the library's finish).
  static bool initClass();
  static void exitClass();

  static constexpr size_t NUM_NODES = 8;

private:
  static bool s_isInit;
  static MxTabOfMarchingCase* s_tabOfMarchingCube;
  static const double s_nodesIsoParametricCoords[8][3];
};
