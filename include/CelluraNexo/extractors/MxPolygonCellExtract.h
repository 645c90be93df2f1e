#pragma once

#include <CelluraNexo/mesh/cell/MiSurfaceCell.h>

// Cell tool of planar (or nearly planar) polygons of any node count: Newell normal, area, edge lengths
// and generalised barycentric (Wachspress-type) weights over the whole polygon.
class MxPolygonCellExtract
{
public:
  static MbVec3d getNormal(const MiGeometryI& geometry, const MiSurfaceCell* cell);

  // Weights of the point, one per node; stops at the first negative weight (point outside), leaving
  // the remaining weights 0 and nothing normalised.
  static void getWeight(const MiGeometryI& geometry, const MiSurfaceCell* cell, const MbVec3d& point,
                        std::vector<double>& weights);
  // Inside when no weight is negative; the weights stay in the vector either way.
  static bool isPointInsideCell(const MiGeometryI& geometry, const MiSurfaceCell* cell, const MbVec3d& point,
                                std::vector<double>& weights);

  static double getArea(const MiGeometryI& geometry, const MiSurfaceCell* cell);
  static double getLongestEdgeLength(const MiGeometryI& geometry, const MiSurfaceCell* cell);
  static double getShortestEdgeLength(const MiGeometryI& geometry, const MiSurfaceCell* cell);

  static bool initClass();
  static void exitClass();

private:
  // Signed cotangent of the angle from a to b seen along n.
  static double cot(const MbVec3d& a, const MbVec3d& b, const MbVec3d& n);
  static bool s_isInit;
};
