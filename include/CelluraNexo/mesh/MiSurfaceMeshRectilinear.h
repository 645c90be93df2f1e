#pragma once

#include <CelluraNexo/mesh/MiMeshIj.h>
#include <CelluraNexo/mesh/geometry/MiSurfaceGeometryRectilinear.h>

// A structured surface on a rectilinear grid.
class MiSurfaceMeshRectilinear : virtual public MiMeshIj
{
public:
  virtual const MiSurfaceGeometryRectilinear& getGeometry() const = 0;

protected:
  std::ostream& toStream(std::ostream& s) const override
  {
    s << "#SurfaceMeshRectilinear" << std::endl;
    s << getTopology() << std::endl;
    s << getGeometry() << std::endl;
    return s;
  }
};
