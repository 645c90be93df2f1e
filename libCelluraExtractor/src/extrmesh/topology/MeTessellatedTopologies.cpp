#include <CelluraExtractorP/extrmesh/topology/MeTessellatedTopologies.h>

#include <cassert>

MeTessellatedLineTopologyI::MeTessellatedLineTopologyI(const MeTessellatedLineTopologyI& other)
  : MeTopologyI<size_t>(other), MeCellSet<size_t>(other), MeBufferCellSet<size_t>(other)
{
  finishEditing();
}

void MeTessellatedLineTopologyI::addPolyline(size_t numNodes, const size_t* nodeIds)
{
  if (numNodes == 0)
    return;
  std::vector<int>& ids = nodeIdsToGrow();
  auto previous = static_cast<nodeid_t>(nodeIds[0]);
  raiseEnd(size_t(previous));
  for (size_t n = 1; n < numNodes; ++n)
  {
    const auto next = static_cast<nodeid_t>(nodeIds[n]);
    ids.push_back(previous);
    ids.push_back(next);
    raiseEnd(size_t(next));
    ids.push_back(s_cellDelimiter);
    previous = next;
  }
}

void MeTessellatedLineTopologyI::setCell(size_t id, size_t firstCoordId)
{
  int* ids = nodeIdsInPlace().data() + 3 * id;
  ids[0] = static_cast<nodeid_t>(firstCoordId);
  ids[1] = static_cast<nodeid_t>(firstCoordId + 1);
  m_endNodeId = std::max(m_endNodeId, firstCoordId + 2);
}

void MeTessellatedLineTopologyI::clear()
{
  MeBufferCellSet<size_t>::clear();
  m_cells.clear();
}

void MeTessellatedLineTopologyI::finishEditing()
{
  int* first = nodeIdsInPlace().data();
  for (size_t c = m_cells.size(); c < getNumCells(); ++c)
    m_cells.push_back(std::make_unique<MeXTessellationEdgeCell>(first + 3 * c));
}

void MeTessellatedLineTopologyI::reserveCells(size_t numCells)
{
  MeTopologyI<size_t>::reserveCells(numCells);
  m_cells.reserve(numCells);
  nodeIdsToGrow().reserve(3 * numCells);
}

void MeTessellatedSurfaceTopologyI::addPolygon(size_t numNodes, const size_t* nodeIds)
{
  for (size_t n = 0; n < numNodes; ++n)
    m_endNodeId = std::max(m_endNodeId, nodeIds[n] + 1);
  appendPolygonNodes(nodeIds, nodeIds + numNodes, 0);
}

void MeTessellatedSurfaceTopologyI::setCell(size_t id, size_t firstCoordId)
{
  const size_t numNodes = getCell(id)->getNumNodes();
  int* ids = polygonStart(id);
  for (size_t n = 0; n < numNodes; ++n)
    ids[n] = static_cast<nodeid_t>(firstCoordId + n);
  m_endNodeId = std::max(m_endNodeId, firstCoordId + numNodes);
}

MeTessellatedVolumeTopologyI::MeTessellatedVolumeTopologyI()
  : m_tetraPool(0.33), m_pyramidPool(0.33), m_wedgePool(0.33), m_hexaPool(0.33)
{
}

void MeTessellatedVolumeTopologyI::setCell(size_t, size_t)
{
  assert(false && "false");
}

void MeTessellatedVolumeTopologyI::setBounds(const size_t* nodeIds, size_t numNodes)
{
  for (size_t n = 0; n < numNodes; ++n)
  {
    if (nodeIds[n] >= m_endNodeId)
      m_endNodeId = nodeIds[n] + 1;
    if (nodeIds[n] < m_beginNodeId)
      m_beginNodeId = nodeIds[n];
  }
}

void MeTessellatedVolumeTopologyI::restart()
{
  MeCellSet<size_t>::clear();
  m_cells.clear();
  m_beginNodeId = ~size_t(0);
}

void MeTessellatedVolumeTopologyI::startEditing()
{
  restart();
  m_tetraPool.reset();
  m_pyramidPool.reset();
  m_wedgePool.reset();
  m_hexaPool.reset();
}

void MeTessellatedVolumeTopologyI::clear()
{
  restart();
  m_tetraPool.free();
  m_pyramidPool.free();
  m_wedgePool.free();
  m_hexaPool.free();
}

void MeTessellatedVolumeTopologyI::finishEditing()
{
  m_tetraPool.clear();
  m_pyramidPool.clear();
  m_wedgePool.clear();
  m_hexaPool.clear();
  if (m_cells.empty())
    m_beginNodeId = 0;
}

void MeTessellatedVolumeTopologyI::reserve(size_t numTetra, size_t numPyramid, size_t numWedge, size_t numHexa)
{
  m_tetraPool.increase(numTetra);
  m_pyramidPool.increase(numPyramid);
  m_wedgePool.increase(numWedge);
  m_hexaPool.increase(numHexa);
  m_cells.reserve(numTetra + numPyramid + numWedge + numHexa);
  MeTopologyI<size_t>::reserveCells(numTetra + numPyramid + numWedge + numHexa);
}
