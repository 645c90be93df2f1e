#pragma once

#include <CelluraNexo/mesh/geometry/MiGeometry.h>

// Geometry of the nodes (i, j) of a structured surface.
class MiGeometryIj : virtual public MiGeometry
{
public:
  virtual MbVec3d getCoord(size_t i, size_t j) const = 0;
};
