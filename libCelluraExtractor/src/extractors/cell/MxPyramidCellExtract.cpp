#include <CelluraNexo/extractors/MxPolyhedronCellExtract.h>
#include <CelluraNexo/extractors/MxPyramidCellExtract.h>

#include <CelluraExtractorP/extractors/cell/MxCellToolHelpers.h>
#include <CelluraExtractorP/extractors/cell/MxGenericCellTool.h>
#include <CelluraExtractorP/extractors/isosurf/MxMarchingPyramidCase.h>
#include <CelluraExtractorP/extractors/isosurf/MxTabOfMarchingCase.h>
#include <CelluraExtractorP/utils/MxHalfPyramidCell.h>

using namespace MxCellToolHelpers;

bool MxPyramidCellExtract::s_isInit = false;
MxTabOfMarchingCase* MxPyramidCellExtract::s_tabOfMarchingPyramid = nullptr;

MbVec3d MxPyramidCellExtract::getIsoParametricCoord(const MiGeometryI& geometry, const MiVolumeCell* cell,
                                                    const MbVec3d& point)
{
  // Every (u, v) maps the apex: answer it without iterating.
  if (point == geometry.getCoord(cell->getNodeIndex(4)))
    return MbVec3d(0.0, 0.0, 1.0);
  return MxGenericCellTool<5, 3, MxPyramidCellExtract>::get3IsoParametricCoord(geometry, cell, point);
}

void MxPyramidCellExtract::getWeight(const MiGeometryI& geometry, const MiVolumeCell* cell, const MbVec3d& point,
                                     std::vector<double>& weights)
{
  getWeight(getIsoParametricCoord(geometry, cell, point), weights);
}

void MxPyramidCellExtract::getWeight(const MbVec3d& ipcoord, std::vector<double>& weights)
{
  const double u = ipcoord[0], v = ipcoord[1], w = ipcoord[2];
  const double ub = 1 - u, vb = 1 - v, wb = 1 - w;
  weights[0] = ub * vb * wb;
  weights[1] = u * vb * wb;
  weights[2] = u * v * wb;
  weights[3] = ub * v * wb;
  weights[4] = w;
}

void MxPyramidCellExtract::getDerivs(const MbVec3d& ipcoord, std::vector<double>& derivs)
{
  const double u = ipcoord[0], v = ipcoord[1], w = ipcoord[2];
  const double ub = 1 - u, vb = 1 - v, wb = 1 - w;
  const double values[15] = {-vb * wb, vb * wb, v * wb, -v * wb, 0,        -ub * wb, -u * wb, u * wb,
                             ub * wb,  0,       -ub * vb, -u * vb, -u * v, -ub * v,  1};
  std::copy(values, values + 15, derivs.begin());
}

bool MxPyramidCellExtract::isPointInsideCell(const MiGeometryI& geometry, const MiVolumeCell* cell,
                                             const MbVec3d& point, std::vector<double>& weights)
{
  size_t ids[5];
  for (size_t i = 0; i < 5; ++i)
    ids[i] = cell->getNodeIndex(i);
  // This call's own half cell: concurrent tests share nothing.
  MxHalfPyramidCell half;
  half.setNodeIds(ids[0], ids[1], ids[2], ids[4]);
  if (!half.isPointInsideCell(geometry, point, weights))
  {
    half.setNodeIds(ids[0], ids[2], ids[3], ids[4]);
    if (!half.isPointInsideCell(geometry, point, weights))
      return false;
  }
  getWeight(getIsoParametricCoord(geometry, cell, point), weights);
  return true;
}

double MxPyramidCellExtract::getVolume(const MiGeometryI& geometry, const MiVolumeCell* cell)
{
  const std::vector<MbVec3d> p = readNodes(geometry, cell, 5);
  return (tripleProduct(p[0], p[2], p[1], p[4]) + tripleProduct(p[0], p[2], p[3], p[4])) / 6.0;
}

double MxPyramidCellExtract::getLongestEdgeLength(const MiGeometryI& geometry, const MiVolumeCell* cell)
{
  return getEdgeLengths(readNodes(geometry, cell, 5), MxMarchingPyramidCase::s_EdgeNod0,
                        MxMarchingPyramidCase::s_EdgeNod1, 8)
    .longest;
}

double MxPyramidCellExtract::getShortestEdgeLength(const MiGeometryI& geometry, const MiVolumeCell* cell)
{
  return getEdgeLengths(readNodes(geometry, cell, 5), MxMarchingPyramidCase::s_EdgeNod0,
                        MxMarchingPyramidCase::s_EdgeNod1, 8)
    .shortest;
}

MbVec3d MxPyramidCellExtract::getFacetNormal(size_t facet, const MiGeometryI& geometry, const MiVolumeCell* cell)
{
  return MxPolyhedronCellExtract::getFacetNormal(facet, geometry, cell);
}

void MxPyramidCellExtract::getIsosurfTopology(unsigned char caseId, std::vector<std::pair<size_t, size_t>>& edges)
{
  s_tabOfMarchingPyramid->copyPolygonEdgeList(caseId, edges);
}

namespace
{
MxMarchingCase* pyramidCase(unsigned char base, unsigned char id, const std::vector<int>& strips,
                            const std::vector<int>& optional = {})
{
  return MxTabOfMarchingCase::newCase<MxMarchingPyramidCase>(base, id, strips, optional);
}
} // namespace

bool MxPyramidCellExtract::initClass()
{
  if (s_isInit)
    return true;
  auto* table = new MxTabOfMarchingCase(32);
  s_tabOfMarchingPyramid = table;
  table->addWords(pyramidCase(0, 0, {}), {"1"});
  table->addWords(pyramidCase(1, 1, {0, 4, 3}), {"1", "X", "X2", "X3"});
  table->addWords(pyramidCase(2, 16, {4, 5, 7, 6}), {"1"});
  table->addWords(pyramidCase(3, 3, {1, 5, 3, 4}), {"1", "X", "X2", "X3"});
  // Nodes 0 and 2: the base face is ambiguous; its quadrangle is optional.
  table->addWords(pyramidCase(4, 5, {0, 4, 3, -1, 2, 6, 1}, {0, 2, 3, 5}), {"1", "X"});
  table->addWords(pyramidCase(5, 14, {0, 3, 5, 7, 6}), {"1", "X", "X2", "X3"});
  s_isInit = true;
  return true;
}

void MxPyramidCellExtract::exitClass()
{
  delete s_tabOfMarchingPyramid;
  s_tabOfMarchingPyramid = nullptr;
  s_isInit = false;
}

static const bool s_pyramidTableBuilt = MxPyramidCellExtract::initClass();
