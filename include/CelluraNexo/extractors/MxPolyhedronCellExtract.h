#pragma once

#include <CelluraNexo/mesh/cell/MiVolumeCell.h>

// Cell tool of polyhedra given by their facets: generalised barycentric (Wachspress-type) weights over
// the whole cell, inside test, facet normals and node distances. The facets must list their nodes
// with the right-hand normal pointing into the cell.
class MxPolyhedronCellExtract
{
public:
  // Weights of the point, one per node; for a point outside, a negative weight and the others partial.
  // Throws MiAbstractMethodError when the cell has no local facet node lists.
  static void getWeight(const MiGeometryI& geometry, const MiVolumeCell* cell, const MbVec3d& point,
                        std::vector<double>& weights);
  // Inside when no weight is negative; the weights stay in the vector either way.
  static bool isPointInsideCell(const MiGeometryI& geometry, const MiVolumeCell* cell, const MbVec3d& point,
                                std::vector<double>& weights);

  // Newell normal of the facet's nodes in the cell's order, normalised (zero stays zero).
  static MbVec3d getFacetNormal(size_t facet, const MiGeometryI& geometry, const MiVolumeCell* cell);

  // Over all node pairs, not only edges.
  static double getLongestDistance(const MiGeometryI& geometry, const MiVolumeCell* cell);
  static double getShortestDistance(const MiGeometryI& geometry, const MiVolumeCell* cell);

  static bool initClass();
  static void exitClass();

private:
  static double cot(const MbVec3d& a, const MbVec3d& b);
  static bool s_isInit;
};
