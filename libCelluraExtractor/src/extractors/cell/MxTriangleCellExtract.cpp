#include <CelluraNexo/extractors/MxTriangleCellExtract.h>

#include <CelluraExtractorP/extractors/cell/MxCellToolHelpers.h>
#include <CelluraExtractorP/utils/MbMatrix2d.h>

using namespace MxCellToolHelpers;

const double MxTriangleCellExtract::s_nodesIsoParametricCoords[3][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};

MbVec3d MxTriangleCellExtract::getIsoParametricCoord(const MiGeometryI& geometry, const MiSurfaceCell* cell,
                                                     const MbVec3d& point)
{
  const std::vector<MbVec3d> p = readNodes(geometry, cell, 3);
  MbVec3d n = (p[2] - p[1]).cross(p[0] - p[1]);
  n.normalize();
  const MbVec3d projected = point - n * n.dot(point - p[0]);

  size_t dropped = 0;
  double largest = std::fabs(n[0]);
  for (size_t k = 1; k < 3; ++k)
  {
    if (std::fabs(n[k]) > largest)
    {
      largest = std::fabs(n[k]);
      dropped = k;
    }
  }
  const size_t a = dropped == 0 ? 1 : 0;
  const size_t b = dropped == 2 ? 1 : 2;

  const MbVec3d e1 = p[1] - p[0];
  const MbVec3d e2 = p[2] - p[0];
  MbMatrix2d m(e1[a], e2[a], e1[b], e2[b]);
  if (!m.inverse())
    return MbVec3d(-1.0, -1.0, -1.0);
  MxVec2d atPoint, atOrigin;
  m.multMatrixVec(MxVec2d(projected[a], projected[b]), atPoint);
  m.multMatrixVec(MxVec2d(p[0][a], p[0][b]), atOrigin);
  return MbVec3d(atPoint[0] - atOrigin[0], atPoint[1] - atOrigin[1], 0.0);
}

MbVec3d MxTriangleCellExtract::getIsoParametricCoord(size_t nodeIndex)
{
  return MbVec3d(s_nodesIsoParametricCoords[nodeIndex]);
}

void MxTriangleCellExtract::getWeight(const MiGeometryI& geometry, const MiSurfaceCell* cell, const MbVec3d& point,
                                      std::vector<double>& weights)
{
  getWeight(getIsoParametricCoord(geometry, cell, point), weights);
}

void MxTriangleCellExtract::getWeight(const MbVec3d& ipcoord, std::vector<double>& weights)
{
  weights[0] = 1.0 - ipcoord[0] - ipcoord[1];
  weights[1] = ipcoord[0];
  weights[2] = ipcoord[1];
}

bool MxTriangleCellExtract::isPointInsideCell(const MiGeometryI& geometry, const MiSurfaceCell* cell,
                                              const MbVec3d& point, std::vector<double>& weights)
{
  getWeight(geometry, cell, point, weights);
  return isWithinUnitRange(weights[0]) && isWithinUnitRange(weights[1]) && isWithinUnitRange(weights[2]);
}

double MxTriangleCellExtract::getLongestEdgeLength(const MiGeometryI& geometry, const MiSurfaceCell* cell)
{
  return getPolygonEdgeLengths(readNodes(geometry, cell, 3)).longest;
}

double MxTriangleCellExtract::getShortestEdgeLength(const MiGeometryI& geometry, const MiSurfaceCell* cell)
{
  return getPolygonEdgeLengths(readNodes(geometry, cell, 3)).shortest;
}
