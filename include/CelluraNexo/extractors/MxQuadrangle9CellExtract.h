#pragma once

#include <CelluraNexo/mesh/cell/MiSurfaceCell.h>

#include <ostream>

// Cell tool of the 9-node nine-node (Lagrange) quadrangle: as the eight-node quadrangle plus node 8 at the centre.
class MxQuadrangle9CellExtract
{
public:
  // Newton inversion in the plane that the cell projects onto best.
  static MbVec3d getIsoParametricCoord(const MiGeometryI& geometry, const MiSurfaceCell* cell, const MbVec3d& point);
  static MbVec3d getIsoParametricCoord(size_t nodeIndex);

  static void getWeight(const MiGeometryI& geometry, const MiSurfaceCell* cell, const MbVec3d& point,
                        std::vector<double>& weights);
  static void getWeight(const MbVec3d& ipcoord, std::vector<double>& weights);
  // 18 values: d/du of the 9 weights, then d/dv.
  static void getDerivs(const MbVec3d& ipcoord, std::vector<double>& derivs);

  // Inside within 1e-5 of the unit square; only then are the weights written.
  static bool isPointInsideCell(const MiGeometryI& geometry, const MiSurfaceCell* cell, const MbVec3d& point,
                                std::vector<double>& weights);

  // Replaces ids with the 8 linear sub-triangles (three local node ids each); returns 8.
  static size_t getSubTriangleNodesIndex(std::vector<size_t>& ids);

  static constexpr size_t NUM_NODES = 9;

private:
  static const double s_nodesIsoParametricCoords[9][3];
  static const size_t s_subTriangleNodeIds[3 * 8];

  friend std::ostream& operator<<(std::ostream& s, const MxQuadrangle9CellExtract&);
};

// Text dump of the decomposition.
std::ostream& operator<<(std::ostream& s, const MxQuadrangle9CellExtract& tool);
