#include <CelluraNexo/extractors/MxWedge15CellExtract.h>
#include <CelluraNexo/extractors/MxWedge18CellExtract.h>

#include <CelluraExtractorP/extractors/cell/MxCellToolHelpers.h>
#include <CelluraExtractorP/extractors/cell/MxGenericCellTool.h>
#include <CelluraExtractorP/extractors/cell/MxShapeValue.h>

#include <array>

using namespace MxCellToolHelpers;

bool MxWedge15CellExtract::s_isInit = false;

const size_t MxWedge15CellExtract::s_iperm[2][9] = {{0, 1, 2, 3, 4, 5, 0, 1, 2}, {1, 2, 0, 4, 5, 3, 3, 4, 5}};

namespace
{
// The 15 serendipity functions with their gradients: linear wedge functions for the corners, a
// quadratic function per edge for the mid-edge nodes, each corner giving up half of its three edges.
std::array<MxShapeValue, 15> wedge15Shapes(const MbVec3d& ipcoord, const size_t (&iperm)[2][9])
{
  const MxShapeValue u = MxShapeValue::coordinate(0, ipcoord[0]);
  const MxShapeValue v = MxShapeValue::coordinate(1, ipcoord[1]);
  const MxShapeValue w = MxShapeValue::coordinate(2, ipcoord[2]);
  const MxShapeValue one = MxShapeValue::constant(1.0);
  const MxShapeValue lambda[3] = {one - u - v, u, v};
  const MxShapeValue below = one - w;

  std::array<MxShapeValue, 15> s;
  for (size_t c = 0; c < 3; ++c)
  {
    s[c] = lambda[c] * below;
    s[c + 3] = lambda[c] * w;
  }
  for (size_t j = 0; j < 9; ++j)
  {
    const size_t a = iperm[0][j] % 3, b = iperm[1][j] % 3;
    if (j < 3)
      s[6 + j] = 4.0 * (lambda[a] * lambda[b] * below);
    else if (j < 6)
      s[6 + j] = 4.0 * (lambda[a] * lambda[b] * w);
    else
      s[6 + j] = 4.0 * (lambda[a] * w * below);
    s[iperm[0][j]] = s[iperm[0][j]] - 0.5 * s[6 + j];
    s[iperm[1][j]] = s[iperm[1][j]] - 0.5 * s[6 + j];
  }
  return s;
}
} // namespace

MbVec3d MxWedge15CellExtract::getIsoParametricCoord(const MiGeometryI& geometry, const MiVolumeCell* cell,
                                                    const MbVec3d& point)
{
  return MxGenericCellTool<15, 3, MxWedge15CellExtract>::get3IsoParametricCoord(geometry, cell, point);
}

MbVec3d MxWedge15CellExtract::getIsoParametricCoord(size_t indexNode)
{
  return MxWedge18CellExtract::getIsoParametricCoord(indexNode);
}

void MxWedge15CellExtract::getWeight(const MiGeometryI& geometry, const MiVolumeCell* cell, const MbVec3d& point,
                                     std::vector<double>& weights)
{
  getWeight(getIsoParametricCoord(geometry, cell, point), weights);
}

void MxWedge15CellExtract::getWeight(const MbVec3d& ipcoord, std::vector<double>& weights)
{
  const auto shapes = wedge15Shapes(ipcoord, s_iperm);
  for (size_t k = 0; k < 15; ++k)
    weights[k] = shapes[k].value;
}

void MxWedge15CellExtract::getDerivs(const MbVec3d& ipcoord, std::vector<double>& derivs)
{
  const auto shapes = wedge15Shapes(ipcoord, s_iperm);
  for (size_t by = 0; by < 3; ++by)
    for (size_t k = 0; k < 15; ++k)
      derivs[by * 15 + k] = shapes[k].grad[by];
}

bool MxWedge15CellExtract::isPointInsideCell(const MiGeometryI& geometry, const MiVolumeCell* cell,
                                             const MbVec3d& point, std::vector<double>& weights)
{
  return isInsideReferenceCell<MxWedge15CellExtract>(geometry, cell, point, weights, isInUnitPrism);
}

bool MxWedge15CellExtract::initClass()
{
  s_isInit = true;
  return true;
}

void MxWedge15CellExtract::exitClass()
{
  s_isInit = false;
}

static const bool s_wedge15Init = MxWedge15CellExtract::initClass();
