#pragma once

#include <CelluraNexo/mesh/MiMesh.h>
#include <CelluraNexo/mesh/topology/MiTopologyIj.h>

// A structured surface mesh addressed by (i, j).
class MiMeshIj : virtual public MiMesh
{
public:
  virtual const MiTopologyIj& getTopology() const = 0;
};
