#include <CelluraExtractorP/extrmesh/cell/MeXSurfaceCellBeforeTessellation.h>
#include <CelluraNexo/extractors/MxPolygonCellExtract.h>

double MeXSurfaceCellBeforeTessellation::getRelativeSize(const MiGeometryI* geometry) const
{
  return MxPolygonCellExtract::getLongestEdgeLength(*geometry, this);
}

bool MeXSurfaceCellBeforeTessellation::isPointInsideCell(const MiGeometryI& geometry, const MbVec3d& point,
                                                         std::vector<double>& weights) const
{
  return MxPolygonCellExtract::isPointInsideCell(geometry, this, point, weights);
}

double MeXSurfaceCellBeforeTessellation::getArea(const MiGeometryI* geometry) const
{
  return MxPolygonCellExtract::getArea(*geometry, this);
}

MbVec3d MeXSurfaceCellBeforeTessellation::getNormal(const MiGeometryI* geometry) const
{
  return MxPolygonCellExtract::getNormal(*geometry, this);
}

void MeXSurfaceCellBeforeTessellationFromVolume::set(const MiVolumeTopologyExplicitI& topology, size_t volumeCellId,
                                                     size_t faceId)
{
  m_faceId = faceId;
  m_inputCellId = volumeCellId;
  m_nodeIds.clear();
  m_triangleNodeIds.clear();
  m_volumeCell = topology.getCell(volumeCellId);
  if (m_volumeCell->getSubTriangleNodesIndex(faceId, m_triangleNodeIds) == 0)
    m_volumeCell->appendNodesIndexOfFacet(faceId, m_nodeIds);
}

size_t MeXSurfaceCellBeforeTessellationFromVolume::getNumNodes() const
{
  return m_nodeIds.empty() ? m_volumeCell->getNumNodes() : m_nodeIds.size();
}

size_t MeXSurfaceCellBeforeTessellationFromVolume::getNodeIndex(size_t n) const
{
  return m_nodeIds.empty() ? m_volumeCell->getNodeIndex(n) : m_nodeIds[n];
}

size_t MeXSurfaceCellBeforeTessellationFromVolume::getSubTriangleNodesIndex(std::vector<size_t>& triangleNodeIds) const
{
  triangleNodeIds = m_triangleNodeIds;
  return m_triangleNodeIds.size() / 3;
}
