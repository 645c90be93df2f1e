#pragma once

#include <CelluraNexo/mesh/MiMeshIjk.h>
#include <CelluraNexo/mesh/geometry/MiGeometry.h>

// The eight vertex coordinates of each structured cell (i, j, k).
class MiGeometryHexahedronIjk : virtual public MiGeometry
{
public:
  // Coordinates of the eight vertices of cell (i, j, k), in the library's hexahedron node order.
  virtual void getCellCoords(size_t i, size_t j, size_t k, MbVec3d& vertex0, MbVec3d& vertex1, MbVec3d& vertex2,
                             MbVec3d& vertex3, MbVec3d& vertex4, MbVec3d& vertex5, MbVec3d& vertex6,
                             MbVec3d& vertex7) const = 0;

  // Order in which the application stores its cells.
  virtual MiMeshIjk::StorageLayout getStorageLayout() const { return MiMeshIjk::LAYOUT_UNKNOWN; }
};
