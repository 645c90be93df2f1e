#pragma once

#include <CelluraNexo/mesh/cell/MiCell.h>

#include <cmath>
#include <cstddef>
#include <limits>
#include <ostream>
#include <vector>

// Small pieces shared by the cell tools.
namespace MxCellToolHelpers
{
// The positions of local nodes 0 to numNodes - 1.
inline std::vector<MbVec3d> readNodes(const MiGeometryI& geometry, const MiCell* cell, size_t numNodes)
{
  std::vector<MbVec3d> nodes(numNodes);
  for (size_t i = 0; i < numNodes; ++i)
    nodes[i] = geometry.getCoord(cell->getNodeIndex(i));
  return nodes;
}

// Tolerance of the inside tests on one reference coordinate or weight.
inline bool isWithinUnitRange(double x)
{
  return x > -1e-5 && x < 1.00001;
}

// Reference domains of the inside tests, each coordinate (and barycentric sum) within the tolerance.
inline bool isInUnitSquare(const MbVec3d& p)
{
  return isWithinUnitRange(p[0]) && isWithinUnitRange(p[1]);
}
inline bool isInUnitTriangle(const MbVec3d& p)
{
  return isWithinUnitRange(p[0]) && isWithinUnitRange(p[1]) && isWithinUnitRange(1.0 - p[0] - p[1]);
}
inline bool isInUnitCube(const MbVec3d& p)
{
  return isWithinUnitRange(p[0]) && isWithinUnitRange(p[1]) && isWithinUnitRange(p[2]);
}
inline bool isInUnitPrism(const MbVec3d& p)
{
  return isWithinUnitRange(p[0]) && isWithinUnitRange(p[1]) && isWithinUnitRange(p[2]) &&
         isWithinUnitRange(p[0] + p[1]);
}
inline bool isInUnitTetrahedron(const MbVec3d& p)
{
  return isWithinUnitRange(p[0]) && isWithinUnitRange(p[1]) && isWithinUnitRange(p[2]) &&
         isWithinUnitRange(1.0 - p[0] - p[1] - p[2]);
}

// The inside test of the tools that write the weights only for a point inside: _CELLT supplies
// getIsoParametricCoord(geometry, cell, point) and getWeight(ipcoord, weights).
template <typename _CELLT, typename _CellT, typename _Domain>
bool isInsideReferenceCell(const MiGeometryI& geometry, const _CellT* cell, const MbVec3d& point,
                           std::vector<double>& weights, _Domain isInDomain)
{
  const MbVec3d p = _CELLT::getIsoParametricCoord(geometry, cell, point);
  if (!isInDomain(p))
    return false;
  _CELLT::getWeight(p, weights);
  return true;
}

// Longest (from 0) and shortest (from the largest finite double) of the edges edgeNod0[e]-edgeNod1[e].
struct EdgeLengths
{
  double longest = 0.0;
  double shortest = std::numeric_limits<double>::max();
};

template <typename _IndexT>
EdgeLengths getEdgeLengths(const std::vector<MbVec3d>& nodes, const _IndexT* edgeNod0, const _IndexT* edgeNod1,
                           size_t numEdges)
{
  EdgeLengths lengths;
  for (size_t e = 0; e < numEdges; ++e)
  {
    const double length = (nodes[size_t(edgeNod1[e])] - nodes[size_t(edgeNod0[e])]).length();
    if (length > lengths.longest)
      lengths.longest = length;
    if (length < lengths.shortest)
      lengths.shortest = length;
  }
  return lengths;
}

// The edges of a closed polygon of n nodes: i to (i + 1) mod n.
inline EdgeLengths getPolygonEdgeLengths(const std::vector<MbVec3d>& nodes)
{
  EdgeLengths lengths;
  for (size_t i = 0; i < nodes.size(); ++i)
  {
    const double length = (nodes[(i + 1) % nodes.size()] - nodes[i]).length();
    if (length > lengths.longest)
      lengths.longest = length;
    if (length < lengths.shortest)
      lengths.shortest = length;
  }
  return lengths;
}

// |(a - o) . ((b - o) x (c - b))|: six times the volume of a tetrahedron, in the product order the
// volume formulas use.
inline double tripleProduct(const MbVec3d& o, const MbVec3d& b, const MbVec3d& c, const MbVec3d& a)
{
  return std::fabs((b - o).cross(c - b).dot(a - o));
}

// Newell normal of a closed polygon, normalised (a zero vector stays zero).
inline MbVec3d getNewellNormal(const std::vector<MbVec3d>& nodes)
{
  MbVec3d n;
  for (size_t i = 0; i < nodes.size(); ++i)
  {
    const MbVec3d& c = nodes[i];
    const MbVec3d& d = nodes[(i + 1) % nodes.size()];
    n[0] += (c[1] - d[1]) * (c[2] + d[2]);
    n[1] += (c[2] - d[2]) * (c[0] + d[0]);
    n[2] += (c[0] - d[0]) * (c[1] + d[1]);
  }
  n.normalize();
  return n;
}

// Replaces ids with the first count entries of table.
template <typename _IndexT>
void assign(std::vector<size_t>& ids, const _IndexT* table, size_t count)
{
  ids.assign(table, table + count);
}

// Text dump of a decomposition: "Sub tetra n = a, b, c, d" lines, then per facet a "Face f" line and
// its "Sub triangle n = a, b, c" lines, numbered across facets.
inline void writeIds(std::ostream& s, const char* label, size_t number, const size_t* ids, size_t count)
{
  s << label << number << " = ";
  for (size_t k = 0; k < count; ++k)
    s << (k == 0 ? "" : ", ") << ids[k];
  s << std::endl;
}

inline void writeDecomposition(std::ostream& s, const std::vector<size_t>& tetrahedra,
                               const std::vector<std::vector<size_t>>& facetTriangles)
{
  for (size_t t = 0; t * 4 < tetrahedra.size(); ++t)
    writeIds(s, "Sub tetra ", t, &tetrahedra[4 * t], 4);
  size_t number = 0;
  for (size_t f = 0; f < facetTriangles.size(); ++f)
  {
    s << "Face " << f << std::endl;
    for (size_t t = 0; t * 3 < facetTriangles[f].size(); ++t)
      writeIds(s, "Sub triangle ", number++, &facetTriangles[f][3 * t], 3);
  }
}

inline void writeTriangles(std::ostream& s, const char* title, const std::vector<size_t>& triangles)
{
  s << title << std::endl;
  for (size_t t = 0; t * 3 < triangles.size(); ++t)
    writeIds(s, "Sub triangle ", t, &triangles[3 * t], 3);
}
} // namespace MxCellToolHelpers
