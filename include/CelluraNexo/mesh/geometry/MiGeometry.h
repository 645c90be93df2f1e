#pragma once

#include <CelluraNexo/MiAbstractMethodError.h>
#include <CelluraNexo/MbVec3.h>

#include <cstddef>
#include <ostream>

// Root of the geometry interfaces: the coordinates of a mesh's nodes.
class MiGeometry
{
public:
  virtual ~MiGeometry() = default;

  // Changes whenever the geometry changes.
  virtual size_t getTimeStamp() const = 0;

  // Corners of the bounding box of all nodes; only regular geometries must answer them.
  virtual MbVec3d getMin() const { throw MiAbstractMethodError("MiGeometry::getMin()"); }
  virtual MbVec3d getMax() const { throw MiAbstractMethodError("MiGeometry::getMax()"); }

protected:
  virtual std::ostream& toStream(std::ostream& s) const { return s; }

  friend std::ostream& operator<<(std::ostream& s, const MiGeometry& geometry) { return geometry.toStream(s); }
};
