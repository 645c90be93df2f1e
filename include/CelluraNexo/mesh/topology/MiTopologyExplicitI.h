#pragma once

#include <CelluraNexo/mesh/cell/MiCell.h>
#include <CelluraNexo/mesh/topology/MiTopologyI.h>

// Topology whose cells list their node ids explicitly.
class MiTopologyExplicitI : virtual public MiTopologyI
{
public:
  // The returned cell may be refilled by the next getCell call: use it before asking for another one.
  virtual const MiCell* getCell(size_t /*id*/) const { return nullptr; }

  // One more than the largest node id the cells use.
  virtual size_t getEndNodeId() const = 0;

  virtual size_t getBeginNodeId() const { return 0; }

protected:
  std::ostream& toStream(std::ostream& s) const override
  {
    s << "# num cells" << std::endl;
    s << getNumCells() << std::endl;
    const size_t numCells = getNumCells();
    for (size_t c = 0; c < numCells; ++c)
    {
      s << "# cell #" << c;
      if (hasDeadCells() && isDead(c))
        s << " (dead)";
      s << std::endl;
      // An implementation that hands out no cell object prints only the heading.
      if (const MiCell* cell = getCell(c))
        s << *cell;
      s << std::endl;
    }
    return s;
  }
};
