#pragma once

#include <CelluraNexo/mesh/cell/MiVolumeCell.h>

class MxTabOfMarchingCase;

// Cell tool of the linear tetrahedron (nodes at (0,0,0), (1,0,0), (0,1,0), (0,0,1); edges 0-1, 1-2,
// 0-2, 0-3, 1-3, 2-3). Inverts its mapping in closed form. Owns the 16-case marching table.
class MxTetrahedronCellExtract
{
public:
  // (-1, -1, -1) for a degenerate tetrahedron.
  static MbVec3d getIsoParametricCoord(const MiGeometryI& geometry, const MiVolumeCell* cell, const MbVec3d& point);
  static MbVec3d getIsoParametricCoord(size_t nodeIndex);

  static void getWeight(const MiGeometryI& geometry, const MiVolumeCell* cell, const MbVec3d& point,
                        std::vector<double>& weights);
  static void getWeight(const MbVec3d& ipcoord, std::vector<double>& weights);
  // 12 values: d/du of the 4 weights, then d/dv, then d/dw.
  static void getDerivs(const MbVec3d& ipcoord, std::vector<double>& derivs);

  // Always leaves the four weights of the point; inside when each lies in (-1e-5, 1.00001).
  static bool isPointInsideCell(const MiGeometryI& geometry, const MiVolumeCell* cell, const MbVec3d& point,
                                std::vector<double>& weights);

  static double getVolume(const MiGeometryI& geometry, const MiVolumeCell* cell);
  static double getLongestEdgeLength(const MiGeometryI& geometry, const MiVolumeCell* cell);
  static double getShortestEdgeLength(const MiGeometryI& geometry, const MiVolumeCell* cell);
  // (Q1 - Q0) x (Q2 - Q0) normalised, Q the facet's first three nodes as the cell lists them.
  static MbVec3d getFacetNormal(size_t facet, const MiGeometryI& geometry, const MiVolumeCell* cell);

  // Replaces edges for case ids 0 to 15; leaves them as they were for larger ids.
  static void getIsosurfTopology(unsigned char caseId, std::vector<std::pair<size_t, size_t>>& edges);

  static const MxTabOfMarchingCase* getMarchingCaseTable() { return s_tabOfMarchingTetra; }

  static bool initClass();
  static void exitClass();

  static constexpr size_t NUM_NODES = 4;

private:
  static bool s_isInit;
  static MxTabOfMarchingCase* s_tabOfMarchingTetra;
  static const double s_nodesIsoParametricCoords[4][3];
};
