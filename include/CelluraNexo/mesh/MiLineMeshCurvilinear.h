#pragma once

#include <CelluraNexo/mesh/MiMeshUnstructured.h>
#include <CelluraNexo/mesh/topology/MiTopologyI.h>

// An implicit line: cell n joins nodes n and n + 1, so N cells have N + 1 nodes.
class MiLineMeshCurvilinear : virtual public MiMeshUnstructured
{
public:
  virtual const MiTopologyI& getTopology() const = 0;

protected:
  std::ostream& toStream(std::ostream& s) const override
  {
    s << "#num cell " << std::endl;
    s << getTopology().getNumCells() << std::endl;
    s << "#mesh geometry" << std::endl;
    const size_t numCells = getTopology().getNumCells();
    if (numCells > 0)
      nodesToStream(s, getGeometry(), 0, numCells + 1);
    return s;
  }
};
