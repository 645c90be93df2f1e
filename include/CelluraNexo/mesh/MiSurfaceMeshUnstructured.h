#pragma once

#include <CelluraNexo/mesh/MiMeshUnstructuredI.h>
#include <CelluraNexo/mesh/topology/MiSurfaceTopologyExplicitI.h>

// An unstructured surface mesh.
class MiSurfaceMeshUnstructured : virtual public MiMeshUnstructuredI
{
public:
  const MiSurfaceTopologyExplicitI& getTopology() const override = 0;

protected:
  // The nodes come before the topology in this form.
  std::ostream& toStream(std::ostream& s) const override
  {
    s << "#SurfaceMeshUnstructured" << std::endl;
    s << "#Geometry I" << std::endl;
    nodesToStream(s, getGeometry(), getTopology().getBeginNodeId(), getTopology().getEndNodeId());
    s << getTopology() << std::endl;
    return s;
  }
};
