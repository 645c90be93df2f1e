#pragma once

#include <CelluraNexo/mesh/cell/MiLineCell.h>

// Cell tool of line cells, polylines of any node count.
class MxLineCellExtract
{
public:
  // Resizes weights to the node count; when a segment holds the point (absolute tolerance 1e-6),
  // gives its two nodes the weights of the point and returns true. The first matching segment wins.
  static bool isPointInsideCell(const MiGeometryI& geometry, const MiLineCell* cell, const MbVec3d& point,
                                std::vector<double>& weights);

  // Sum of the segment lengths; 0 for fewer than two nodes.
  static double getLength(const MiGeometryI& geometry, const MiLineCell* cell);
};
