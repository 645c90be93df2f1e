#pragma once

#include <CelluraNexo/mesh/cell/MiCell.h>

// A surface cell.
class MiSurfaceCell : public MiCell
{
public:
  // For cells that are split to be processed: local node numbers, three per triangle; 0 means whole.
  virtual size_t getSubTriangleNodesIndex(std::vector<size_t>& /*triangleNodeIds*/) const { return 0; }
};
