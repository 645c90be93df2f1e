#pragma once

#include <CelluraNexo/mesh/MiMeshUnstructured.h>
#include <CelluraNexo/mesh/topology/MiTopologyExplicitI.h>

// An unstructured mesh with explicit cells.
class MiMeshUnstructuredI : virtual public MiMeshUnstructured
{
public:
  virtual const MiTopologyExplicitI& getTopology() const = 0;
};
