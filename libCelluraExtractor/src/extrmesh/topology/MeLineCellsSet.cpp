#include <CelluraExtractorP/extrmesh/topology/MeLineCellsSet.h>

#include <algorithm>

MeLineCellsSet::MeLineCellsSet(const MeLineCellsSet& other)
  : MeTopologyI<size_t>(other), MeCellSet<size_t>(other), MeBufferCellSet<size_t>(other)
{
  finishEditing();
}

void MeLineCellsSet::setAsDead(size_t cellId)
{
  m_deadFlags.resize(m_inputCellIndexArray.size(), false);
  m_deadFlags[cellId] = true;
}

bool MeLineCellsSet::addEdge(size_t firstNodeId, size_t secondNodeId, size_t inputCellId)
{
  std::vector<int>& ids = nodeIdsToGrow();
  ids.push_back(static_cast<nodeid_t>(firstNodeId));
  ids.push_back(static_cast<nodeid_t>(secondNodeId));
  ids.push_back(s_cellDelimiter);
  m_inputCellIndexArray.push_back(inputCellId);
  m_endNodeId = std::max({m_endNodeId, firstNodeId + 1, secondNodeId + 1});
  return true;
}

void MeLineCellsSet::finishEditing()
{
  const size_t n = m_inputCellIndexArray.size();
  if (n == 0 || n == m_cells.size())
    return;
  m_cells.resize(n);
  int* first = nodeIdsInPlace().data();
  for (size_t c = 0; c < n; ++c)
    m_cells[c].set(first + 3 * c);
  touch();
}

void MeLineCellsSet::clear()
{
  MeBufferCellSet<size_t>::clear();
  m_cells.clear();
  m_deadFlags.clear();
}

void MeLineCellsSet::reserveCells(size_t n)
{
  MeTopologyI<size_t>::reserveCells(n);
  m_cells.reserve(n);
  nodeIdsToGrow().reserve(3 * n);
}

void MeLineCellsSet::append(const MeLineCellsSet& other)
{
  reserveCells(capacity() + other.m_inputCellIndexArray.size());
  nodeIdsToGrow().reserve(nodeIds().size() + other.nodeIds().size());
  const auto offset = static_cast<nodeid_t>(m_endNodeId);
  const std::vector<int>& source = other.nodeIds();
  std::vector<int>& target = nodeIdsToGrow();
  const size_t count = other.m_inputCellIndexArray.size();
  for (size_t i = 0; i < count; ++i)
  {
    if (other.hasDeadCells() && other.isDead(i))
      continue;
    target.push_back(source[3 * i] + offset);
    target.push_back(source[3 * i + 1] + offset);
    target.push_back(s_cellDelimiter);
    m_inputCellIndexArray.push_back(other.m_inputCellIndexArray[i]);
  }
  if (hasDeadCells())
    m_deadFlags.resize(m_inputCellIndexArray.size(), false);
  m_endNodeId += other.m_endNodeId;
  touch();
}

MeSortedLineCellsSet::MeSortedLineCellsSet() : m_cellPool(0.33) {}

MeSortedLineCellsSet::MeSortedLineCellsSet(const MeSortedLineCellsSet& other)
  : MeTopologyI<size_t>(other), MeCellSet<size_t>(other), MeLineCellsSet(other),
    m_cellPool(other.m_cellPool)
{
  for (const Polyline& line : other.m_sortedLines)
  {
    Polyline copy;
    for (const MxIndexedLineCell* edge : line)
      copy.push_back(newEdge(edge->getNodeIndex(0), edge->getNodeIndex(1), edge->getCellIndex()));
    m_sortedLines.push_back(std::move(copy));
  }
}

MxIndexedLineCell* MeSortedLineCellsSet::newEdge(size_t a, size_t b, size_t id)
{
  MxIndexedLineCell* edge = &m_cellPool.checkAndGet();
  edge->setIndexValues(a, b, id);
  return edge;
}

bool MeSortedLineCellsSet::addEdge(size_t firstNodeId, size_t secondNodeId, size_t inputCellId)
{
  for (Polyline& line : m_sortedLines)
    if (pushBackEdge(line, firstNodeId, secondNodeId, inputCellId) ||
        pushFrontEdge(line, firstNodeId, secondNodeId, inputCellId))
      return true;
  m_sortedLines.push_back(Polyline{newEdge(firstNodeId, secondNodeId, inputCellId)});
  return true;
}

bool MeSortedLineCellsSet::pushBackEdge(Polyline& line, size_t a, size_t b, size_t id)
{
  const size_t last = line.back()->getNodeIndex(1);
  if (a == last)
    line.push_back(newEdge(a, b, id));
  else if (b == last)
    line.push_back(newEdge(b, a, id));
  else
    return false;
  return true;
}

bool MeSortedLineCellsSet::pushFrontEdge(Polyline& line, size_t a, size_t b, size_t id)
{
  const size_t first = line.front()->getNodeIndex(0);
  if (b == first)
    line.push_front(newEdge(a, b, id));
  else if (a == first)
    line.push_front(newEdge(b, a, id));
  else
    return false;
  return true;
}

bool MeSortedLineCellsSet::merge(Polyline& line1, Polyline& line2)
{
  const auto firstNode = [](const Polyline& l) { return l.front()->getNodeIndex(0); };
  const auto lastNode = [](const Polyline& l) { return l.back()->getNodeIndex(1); };
  if (firstNode(line1) == firstNode(line2) || lastNode(line1) == lastNode(line2))
  {
    line2.reverse();
    for (MxIndexedLineCell* edge : line2)
      edge->swapNodeIds();
  }
  if (firstNode(line1) == lastNode(line2))
    line1.splice(line1.begin(), line2);
  else if (lastNode(line1) == firstNode(line2))
    line1.splice(line1.end(), line2);
  else
    return false;
  return true;
}

void MeSortedLineCellsSet::finishEditing()
{
  size_t numEdges = 0;
  for (size_t i = 0; i < m_sortedLines.size();)
  {
    bool merged = false;
    for (size_t j = i + 1; j < m_sortedLines.size() && !merged; ++j)
      merged = merge(m_sortedLines[j], m_sortedLines[i]);
    if (merged)
      m_sortedLines.erase(m_sortedLines.begin() + std::ptrdiff_t(i));
    else
      numEdges += m_sortedLines[i++].size();
  }
  MeLineCellsSet::reserveCells(m_inputCellIndexArray.size() + numEdges);
  for (const Polyline& line : m_sortedLines)
    for (const MxIndexedLineCell* edge : line)
      MeLineCellsSet::addEdge(edge->getNodeIndex(0), edge->getNodeIndex(1), edge->getCellIndex());
  m_sortedLines.clear();
  m_cellPool.free();
  MeLineCellsSet::finishEditing();
}

void MeSortedLineCellsSet::clear()
{
  m_sortedLines.clear();
  m_cellPool.free();
  MeLineCellsSet::clear();
}

void MeSortedLineCellsSet::reserveCells(size_t n)
{
  m_cellPool.increase(n);
}
