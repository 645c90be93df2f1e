#pragma once

#include <CelluraNexo/mesh/geometry/MiGeometry.h>

// One coordinate per column (getX) and per row (getY), in the plane given by a normal and a distance.
class MiSurfaceGeometryRectilinear : virtual public MiGeometry
{
public:
  virtual double getX(size_t i) const = 0;
  virtual double getY(size_t j) const = 0;

  virtual MbVec3d getNormal() const { return MbVec3d(0.0, 0.0, 1.0); }
  virtual double getDistance() const { return 0.0; }
};
