#pragma once

#include <CelluraNexo/mesh/MiMeshIjk.h>
#include <CelluraNexo/mesh/geometry/MiGeometryIjk.h>

// A structured volume with one coordinate per node.
class MiVolumeMeshCurvilinear : virtual public MiMeshIjk
{
public:
  virtual const MiGeometryIjk& getGeometry() const = 0;
};
