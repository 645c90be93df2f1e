#pragma once

#include <CelluraNexo/mesh/cell/MiSurfaceCell.h>

// A surface cell of an extracted mesh, which knows its edges, area and normal.
class MeXSurfaceCell : public MiSurfaceCell
{
public:
  virtual size_t getNumEdges() const = 0;
  virtual double getArea(const MiGeometryI* geometry) const = 0;
  virtual MbVec3d getNormal(const MiGeometryI* geometry) const = 0;
};
