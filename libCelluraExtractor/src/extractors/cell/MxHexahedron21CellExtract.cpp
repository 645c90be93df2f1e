#include <CelluraNexo/extractors/MxHexahedron20CellExtract.h>
#include <CelluraNexo/extractors/MxHexahedron21CellExtract.h>

#include <CelluraExtractorP/extractors/cell/MxCellToolHelpers.h>
#include <CelluraExtractorP/extractors/cell/MxGenericCellTool.h>

using namespace MxCellToolHelpers;

bool MxHexahedron21CellExtract::s_isInit = false;

const size_t MxHexahedron21CellExtract::s_iperm[2][12] = {{0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2, 3},
                                                           {1, 2, 3, 0, 5, 6, 7, 4, 4, 5, 6, 7}};

namespace
{
// Adds the centre function b with the serendipity corrections: + b/4 at each corner (b/8 from each of
// its three edges less b/8), - b/4 at each mid-edge node.
void addCentreFunction(double b, double* values, const size_t (&iperm)[2][12])
{
  values[20] = b;
  for (size_t corner = 0; corner < 8; ++corner)
    values[corner] -= b / 8;
  for (size_t edge = 0; edge < 12; ++edge)
  {
    values[8 + edge] -= b / 4;
    values[iperm[0][edge]] += b / 8;
    values[iperm[1][edge]] += b / 8;
  }
}
} // namespace

MbVec3d MxHexahedron21CellExtract::getIsoParametricCoord(const MiGeometryI& geometry, const MiVolumeCell* cell,
                                                         const MbVec3d& point)
{
  return MxGenericCellTool<21, 3, MxHexahedron21CellExtract>::get3IsoParametricCoord(geometry, cell, point);
}

MbVec3d MxHexahedron21CellExtract::getIsoParametricCoord(size_t indexNode)
{
  return indexNode == 20 ? MbVec3d(0.5, 0.5, 0.5) : MxHexahedron20CellExtract::getIsoParametricCoord(indexNode);
}

void MxHexahedron21CellExtract::getWeight(const MiGeometryI& geometry, const MiVolumeCell* cell, const MbVec3d& point,
                                          std::vector<double>& weights)
{
  getWeight(getIsoParametricCoord(geometry, cell, point), weights);
}

void MxHexahedron21CellExtract::getWeight(const MbVec3d& ipcoord, std::vector<double>& weights)
{
  MxHexahedron20CellExtract::getWeight(ipcoord, weights);
  const double r = 2 * ipcoord[0] - 1, s = 2 * ipcoord[1] - 1, t = 2 * ipcoord[2] - 1;
  addCentreFunction((1 - r * r) * (1 - s * s) * (1 - t * t), weights.data(), s_iperm);
}

void MxHexahedron21CellExtract::getDerivs(const MbVec3d& ipcoord, std::vector<double>& derivs)
{
  const double r = 2 * ipcoord[0] - 1, s = 2 * ipcoord[1] - 1, t = 2 * ipcoord[2] - 1;
  MxHexahedron20CellExtract::get20Derivs(r, s, t, 21, derivs);
  addCentreFunction(-2 * r * (1 - s * s) * (1 - t * t), derivs.data(), s_iperm);
  addCentreFunction(-2 * s * (1 - r * r) * (1 - t * t), derivs.data() + 21, s_iperm);
  addCentreFunction(-2 * t * (1 - r * r) * (1 - s * s), derivs.data() + 42, s_iperm);
  for (size_t k = 0; k < 63; ++k)
    derivs[k] *= 2;
}

bool MxHexahedron21CellExtract::isPointInsideCell(const MiGeometryI& geometry, const MiVolumeCell* cell,
                                                  const MbVec3d& point, std::vector<double>& weights)
{
  return isInsideReferenceCell<MxHexahedron21CellExtract>(geometry, cell, point, weights, isInUnitCube);
}

size_t MxHexahedron21CellExtract::getSubTriangleNodesIndex(size_t facet, std::vector<size_t>& ids)
{
  return MxHexahedron20CellExtract::getSubTriangleNodesIndex(facet, ids);
}

bool MxHexahedron21CellExtract::initClass()
{
  s_isInit = true;
  return true;
}

void MxHexahedron21CellExtract::exitClass()
{
  s_isInit = false;
}

static const bool s_hexahedron21Init = MxHexahedron21CellExtract::initClass();
