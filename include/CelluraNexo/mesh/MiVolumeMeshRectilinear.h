#pragma once

#include <CelluraNexo/mesh/MiMeshIjk.h>
#include <CelluraNexo/mesh/geometry/MiVolumeGeometryRectilinear.h>

// A structured volume on a rectilinear grid.
class MiVolumeMeshRectilinear : virtual public MiMeshIjk
{
public:
  virtual const MiVolumeGeometryRectilinear& getGeometry() const = 0;
};
