#include <CelluraNexo/extractors/MxHexahedronCellExtract.h>
#include <CelluraNexo/extractors/MxPolyhedronCellExtract.h>

#include <CelluraExtractorP/extractors/cell/MxCellToolHelpers.h>
#include <CelluraExtractorP/extractors/cell/MxGenericCellTool.h>
#include <CelluraExtractorP/extractors/isosurf/MxMarchingHexaCase.h>
#include <CelluraExtractorP/extractors/isosurf/MxTabOfMarchingCase.h>

using namespace MxCellToolHelpers;

bool MxHexahedronCellExtract::s_isInit = false;
MxTabOfMarchingCase* MxHexahedronCellExtract::s_tabOfMarchingCube = nullptr;

const double MxHexahedronCellExtract::s_nodesIsoParametricCoords[8][3] = {
  {0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};

MbVec3d MxHexahedronCellExtract::getIsoParametricCoord(const MiGeometryI& geometry, const MiVolumeCell* cell,
                                                       const MbVec3d& point)
{
  return MxGenericCellTool<8, 3, MxHexahedronCellExtract>::get3IsoParametricCoord(geometry, cell, point);
}

MbVec3d MxHexahedronCellExtract::getIsoParametricCoord(size_t indexNode)
{
  return MbVec3d(s_nodesIsoParametricCoords[indexNode]);
}

void MxHexahedronCellExtract::getWeight(const MiGeometryI& geometry, const MiVolumeCell* cell, const MbVec3d& point,
                                        std::vector<double>& weights)
{
  getWeight(getIsoParametricCoord(geometry, cell, point), weights);
}

void MxHexahedronCellExtract::getWeight(const MbVec3d& ipcoord, std::vector<double>& weights)
{
  const double u = ipcoord[0], v = ipcoord[1], w = ipcoord[2];
  const double ub = 1 - u, vb = 1 - v, wb = 1 - w;
  weights[0] = ub * vb * wb;
  weights[1] = u * vb * wb;
  weights[2] = u * v * wb;
  weights[3] = ub * v * wb;
  weights[4] = ub * vb * w;
  weights[5] = u * vb * w;
  weights[6] = u * v * w;
  weights[7] = ub * v * w;
}

void MxHexahedronCellExtract::getDerivs(const MbVec3d& ipcoord, std::vector<double>& derivs)
{
  const double u = ipcoord[0], v = ipcoord[1], w = ipcoord[2];
  const double ub = 1 - u, vb = 1 - v, wb = 1 - w;
  const double values[24] = {-vb * wb, vb * wb,  v * wb,  -v * wb,  -vb * w, vb * w,  v * w,  -v * w,
                             -ub * wb, -u * wb, u * wb,  ub * wb,  -ub * w, -u * w,  u * w,  ub * w,
                             -ub * vb, -u * vb, -u * v,  -ub * v,  ub * vb, u * vb,  u * v,  ub * v};
  std::copy(values, values + 24, derivs.begin());
}

bool MxHexahedronCellExtract::isPointInsideCell(const MiGeometryI& geometry, const MiVolumeCell* cell,
                                                const MbVec3d& point, std::vector<double>& weights)
{
  return isInsideReferenceCell<MxHexahedronCellExtract>(geometry, cell, point, weights, isInUnitCube);
}

double MxHexahedronCellExtract::getLongestEdgeLength(const MiGeometryI& geometry, const MiVolumeCell* cell)
{
  return getEdgeLengths(readNodes(geometry, cell, 8), MxMarchingHexaCase::s_EdgeNod0, MxMarchingHexaCase::s_EdgeNod1,
                        12)
    .longest;
}

double MxHexahedronCellExtract::getShortestEdgeLength(const MiGeometryI& geometry, const MiVolumeCell* cell)
{
  return getEdgeLengths(readNodes(geometry, cell, 8), MxMarchingHexaCase::s_EdgeNod0, MxMarchingHexaCase::s_EdgeNod1,
                        12)
    .shortest;
}

double MxHexahedronCellExtract::getVolume(const MiGeometryI& geometry, const MiVolumeCell* cell)
{
  const std::vector<MbVec3d> p = readNodes(geometry, cell, 8);
  // Five tetrahedra: four corners and the central one.
  return (tripleProduct(p[0], p[2], p[1], p[5]) + tripleProduct(p[0], p[5], p[4], p[7]) +
          tripleProduct(p[0], p[3], p[2], p[7]) + tripleProduct(p[0], p[2], p[5], p[7]) +
          tripleProduct(p[2], p[6], p[5], p[7])) /
         6.0;
}

MbVec3d MxHexahedronCellExtract::getFacetNormal(size_t facetId, const MiGeometryI& geometry, const MiVolumeCell* cell)
{
  return MxPolyhedronCellExtract::getFacetNormal(facetId, geometry, cell);
}

void MxHexahedronCellExtract::getIsosurfTopology(unsigned char caseId, std::vector<std::pair<size_t, size_t>>& edgeList)
{
  s_tabOfMarchingCube->copyPolygonEdgeList(caseId, edgeList);
}

namespace
{
MxMarchingCase* hexaCase(unsigned char base, unsigned char id, const std::vector<int>& strips,
                         const std::vector<int>& optional = {})
{
  return MxTabOfMarchingCase::newCase<MxMarchingHexaCase>(base, id, strips, optional);
}
} // namespace

bool MxHexahedronCellExtract::initClass()
{
  if (s_isInit)
    return true;
  auto* table = new MxTabOfMarchingCase(256);
  s_tabOfMarchingCube = table;
  // The 15 base cases, each with the turns that carry it to its other orientations.
  table->addWords(hexaCase(0, 0, {}), {"1"});
  table->addWords(hexaCase(1, 1, {0, 8, 3}), {"1", "Z", "Z2", "Z3", "X", "XZ", "XZ2", "XZ3"});
  table->addWords(hexaCase(2, 9, {11, 2, 8, 0}),
                  {"1", "Y", "Y2", "Y3", "Z", "ZY", "ZY2", "ZY3", "X2", "X2Y", "X2Y2", "X2Y3"});
  table->addWords(hexaCase(3, 5, {0, 8, 3, -1, 1, 2, 10}, {0, 2, 4, 3}),
                  {"1", "X", "X2", "X3", "Z", "ZX", "ZX2", "ZX3", "Y", "YX", "Y3", "Y3X"});
  table->addWords(hexaCase(4, 65, {0, 8, 3, -1, 5, 10, 6}), {"1", "Y", "Y2", "Y3"});
  table->addWords(hexaCase(5, 152, {3, 8, 2, 4, 6}),
                  {"1",  "Y",   "Y2",   "Y3",   "Z",  "ZX",  "ZX2",  "ZX3",  "Z2",  "Z2Y",  "Z2Y2",  "Z2Y3",
                   "Z3", "Z3X", "Z3X2", "Z3X3", "X",  "XZ",  "XZ2",  "XZ3",  "X3",  "X3Z",  "X3Z2",  "X3Z3"});
  table->addWords(hexaCase(6, 73, {11, 2, 8, 0, -1, 5, 10, 6}, {6, 5, 1, 0}),
                  {"1",  "X",   "X2",   "X3",   "Z",  "ZY",  "ZY2",  "ZY3",  "Z2",  "Z2X",  "Z2X2",  "Z2X3",
                   "Z3", "Z3Y", "Z3Y2", "Z3Y3", "Y",  "YZ",  "YZ2",  "YZ3",  "Y3",  "Y3Z",  "Y3Z2",  "Y3Z3"});
  table->addWords(hexaCase(7, 74, {2, 3, 11, -1, 1, 9, 0, -1, 5, 10, 6}, {5, 1, 0, 3, -1, 3, 7, 6, 4, -1, 0, 2, 8, 7}),
                  {"1", "Y", "Y2", "Y3", "X", "XY", "XY2", "XY3"});
  table->addWords(hexaCase(8, 153, {4, 6, 0, 2}), {"1", "X", "XY"});
  table->addWords(hexaCase(9, 177, {11, 3, 6, 0, 5, 9}), {"1", "X", "XY", "XYZ"});
  table->addWords(hexaCase(10, 195, {1, 9, 3, 8, -1, 5, 10, 7, 11}, {2, 3, 6, 7, -1, 0, 5, 4, 1}), {"1", "Z", "X"});
  table->addWords(hexaCase(11, 209, {11, 3, 10, 0, 5, 4}), {"1", "X", "Y", "YZ", "Z", "ZY"});
  table->addWords(hexaCase(12, 154, {1, 9, 0, -1, 3, 8, 2, 4, 6}, {2, 1, 6, 4}),
                  {"1", "Y", "Y2", "Y3", "Z", "ZX", "ZX2", "ZX3", "X", "XZ", "XZ2", "XZ3"});
  table->addWords(hexaCase(13, 165, {0, 8, 3, -1, 1, 2, 10, -1, 9, 5, 4, -1, 6, 11, 7},
                           {0, 2, 4, 3, -1, 0, 6, 8, 1, -1, 2, 1, 11, 10, -1, 3, 5, 7, 6, -1, 4, 10, 9, 5, -1, 8, 7, 9, 11}),
                  {"1"});
  table->addWords(hexaCase(14, 184, {2, 3, 6, 8, 5, 9}), {"1", "X", "Y", "YZ", "Z", "ZY"});
  s_isInit = true;
  return true;
}

void MxHexahedronCellExtract::exitClass()
{
  delete s_tabOfMarchingCube;
  s_tabOfMarchingCube = nullptr;
  s_isInit = false;
}

static const bool s_hexahedronTableBuilt = MxHexahedronCellExtract::initClass();
