#pragma once

#include <CelluraNexo/mesh/cell/MiCell.h>

// A line cell.
class MiLineCell : public MiCell
{
public:
  // For cells that are split to be processed: local node numbers, two per edge; 0 means whole.
  virtual size_t getSubEdgeNodesIndex(std::vector<size_t>& /*edgeNodeIds*/) const { return 0; }
};
