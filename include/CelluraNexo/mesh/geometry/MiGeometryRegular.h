#pragma once

#include <CelluraNexo/mesh/geometry/MiGeometry.h>

// A box between getMin() and getMax(), divided evenly by the cell counts of the mesh's topology.
class MiGeometryRegular : virtual public MiGeometry
{
public:
  MbVec3d getMin() const override = 0;
  MbVec3d getMax() const override = 0;

protected:
  std::ostream& toStream(std::ostream& s) const override
  {
    s << "#MiGeometryRegular" << std::endl;
    s << "#Min :" << getMin() << std::endl;
    s << "#Max :" << getMax() << std::endl;
    return s;
  }
};
