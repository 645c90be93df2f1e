#pragma once

#include <CelluraNexo/mesh/cell/MiLineCell.h>

// A line cell of an extracted mesh, which knows its length.
class MeXLineCell : public MiLineCell
{
public:
  virtual double getLength(const MiGeometryI* geometry) const = 0;
};
