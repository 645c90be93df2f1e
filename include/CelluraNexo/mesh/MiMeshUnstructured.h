#pragma once

#include <CelluraNexo/mesh/MiMesh.h>
#include <CelluraNexo/mesh/geometry/MiGeometryI.h>

// A mesh whose nodes are addressed by one node id.
class MiMeshUnstructured : virtual public MiMesh
{
public:
  virtual const MiGeometryI& getGeometry() const = 0;
};
