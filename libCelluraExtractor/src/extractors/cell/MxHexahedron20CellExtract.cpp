#include <CelluraNexo/extractors/MxHexahedron20CellExtract.h>

#include <CelluraExtractorP/extractors/cell/MxCellToolHelpers.h>
#include <CelluraExtractorP/extractors/cell/MxGenericCellTool.h>

using namespace MxCellToolHelpers;

bool MxHexahedron20CellExtract::s_isInit = false;

const double MxHexahedron20CellExtract::s_nodesIsoParametricCoords[20][3] = {
  {0, 0, 0},     {1, 0, 0},     {1, 1, 0},     {0, 1, 0},   {0, 0, 1},   {1, 0, 1},     {1, 1, 1},
  {0, 1, 1},     {0.5, 0, 0},   {1, 0.5, 0},   {0.5, 1, 0}, {0, 0.5, 0}, {0.5, 0, 1},   {1, 0.5, 1},
  {0.5, 1, 1},   {0, 0.5, 1},   {0, 0, 0.5},   {1, 0, 0.5}, {1, 1, 0.5}, {0, 1, 0.5}};

const size_t MxHexahedron20CellExtract::s_facetNode[6][4] = {{0, 1, 2, 3}, {4, 7, 6, 5}, {0, 3, 7, 4},
                                                              {1, 5, 6, 2}, {0, 4, 5, 1}, {3, 2, 6, 7}};

const size_t MxHexahedron20CellExtract::s_subFacetNode[6][18] = {
  {0, 11, 8, 1, 8, 9, 2, 9, 10, 3, 10, 11, 8, 11, 9, 11, 10, 9},
  {4, 12, 15, 5, 13, 12, 6, 14, 13, 7, 15, 14, 12, 13, 15, 13, 14, 15},
  {0, 16, 11, 3, 11, 19, 7, 19, 15, 4, 15, 16, 16, 15, 19, 16, 19, 11},
  {1, 9, 17, 2, 18, 9, 6, 13, 18, 5, 17, 13, 13, 17, 18, 17, 9, 18},
  {0, 8, 16, 1, 17, 8, 5, 12, 17, 4, 16, 12, 12, 16, 17, 16, 8, 17},
  {2, 10, 18, 6, 18, 14, 7, 14, 19, 3, 19, 10, 10, 19, 18, 14, 18, 19}};

const size_t MxHexahedron20CellExtract::s_symetricByFace_16_17_18_19[20] = {4,  5,  6,  7,  0,  1,  2,  3,  12, 13,
                                                                             14, 15, 8,  9,  10, 11, 16, 17, 18, 19};

// The lower half (w <= 0.5); initClass mirrors it into the upper half.
size_t MxHexahedron20CellExtract::s_subTetrahedronNodeIds[88] = {
  0,  8,  11, 16, 1,  17, 9,  8,  2,  9,  18, 10, 3,  10, 19, 11, 19, 18, 11, 10, 11, 18,
  9,  10, 16, 11, 17, 8,  11, 9,  17, 8,  11, 18, 19, 16, 11, 18, 17, 9,  11, 18, 16, 17};

MbVec3d MxHexahedron20CellExtract::getIsoParametricCoord(const MiGeometryI& geometry, const MiVolumeCell* cell,
                                                         const MbVec3d& point)
{
  return MxGenericCellTool<20, 3, MxHexahedron20CellExtract>::get3IsoParametricCoord(geometry, cell, point);
}

MbVec3d MxHexahedron20CellExtract::getIsoParametricCoord(size_t indexNode)
{
  return MbVec3d(s_nodesIsoParametricCoords[indexNode]);
}

void MxHexahedron20CellExtract::getWeight(const MiGeometryI& geometry, const MiVolumeCell* cell, const MbVec3d& point,
                                          std::vector<double>& weights)
{
  getWeight(getIsoParametricCoord(geometry, cell, point), weights);
}

void MxHexahedron20CellExtract::getWeight(const MbVec3d& ipcoord, std::vector<double>& weights)
{
  const double x[3] = {2 * ipcoord[0] - 1, 2 * ipcoord[1] - 1, 2 * ipcoord[2] - 1};
  for (size_t k = 0; k < 20; ++k)
  {
    double n[3];
    for (size_t a = 0; a < 3; ++a)
      n[a] = 2 * s_nodesIsoParametricCoords[k][a] - 1;
    if (k < 8)
    {
      weights[k] = 0.125 * (1 + x[0] * n[0]) * (1 + x[1] * n[1]) * (1 + x[2] * n[2]) *
                   (x[0] * n[0] + x[1] * n[1] + x[2] * n[2] - 2);
      continue;
    }
    // Mid-edge node: a bubble along its edge's axis, linear across the other two.
    double w = 0.25;
    for (size_t a = 0; a < 3; ++a)
      w *= n[a] == 0 ? 1 - x[a] * x[a] : 1 + x[a] * n[a];
    weights[k] = w;
  }
}

void MxHexahedron20CellExtract::get20Derivs(double r, double s, double t, size_t numNodes, std::vector<double>& derivs)
{
  const double x[3] = {r, s, t};
  for (size_t k = 0; k < 20; ++k)
  {
    double n[3];
    for (size_t a = 0; a < 3; ++a)
      n[a] = 2 * s_nodesIsoParametricCoords[k][a] - 1;
    for (size_t by = 0; by < 3; ++by)
    {
      double d = 0.0;
      if (k < 8)
      {
        // d/dx of (1/8) prod(1 + x n) (sum x n - 2) = (n/8) prod_{other}(1 + x n) ((1 + x n) + sum x n - 2)
        double others = 1.0;
        for (size_t a = 0; a < 3; ++a)
          if (a != by)
            others *= 1 + x[a] * n[a];
        d = 0.125 * n[by] * others * ((1 + x[by] * n[by]) + x[0] * n[0] + x[1] * n[1] + x[2] * n[2] - 2);
      }
      else
      {
        d = 0.25;
        for (size_t a = 0; a < 3; ++a)
        {
          if (a == by)
            d *= n[a] == 0 ? -2 * x[a] : n[a];
          else
            d *= n[a] == 0 ? 1 - x[a] * x[a] : 1 + x[a] * n[a];
        }
      }
      derivs[by * numNodes + k] = d;
    }
  }
}

void MxHexahedron20CellExtract::getDerivs(const MbVec3d& ipcoord, std::vector<double>& derivs)
{
  get20Derivs(2 * ipcoord[0] - 1, 2 * ipcoord[1] - 1, 2 * ipcoord[2] - 1, 20, derivs);
  for (size_t k = 0; k < 60; ++k)
    derivs[k] *= 2;
}

bool MxHexahedron20CellExtract::isPointInsideCell(const MiGeometryI& geometry, const MiVolumeCell* cell,
                                                  const MbVec3d& point, std::vector<double>& weights)
{
  return isInsideReferenceCell<MxHexahedron20CellExtract>(geometry, cell, point, weights, isInUnitCube);
}

size_t MxHexahedron20CellExtract::getNodesIndexOfFacet(size_t facet, std::vector<size_t>& ids)
{
  assign(ids, s_facetNode[facet], 4);
  return 4;
}

size_t MxHexahedron20CellExtract::getSubTriangleNodesIndex(size_t facet, std::vector<size_t>& ids)
{
  assign(ids, s_subFacetNode[facet], 18);
  return 6;
}

size_t MxHexahedron20CellExtract::getSubTetrahedronNodesIndex(std::vector<size_t>& ids)
{
  assign(ids, s_subTetrahedronNodeIds, 88);
  return 22;
}

bool MxHexahedron20CellExtract::initClass()
{
  if (s_isInit)
    return true;
  for (size_t k = 44; k < 88; ++k)
    s_subTetrahedronNodeIds[k] = s_symetricByFace_16_17_18_19[s_subTetrahedronNodeIds[k - 44]];
  // A mirror turns the tetrahedra inside out: exchanging two ids turns them back.
  for (size_t t = 11; t < 22; ++t)
    std::swap(s_subTetrahedronNodeIds[4 * t], s_subTetrahedronNodeIds[4 * t + 1]);
  s_isInit = true;
  return true;
}

void MxHexahedron20CellExtract::exitClass()
{
  s_isInit = false;
}

static const bool s_hexahedron20Init = MxHexahedron20CellExtract::initClass();
