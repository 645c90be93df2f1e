#pragma once

#include <CelluraNexo/mesh/cell/MiSurfaceCell.h>

// Cell tool of the linear triangle (nodes at (0,0), (1,0), (0,1)). Locates points in closed form,
// after projecting them onto the triangle's plane.
class MxTriangleCellExtract
{
public:
  // (u, v, 0) of the point's projection; (-1, -1, -1) for a degenerate triangle.
  static MbVec3d getIsoParametricCoord(const MiGeometryI& geometry, const MiSurfaceCell* cell, const MbVec3d& point);
  static MbVec3d getIsoParametricCoord(size_t nodeIndex);

  static void getWeight(const MiGeometryI& geometry, const MiSurfaceCell* cell, const MbVec3d& point,
                        std::vector<double>& weights);
  static void getWeight(const MbVec3d& ipcoord, std::vector<double>& weights);

  // Always leaves the three weights; inside when each lies in (-1e-5, 1.00001).
  static bool isPointInsideCell(const MiGeometryI& geometry, const MiSurfaceCell* cell, const MbVec3d& point,
                                std::vector<double>& weights);

  static double getLongestEdgeLength(const MiGeometryI& geometry, const MiSurfaceCell* cell);
  static double getShortestEdgeLength(const MiGeometryI& geometry, const MiSurfaceCell* cell);

  static constexpr size_t NUM_NODES = 3;

private:
  static const double s_nodesIsoParametricCoords[3][3];
};
