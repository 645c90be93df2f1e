#pragma once

#include <CelluraNexo/mesh/cell/MiVolumeCell.h>

// Cell tool of the 15-node serendipity wedge: the 6 corners of the linear wedge, then node 6 + j at
// the midpoint of the linear wedge's edge j.
class MxWedge15CellExtract
{
public:
  static MbVec3d getIsoParametricCoord(const MiGeometryI& geometry, const MiVolumeCell* cell, const MbVec3d& point);
  static MbVec3d getIsoParametricCoord(size_t indexNode);

  static void getWeight(const MiGeometryI& geometry, const MiVolumeCell* cell, const MbVec3d& point,
                        std::vector<double>& weights);
  // Entries 0 to 14.
  static void getWeight(const MbVec3d& ipcoord, std::vector<double>& weights);
  // 45 values: d/du of the 15 weights, then d/dv, then d/dw.
  static void getDerivs(const MbVec3d& ipcoord, std::vector<double>& derivs);

  // Inside within 1e-5 of the reference prism; only then are the weights written.
  static bool isPointInsideCell(const MiGeometryI& geometry, const MiVolumeCell* cell, const MbVec3d& point,
                                std::vector<double>& weights);

  static bool initClass();
  static void exitClass();

  static constexpr size_t NUM_NODES = 15;

private:
  static bool s_isInit;
  static const size_t s_iperm[2][9];
};
