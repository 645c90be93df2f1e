#pragma once

#include <CelluraNexo/mesh/cell/MiVolumeCell.h>

class MxTabOfMarchingCase;

// Cell tool of the linear pyramid: base nodes 0 to 3 at (0,0,0), (1,0,0), (1,1,0), (0,1,0), apex 4 at
// w = 1; edges 0-3 around the base, 4-7 from the base nodes to the apex. Owns the 32-case marching table.
class MxPyramidCellExtract
{
public:
  // The apex gives (0, 0, 1); other points the Newton inversion.
  static MbVec3d getIsoParametricCoord(const MiGeometryI& geometry, const MiVolumeCell* cell, const MbVec3d& point);

  static void getWeight(const MiGeometryI& geometry, const MiVolumeCell* cell, const MbVec3d& point,
                        std::vector<double>& weights);
  static void getWeight(const MbVec3d& ipcoord, std::vector<double>& weights);
  // 15 values: d/du of the 5 weights, then d/dv, then d/dw.
  static void getDerivs(const MbVec3d& ipcoord, std::vector<double>& derivs);

  // Tested against the tetrahedra (0, 1, 2, 4) then (0, 2, 3, 4); inside, weights holds the pyramid's
  // five weights, outside the four weights of the second tetrahedron.
  static bool isPointInsideCell(const MiGeometryI& geometry, const MiVolumeCell* cell, const MbVec3d& point,
                                std::vector<double>& weights);

  static double getVolume(const MiGeometryI& geometry, const MiVolumeCell* cell);
  static double getLongestEdgeLength(const MiGeometryI& geometry, const MiVolumeCell* cell);
  static double getShortestEdgeLength(const MiGeometryI& geometry, const MiVolumeCell* cell);
  static MbVec3d getFacetNormal(size_t facet, const MiGeometryI& geometry, const MiVolumeCell* cell);

  // Replaces edges for case ids 0 to 31; leaves them as they were for larger ids.
  static void getIsosurfTopology(unsigned char caseId, std::vector<std::pair<size_t, size_t>>& edges);

  static const MxTabOfMarchingCase* getMarchingCaseTable() { return s_tabOfMarchingPyramid; }

  static bool initClass();
  static void exitClass();

  static constexpr size_t NUM_NODES = 5;

private:
  static bool s_isInit;
  static MxTabOfMarchingCase* s_tabOfMarchingPyramid;
};
