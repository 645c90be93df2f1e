#include <CelluraExtractorP/extrmesh/topology/MeTopologyBeforeTessellation.h>
#include <CelluraExtractorP/utils/MxEdge.h>

#include <algorithm>

namespace
{
// Each component exactly 0 or 1.
bool isCorner(const MbVec3d& p)
{
  for (int d = 0; d < 3; ++d)
    if (!(p[d] == 0.0 || p[d] == 1.0))
      return false;
  return true;
}
} // namespace

MeLineTopologyBeforeTessellationIFromSurface::MeLineTopologyBeforeTessellationIFromSurface(
  const MiSurfaceTopologyExplicitI& inputTopology)
  : m_inputTopology(inputTopology), m_timeStamp(MxTimeStamp::getTimeStamp())
{
}

MeLineTopologyBeforeTessellationIFromSurface::~MeLineTopologyBeforeTessellationIFromSurface()
{
  clear();
  for (MxLineCellBeforeTessellation* edge : m_pending)
    delete edge;
}

void MeLineTopologyBeforeTessellationIFromSurface::startEditing(size_t numCells)
{
  clear();
  m_cells.reserve(numCells);
}

void MeLineTopologyBeforeTessellationIFromSurface::clear()
{
  for (MxLineCellBeforeTessellation* edge : m_cells)
    delete edge;
  m_cells.clear();
  touch();
}

// The kept edges become the cells, in the order they were first kept.
void MeLineTopologyBeforeTessellationIFromSurface::finishEditing()
{
  for (MxLineCellBeforeTessellation* edge : m_pending)
    if (edge != nullptr)
      m_cells.push_back(edge);
  m_pending.clear();
  m_pendingIndex.clear();
}

void MeLineTopologyBeforeTessellationIFromSurface::addEdge(MxLineCellBeforeTessellation* candidate)
{
  const Key key(int(candidate->getNodeIndex(0)), int(candidate->getNodeIndex(1)));
  const auto found = m_pendingIndex.find(key);
  if (found == m_pendingIndex.end())
  {
    m_pendingIndex.emplace(key, m_pending.size());
    m_pending.push_back(candidate);
    return;
  }
  MxLineCellBeforeTessellation*& present = m_pending[found->second];
  if (removeOnSharedEdge(*present, *candidate))
  {
    delete present;
    present = nullptr;
    m_pendingIndex.erase(found);
  }
  delete candidate;
}

void MeLineTopologyBeforeTessellationIFromSurface::addEdges(size_t cellId)
{
  const MiSurfaceCell& cell = *m_inputTopology.getCell(cellId);
  std::vector<size_t> triangles;
  if (cell.getSubTriangleNodesIndex(triangles) == 0)
  {
    const size_t n = cell.getNumNodes();
    for (size_t i = 0; i < n; ++i)
      addEdge(new MxLineCellBeforeTessellation(m_inputTopology, cellId, i, (i + 1) % n));
    return;
  }
  addOuterEdges(cell, cellId, triangles);
}

// The edges of the sub-triangles used once form the cell's boundary; chained from a corner, each
// corner-to-corner stretch becomes one edge cell with its mid-edge nodes.
void MeLineTopologyBeforeTessellationIFromSurface::addOuterEdges(const MiSurfaceCell& cell, size_t cellId,
                                                                 const std::vector<size_t>& triangles)
{
  std::vector<MxEdge<size_t>> outer;
  for (size_t t = 0; t + 2 < triangles.size(); t += 3)
    for (size_t e = 0; e < 3; ++e)
    {
      const MxEdge<size_t> edge(triangles[t + e], triangles[t + (e + 1) % 3]);
      const auto same = std::find(outer.begin(), outer.end(), edge);
      if (same == outer.end())
        outer.push_back(edge);
      else
        outer.erase(same);
    }
  m_sortedOuterEdges.clear();
  m_sortedOuterEdges.reserveCells(outer.size());
  for (const MxEdge<size_t>& edge : outer)
    m_sortedOuterEdges.addEdge(edge.getNodeId(0), edge.getNodeId(1), cellId);
  m_sortedOuterEdges.finishEditing();

  const size_t m = m_sortedOuterEdges.getNumCells();
  const auto firstNode = [&](size_t i) { return m_sortedOuterEdges.getCell(i)->getNodeIndex(0); };
  size_t i = 0;
  while (i < m && !isCorner(cell.getIsoParametricCoord(firstNode(i))))
    ++i;
  if (i == m)
    return; // no corner on the boundary: no edge cell can be made
  std::vector<size_t> nodes;
  nodes.reserve(20);
  size_t k = 0;
  size_t current = firstNode(i);
  do
  {
    nodes.clear();
    do
    {
      nodes.push_back(current);
      i = (i + 1) % m;
      ++k;
      current = firstNode(i);
    } while (!isCorner(cell.getIsoParametricCoord(current)) && k < m);
    nodes.push_back(current);
    addEdge(new MxQLineCellBeforeTessellation(m_inputTopology, cellId, nodes));
  } while (k < m);
}
