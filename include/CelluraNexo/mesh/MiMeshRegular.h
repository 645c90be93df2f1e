#pragma once

#include <CelluraNexo/mesh/MiMesh.h>
#include <CelluraNexo/mesh/geometry/MiGeometryRegular.h>

// A mesh whose geometry is a box divided evenly by its cell counts.
class MiMeshRegular : virtual public MiMesh
{
public:
  virtual const MiGeometryRegular& getGeometry() const = 0;
};
