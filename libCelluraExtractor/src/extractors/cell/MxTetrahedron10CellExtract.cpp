#include <CelluraNexo/extractors/MxTetrahedron10CellExtract.h>

#include <CelluraExtractorP/extractors/cell/MxCellToolHelpers.h>
#include <CelluraExtractorP/extractors/cell/MxGenericCellTool.h>

using namespace MxCellToolHelpers;

bool MxTetrahedron10CellExtract::s_isInit = false;

const double MxTetrahedron10CellExtract::s_nodesIsoParametricCoords[10][3] = {
  {0, 0, 0},     {1, 0, 0}, {0, 1, 0},   {0, 0, 1},     {0.5, 0, 0},
  {0.5, 0.5, 0}, {0, 0.5, 0}, {0, 0, 0.5}, {0.5, 0, 0.5}, {0, 0.5, 0.5}};

const size_t MxTetrahedron10CellExtract::s_facetNode[4][3] = {{0, 2, 3}, {0, 3, 1}, {0, 1, 2}, {1, 3, 2}};

const size_t MxTetrahedron10CellExtract::s_subFacetNode[4][12] = {{0, 6, 7, 2, 9, 6, 3, 7, 9, 6, 9, 7},
                                                                   {0, 7, 4, 3, 8, 7, 1, 4, 8, 4, 7, 8},
                                                                   {0, 4, 6, 1, 5, 4, 2, 6, 5, 4, 5, 6},
                                                                   {1, 8, 5, 3, 9, 8, 2, 5, 9, 5, 8, 9}};

// The four corner tetrahedra, then the inner octahedron split along the diagonal 6-8.
const size_t MxTetrahedron10CellExtract::s_subTetrahedronNodeIds[32] = {0, 4, 6, 7, 1, 5, 4, 8, 2, 6, 5, 9, 3, 7, 9, 8,
                                                                        4, 6, 7, 8, 6, 7, 8, 9, 5, 6, 8, 9, 4, 5, 6, 8};

MbVec3d MxTetrahedron10CellExtract::getIsoParametricCoord(const MiGeometryI& geometry, const MiVolumeCell* cell,
                                                          const MbVec3d& point)
{
  return MxGenericCellTool<10, 3, MxTetrahedron10CellExtract>::get3IsoParametricCoord(geometry, cell, point);
}

MbVec3d MxTetrahedron10CellExtract::getIsoParametricCoord(size_t node)
{
  return MbVec3d(s_nodesIsoParametricCoords[node]);
}

void MxTetrahedron10CellExtract::getWeight(const MiGeometryI& geometry, const MiVolumeCell* cell, const MbVec3d& point,
                                           std::vector<double>& weights)
{
  getWeight(getIsoParametricCoord(geometry, cell, point), weights);
}

void MxTetrahedron10CellExtract::getWeight(const MbVec3d& ipcoord, std::vector<double>& weights)
{
  const double u = ipcoord[0], v = ipcoord[1], w = ipcoord[2], e = 1 - u - v - w;
  const double values[10] = {e * (2 * e - 1), u * (2 * u - 1), v * (2 * v - 1), w * (2 * w - 1), 4 * e * u,
                             4 * u * v,       4 * v * e,       4 * e * w,       4 * u * w,       4 * v * w};
  std::copy(values, values + 10, weights.begin());
}

void MxTetrahedron10CellExtract::getDerivs(const MbVec3d& ipcoord, std::vector<double>& derivs)
{
  const double u = ipcoord[0], v = ipcoord[1], w = ipcoord[2], e = 1 - u - v - w;
  const double values[30] = {1 - 4 * e, 4 * u - 1, 0,         0,         4 * (e - u), 4 * v,  -4 * v,
                             -4 * w,    4 * w,     0,         1 - 4 * e, 0,           4 * v - 1, 0,
                             -4 * u,    4 * u,     4 * (e - v), -4 * w,  0,           4 * w,  1 - 4 * e,
                             0,         0,         4 * w - 1, -4 * u,    0,           -4 * v, 4 * (e - w),
                             4 * u,     4 * v};
  std::copy(values, values + 30, derivs.begin());
}

bool MxTetrahedron10CellExtract::isPointInsideCell(const MiGeometryI& geometry, const MiVolumeCell* cell,
                                                   const MbVec3d& point, std::vector<double>& weights)
{
  return isInsideReferenceCell<MxTetrahedron10CellExtract>(geometry, cell, point, weights, isInUnitTetrahedron);
}

size_t MxTetrahedron10CellExtract::getNodesIndexOfFacet(size_t facet, std::vector<size_t>& ids)
{
  assign(ids, s_facetNode[facet], 3);
  return 3;
}

size_t MxTetrahedron10CellExtract::getSubTriangleNodesIndex(size_t facet, std::vector<size_t>& ids)
{
  assign(ids, s_subFacetNode[facet], 12);
  return 4;
}

size_t MxTetrahedron10CellExtract::getSubTetrahedronNodesIndex(std::vector<size_t>& ids)
{
  assign(ids, s_subTetrahedronNodeIds, 32);
  return 8;
}

bool MxTetrahedron10CellExtract::initClass()
{
  s_isInit = true;
  return true;
}

void MxTetrahedron10CellExtract::exitClass()
{
  s_isInit = false;
}

std::ostream& operator<<(std::ostream& s, const MxTetrahedron10CellExtract&)
{
  std::vector<std::vector<size_t>> facets;
  for (const auto& row : MxTetrahedron10CellExtract::s_subFacetNode)
    facets.emplace_back(std::begin(row), std::end(row));
  writeDecomposition(s,
                     std::vector<size_t>(std::begin(MxTetrahedron10CellExtract::s_subTetrahedronNodeIds),
                                         std::end(MxTetrahedron10CellExtract::s_subTetrahedronNodeIds)),
                     facets);
  return s;
}

static const bool s_tetrahedron10Init = MxTetrahedron10CellExtract::initClass();
