#pragma once

#include <CelluraNexo/mesh/cell/MiVolumeCell.h>

class MxTabOfMarchingCase;

// Cell tool of the 6-node linear wedge (triangular prism). Nodes 0, 1, 2 form the triangle w = 0
// (counter-clockwise seen from w > 0), node i + 3 lies above node i at w = 1. Edges 0-2 bound the
// lower triangle (0-1, 1-2, 2-0), 3-5 the upper one, 6-8 are the vertical edges. Owns the 64-case
// marching table.
class MxWedgeCellExtract
{
public:
  static MbVec3d getIsoParametricCoord(const MiGeometryI& geometry, const MiVolumeCell* cell, const MbVec3d& point);
  static MbVec3d getIsoParametricCoord(size_t nodeIndex);

  static void getWeight(const MiGeometryI& geometry, const MiVolumeCell* cell, const MbVec3d& point,
                        std::vector<double>& weights);
  static void getWeight(const MbVec3d& ipcoord, std::vector<double>& weights);
  // 18 values: d/du of the 6 weights, then d/dv, then d/dw.
  static void getDerivs(const MbVec3d& ipcoord, std::vector<double>& derivs);

  // Inside within 1e-5 of the reference prism; only then are the weights written.
  static bool isPointInsideCell(const MiGeometryI& geometry, const MiVolumeCell* cell, const MbVec3d& point,
                                std::vector<double>& weights);

  static double getVolume(const MiGeometryI& geometry, const MiVolumeCell* cell);
  static double getLongestEdgeLength(const MiGeometryI& geometry, const MiVolumeCell* cell);
  static double getShortestEdgeLength(const MiGeometryI& geometry, const MiVolumeCell* cell);
  static MbVec3d getFacetNormal(size_t facet, const MiGeometryI& geometry, const MiVolumeCell* cell);

  // Replaces edgeList for case ids 0 to 63; leaves it as it was for larger ids.
  static void getIsosurfTopology(unsigned char caseId, std::vector<std::pair<size_t, size_t>>& edgeList);

  static const MxTabOfMarchingCase* getMarchingCaseTable() { return s_tabOfMarchingWedge; }

  static bool initClass();
  static void exitClass();

  static constexpr size_t NUM_NODES = 6;

private:
  static bool s_isInit;
  static MxTabOfMarchingCase* s_tabOfMarchingWedge;
  static const double s_nodesIsoParametricCoords[6][3];
};
