#include <CelluraExtractorP/cells/MxHexahedronCellImplicit.h>
#include <CelluraExtractorP/cells/MxSurfaceCellsImplicit.h>

#include <CelluraNexo/extractors/MxHexahedronCellExtract.h>
#include <CelluraNexo/extractors/MxLineCellExtract.h>
#include <CelluraNexo/extractors/MxQuadrangleCellExtract.h>
#include <CelluraNexo/extractors/MxTriangleCellExtract.h>

const size_t MxHexahedronCellImplicit::s_facetNode[6][4] = {{0, 1, 2, 3}, {4, 7, 6, 5}, {0, 3, 7, 4},
                                                             {1, 5, 6, 2}, {0, 4, 5, 1}, {3, 2, 6, 7}};
const size_t MxHexahedronCell::sliceToFacetMapping[3][2] = {{2, 3}, {4, 5}, {0, 1}};

double MxHexahedronCellImplicit::getRelativeSize(const MiGeometryI* geometry) const
{
  return MxHexahedronCellExtract::getLongestEdgeLength(*geometry, this);
}

void MxHexahedronCellImplicit::getWeight(const MbVec3d& ipcoord, std::vector<double>& weights) const
{
  MxHexahedronCellExtract::getWeight(ipcoord, weights);
}

MbVec3d MxHexahedronCellImplicit::getIsoParametricCoord(size_t nodeIndex) const
{
  return MxHexahedronCellExtract::getIsoParametricCoord(nodeIndex);
}

bool MxHexahedronCellImplicit::isPointInsideCell(const MiGeometryI& geometry, const MbVec3d& point,
                                                 std::vector<double>& weights) const
{
  return MxHexahedronCellExtract::isPointInsideCell(geometry, this, point, weights);
}

size_t MxHexahedronCellImplicit::appendNodesIndexOfFacet(size_t facet, std::vector<size_t>& facetNodes) const
{
  for (size_t node : s_facetNode[facet])
    facetNodes.push_back(m_nodeIds[node]);
  return 4;
}

void MxHexahedronCellImplicit::getIsosurfTopology(unsigned char caseId,
                                                  std::vector<std::pair<size_t, size_t>>& edgeList) const
{
  MxHexahedronCellExtract::getIsosurfTopology(caseId, edgeList);
}

unsigned char MxHexahedronCellImplicit::getMarchingCaseId(std::vector<bool>& nodesSign, size_t beginNodeId) const
{
  unsigned caseId = 0;
  for (size_t n = 0; n < 8; ++n)
    if (nodesSign[m_nodeIds[n] - beginNodeId])
      caseId |= 1u << n;
  return caseId == 255 ? 0 : static_cast<unsigned char>(caseId);
}

MbVec3d MxHexahedronCellImplicit::getIsoParametricCoord(const MiGeometryI& geometry, const MbVec3d& point) const
{
  return MxHexahedronCellExtract::getIsoParametricCoord(geometry, this, point);
}

void MxHexahedronCellImplicit::getWeight(const MiGeometryI& geometry, const MbVec3d& point,
                                         std::vector<double>& weights) const
{
  MxHexahedronCellExtract::getWeight(geometry, this, point, weights);
}

void MxQuadrangleCellImplicit::getWeight(const MbVec3d& ipcoord, std::vector<double>& weights) const
{
  MxQuadrangleCellExtract::getWeight(ipcoord, weights);
}

bool MxQuadrangleCellImplicit::isPointInsideCell(const MiGeometryI& geometry, const MbVec3d& point,
                                                 std::vector<double>& weights) const
{
  return MxQuadrangleCellExtract::isPointInsideCell(geometry, this, point, weights);
}

MbVec3d MxQuadrangleCellImplicit::getIsoParametricCoord(const MiGeometryI& geometry, const MbVec3d& point) const
{
  return MxQuadrangleCellExtract::getIsoParametricCoord(geometry, this, point);
}

void MxQuadrangleCellImplicit::getWeight(const MiGeometryI& geometry, const MbVec3d& point,
                                         std::vector<double>& weights) const
{
  MxQuadrangleCellExtract::getWeight(geometry, this, point, weights);
}

double MxTriangleCell::getRelativeSize(const MiGeometryI* geometry) const
{
  return MxTriangleCellExtract::getLongestEdgeLength(*geometry, this);
}

bool MxTriangleCell::isPointInsideCell(const MiGeometryI& geometry, const MbVec3d& point,
                                       std::vector<double>& weights) const
{
  return MxTriangleCellExtract::isPointInsideCell(geometry, this, point, weights);
}

bool MxLineCellImplicit::isPointInsideCell(const MiGeometryI& geometry, const MbVec3d& point,
                                           std::vector<double>& weights) const
{
  return MxLineCellExtract::isPointInsideCell(geometry, this, point, weights);
}
