#pragma once

#include <CelluraNexo/mesh/geometry/MiGeometryI.h>

#include <cstddef>
#include <ostream>

// Root of the mesh interfaces: a mesh is a topology plus a geometry. The library reads an
// application's mesh only through these interfaces and never owns or copies it.
class MiMesh
{
public:
  enum Dimension
  {
    DIMENSION_I = 0,
    DIMENSION_J = 1,
    DIMENSION_K = 2
  };

  virtual ~MiMesh() = default;

protected:
  virtual std::ostream& toStream(std::ostream& s) const = 0;

  // One line "n: (x,y,z)" per node id in [beginNodeId, endNodeId).
  static void nodesToStream(std::ostream& s, const MiGeometryI& geometry, size_t beginNodeId, size_t endNodeId)
  {
    for (size_t n = beginNodeId; n < endNodeId; ++n)
      s << n << ": " << geometry.getCoord(n) << std::endl;
  }

  friend std::ostream& operator<<(std::ostream& s, const MiMesh& mesh) { return mesh.toStream(s); }
};
