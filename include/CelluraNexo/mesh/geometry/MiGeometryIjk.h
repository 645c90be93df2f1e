#pragma once

#include <CelluraNexo/mesh/MiMeshIjk.h>
#include <CelluraNexo/mesh/geometry/MiGeometry.h>

// Geometry of the nodes (i, j, k) of a structured volume.
class MiGeometryIjk : virtual public MiGeometry
{
public:
  virtual MbVec3d getCoord(size_t i, size_t j, size_t k) const = 0;

  // Order in which the application stores its nodes.
  virtual MiMeshIjk::StorageLayout getStorageLayout() const { return MiMeshIjk::LAYOUT_UNKNOWN; }
};
