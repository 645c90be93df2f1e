#pragma once

#include <CelluraNexo/mesh/MiMeshUnstructuredI.h>
#include <CelluraNexo/mesh/topology/MiLineTopologyExplicitI.h>

// An unstructured line mesh.
class MiLineMeshUnstructured : virtual public MiMeshUnstructuredI
{
public:
  const MiLineTopologyExplicitI& getTopology() const override = 0;

protected:
  std::ostream& toStream(std::ostream& s) const override
  {
    s << "#MiLineMeshUnstructured" << std::endl;
    s << getTopology() << std::endl;
    s << "#mesh geometry" << std::endl;
    nodesToStream(s, getGeometry(), getTopology().getBeginNodeId(), getTopology().getEndNodeId());
    return s;
  }
};
