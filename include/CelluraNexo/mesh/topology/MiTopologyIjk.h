#pragma once

#include <CelluraNexo/mesh/topology/MiTopology.h>

// Topology of a structured volume: cells (i, j, k) below the three cell counts.
class MiTopologyIjk : virtual public MiTopology
{
public:
  virtual size_t getNumCellsI() const = 0;
  virtual size_t getNumCellsJ() const = 0;
  virtual size_t getNumCellsK() const = 0;

  virtual bool isDead(size_t /*i*/, size_t /*j*/, size_t /*k*/) const { return false; }

protected:
  std::ostream& toStream(std::ostream& s) const override
  {
    s << "#mesh topology Ijk" << std::endl;
    s << "#numCellsI" << std::endl;
    s << getNumCellsI() << std::endl;
    s << "#numCellsJ" << std::endl;
    s << getNumCellsJ() << std::endl;
    s << "#numCellsK" << std::endl;
    s << getNumCellsK() << std::endl;
    s << "#hasDeadCells" << std::endl;
    s << hasDeadCells() << std::endl;
    if (hasDeadCells())
    {
      s << "#deadCells:" << std::endl;
      const size_t numI = getNumCellsI();
      const size_t numJ = getNumCellsJ();
      const size_t numK = getNumCellsK();
      for (size_t i = 0; i < numI; ++i)
        for (size_t j = 0; j < numJ; ++j)
          for (size_t k = 0; k < numK; ++k)
            if (isDead(i, j, k))
              s << "#deadCell(" << i << "," << j << "," << k << ")" << std::endl;
    }
    return s;
  }
};
