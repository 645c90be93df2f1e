#pragma once

#include <CelluraNexo/mesh/cell/MiCellFilter.h>

// Cell filter of a structured surface mesh.
class MiCellFilterIj : virtual public MiCellFilter
{
public:
  virtual bool acceptCell(size_t i, size_t j) const = 0;
};
