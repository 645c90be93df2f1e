#include <CelluraExtractorP/extractors/cell/MxSubTetrahedronCell.h>

#include <CelluraNexo/extractors/MxTetrahedronCellExtract.h>

const size_t MxSubTetrahedronCell::s_facetNode[4][3] = {{0, 1, 2}, {0, 2, 3}, {0, 3, 1}, {1, 3, 2}};

size_t MxSubTetrahedronCell::getNodeIndex(size_t i) const
{
  return m_nodeIds[i];
}

double MxSubTetrahedronCell::getRelativeSize(const MiGeometryI* geometry) const
{
  return MxTetrahedronCellExtract::getLongestEdgeLength(*geometry, this);
}

void MxSubTetrahedronCell::getWeight(const MbVec3d& ipcoord, std::vector<double>& weights) const
{
  MxTetrahedronCellExtract::getWeight(ipcoord, weights);
}

bool MxSubTetrahedronCell::isPointInsideCell(const MiGeometryI& geometry, const MbVec3d& point,
                                             std::vector<double>& weights) const
{
  return MxTetrahedronCellExtract::isPointInsideCell(geometry, this, point, weights);
}

size_t MxSubTetrahedronCell::appendNodesIndexOfFacet(size_t facet, std::vector<size_t>& facetNodes) const
{
  for (size_t node : s_facetNode[facet])
    facetNodes.push_back(m_nodeIds[node]);
  return 3;
}

size_t MxSubTetrahedronCell::appendLocalNodesIndexOfFacet(size_t facet, std::vector<size_t>& facetLocalNodes) const
{
  facetLocalNodes.insert(facetLocalNodes.end(), s_facetNode[facet], s_facetNode[facet] + 3);
  return 3;
}

void MxSubTetrahedronCell::getIsosurfTopology(unsigned char caseId, std::vector<std::pair<size_t, size_t>>& edges) const
{
  MxTetrahedronCellExtract::getIsosurfTopology(caseId, edges);
}

unsigned char MxSubTetrahedronCell::getMarchingCaseId(std::vector<bool>& nodesSign, size_t beginNodeId) const
{
  unsigned char caseId = 0;
  for (size_t k = 0; k < 4; ++k)
    if (nodesSign[m_nodeIds[k] - beginNodeId])
      caseId = static_cast<unsigned char>(caseId | (1u << k));
  return caseId == 15 ? 0 : caseId;
}

MbVec3d MxSubTetrahedronCell::getIsoParametricCoord(const MiGeometryI& geometry, const MbVec3d& point) const
{
  return MxTetrahedronCellExtract::getIsoParametricCoord(geometry, this, point);
}

void MxSubTetrahedronCell::getWeight(const MiGeometryI& geometry, const MbVec3d& point,
                                     std::vector<double>& weights) const
{
  MxTetrahedronCellExtract::getWeight(geometry, this, point, weights);
}
