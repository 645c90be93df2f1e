#include <CelluraExtractorP/extrmesh/geometry/MeInterpolatedGeometryI.h>

MeInterpolatedGeometryI::MeInterpolatedGeometryI() : m_hashTable(1.0, 0.33), m_internalEdgeTable(1.0, 0.33) {}

MeInterpolatedGeometryI::MeInterpolatedGeometryI(const MeXtractedGeometryI& geometry)
  : MeXtractedGeometryI(geometry), m_hashTable(1.0, 0.33), m_internalEdgeTable(1.0, 0.33)
{
}

MeInterpolatedGeometryI::MeInterpolatedGeometryI(const MeInterpolatedGeometryI& other)
  : MiGeometry(), MiGeometryI(), MeXGeometry(), MeXGeometryExplicit(), MeXGeometryI(), MeXtractedGeometryI(other),
    m_hashTable(other.m_hashTable), m_internalEdgeTable(other.m_internalEdgeTable)
{
  for (const MxInterpolatedEdge* edge : other.m_tabEdgeInterpol)
  {
    m_ownedEdges.push_back(std::make_unique<MxInterpolatedEdge>(*edge));
    m_tabEdgeInterpol.push_back(m_ownedEdges.back().get());
  }
}

size_t MeInterpolatedGeometryI::addEdge(size_t nodeId1, size_t nodeId2)
{
  m_candidateEdge.MxEdge<size_t>::set(nodeId1, nodeId2);
  return addEdge(m_candidateEdge);
}

size_t MeInterpolatedGeometryI::addEdge(const MxInterpolatedEdge& edge)
{
  if (&edge != &m_candidateEdge)
    m_candidateEdge = edge;
  const auto inserted = m_hashTable.insert(m_candidateEdge);
  MxInterpolatedEdge& stored = *inserted.first;
  if (!inserted.second)
    return stored.index;
  stored.index = m_tabEdgeInterpol.size();
  m_tabEdgeInterpol.push_back(&stored);
  return stored.index;
}

size_t MeInterpolatedGeometryI::addInternalEdge(size_t nodeId1, size_t nodeId2, double ratio)
{
  assert(nodeId1 < getSize() && nodeId2 < getSize() && "nodeId1 < m_coords.size() && nodeId2 < m_coords.size()");
  const double epsilon = std::numeric_limits<double>::epsilon();
  if (ratio < epsilon)
    return nodeId1;
  if (ratio > 1.0 - epsilon)
    return nodeId2;
  m_candidateEdge.set(nodeId1, nodeId2, ratio);
  const auto inserted = m_internalEdgeTable.insert(m_candidateEdge);
  MxInterpolatedEdge& stored = *inserted.first;
  if (!inserted.second)
    return stored.index;
  stored.index = getSize();
  m_internalEdges.push_back(&stored);
  pushBackCoord(MxCoord3f(stored.computeCoord(*this)));
  return stored.index;
}

void MeInterpolatedGeometryI::computeCoords(const MiGeometryI& inputGeometry)
{
  std::vector<MxCoord3f>& coords = coordsToResize();
  coords.assign(m_tabEdgeInterpol.size() + m_internalEdges.size(), MxCoord3f(0.0f));
  for (const MxInterpolatedEdge* edge : m_tabEdgeInterpol)
    coords[edge->index] = MxCoord3f(edge->computeCoord(inputGeometry));
  for (const MxInterpolatedEdge* edge : m_internalEdges)
    coords[edge->index] = MxCoord3f(edge->computeCoord(*this));
  touch();
}

void MeInterpolatedGeometryI::clear()
{
  MeXtractedGeometry::clear();
  m_hashTable.reset();
  m_internalEdgeTable.reset();
  m_tabEdgeInterpol.clear();
  m_internalEdges.clear();
  m_ownedEdges.clear();
}
