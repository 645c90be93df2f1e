#pragma once

#include <CelluraNexo/mesh/cell/MiSurfaceCell.h>

#include <ostream>

// Cell tool of the 6-node triangle: node 3 on edge 0-1, 4 on 1-2, 5 on 2-0.
class MxTriangle6CellExtract
{
public:
  // Newton inversion in the plane that the cell projects onto best.
  static MbVec3d getIsoParametricCoord(const MiGeometryI& geometry, const MiSurfaceCell* cell, const MbVec3d& point);
  static MbVec3d getIsoParametricCoord(size_t nodeIndex);

  static void getWeight(const MiGeometryI& geometry, const MiSurfaceCell* cell, const MbVec3d& point,
                        std::vector<double>& weights);
  static void getWeight(const MbVec3d& ipcoord, std::vector<double>& weights);
  // 12 values: d/du of the 6 weights, then d/dv.
  static void getDerivs(const MbVec3d& ipcoord, std::vector<double>& derivs);

  // Inside within 1e-5 of the triangle (on the linear barycentric weights); only then are the weights written.
  static bool isPointInsideCell(const MiGeometryI& geometry, const MiSurfaceCell* cell, const MbVec3d& point,
                                std::vector<double>& weights);

  // Replaces ids with the 4 linear sub-triangles (three local node ids each); returns 4.
  static size_t getSubTriangleNodesIndex(std::vector<size_t>& ids);

  static constexpr size_t NUM_NODES = 6;

private:
  static const double s_nodesIsoParametricCoords[6][3];
  static const size_t s_subTriangleNodeIds[3 * 4];

  friend std::ostream& operator<<(std::ostream& s, const MxTriangle6CellExtract&);
};

// Text dump of the decomposition.
std::ostream& operator<<(std::ostream& s, const MxTriangle6CellExtract& tool);
