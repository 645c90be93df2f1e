#pragma once

#include <CelluraNexo/mesh/MiMeshUnstructured.h>
#include <CelluraNexo/mesh/topology/MiTopologyI.h>

// Implicit points: cell n is node n.
class MiPointMeshCurvilinear : virtual public MiMeshUnstructured
{
public:
  virtual const MiTopologyI& getTopology() const = 0;

protected:
  std::ostream& toStream(std::ostream& s) const override
  {
    s << "#num cell " << std::endl;
    s << getTopology().getNumCells() << std::endl;
    s << "#mesh geometry" << std::endl;
    nodesToStream(s, getGeometry(), 0, getTopology().getNumCells());
    return s;
  }
};
