#include <CelluraNexo/extractors/MxQuadrangle8CellExtract.h>

#include <CelluraExtractorP/extractors/cell/MxCellToolHelpers.h>
#include <CelluraExtractorP/extractors/cell/MxGenericCellTool.h>

using namespace MxCellToolHelpers;

const double MxQuadrangle8CellExtract::s_nodesIsoParametricCoords[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0.5, 0, 0}, {1, 0.5, 0}, {0.5, 1, 0}, {0, 0.5, 0}};

const size_t MxQuadrangle8CellExtract::s_subTriangleNodeIds[3 * 6] = {0, 4, 7, 7, 4, 6, 7, 6, 3, 4, 1, 5, 4, 5, 6, 6, 5, 2};

MbVec3d MxQuadrangle8CellExtract::getIsoParametricCoord(const MiGeometryI& geometry, const MiSurfaceCell* cell,
                                                   const MbVec3d& point)
{
  return MxGenericCellTool<8, 2, MxQuadrangle8CellExtract>::get2IsoParametricCoord(geometry, cell, point);
}

MbVec3d MxQuadrangle8CellExtract::getIsoParametricCoord(size_t nodeIndex)
{
  return MbVec3d(s_nodesIsoParametricCoords[nodeIndex]);
}

void MxQuadrangle8CellExtract::getWeight(const MiGeometryI& geometry, const MiSurfaceCell* cell, const MbVec3d& point,
                                    std::vector<double>& weights)
{
  getWeight(getIsoParametricCoord(geometry, cell, point), weights);
}

void MxQuadrangle8CellExtract::getWeight(const MbVec3d& ipcoord, std::vector<double>& weights)
{
  const double u = ipcoord[0], v = ipcoord[1];
  // Mid-edge functions first; each corner gives up half of its two neighbours.
  weights[4] = 4 * u * (1 - u) * (1 - v);
  weights[5] = 4 * u * v * (1 - v);
  weights[6] = 4 * u * (1 - u) * v;
  weights[7] = 4 * (1 - u) * v * (1 - v);
  weights[0] = (1 - u) * (1 - v) - (weights[7] + weights[4]) / 2;
  weights[1] = u * (1 - v) - (weights[4] + weights[5]) / 2;
  weights[2] = u * v - (weights[5] + weights[6]) / 2;
  weights[3] = (1 - u) * v - (weights[6] + weights[7]) / 2;
}

void MxQuadrangle8CellExtract::getDerivs(const MbVec3d& ipcoord, std::vector<double>& derivs)
{
  const double u = ipcoord[0], v = ipcoord[1];
  double* d = derivs.data();
  d[4] = 4 * (1 - v) * (1 - 2 * u);
  d[5] = 4 * (1 - v) * v;
  d[6] = 4 * v * (1 - 2 * u);
  d[7] = -4 * (1 - v) * v;
  d[0] = -(1 - v) - (d[7] + d[4]) / 2;
  d[1] = (1 - v) - (d[4] + d[5]) / 2;
  d[2] = v - (d[5] + d[6]) / 2;
  d[3] = -v - (d[6] + d[7]) / 2;
  d[12] = -4 * u * (1 - u);
  d[13] = 4 * u * (1 - 2 * v);
  d[14] = 4 * u * (1 - u);
  d[15] = 4 * (1 - u) * (1 - 2 * v);
  d[8] = -(1 - u) - (d[15] + d[12]) / 2;
  d[9] = -u - (d[12] + d[13]) / 2;
  d[10] = u - (d[13] + d[14]) / 2;
  d[11] = (1 - u) - (d[14] + d[15]) / 2;
}

bool MxQuadrangle8CellExtract::isPointInsideCell(const MiGeometryI& geometry, const MiSurfaceCell* cell,
                                            const MbVec3d& point, std::vector<double>& weights)
{
  return isInsideReferenceCell<MxQuadrangle8CellExtract>(geometry, cell, point, weights, isInUnitSquare);
}

size_t MxQuadrangle8CellExtract::getSubTriangleNodesIndex(std::vector<size_t>& ids)
{
  assign(ids, s_subTriangleNodeIds, 3 * 6);
  return 6;
}

std::ostream& operator<<(std::ostream& s, const MxQuadrangle8CellExtract&)
{
  writeTriangles(s, "----- Quadrangle8 decomposition --------",
                 std::vector<size_t>(std::begin(MxQuadrangle8CellExtract::s_subTriangleNodeIds),
                                     std::end(MxQuadrangle8CellExtract::s_subTriangleNodeIds)));
  return s;
}
