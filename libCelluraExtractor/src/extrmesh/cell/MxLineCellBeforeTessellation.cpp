#include <CelluraExtractorP/extrmesh/cell/MxLineCellBeforeTessellation.h>

#include <cstdint>

MxLineCellBeforeTessellation::MxLineCellBeforeTessellation(const MiTopologyExplicitI& topology, size_t inputCellId,
                                                           size_t localNodeId1, size_t localNodeId2)
  : MxIndexedLineCell(topology.getCell(inputCellId)->getNodeIndex(localNodeId1),
                      topology.getCell(inputCellId)->getNodeIndex(localNodeId2), inputCellId)
{
  if (m_nodeIds[1] < m_nodeIds[0])
    swapNodeIds();
}

size_t MxLineCellBeforeTessellation::computeHashCode() const
{
  const auto hash = static_cast<int32_t>(3u * static_cast<uint32_t>(m_nodeIds[0]) + 7u * static_cast<uint32_t>(m_nodeIds[1]));
  return static_cast<size_t>(static_cast<int64_t>(hash));
}

MxQLineCellBeforeTessellation::MxQLineCellBeforeTessellation(const MiTopologyExplicitI& topology, size_t inputCellId,
                                                             const std::vector<size_t>& localNodeIds)
  : MxLineCellBeforeTessellation(topology, inputCellId, localNodeIds.front(), localNodeIds.back()), m_topology(topology),
    m_nodeMapping(localNodeIds)
{
}

size_t MxQLineCellBeforeTessellation::getNodeIndex(size_t n) const
{
  return inputCell()->getNodeIndex(m_nodeMapping[n]);
}

MbVec3d MxQLineCellBeforeTessellation::getIsoParametricCoord(size_t n) const
{
  return inputCell()->getIsoParametricCoord(m_nodeMapping[n]);
}

void MxQLineCellBeforeTessellation::getWeight(const MbVec3d& ipcoord, std::vector<double>& weights) const
{
  const MiCell* cell = inputCell();
  std::vector<double> cellWeights(cell->getNumNodes());
  cell->getWeight(ipcoord, cellWeights);
  weights.resize(m_nodeMapping.size());
  for (size_t n = 0; n < m_nodeMapping.size(); ++n)
    weights[n] = cellWeights[m_nodeMapping[n]];
}

size_t MxQLineCellBeforeTessellation::getSubEdgeNodesIndex(std::vector<size_t>& edgeNodeIds) const
{
  edgeNodeIds.clear();
  const size_t n = m_nodeMapping.size();
  for (size_t i = 0; i + 1 < n; ++i)
  {
    edgeNodeIds.push_back(i);
    edgeNodeIds.push_back(i + 1);
  }
  return n < 2 ? 0 : n - 1;
}
