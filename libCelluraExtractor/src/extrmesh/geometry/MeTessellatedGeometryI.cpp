#include <CelluraExtractorP/adaptors/MxDataSetAdaptors.h>
#include <CelluraExtractorP/extrmesh/geometry/MeTessellatedGeometryI.h>

MeTessellatedGeometryI::MeTessellatedGeometryI(const MeTessellatedGeometryI& other)
  : MiGeometry(), MiGeometryI(), MeXGeometry(), MeXGeometryExplicit(), MeXGeometryI(), MeWGeometryI(),
    MeXtractedGeometryI(other), m_weights(other.m_weights), m_nodeIds(other.m_nodeIds), m_pcoords(other.m_pcoords),
    m_nodeToCellIds(other.m_nodeToCellIds), m_nodeToCellFacetIndices(other.m_nodeToCellFacetIndices)
{
}

void MeTessellatedGeometryI::addInterpolatedCoord(const MbVec3d& coord, const MbVec3d& pcoord)
{
  m_pcoords.resize(getSize(), m_undefined);
  m_pcoords.push_back(pcoord);
  m_nodeIds.push_back(UNDEFINED_ID);
  pushBackCoord(MxCoord3f(coord));
}

void MeTessellatedGeometryI::addInputCoord(const MbVec3d& coord, size_t nodeId)
{
  m_nodeIds.push_back(nodeId);
  pushBackCoord(MxCoord3f(coord));
}

void MeTessellatedGeometryI::addCellCenter(const MiCell* cell, const MiGeometryI& inputGeometry)
{
  m_nodeIds.push_back(UNDEFINED_ID);
  pushBackCoord(MxCoord3f(cell->getCenter(inputGeometry)));
}

void MeTessellatedGeometryI::clear()
{
  m_pcoords.clear();
  m_nodeIds.clear();
  m_nodeToCellIds.clear();
  m_nodeToCellFacetIndices.clear();
  MeXtractedGeometry::clear();
}

void MeTessellatedGeometryI::reserveCoord(size_t n)
{
  m_pcoords.reserve(n);
  m_nodeIds.reserve(n);
  m_nodeToCellIds.reserve(n);
  MeXtractedGeometryI::reserveCoord(n);
}

void MeTessellatedGeometryI::update(const MiGeometryI& inputGeometry, const MiTopologyExplicitI& inputTopology)
{
  const MxDataSetIFromGeometryI coordinates(inputGeometry);
  for (size_t nid = 0; nid < getSize(); ++nid)
    (*this)[nid] = MxCoord3f(computeValue(nid, coordinates, inputTopology));
  touch();
}

void MeTessellatedGeometryI::append(const MeTessellatedGeometryI& other)
{
  MeXtractedGeometryI::append(other);
  m_nodeIds.insert(m_nodeIds.end(), other.m_nodeIds.begin(), other.m_nodeIds.end());
  m_pcoords.insert(m_pcoords.end(), other.m_pcoords.begin(), other.m_pcoords.end());
  m_nodeToCellIds.insert(m_nodeToCellIds.end(), other.m_nodeToCellIds.begin(), other.m_nodeToCellIds.end());
  m_nodeToCellFacetIndices.insert(m_nodeToCellFacetIndices.end(), other.m_nodeToCellFacetIndices.begin(),
                                  other.m_nodeToCellFacetIndices.end());
  touch();
}

void MeTessellatedGeometryI::copy(const MeTessellatedGeometryI& other, size_t position)
{
  MeXtractedGeometryI::copy(other, position);
  const auto at = [position](auto& v) { return v.begin() + std::ptrdiff_t(position); };
  std::copy(other.m_nodeIds.begin(), other.m_nodeIds.end(), at(m_nodeIds));
  std::copy(other.m_pcoords.begin(), other.m_pcoords.end(), at(m_pcoords));
  std::copy(other.m_nodeToCellIds.begin(), other.m_nodeToCellIds.end(), at(m_nodeToCellIds));
  std::copy(other.m_nodeToCellFacetIndices.begin(), other.m_nodeToCellFacetIndices.end(), at(m_nodeToCellFacetIndices));
  touch();
}

std::ostream& MeTessellatedGeometryI::toStream(std::ostream& s) const
{
  s << "#Geometry I" << std::endl;
  s << "# coords size" << std::endl;
  s << getSize() << std::endl;
  for (const MxCoord3f& c : coords())
    s << static_cast<const MbVec3<float>&>(c) << std::endl;
  s << "# pcoords size" << std::endl;
  s << m_pcoords.size() << std::endl;
  for (const MbVec3d& p : m_pcoords)
    s << p << std::endl;
  return s;
}

void MeTessellatedVolumeGeometryI::addFacetCenter(const MiVolumeCell* cell, size_t facetId,
                                                  const MiGeometryI& inputGeometry)
{
  m_nodeToCellFacetIndices.resize(getSize(), UNDEFINED_ID);
  m_nodeToCellFacetIndices.push_back(facetId);
  m_nodeIds.push_back(UNDEFINED_ID);
  pushBackCoord(MxCoord3f(cell->getFacetCenter(facetId, inputGeometry)));
}

void MeTessellatedVolumeGeometryI::clear()
{
  m_nodeToCellFacetIndices.clear();
  MeTessellatedGeometryI::clear();
}

void MeTessellatedVolumeGeometryI::reserveCoord(size_t n)
{
  m_nodeToCellFacetIndices.reserve(n);
  MeTessellatedGeometryI::reserveCoord(n);
}
