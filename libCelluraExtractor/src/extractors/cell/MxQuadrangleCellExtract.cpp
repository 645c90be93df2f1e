#include <CelluraNexo/extractors/MxQuadrangleCellExtract.h>

#include <CelluraExtractorP/extractors/cell/MxCellToolHelpers.h>
#include <CelluraExtractorP/extractors/cell/MxGenericCellTool.h>

using namespace MxCellToolHelpers;

bool MxQuadrangleCellExtract::s_isInit = false;
const double MxQuadrangleCellExtract::s_nodesIsoParametricCoords[4][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};

MbVec3d MxQuadrangleCellExtract::getIsoParametricCoord(const MiGeometryI& geometry, const MiSurfaceCell* cell,
                                                       const MbVec3d& point)
{
  return MxGenericCellTool<4, 2, MxQuadrangleCellExtract>::get2IsoParametricCoord(geometry, cell, point);
}

MbVec3d MxQuadrangleCellExtract::getIsoParametricCoord(size_t nodeIndex)
{
  return MbVec3d(s_nodesIsoParametricCoords[nodeIndex]);
}

void MxQuadrangleCellExtract::getWeight(const MiGeometryI& geometry, const MiSurfaceCell* cell, const MbVec3d& point,
                                        std::vector<double>& weights)
{
  getWeight(getIsoParametricCoord(geometry, cell, point), weights);
}

void MxQuadrangleCellExtract::getWeight(const MbVec3d& ipcoord, std::vector<double>& weights)
{
  const double u = ipcoord[0], v = ipcoord[1];
  weights[0] = (1 - u) * (1 - v);
  weights[1] = u * (1 - v);
  weights[2] = u * v;
  weights[3] = (1 - u) * v;
}

void MxQuadrangleCellExtract::getDerivs(const MbVec3d& ipcoord, std::vector<double>& derivs)
{
  const double u = ipcoord[0], v = ipcoord[1];
  const double values[8] = {-(1 - v), 1 - v, v, -v, -(1 - u), -u, u, 1 - u};
  std::copy(values, values + 8, derivs.begin());
}

bool MxQuadrangleCellExtract::isPointInsideCell(const MiGeometryI& geometry, const MiSurfaceCell* cell,
                                                const MbVec3d& point, std::vector<double>& weights)
{
  return isInsideReferenceCell<MxQuadrangleCellExtract>(geometry, cell, point, weights, isInUnitSquare);
}

double MxQuadrangleCellExtract::getLongestEdgeLength(const MiGeometryI& geometry, const MiSurfaceCell* cell)
{
  return getPolygonEdgeLengths(readNodes(geometry, cell, 4)).longest;
}

double MxQuadrangleCellExtract::getShortestEdgeLength(const MiGeometryI& geometry, const MiSurfaceCell* cell)
{
  return getPolygonEdgeLengths(readNodes(geometry, cell, 4)).shortest;
}

bool MxQuadrangleCellExtract::initClass()
{
  s_isInit = true;
  return true;
}

void MxQuadrangleCellExtract::exitClass()
{
  s_isInit = false;
}

static const bool s_quadrangleInit = MxQuadrangleCellExtract::initClass();
