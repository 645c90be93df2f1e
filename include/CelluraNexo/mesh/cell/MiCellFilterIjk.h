#pragma once

#include <CelluraNexo/mesh/cell/MiCellFilter.h>

// Cell filter of a structured volume mesh.
class MiCellFilterIjk : virtual public MiCellFilter
{
public:
  virtual bool acceptCell(size_t i, size_t j, size_t k) const = 0;
};
