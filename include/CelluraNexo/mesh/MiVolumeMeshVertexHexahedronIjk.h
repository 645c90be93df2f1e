#pragma once

#include <CelluraNexo/mesh/MiMeshIjk.h>
#include <CelluraNexo/mesh/geometry/MiGeometryHexahedronIjk.h>

// A structured volume whose hexahedra carry their own vertex coordinates.
class MiVolumeMeshVertexHexahedronIjk : virtual public MiMeshIjk
{
public:
  virtual const MiGeometryHexahedronIjk& getGeometry() const = 0;
};
