#include <CelluraNexo/extractors/MxTetrahedronCellExtract.h>

#include <CelluraExtractorP/extractors/cell/MxCellToolHelpers.h>
#include <CelluraExtractorP/extractors/isosurf/MxMarchingTetraCase.h>
#include <CelluraExtractorP/extractors/isosurf/MxTabOfMarchingCase.h>
#include <CelluraExtractorP/utils/MbMatrix3d.h>

using namespace MxCellToolHelpers;

bool MxTetrahedronCellExtract::s_isInit = false;
MxTabOfMarchingCase* MxTetrahedronCellExtract::s_tabOfMarchingTetra = nullptr;

const double MxTetrahedronCellExtract::s_nodesIsoParametricCoords[4][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

MbVec3d MxTetrahedronCellExtract::getIsoParametricCoord(const MiGeometryI& geometry, const MiVolumeCell* cell,
                                                        const MbVec3d& point)
{
  const std::vector<MbVec3d> p = readNodes(geometry, cell, 4);
  MbMatrix3d m(p[1] - p[0], p[2] - p[0], p[3] - p[0]);
  if (m.det() == 0.0)
    return MbVec3d(-1.0, -1.0, -1.0);
  m.inverse();
  return point * m + (-p[0]) * m;
}

MbVec3d MxTetrahedronCellExtract::getIsoParametricCoord(size_t nodeIndex)
{
  return MbVec3d(s_nodesIsoParametricCoords[nodeIndex]);
}

void MxTetrahedronCellExtract::getWeight(const MiGeometryI& geometry, const MiVolumeCell* cell, const MbVec3d& point,
                                         std::vector<double>& weights)
{
  getWeight(getIsoParametricCoord(geometry, cell, point), weights);
}

void MxTetrahedronCellExtract::getWeight(const MbVec3d& ipcoord, std::vector<double>& weights)
{
  weights[0] = 1.0 - ipcoord[0] - ipcoord[1] - ipcoord[2];
  weights[1] = ipcoord[0];
  weights[2] = ipcoord[1];
  weights[3] = ipcoord[2];
}

void MxTetrahedronCellExtract::getDerivs(const MbVec3d&, std::vector<double>& derivs)
{
  const double values[12] = {-1, 1, 0, 0, -1, 0, 1, 0, -1, 0, 0, 1};
  std::copy(values, values + 12, derivs.begin());
}

bool MxTetrahedronCellExtract::isPointInsideCell(const MiGeometryI& geometry, const MiVolumeCell* cell,
                                                 const MbVec3d& point, std::vector<double>& weights)
{
  getWeight(geometry, cell, point, weights);
  for (size_t i = 0; i < 4; ++i)
    if (!isWithinUnitRange(weights[i]))
      return false;
  return true;
}

double MxTetrahedronCellExtract::getVolume(const MiGeometryI& geometry, const MiVolumeCell* cell)
{
  const std::vector<MbVec3d> p = readNodes(geometry, cell, 4);
  return tripleProduct(p[0], p[2], p[1], p[3]) / 6.0;
}

double MxTetrahedronCellExtract::getLongestEdgeLength(const MiGeometryI& geometry, const MiVolumeCell* cell)
{
  return getEdgeLengths(readNodes(geometry, cell, 4), MxMarchingTetraCase::s_EdgeNod0,
                        MxMarchingTetraCase::s_EdgeNod1, 6)
    .longest;
}

double MxTetrahedronCellExtract::getShortestEdgeLength(const MiGeometryI& geometry, const MiVolumeCell* cell)
{
  return getEdgeLengths(readNodes(geometry, cell, 4), MxMarchingTetraCase::s_EdgeNod0,
                        MxMarchingTetraCase::s_EdgeNod1, 6)
    .shortest;
}

MbVec3d MxTetrahedronCellExtract::getFacetNormal(size_t facet, const MiGeometryI& geometry, const MiVolumeCell* cell)
{
  std::vector<size_t> ids;
  cell->appendNodesIndexOfFacet(facet, ids);
  const MbVec3d q0 = geometry.getCoord(ids[0]);
  MbVec3d normal = (geometry.getCoord(ids[1]) - q0).cross(geometry.getCoord(ids[2]) - q0);
  normal.normalize();
  return normal;
}

void MxTetrahedronCellExtract::getIsosurfTopology(unsigned char caseId, std::vector<std::pair<size_t, size_t>>& edges)
{
  s_tabOfMarchingTetra->copyPolygonEdgeList(caseId, edges);
}

bool MxTetrahedronCellExtract::initClass()
{
  if (s_isInit)
    return true;
  auto* table = new MxTabOfMarchingCase(16);
  s_tabOfMarchingTetra = table;
  table->addWords(MxTabOfMarchingCase::newCase<MxMarchingTetraCase>(0, 0, {}), {"1"});
  table->addWords(MxTabOfMarchingCase::newCase<MxMarchingTetraCase>(1, 2, {0, 1, 4}), {"1", "X", "X2", "XY"});
  table->addWords(MxTabOfMarchingCase::newCase<MxMarchingTetraCase>(2, 3, {1, 4, 2, 3}), {"1", "X", "X2"});
  s_isInit = true;
  return true;
}

void MxTetrahedronCellExtract::exitClass()
{
  delete s_tabOfMarchingTetra;
  s_tabOfMarchingTetra = nullptr;
  s_isInit = false;
}

static const bool s_tetrahedronTableBuilt = MxTetrahedronCellExtract::initClass();
