#pragma once

#include <CelluraNexo/mesh/MiMesh.h>
#include <CelluraNexo/mesh/topology/MiTopologyIjk.h>

// A structured volume mesh addressed by (i, j, k).
class MiMeshIjk : virtual public MiMesh
{
public:
  // Order in which an application stores the cells or values of an IJK object, slowest index first.
  enum StorageLayout
  {
    LAYOUT_IJK = 0,
    LAYOUT_IKJ = 1,
    LAYOUT_JKI = 2,
    LAYOUT_JIK = 3,
    LAYOUT_KJI = 4,
    LAYOUT_KIJ = 5,
    LAYOUT_UNKNOWN = 6
  };

  virtual const MiTopologyIjk& getTopology() const = 0;

protected:
  std::ostream& toStream(std::ostream& s) const override
  {
    s << "#mesh topology" << std::endl;
    s << "#numCellsI" << std::endl;
    s << getTopology().getNumCellsI() << std::endl;
    s << "#numCellsJ" << std::endl;
    s << getTopology().getNumCellsJ() << std::endl;
    s << "#numCellsK" << std::endl;
    s << getTopology().getNumCellsK() << std::endl;
    return s;
  }
};
