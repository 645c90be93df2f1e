#include <CelluraNexo/extractors/MxWedge18CellExtract.h>

#include <CelluraExtractorP/extractors/cell/MxCellDecomposition.h>
#include <CelluraExtractorP/extractors/cell/MxCellToolHelpers.h>
#include <CelluraExtractorP/extractors/cell/MxGenericCellTool.h>
#include <CelluraExtractorP/extractors/cell/MxShapeValue.h>

#include <array>

using namespace MxCellToolHelpers;
using namespace MxCellDecomposition;

bool MxWedge18CellExtract::s_isInit = false;
size_t MxWedge18CellExtract::s_subTrianglePerFacet[5][24];
size_t MxWedge18CellExtract::s_subTetrahedronNodeIds[96];

const double MxWedge18CellExtract::s_nodesIsoParametricCoords[18][3] = {
  {0, 0, 0},   {1, 0, 0},     {0, 1, 0},   {0, 0, 1},     {1, 0, 1},       {0, 1, 1},
  {0.5, 0, 0}, {0.5, 0.5, 0}, {0, 0.5, 0}, {0.5, 0, 1},   {0.5, 0.5, 1},   {0, 0.5, 1},
  {0, 0, 0.5}, {1, 0, 0.5},   {0, 1, 0.5}, {0.5, 0, 0.5}, {0.5, 0.5, 0.5}, {0, 0.5, 0.5}};

const size_t MxWedge18CellExtract::s_linearNodesPerFacet[5][4] = {
  {0, 2, 1, SIZE_MAX}, {3, 4, 5, SIZE_MAX}, {0, 3, 5, 2}, {1, 2, 5, 4}, {0, 1, 4, 3}};
const size_t MxWedge18CellExtract::s_numLinearNodesPerFacet[5] = {3, 3, 4, 4, 4};
const size_t MxWedge18CellExtract::s_numSubTrianglePerFacet[5] = {4, 4, 8, 8, 8};

const size_t MxWedge18PlaneSymetryT::s_symetricByPlane[18] = {3, 4, 5, 0, 1, 2, 9, 10, 11, 6, 7, 8, 12, 13, 14, 15, 16, 17};
const size_t MxWedge18RotationSymetry::s_symetricByRotation[18] = {1,  2,  0,  4,  5,  3,  7,  8,  6,
                                                                   10, 11, 9,  13, 14, 12, 16, 17, 15};

namespace
{
// Triangle function of (u, v) times line function of w, chosen by the node's position.
std::array<MxShapeValue, 18> wedge18Shapes(const MbVec3d& ipcoord, const double (&nodes)[18][3])
{
  const MxShapeValue u = MxShapeValue::coordinate(0, ipcoord[0]);
  const MxShapeValue v = MxShapeValue::coordinate(1, ipcoord[1]);
  const MxShapeValue w = MxShapeValue::coordinate(2, ipcoord[2]);
  const MxShapeValue one = MxShapeValue::constant(1.0);
  const MxShapeValue lambda[3] = {one - u - v, u, v};

  std::array<MxShapeValue, 18> s;
  for (size_t k = 0; k < 18; ++k)
  {
    const double nu = nodes[k][0], nv = nodes[k][1], nw = nodes[k][2];
    // Barycentric weights of the node's (u, v) position: 1 at a corner, 1/2 twice at a side midpoint.
    const double at[3] = {1 - nu - nv, nu, nv};
    MxShapeValue triangle;
    for (size_t a = 0; a < 3; ++a)
    {
      if (at[a] == 1.0)
        triangle = lambda[a] * (2.0 * lambda[a] - one);
      for (size_t b = a + 1; b < 3; ++b)
        if (at[a] == 0.5 && at[b] == 0.5)
          triangle = 4.0 * (lambda[a] * lambda[b]);
    }
    MxShapeValue line;
    if (nw == 0.0)
      line = (one - w) * (one - 2.0 * w);
    else if (nw == 1.0)
      line = w * (2.0 * w - one);
    else
      line = 4.0 * (w * (one - w));
    s[k] = triangle * line;
  }
  return s;
}
} // namespace

MbVec3d MxWedge18CellExtract::getIsoParametricCoord(const MiGeometryI& geometry, const MiVolumeCell* cell,
                                                    const MbVec3d& point)
{
  return MxGenericCellTool<18, 3, MxWedge18CellExtract>::get3IsoParametricCoord(geometry, cell, point);
}

MbVec3d MxWedge18CellExtract::getIsoParametricCoord(size_t indexNode)
{
  return MbVec3d(s_nodesIsoParametricCoords[indexNode]);
}

void MxWedge18CellExtract::getWeight(const MiGeometryI& geometry, const MiVolumeCell* cell, const MbVec3d& point,
                                     std::vector<double>& weights)
{
  getWeight(getIsoParametricCoord(geometry, cell, point), weights);
}

void MxWedge18CellExtract::getWeight(const MbVec3d& ipcoord, std::vector<double>& weights)
{
  const auto shapes = wedge18Shapes(ipcoord, s_nodesIsoParametricCoords);
  for (size_t k = 0; k < 18; ++k)
    weights[k] = shapes[k].value;
}

void MxWedge18CellExtract::get18Derivs(double r, double s, double t, size_t numNodes, std::vector<double>& derivs)
{
  // t = 2w - 1: dw/dt = 1/2.
  const auto shapes = wedge18Shapes(MbVec3d(r, s, (t + 1) / 2), s_nodesIsoParametricCoords);
  for (size_t k = 0; k < 18; ++k)
  {
    derivs[k] = shapes[k].grad[0];
    derivs[numNodes + k] = shapes[k].grad[1];
    derivs[2 * numNodes + k] = shapes[k].grad[2] / 2;
  }
}

void MxWedge18CellExtract::getDerivs(const MbVec3d& ipcoord, std::vector<double>& derivs)
{
  get18Derivs(ipcoord[0], ipcoord[1], 2 * ipcoord[2] - 1, 18, derivs);
  for (size_t k = 36; k < 54; ++k)
    derivs[k] *= 2;
}

bool MxWedge18CellExtract::isPointInsideCell(const MiGeometryI& geometry, const MiVolumeCell* cell,
                                             const MbVec3d& point, std::vector<double>& weights)
{
  return isInsideReferenceCell<MxWedge18CellExtract>(geometry, cell, point, weights, isInUnitPrism);
}

size_t MxWedge18CellExtract::getNodesIndexOfFacet(size_t facet, std::vector<size_t>& ids)
{
  assign(ids, s_linearNodesPerFacet[facet], s_numLinearNodesPerFacet[facet]);
  return s_numLinearNodesPerFacet[facet];
}

size_t MxWedge18CellExtract::getSubTriangleNodesIndex(size_t facet, std::vector<size_t>& ids)
{
  assign(ids, s_subTrianglePerFacet[facet], 3 * s_numSubTrianglePerFacet[facet]);
  return s_numSubTrianglePerFacet[facet];
}

size_t MxWedge18CellExtract::getSubTetrahedronNodesIndex(std::vector<size_t>& ids)
{
  assign(ids, s_subTetrahedronNodeIds, 96);
  return 24;
}

bool MxWedge18CellExtract::initClass()
{
  if (s_isInit)
    return true;
  const MxWedge18PlaneSymetryT plane;
  const MxWedge18RotationSymetry rotation;

  // Four prisms fill the half w <= 0.5; the mirror fills the other half.
  std::vector<size_t> prisms;
  prisms.reserve(56);
  addSubWedge(6, 1, 7, 15, 13, 16, 0, prisms);
  addSubWedge(16, 17, 14, 7, 8, 2, 0, prisms);
  addSubWedge(8, 17, 0, 7, 16, 6, 0, prisms);
  addSubWedge(6, 15, 16, 0, 12, 17, 0, prisms);
  addSymetricWedgesByPlane(plane, prisms);
  static const size_t pattern[2][12] = {{0, 1, 2, 5, 3, 4, 1, 5, 3, 1, 0, 5}, {0, 2, 1, 5, 3, 1, 4, 5, 3, 0, 1, 5}};
  copyInto(decomposeWedges(prisms, pattern), s_subTetrahedronNodeIds);

  // The lower triangle and one quadrilateral face are written; the others follow by symmetry.
  const std::vector<size_t> facet0 = {1, 6, 7, 7, 8, 2, 6, 0, 8, 6, 8, 7};
  std::vector<size_t> facet2 = {0, 12, 17, 0, 17, 8, 8, 17, 2, 2, 17, 14};
  const std::vector<size_t> upperHalf = getSymetricTriangles(plane, facet2);
  facet2.insert(facet2.end(), upperHalf.begin(), upperHalf.end());
  const std::vector<size_t> facet4 = getRotateTriangles(rotation, facet2);
  const std::vector<size_t> facets[5] = {facet0, getSymetricTriangles(plane, facet0), facet2,
                                         getRotateTriangles(rotation, facet4), facet4};
  for (size_t f = 0; f < 5; ++f)
    std::copy(facets[f].begin(), facets[f].end(), s_subTrianglePerFacet[f]);
  s_isInit = true;
  return true;
}

void MxWedge18CellExtract::exitClass()
{
  s_isInit = false;
}

std::ostream& operator<<(std::ostream& s, const MxWedge18CellExtract&)
{
  s << "----- Wedge18 decomposition --------" << std::endl;
  std::vector<std::vector<size_t>> facets;
  for (size_t f = 0; f < 5; ++f)
    facets.emplace_back(MxWedge18CellExtract::s_subTrianglePerFacet[f],
                        MxWedge18CellExtract::s_subTrianglePerFacet[f] + 3 * MxWedge18CellExtract::s_numSubTrianglePerFacet[f]);
  writeDecomposition(s,
                     std::vector<size_t>(std::begin(MxWedge18CellExtract::s_subTetrahedronNodeIds),
                                         std::end(MxWedge18CellExtract::s_subTetrahedronNodeIds)),
                     facets);
  return s;
}

static const bool s_wedge18Init = MxWedge18CellExtract::initClass();
