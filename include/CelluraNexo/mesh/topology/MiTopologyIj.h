#pragma once

#include <CelluraNexo/mesh/topology/MiTopology.h>

// Topology of a structured surface: cells (i, j) with i < getNumCellsI() and j < getNumCellsJ().
class MiTopologyIj : virtual public MiTopology
{
public:
  virtual size_t getNumCellsI() const = 0;
  virtual size_t getNumCellsJ() const = 0;

  virtual bool isDead(size_t /*i*/, size_t /*j*/) const { return false; }

protected:
  std::ostream& toStream(std::ostream& s) const override
  {
    s << "#Mesh topology Ij" << std::endl;
    s << "#Num Cells I" << std::endl;
    s << getNumCellsI() << std::endl;
    s << "#Num Cells J" << std::endl;
    s << getNumCellsJ() << std::endl;
    s << "#Has Dead Cells" << std::endl;
    s << hasDeadCells() << std::endl;
    if (hasDeadCells())
    {
      s << "#Dead Cells:" << std::endl;
      const size_t numI = getNumCellsI();
      const size_t numJ = getNumCellsJ();
      for (size_t i = 0; i < numI; ++i)
        for (size_t j = 0; j < numJ; ++j)
          if (isDead(i, j))
            s << "deadCell " << i << " " << j << std::endl;
    }
    return s;
  }
};
