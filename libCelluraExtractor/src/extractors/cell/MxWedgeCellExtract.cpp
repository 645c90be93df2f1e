#include <CelluraNexo/extractors/MxPolyhedronCellExtract.h>
#include <CelluraNexo/extractors/MxWedgeCellExtract.h>

#include <CelluraExtractorP/extractors/cell/MxCellToolHelpers.h>
#include <CelluraExtractorP/extractors/cell/MxGenericCellTool.h>
#include <CelluraExtractorP/extractors/isosurf/MxMarchingWedgeCase.h>
#include <CelluraExtractorP/extractors/isosurf/MxTabOfMarchingCase.h>

using namespace MxCellToolHelpers;

bool MxWedgeCellExtract::s_isInit = false;
MxTabOfMarchingCase* MxWedgeCellExtract::s_tabOfMarchingWedge = nullptr;

const double MxWedgeCellExtract::s_nodesIsoParametricCoords[6][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0},
                                                                     {0, 0, 1}, {1, 0, 1}, {0, 1, 1}};

MbVec3d MxWedgeCellExtract::getIsoParametricCoord(const MiGeometryI& geometry, const MiVolumeCell* cell,
                                                  const MbVec3d& point)
{
  return MxGenericCellTool<6, 3, MxWedgeCellExtract>::get3IsoParametricCoord(geometry, cell, point);
}

MbVec3d MxWedgeCellExtract::getIsoParametricCoord(size_t nodeIndex)
{
  return MbVec3d(s_nodesIsoParametricCoords[nodeIndex]);
}

void MxWedgeCellExtract::getWeight(const MiGeometryI& geometry, const MiVolumeCell* cell, const MbVec3d& point,
                                   std::vector<double>& weights)
{
  getWeight(getIsoParametricCoord(geometry, cell, point), weights);
}

void MxWedgeCellExtract::getWeight(const MbVec3d& ipcoord, std::vector<double>& weights)
{
  const double u = ipcoord[0], v = ipcoord[1], w = ipcoord[2];
  const double l = 1 - u - v, wb = 1 - w;
  weights[0] = l * wb;
  weights[1] = u * wb;
  weights[2] = v * wb;
  weights[3] = l * w;
  weights[4] = u * w;
  weights[5] = v * w;
}

void MxWedgeCellExtract::getDerivs(const MbVec3d& ipcoord, std::vector<double>& derivs)
{
  const double u = ipcoord[0], v = ipcoord[1], w = ipcoord[2];
  const double l = 1 - u - v, wb = 1 - w;
  const double values[18] = {-wb, wb, 0, -w, w, 0, -wb, 0, wb, -w, 0, w, -l, -u, -v, l, u, v};
  std::copy(values, values + 18, derivs.begin());
}

bool MxWedgeCellExtract::isPointInsideCell(const MiGeometryI& geometry, const MiVolumeCell* cell,
                                           const MbVec3d& point, std::vector<double>& weights)
{
  return isInsideReferenceCell<MxWedgeCellExtract>(geometry, cell, point, weights, isInUnitPrism);
}

double MxWedgeCellExtract::getVolume(const MiGeometryI& geometry, const MiVolumeCell* cell)
{
  const std::vector<MbVec3d> p = readNodes(geometry, cell, 6);
  return (tripleProduct(p[0], p[2], p[1], p[3]) + tripleProduct(p[3], p[5], p[4], p[1]) +
          tripleProduct(p[1], p[5], p[2], p[3])) /
         6.0;
}

double MxWedgeCellExtract::getLongestEdgeLength(const MiGeometryI& geometry, const MiVolumeCell* cell)
{
  return getEdgeLengths(readNodes(geometry, cell, 6), MxMarchingWedgeCase::s_EdgeNod0,
                        MxMarchingWedgeCase::s_EdgeNod1, 9)
    .longest;
}

double MxWedgeCellExtract::getShortestEdgeLength(const MiGeometryI& geometry, const MiVolumeCell* cell)
{
  return getEdgeLengths(readNodes(geometry, cell, 6), MxMarchingWedgeCase::s_EdgeNod0,
                        MxMarchingWedgeCase::s_EdgeNod1, 9)
    .shortest;
}

MbVec3d MxWedgeCellExtract::getFacetNormal(size_t facet, const MiGeometryI& geometry, const MiVolumeCell* cell)
{
  return MxPolyhedronCellExtract::getFacetNormal(facet, geometry, cell);
}

void MxWedgeCellExtract::getIsosurfTopology(unsigned char caseId, std::vector<std::pair<size_t, size_t>>& edgeList)
{
  s_tabOfMarchingWedge->copyPolygonEdgeList(caseId, edgeList);
}

namespace
{
MxMarchingCase* wedgeCase(unsigned char base, unsigned char id, const std::vector<int>& strips,
                          const std::vector<int>& optional = {})
{
  return MxTabOfMarchingCase::newCase<MxMarchingWedgeCase>(base, id, strips, optional);
}
} // namespace

bool MxWedgeCellExtract::initClass()
{
  if (s_isInit)
    return true;
  auto* table = new MxTabOfMarchingCase(64);
  s_tabOfMarchingWedge = table;
  // Cases 4 and 5 are the two diagonals of the face (2, 0, 3, 5), which no turn of the prism exchanges.
  table->addWords(wedgeCase(0, 0, {}), {"1"});
  table->addWords(wedgeCase(1, 1, {0, 6, 2}), {"1", "Z", "Z2", "Z2Y", "Z2YZ", "Z2YZ2"});
  table->addWords(wedgeCase(2, 3, {1, 7, 2, 6}), {"1", "Z", "Z2", "Z2Y", "Z2YZ", "Z2YZ2"});
  table->addWords(wedgeCase(3, 9, {0, 3, 2, 5}), {"1", "Z", "Z2"});
  table->addWords(wedgeCase(4, 33, {0, 6, 2, -1, 4, 8, 5}, {2, 1, 5, 4}), {"1", "Z", "Z2"});
  table->addWords(wedgeCase(5, 12, {1, 2, 8, -1, 3, 5, 6}, {1, 5, 4, 2}), {"1", "Z", "Z2"});
  table->addWords(wedgeCase(6, 7, {6, 8, 7}), {"1"});
  table->addWords(wedgeCase(7, 35, {1, 7, 2, 6, -1, 4, 8, 5}, {2, 3, 6, 5}), {"1", "Z", "Z2"});
  table->addWords(wedgeCase(8, 11, {1, 7, 2, 3, 5}), {"1", "Z", "Z2"});
  table->addWords(wedgeCase(9, 19, {1, 4, 2, 3, 6}), {"1", "Z", "Z2"});
  s_isInit = true;
  return true;
}

void MxWedgeCellExtract::exitClass()
{
  delete s_tabOfMarchingWedge;
  s_tabOfMarchingWedge = nullptr;
  s_isInit = false;
}

static const bool s_wedgeTableBuilt = MxWedgeCellExtract::initClass();
