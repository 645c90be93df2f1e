#include <CelluraNexo/extractors/MxTriangle6CellExtract.h>

#include <CelluraExtractorP/extractors/cell/MxCellToolHelpers.h>
#include <CelluraExtractorP/extractors/cell/MxGenericCellTool.h>

using namespace MxCellToolHelpers;

const double MxTriangle6CellExtract::s_nodesIsoParametricCoords[6][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0.5, 0, 0}, {0.5, 0.5, 0}, {0, 0.5, 0}};

const size_t MxTriangle6CellExtract::s_subTriangleNodeIds[3 * 4] = {0, 3, 5, 3, 1, 4, 3, 4, 5, 5, 4, 2};

MbVec3d MxTriangle6CellExtract::getIsoParametricCoord(const MiGeometryI& geometry, const MiSurfaceCell* cell,
                                                   const MbVec3d& point)
{
  return MxGenericCellTool<6, 2, MxTriangle6CellExtract>::get2IsoParametricCoord(geometry, cell, point);
}

MbVec3d MxTriangle6CellExtract::getIsoParametricCoord(size_t nodeIndex)
{
  return MbVec3d(s_nodesIsoParametricCoords[nodeIndex]);
}

void MxTriangle6CellExtract::getWeight(const MiGeometryI& geometry, const MiSurfaceCell* cell, const MbVec3d& point,
                                    std::vector<double>& weights)
{
  getWeight(getIsoParametricCoord(geometry, cell, point), weights);
}

void MxTriangle6CellExtract::getWeight(const MbVec3d& ipcoord, std::vector<double>& weights)
{
  const double u = ipcoord[0], v = ipcoord[1], e = 1 - u - v;
  weights[0] = e * (2 * e - 1);
  weights[1] = u * (2 * u - 1);
  weights[2] = v * (2 * v - 1);
  weights[3] = 4 * u * e;
  weights[4] = 4 * u * v;
  weights[5] = 4 * v * e;
}

void MxTriangle6CellExtract::getDerivs(const MbVec3d& ipcoord, std::vector<double>& derivs)
{
  const double u = ipcoord[0], v = ipcoord[1];
  const double values[12] = {4 * u + 4 * v - 3, 4 * u - 1, 0, 4 - 8 * u - 4 * v, 4 * v, -4 * v,
                             4 * u + 4 * v - 3, 0, 4 * v - 1, -4 * u, 4 * u, 4 - 8 * v - 4 * u};
  std::copy(values, values + 12, derivs.begin());
}

bool MxTriangle6CellExtract::isPointInsideCell(const MiGeometryI& geometry, const MiSurfaceCell* cell,
                                            const MbVec3d& point, std::vector<double>& weights)
{
  return isInsideReferenceCell<MxTriangle6CellExtract>(geometry, cell, point, weights, isInUnitTriangle);
}

size_t MxTriangle6CellExtract::getSubTriangleNodesIndex(std::vector<size_t>& ids)
{
  assign(ids, s_subTriangleNodeIds, 3 * 4);
  return 4;
}

std::ostream& operator<<(std::ostream& s, const MxTriangle6CellExtract&)
{
  writeTriangles(s, "----- Triangle6 decomposition --------",
                 std::vector<size_t>(std::begin(MxTriangle6CellExtract::s_subTriangleNodeIds),
                                     std::end(MxTriangle6CellExtract::s_subTriangleNodeIds)));
  return s;
}
