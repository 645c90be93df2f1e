#include <CelluraNexo/extractors/MxHexahedron27CellExtract.h>

#include <CelluraExtractorP/extractors/cell/MxCellDecomposition.h>
#include <CelluraExtractorP/extractors/cell/MxCellToolHelpers.h>
#include <CelluraExtractorP/extractors/cell/MxGenericCellTool.h>

using namespace MxCellToolHelpers;
using namespace MxCellDecomposition;

bool MxHexahedron27CellExtract::s_isInit = false;
size_t MxHexahedron27CellExtract::s_subFacetNode[6][24];
size_t MxHexahedron27CellExtract::s_subTetrahedronNodeIds[192];

const double MxHexahedron27CellExtract::s_nodesIsoParametricCoords[27][3] = {
  {0, 0, 0},     {1, 0, 0},     {1, 1, 0},     {0, 1, 0},     {0, 0, 1},     {1, 0, 1},       {1, 1, 1},
  {0, 1, 1},     {0.5, 0, 0},   {1, 0.5, 0},   {0.5, 1, 0},   {0, 0.5, 0},   {0.5, 0, 1},     {1, 0.5, 1},
  {0.5, 1, 1},   {0, 0.5, 1},   {0, 0, 0.5},   {1, 0, 0.5},   {1, 1, 0.5},   {0, 1, 0.5},     {0.5, 0.5, 0},
  {1, 0.5, 0.5}, {0.5, 0.5, 1}, {0, 0.5, 0.5}, {0.5, 0, 0.5}, {0.5, 1, 0.5}, {0.5, 0.5, 0.5}};

const size_t MxHexahedron27CellExtract::s_facetNode[6][4] = {{0, 3, 7, 4}, {1, 5, 6, 2}, {0, 4, 5, 1},
                                                              {3, 2, 6, 7}, {0, 1, 2, 3}, {4, 7, 6, 5}};

const size_t MxHexahedron27PlaneSymetryR::s_symetricByPlane[27] = {1,  0,  3,  2,  5,  4,  7,  6,  8,
                                                                   11, 10, 9,  12, 15, 14, 13, 17, 16,
                                                                   19, 18, 20, 23, 22, 21, 24, 25, 26};
const size_t MxHexahedron27PlaneSymetryS::s_symetricByPlane[27] = {3,  2,  1,  0,  7,  6,  5,  4,  10,
                                                                   9,  8,  11, 14, 13, 12, 15, 19, 18,
                                                                   17, 16, 20, 21, 22, 23, 25, 24, 26};
const size_t MxHexahedron27PlaneSymetryT::s_symetricByPlane[27] = {4,  5,  6,  7,  0,  1,  2,  3,  12,
                                                                   13, 14, 15, 8,  9,  10, 11, 16, 17,
                                                                   18, 19, 22, 21, 20, 23, 24, 25, 26};

namespace
{
// Quadratic Lagrange functions of one coordinate for the nodes at 0, 0.5 and 1, and their derivatives.
double lagrange(double node, double x)
{
  if (node == 0.0)
    return (1 - x) * (1 - 2 * x);
  if (node == 1.0)
    return x * (2 * x - 1);
  return 4 * x * (1 - x);
}

double lagrangeDeriv(double node, double x)
{
  if (node == 0.0)
    return 4 * x - 3;
  if (node == 1.0)
    return 4 * x - 1;
  return 4 - 8 * x;
}
} // namespace

MbVec3d MxHexahedron27CellExtract::getIsoParametricCoord(const MiGeometryI& geometry, const MiVolumeCell* cell,
                                                         const MbVec3d& point)
{
  return MxGenericCellTool<27, 3, MxHexahedron27CellExtract>::get3IsoParametricCoord(geometry, cell, point);
}

MbVec3d MxHexahedron27CellExtract::getIsoParametricCoord(size_t indexNode)
{
  return MbVec3d(s_nodesIsoParametricCoords[indexNode]);
}

void MxHexahedron27CellExtract::getWeight(const MiGeometryI& geometry, const MiVolumeCell* cell, const MbVec3d& point,
                                          std::vector<double>& weights)
{
  getWeight(getIsoParametricCoord(geometry, cell, point), weights);
}

void MxHexahedron27CellExtract::getWeight(const MbVec3d& ipcoord, std::vector<double>& weights)
{
  weights.clear();
  weights.reserve(27);
  for (const auto& node : s_nodesIsoParametricCoords)
    weights.push_back(lagrange(node[0], ipcoord[0]) * lagrange(node[1], ipcoord[1]) *
                      lagrange(node[2], ipcoord[2]));
}

void MxHexahedron27CellExtract::get27Derivs(double r, double s, double t, size_t numNodes, std::vector<double>& derivs)
{
  // du/dr = 1/2.
  const double x[3] = {(r + 1) / 2, (s + 1) / 2, (t + 1) / 2};
  for (size_t k = 0; k < 27; ++k)
  {
    const double* node = s_nodesIsoParametricCoords[k];
    for (size_t by = 0; by < 3; ++by)
    {
      double d = 0.5;
      for (size_t a = 0; a < 3; ++a)
        d *= a == by ? lagrangeDeriv(node[a], x[a]) : lagrange(node[a], x[a]);
      derivs[by * numNodes + k] = d;
    }
  }
}

void MxHexahedron27CellExtract::getDerivs(const MbVec3d& ipcoord, std::vector<double>& derivs)
{
  get27Derivs(2 * ipcoord[0] - 1, 2 * ipcoord[1] - 1, 2 * ipcoord[2] - 1, 27, derivs);
  for (size_t k = 0; k < 81; ++k)
    derivs[k] *= 2;
}

bool MxHexahedron27CellExtract::isPointInsideCell(const MiGeometryI& geometry, const MiVolumeCell* cell,
                                                  const MbVec3d& point, std::vector<double>& weights)
{
  return isInsideReferenceCell<MxHexahedron27CellExtract>(geometry, cell, point, weights, isInUnitCube);
}

size_t MxHexahedron27CellExtract::getNodesIndexOfFacet(size_t facet, std::vector<size_t>& ids)
{
  assign(ids, s_facetNode[facet], 4);
  return 4;
}

size_t MxHexahedron27CellExtract::getSubTriangleNodesIndex(size_t face, std::vector<size_t>& triangleNodeIds)
{
  assign(triangleNodeIds, s_subFacetNode[face], 24);
  return 8;
}

size_t MxHexahedron27CellExtract::getSubTetrahedronNodesIndex(std::vector<size_t>& tetrahedronNodeIds)
{
  assign(tetrahedronNodeIds, s_subTetrahedronNodeIds, 192);
  return 48;
}

bool MxHexahedron27CellExtract::initClass()
{
  if (s_isInit)
    return true;
  const MxHexahedron27PlaneSymetryR r;
  const MxHexahedron27PlaneSymetryS s;
  const MxHexahedron27PlaneSymetryT t;

  // The octant at corner 0, split by the plane through 26, 11, 0 and 24 into two prisms, then mirrored
  // into the seven other octants.
  std::vector<size_t> prisms;
  prisms.reserve(112);
  addSubWedge(26, 11, 20, 24, 0, 8, 0, prisms);
  addSubWedge(26, 11, 23, 24, 0, 16, 1, prisms);
  addSymetricWedgesByPlane(r, prisms);
  addSymetricWedgesByPlane(s, prisms);
  addSymetricWedgesByPlane(t, prisms);
  static const size_t pattern[2][12] = {{0, 1, 2, 4, 0, 2, 5, 4, 0, 3, 4, 5}, {0, 2, 1, 4, 0, 5, 2, 4, 0, 4, 3, 5}};
  copyInto(decomposeWedges(prisms, pattern), s_subTetrahedronNodeIds);

  // Two triangles per facet, completed by the two mirrors that keep the facet.
  struct FacetSeed
  {
    size_t triangles[6];
    int firstMirror, secondMirror; // 0 R, 1 S, 2 T
  };
  static const FacetSeed seeds[6] = {{{23, 16, 4, 23, 4, 15}, 2, 1},  {{21, 5, 17, 21, 13, 5}, 2, 1},
                                     {{24, 0, 8, 24, 16, 0}, 0, 2},   {{25, 10, 3, 25, 3, 19}, 0, 2},
                                     {{20, 8, 0, 20, 0, 11}, 0, 1},   {{22, 4, 12, 22, 15, 4}, 0, 1}};
  const auto mirror = [&](int which, std::vector<size_t>& triangles) {
    if (which == 0)
      addSymetricTrianglesByPlane(r, triangles);
    else if (which == 1)
      addSymetricTrianglesByPlane(s, triangles);
    else
      addSymetricTrianglesByPlane(t, triangles);
  };
  for (size_t f = 0; f < 6; ++f)
  {
    std::vector<size_t> triangles(std::begin(seeds[f].triangles), std::end(seeds[f].triangles));
    mirror(seeds[f].firstMirror, triangles);
    mirror(seeds[f].secondMirror, triangles);
    copyInto(triangles, s_subFacetNode[f]);
  }
  s_isInit = true;
  return true;
}

void MxHexahedron27CellExtract::exitClass()
{
  s_isInit = false;
}

std::ostream& operator<<(std::ostream& s, const MxHexahedron27CellExtract&)
{
  std::vector<std::vector<size_t>> facets;
  for (const auto& row : MxHexahedron27CellExtract::s_subFacetNode)
    facets.emplace_back(std::begin(row), std::end(row));
  writeDecomposition(s,
                     std::vector<size_t>(std::begin(MxHexahedron27CellExtract::s_subTetrahedronNodeIds),
                                         std::end(MxHexahedron27CellExtract::s_subTetrahedronNodeIds)),
                     facets);
  return s;
}

static const bool s_hexahedron27Init = MxHexahedron27CellExtract::initClass();
