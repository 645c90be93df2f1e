#pragma once

#include <CelluraNexo/mesh/geometry/MiGeometry.h>

// Geometry of nodes addressed by one node id.
class MiGeometryI : virtual public MiGeometry
{
public:
  virtual MbVec3d getCoord(size_t i) const = 0;
};
