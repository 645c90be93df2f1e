#pragma once

#include <CelluraNexo/mesh/MiMeshUnstructuredI.h>
#include <CelluraNexo/mesh/topology/MiVolumeTopologyExplicitI.h>

// An unstructured volume mesh.
class MiVolumeMeshUnstructured : virtual public MiMeshUnstructuredI
{
public:
  const MiVolumeTopologyExplicitI& getTopology() const override = 0;

protected:
  std::ostream& toStream(std::ostream& s) const override
  {
    s << "#MiVolumeMeshUnstructured" << std::endl;
    s << getTopology() << std::endl;
    s << "#mesh geometry" << std::endl;
    nodesToStream(s, getGeometry(), getTopology().getBeginNodeId(), getTopology().getEndNodeId());
    return s;
  }
};
