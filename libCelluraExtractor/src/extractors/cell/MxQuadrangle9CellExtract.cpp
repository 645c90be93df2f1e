#include <CelluraNexo/extractors/MxQuadrangle9CellExtract.h>

#include <CelluraExtractorP/extractors/cell/MxCellToolHelpers.h>
#include <CelluraExtractorP/extractors/cell/MxGenericCellTool.h>

using namespace MxCellToolHelpers;

const double MxQuadrangle9CellExtract::s_nodesIsoParametricCoords[9][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0.5, 0, 0}, {1, 0.5, 0}, {0.5, 1, 0}, {0, 0.5, 0}, {0.5, 0.5, 0}};

const size_t MxQuadrangle9CellExtract::s_subTriangleNodeIds[3 * 8] = {0, 4, 7, 7, 4, 8, 7, 8, 6, 7, 6, 3, 4, 1, 5, 4, 5, 8, 8, 5, 6, 6, 5, 2};

MbVec3d MxQuadrangle9CellExtract::getIsoParametricCoord(const MiGeometryI& geometry, const MiSurfaceCell* cell,
                                                   const MbVec3d& point)
{
  return MxGenericCellTool<9, 2, MxQuadrangle9CellExtract>::get2IsoParametricCoord(geometry, cell, point);
}

MbVec3d MxQuadrangle9CellExtract::getIsoParametricCoord(size_t nodeIndex)
{
  return MbVec3d(s_nodesIsoParametricCoords[nodeIndex]);
}

void MxQuadrangle9CellExtract::getWeight(const MiGeometryI& geometry, const MiSurfaceCell* cell, const MbVec3d& point,
                                    std::vector<double>& weights)
{
  getWeight(getIsoParametricCoord(geometry, cell, point), weights);
}

void MxQuadrangle9CellExtract::getWeight(const MbVec3d& ipcoord, std::vector<double>& weights)
{
  const double s = 2 * ipcoord[0] - 1, t = 2 * ipcoord[1] - 1;
  weights[0] = 0.25 * (1 - s) * (1 - t) * s * t;
  weights[1] = -0.25 * (1 + s) * (1 - t) * s * t;
  weights[2] = 0.25 * (1 + s) * (1 + t) * s * t;
  weights[3] = -0.25 * (1 - s) * (1 + t) * s * t;
  weights[4] = -0.5 * (1 - s * s) * (1 - t) * t;
  weights[5] = 0.5 * (1 - t * t) * (1 + s) * s;
  weights[6] = 0.5 * (1 - s * s) * (1 + t) * t;
  weights[7] = -0.5 * (1 - t * t) * (1 - s) * s;
  weights[8] = (1 - s * s) * (1 - t * t);
}

void MxQuadrangle9CellExtract::getDerivs(const MbVec3d& ipcoord, std::vector<double>& derivs)
{
  const double s = 2 * ipcoord[0] - 1, t = 2 * ipcoord[1] - 1;
  // Derivatives by s and t, doubled for u = (s + 1) / 2 and v = (t + 1) / 2.
  const double values[18] = {0.25 * (1 - 2 * s) * (1 - t) * t, -0.25 * (1 + 2 * s) * (1 - t) * t,
                             0.25 * (1 + 2 * s) * (1 + t) * t,  -0.25 * (1 - 2 * s) * (1 + t) * t,
                             s * t * (1 - t),                   0.5 * (1 + 2 * s) * (1 - t * t),
                             -s * t * (1 + t),                  -0.5 * (1 - 2 * s) * (1 - t * t),
                             -2 * s * (1 - t * t),              0.25 * s * (1 - s) * (1 - 2 * t),
                             -0.25 * s * (1 + s) * (1 - 2 * t), 0.25 * s * (1 + s) * (1 + 2 * t),
                             -0.25 * s * (1 - s) * (1 + 2 * t), -0.5 * (1 - s * s) * (1 - 2 * t),
                             -s * t * (1 + s),                  0.5 * (1 - s * s) * (1 + 2 * t),
                             s * t * (1 - s),                   -2 * t * (1 - s * s)};
  for (size_t k = 0; k < 18; ++k)
    derivs[k] = 2 * values[k];
}

bool MxQuadrangle9CellExtract::isPointInsideCell(const MiGeometryI& geometry, const MiSurfaceCell* cell,
                                            const MbVec3d& point, std::vector<double>& weights)
{
  return isInsideReferenceCell<MxQuadrangle9CellExtract>(geometry, cell, point, weights, isInUnitSquare);
}

size_t MxQuadrangle9CellExtract::getSubTriangleNodesIndex(std::vector<size_t>& ids)
{
  assign(ids, s_subTriangleNodeIds, 3 * 8);
  return 8;
}

std::ostream& operator<<(std::ostream& s, const MxQuadrangle9CellExtract&)
{
  writeTriangles(s, "----- Quadrangle9 decomposition --------",
                 std::vector<size_t>(std::begin(MxQuadrangle9CellExtract::s_subTriangleNodeIds),
                                     std::end(MxQuadrangle9CellExtract::s_subTriangleNodeIds)));
  return s;
}
