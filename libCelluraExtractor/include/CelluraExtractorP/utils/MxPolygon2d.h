#pragma once

#include <CelluraExtractorP/utils/MbBox2.h>
#include <CelluraExtractorP/utils/MxVec2.h>
#include <CelluraNexo/mesh/cell/MiSurfaceCell.h>

#include <utility>
#include <vector>

// A polygon in a coordinate plane: a surface cell projected by dropping one axis, clipped by a convex
// polygon or a box, and measured. Closed implicitly.
class MxPolygon2d
{
public:
  MxPolygon2d() = default;

  // Vertices (coord[dims.first], coord[dims.second]) of the cell's nodes; the orientation is that of
  // the first three vertices. The cell has at least three nodes.
  void project(const MiSurfaceCell& cell, const std::pair<size_t, size_t>& dims, const MiGeometryI& geometry);

  // The part of this polygon inside the convex polygon clip (Sutherland-Hodgman, a vertex within 1e-6
  // of a clip line counting as on it).
  void computeIntersection(const MxPolygon2d& clip, MxPolygon2d& intersection) const;
  // The part of this polygon inside the box given by components 0 and 1 of bb's corners.
  void computeIntersection(const MbBox2d& bb, MxPolygon2d& intersection) const;

  // Signed: positive counter-clockwise; 0 for two vertices or fewer.
  double getArea();

  // Where the line through p1 and p2 meets {x : dot(v1, x) = c1}; (0, 0) when nearly parallel.
  MxVec2d computeLineIntersection(const MxVec2d& p1, const MxVec2d& p2, MxVec2d v1, double c1) const;
  // Where the line through p1 and p2 meets {x : x[axis] = v}; (0, 0) when nearly parallel.
  MxVec2d computeLineIntersection(const MxVec2d& p1, const MxVec2d& p2, double v, size_t axis) const;

  std::vector<MxVec2d>& vertices() { return m_vertices2d; }
  const std::vector<MxVec2d>& vertices() const { return m_vertices2d; }
  bool isClockwise() const { return m_clockwise; }

private:
  std::vector<MxVec2d> m_vertices2d;
  bool m_clockwise = false;
};
