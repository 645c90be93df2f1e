#pragma once

#include <CelluraNexo/mesh/cell/MiSurfaceCell.h>
#include <CelluraNexo/mesh/topology/MiTopologyExplicitI.h>

// Explicit topology of surface cells.
class MiSurfaceTopologyExplicitI : public MiTopologyExplicitI
{
public:
  const MiSurfaceCell* getCell(size_t id) const override = 0;

protected:
  std::ostream& toStream(std::ostream& s) const override
  {
    s << "#Surface topology explicitI " << std::endl;
    return MiTopologyExplicitI::toStream(s);
  }
};
