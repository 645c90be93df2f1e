#pragma once

#include <CelluraNexo/mesh/topology/MiTopology.h>

// Topology of cells numbered 0 to getNumCells() - 1.
class MiTopologyI : virtual public MiTopology
{
public:
  virtual size_t getNumCells() const = 0;

  virtual bool isDead(size_t /*id*/) const { return false; }

protected:
  std::ostream& toStream(std::ostream& s) const override
  {
    s << "#mesh topology" << std::endl;
    s << "#numCells" << std::endl;
    s << getNumCells() << std::endl;
    s << "#hasDeadCells" << std::endl;
    s << hasDeadCells() << std::endl;
    return s;
  }
};
