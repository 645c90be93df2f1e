#pragma once

#include <CelluraNexo/mesh/cell/MiSurfaceCell.h>

#include <ostream>

// Cell tool of the 8-node eight-node (serendipity) quadrangle: corners as the quadrangle, node 4 on edge 0-1, 5 on 1-2, 6 on 2-3, 7 on 3-0.
class MxQuadrangle8CellExtract
{
public:
  // Newton inversion in the plane that the cell projects onto best.
  static MbVec3d getIsoParametricCoord(const MiGeometryI& geometry, const MiSurfaceCell* cell, const MbVec3d& point);
  static MbVec3d getIsoParametricCoord(size_t nodeIndex);

  static void getWeight(const MiGeometryI& geometry, const MiSurfaceCell* cell, const MbVec3d& point,
                        std::vector<double>& weights);
  static void getWeight(const MbVec3d& ipcoord, std::vector<double>& weights);
  // 16 values: d/du of the 8 weights, then d/dv.
  static void getDerivs(const MbVec3d& ipcoord, std::vector<double>& derivs);

  // Inside within 1e-5 of the unit square; only then are the weights written.
  static bool isPointInsideCell(const MiGeometryI& geometry, const MiSurfaceCell* cell, const MbVec3d& point,
                                std::vector<double>& weights);

  // Replaces ids with the 6 linear sub-triangles (three local node ids each); returns 6.
  static size_t getSubTriangleNodesIndex(std::vector<size_t>& ids);

  static constexpr size_t NUM_NODES = 8;

private:
  static const double s_nodesIsoParametricCoords[8][3];
  static const size_t s_subTriangleNodeIds[3 * 6];

  friend std::ostream& operator<<(std::ostream& s, const MxQuadrangle8CellExtract&);
};

// Text dump of the decomposition.
std::ostream& operator<<(std::ostream& s, const MxQuadrangle8CellExtract& tool);
