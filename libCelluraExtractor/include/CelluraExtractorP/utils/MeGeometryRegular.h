#pragma once

#include <CelluraExtractorP/utils/MxTriplet.h>
#include <CelluraNexo/MbVec3.h>
#include <CelluraNexo/mesh/geometry/MiGeometryRegular.h>

// Origin and per-axis step of a regular grid, from its bounding box and its cell counts.
class MeGeometryRegular
{
public:
  MeGeometryRegular() = default;

  // Unless numCells is (0, 0, 0), the volume or surface form of init.
  MeGeometryRegular(const MiGeometryRegular& geometryRegular, MxTriplet numCells);

  // The line form of init.
  MeGeometryRegular(const MiGeometryRegular& geometryRegular, size_t numCells);

  // Node (0, 0, 0) at the lower corner of the box, non-negative steps whatever the corners' order.
  void init(const MiGeometryRegular& geometryRegular, size_t numCellI, size_t numCellJ, size_t numCellK);

  // Node 0 at getMin() and node numCells at getMax(), signs kept; 0 cells changes nothing.
  void init(const MiGeometryRegular& geometryRegular, size_t numCells);

  MbVec3d getCoord(size_t i, size_t j, size_t k) const
  {
    return MbVec3d(m_dxyz[0] * double(i) + m_origin[0], m_dxyz[1] * double(j) + m_origin[1],
                   m_dxyz[2] * double(k) + m_origin[2]);
  }

  MbVec3d operator[](const MxTriplet& index) const { return getCoord(index.i(), index.j(), index.k()); }

  // Node id of a line: all three components advance together.
  MbVec3d operator[](size_t id) const { return m_origin + m_dxyz * double(id); }

private:
  MbVec3d m_origin;
  MbVec3d m_dxyz;
};
