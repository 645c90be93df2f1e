#include <CelluraExtractorP/extrmesh/cell/MeLineCell.h>
#include <CelluraExtractorP/extrmesh/cell/MeSurfaceCell.h>
#include <CelluraNexo/extractors/MxLineCellExtract.h>
#include <CelluraNexo/extractors/MxPolygonCellExtract.h>
#include <CelluraNexo/extractors/MxQuadrangleCellExtract.h>
#include <CelluraNexo/extractors/MxTriangleCellExtract.h>

#include <cmath>

namespace
{
double heron(const MbVec3d& p0, const MbVec3d& p1, const MbVec3d& p2)
{
  const double a = (p1 - p0).length(), b = (p2 - p1).length(), c = (p0 - p2).length();
  const double s = (a + b + c) / 2;
  return std::sqrt(s * (s - a) * (s - b) * (s - c));
}

MbVec3d coord(const MiGeometryI* geometry, const MiCell& cell, size_t n)
{
  return geometry->getCoord(cell.getNodeIndex(n));
}
} // namespace

MbVec3d MeSurfaceCell::getNormal(const MiGeometryI* geometry) const
{
  return MxPolygonCellExtract::getNormal(*geometry, this);
}

std::ostream& MeSurfaceCell::toStream(std::ostream& s) const
{
  return idsToStream(s, "Polygon Cell (");
}

std::ostream& MeSurfaceCell::idsToStream(std::ostream& s, const char* title) const
{
  s << title;
  const size_t numNodes = getNumNodes();
  for (size_t n = 0; n < numNodes; ++n)
    s << (n == 0 ? "" : ",") << m_nodeIds[n];
  return s << ")";
}

double MeTriangleCell::getArea(const MiGeometryI* geometry) const
{
  return heron(coord(geometry, *this, 0), coord(geometry, *this, 1), coord(geometry, *this, 2));
}

MbVec3d MeTriangleCell::getIsoParametricCoord(size_t n) const
{
  return MxTriangleCellExtract::getIsoParametricCoord(n);
}

void MeTriangleCell::getWeight(const MbVec3d& ipcoord, std::vector<double>& weights) const
{
  MxTriangleCellExtract::getWeight(ipcoord, weights);
}

void MeTriangleCell::getWeight(const MiGeometryI& geometry, const MbVec3d& point, std::vector<double>& weights) const
{
  MxTriangleCellExtract::getWeight(geometry, this, point, weights);
}

double MeTriangleCell::getRelativeSize(const MiGeometryI* geometry) const
{
  return MxTriangleCellExtract::getLongestEdgeLength(*geometry, this);
}

bool MeTriangleCell::isPointInsideCell(const MiGeometryI& geometry, const MbVec3d& point,
                                       std::vector<double>& weights) const
{
  return MxTriangleCellExtract::isPointInsideCell(geometry, this, point, weights);
}

double MeQuadrangleCell::getArea(const MiGeometryI* geometry) const
{
  const MbVec3d p0 = coord(geometry, *this, 0), p1 = coord(geometry, *this, 1);
  const MbVec3d p2 = coord(geometry, *this, 2), p3 = coord(geometry, *this, 3);
  return heron(p0, p1, p2) + heron(p0, p2, p3);
}

MbVec3d MeQuadrangleCell::getIsoParametricCoord(size_t n) const
{
  return MxQuadrangleCellExtract::getIsoParametricCoord(n);
}

void MeQuadrangleCell::getWeight(const MbVec3d& ipcoord, std::vector<double>& weights) const
{
  MxQuadrangleCellExtract::getWeight(ipcoord, weights);
}

void MeQuadrangleCell::getWeight(const MiGeometryI& geometry, const MbVec3d& point, std::vector<double>& weights) const
{
  MxQuadrangleCellExtract::getWeight(geometry, this, point, weights);
}

double MeQuadrangleCell::getRelativeSize(const MiGeometryI* geometry) const
{
  return MxQuadrangleCellExtract::getLongestEdgeLength(*geometry, this);
}

bool MeQuadrangleCell::isPointInsideCell(const MiGeometryI& geometry, const MbVec3d& point,
                                         std::vector<double>& weights) const
{
  return MxQuadrangleCellExtract::isPointInsideCell(geometry, this, point, weights);
}

double MePolygonCell::getRelativeSize(const MiGeometryI* geometry) const
{
  return MxPolygonCellExtract::getLongestEdgeLength(*geometry, this);
}

bool MePolygonCell::isPointInsideCell(const MiGeometryI& geometry, const MbVec3d& point,
                                      std::vector<double>& weights) const
{
  return MxPolygonCellExtract::isPointInsideCell(geometry, this, point, weights);
}

double MePolygonCell::getArea(const MiGeometryI* geometry) const
{
  return MxPolygonCellExtract::getArea(*geometry, this);
}

size_t MePolygonCell::assignNodeIndices(const std::vector<int>& nodeIds) const
{
  for (size_t n = 0; n < m_numNodes; ++n)
    m_nodeIds[n] = nodeIds[n];
  return m_numNodes;
}

double MeXPolygonCell::getRelativeSize(const MiGeometryI* geometry) const
{
  return MxPolygonCellExtract::getLongestEdgeLength(*geometry, this);
}

bool MeXPolygonCell::isPointInsideCell(const MiGeometryI& geometry, const MbVec3d& point,
                                       std::vector<double>& weights) const
{
  return MxPolygonCellExtract::isPointInsideCell(geometry, this, point, weights);
}

double MeXPolygonCell::getArea(const MiGeometryI* geometry) const
{
  return MxPolygonCellExtract::getArea(*geometry, this);
}

MbVec3d MeXPolygonCell::getNormal(const MiGeometryI* geometry) const
{
  return MxPolygonCellExtract::getNormal(*geometry, this);
}

std::ostream& MeXPolygonCell::toStream(std::ostream& s) const
{
  s << "Polygon Cell (";
  for (size_t n = 0; n < m_nodeIds.size(); ++n)
    s << (n == 0 ? "" : ",") << m_nodeIds[n];
  return s << ")";
}

// Between the two ids of the view, also for cells that list more nodes.
double MeLineCellBase::getLength(const MiGeometryI* geometry) const
{
  return (geometry->getCoord(MeCell::getNodeIndex(1)) - geometry->getCoord(MeCell::getNodeIndex(0))).length();
}

bool MeLineCellBase::isPointInsideCell(const MiGeometryI& geometry, const MbVec3d& point,
                                       std::vector<double>& weights) const
{
  return MxLineCellExtract::isPointInsideCell(geometry, this, point, weights);
}

std::ostream& MeLineCellBase::toStream(std::ostream& s) const
{
  return s << " LineCell (" << m_nodeIds[0] << "," << m_nodeIds[1] << ")";
}
