#pragma once

#include <CelluraNexo/mesh/cell/MiCellFilter.h>

// Cell filter of an unstructured mesh.
class MiCellFilterI : virtual public MiCellFilter
{
public:
  virtual bool acceptCell(size_t cellIndex) const = 0;
};
