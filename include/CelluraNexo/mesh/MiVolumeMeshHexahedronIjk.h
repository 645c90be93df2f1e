#pragma once

#include <CelluraNexo/mesh/MiMeshIjk.h>
#include <CelluraNexo/mesh/MiMeshUnstructured.h>
#include <CelluraNexo/mesh/topology/MiHexahedronTopologyExplicitIjk.h>

// A structured volume whose hexahedra carry explicit node ids into an unstructured geometry.
class MiVolumeMeshHexahedronIjk : virtual public MiMeshUnstructured, virtual public MiMeshIjk
{
public:
  const MiHexahedronTopologyExplicitIjk& getTopology() const override = 0;

protected:
  std::ostream& toStream(std::ostream& s) const override
  {
    s << "#MiVolumeMeshHexahedronIjk" << std::endl;
    s << getTopology() << std::endl;
    s << "#mesh geometry" << std::endl;
    nodesToStream(s, getGeometry(), getTopology().getBeginNodeId(), getTopology().getEndNodeId());
    return s;
  }
};
