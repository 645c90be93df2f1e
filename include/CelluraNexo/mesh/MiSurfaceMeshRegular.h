#pragma once

#include <CelluraNexo/mesh/MiMeshIj.h>
#include <CelluraNexo/mesh/MiMeshRegular.h>

// A structured surface on a regular grid.
class MiSurfaceMeshRegular : virtual public MiMeshIj, virtual public MiMeshRegular
{
protected:
  std::ostream& toStream(std::ostream& s) const override
  {
    s << "#SurfaceMeshRegular" << std::endl;
    s << getTopology() << std::endl;
    s << getGeometry() << std::endl;
    return s;
  }
};
