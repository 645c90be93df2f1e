#pragma once

#include <CelluraNexo/mesh/cell/MiSurfaceCell.h>

// Cell tool of the linear quadrangle (nodes at (0,0), (1,0), (1,1), (0,1)).
class MxQuadrangleCellExtract
{
public:
  // Newton inversion in the plane that the cell projects onto best.
  static MbVec3d getIsoParametricCoord(const MiGeometryI& geometry, const MiSurfaceCell* cell, const MbVec3d& point);
  static MbVec3d getIsoParametricCoord(size_t nodeIndex);

  static void getWeight(const MiGeometryI& geometry, const MiSurfaceCell* cell, const MbVec3d& point,
                        std::vector<double>& weights);
  static void getWeight(const MbVec3d& ipcoord, std::vector<double>& weights);
  // 8 values: d/du of the 4 weights, then d/dv.
  static void getDerivs(const MbVec3d& ipcoord, std::vector<double>& derivs);

  // Inside within 1e-5 of the unit square; only then are the weights written.
  static bool isPointInsideCell(const MiGeometryI& geometry, const MiSurfaceCell* cell, const MbVec3d& point,
                                std::vector<double>& weights);

  static double getLongestEdgeLength(const MiGeometryI& geometry, const MiSurfaceCell* cell);
  static double getShortestEdgeLength(const MiGeometryI& geometry, const MiSurfaceCell* cell);

  static bool initClass();
  static void exitClass();

  static constexpr size_t NUM_NODES = 4;

private:
  static bool s_isInit;
  static const double s_nodesIsoParametricCoords[4][3];
};
