#pragma once

#include <CelluraNexo/mesh/geometry/MiGeometry.h>

// One coordinate per index along each axis: node (i, j, k) lies at (getX(i), getY(j), getZ(k)).
class MiVolumeGeometryRectilinear : virtual public MiGeometry
{
public:
  virtual double getX(size_t i) const = 0;
  virtual double getY(size_t j) const = 0;
  virtual double getZ(size_t k) const = 0;
};
