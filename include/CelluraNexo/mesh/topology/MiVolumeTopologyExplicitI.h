#pragma once

#include <CelluraNexo/mesh/cell/MiVolumeCell.h>
#include <CelluraNexo/mesh/topology/MiTopologyExplicitI.h>

// Explicit topology of volume cells.
class MiVolumeTopologyExplicitI : public MiTopologyExplicitI
{
public:
  const MiVolumeCell* getCell(size_t id) const override = 0;

protected:
  std::ostream& toStream(std::ostream& s) const override
  {
    s << "#Volume topology explicitI " << std::endl;
    return MiTopologyExplicitI::toStream(s);
  }
};
