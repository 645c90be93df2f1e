#pragma once

#include <CelluraNexo/mesh/MiMeshIj.h>
#include <CelluraNexo/mesh/geometry/MiGeometryIj.h>

// A structured surface with one coordinate per node.
class MiSurfaceMeshCurvilinear : virtual public MiMeshIj
{
public:
  virtual const MiGeometryIj& getGeometry() const = 0;

protected:
  std::ostream& toStream(std::ostream& s) const override
  {
    s << "#SurfaceMeshCurvilinear" << std::endl;
    s << getTopology() << std::endl;
    s << getGeometry() << std::endl;
    return s;
  }
};
