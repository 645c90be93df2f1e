#pragma once

#include <CelluraNexo/mesh/cell/MiVolumeCell.h>

// Cell tool of the 21-node hexahedron: the 20 nodes of the serendipity hexahedron plus node 20 at the
// centre.
class MxHexahedron21CellExtract
{
public:
  static MbVec3d getIsoParametricCoord(const MiGeometryI& geometry, const MiVolumeCell* cell, const MbVec3d& point);
  static MbVec3d getIsoParametricCoord(size_t indexNode);

  static void getWeight(const MiGeometryI& geometry, const MiVolumeCell* cell, const MbVec3d& point,
                        std::vector<double>& weights);
  // Entries 0 to 20.
  static void getWeight(const MbVec3d& ipcoord, std::vector<double>& weights);
  // 63 values: d/du of the 21 weights, then d/dv, then d/dw.
  static void getDerivs(const MbVec3d& ipcoord, std::vector<double>& derivs);

  // Inside within 1e-5 of the unit cube; only then are the weights written.
  static bool isPointInsideCell(const MiGeometryI& geometry, const MiVolumeCell* cell, const MbVec3d& point,
                                std::vector<double>& weights);

  // Replaces ids with the facet's 6 sub-triangles (those of the 20-node hexahedron); returns 6.
  static size_t getSubTriangleNodesIndex(size_t facet, std::vector<size_t>& ids);

  static bool initClass();
  static void exitClass();

  static constexpr size_t NUM_NODES = 21;

private:
  static bool s_isInit;
  static const size_t s_iperm[2][12];
};
