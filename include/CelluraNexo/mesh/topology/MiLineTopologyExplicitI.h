#pragma once

#include <CelluraNexo/mesh/cell/MiLineCell.h>
#include <CelluraNexo/mesh/topology/MiTopologyExplicitI.h>

// Explicit topology of line cells.
class MiLineTopologyExplicitI : public MiTopologyExplicitI
{
public:
  const MiLineCell* getCell(size_t id) const override = 0;

protected:
  std::ostream& toStream(std::ostream& s) const override
  {
    s << "#Line topology explicitI " << std::endl;
    return MiTopologyExplicitI::toStream(s);
  }
};
