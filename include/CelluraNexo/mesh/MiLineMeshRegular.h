#pragma once

#include <CelluraNexo/mesh/MiMeshRegular.h>
#include <CelluraNexo/mesh/topology/MiTopologyI.h>

// An implicit line on a regular grid: cell n joins nodes n and n + 1.
// Implementations provide toStream, which the bases leave pure.
class MiLineMeshRegular : virtual public MiMeshRegular
{
public:
  virtual const MiTopologyI& getTopology() const = 0;
};
