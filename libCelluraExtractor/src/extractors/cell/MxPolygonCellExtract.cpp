#include <CelluraNexo/extractors/MxPolygonCellExtract.h>

#include <CelluraExtractorP/extractors/cell/MxCellToolHelpers.h>

using namespace MxCellToolHelpers;

bool MxPolygonCellExtract::s_isInit = false;

MbVec3d MxPolygonCellExtract::getNormal(const MiGeometryI& geometry, const MiSurfaceCell* cell)
{
  return getNewellNormal(readNodes(geometry, cell, cell->getNumNodes()));
}

double MxPolygonCellExtract::cot(const MbVec3d& a, const MbVec3d& b, const MbVec3d& n)
{
  double d = a.cross(b).dot(n);
  if (d >= 0.0 && d < 1e-6)
    d = 1e-6;
  else if (d < 0.0 && d > -1e-6)
    d = -1e-6;
  return a.dot(b) / d;
}

void MxPolygonCellExtract::getWeight(const MiGeometryI& geometry, const MiSurfaceCell* cell, const MbVec3d& point,
                                     std::vector<double>& weights)
{
  const size_t n = cell->getNumNodes();
  std::fill(weights.begin(), weights.begin() + std::ptrdiff_t(n), 0.0);
  const std::vector<MbVec3d> p = readNodes(geometry, cell, n);
  const MbVec3d normal = getNewellNormal(p);

  size_t prev = n - 1;
  double sum = 0.0;
  for (size_t i = 0; i < n; ++i)
  {
    const MbVec3d d = point - p[i];
    if (d.length() < 1e-6)
    {
      // The point is node i: drop what earlier nodes got.
      std::fill(weights.begin(), weights.begin() + std::ptrdiff_t(n), 0.0);
      weights[i] = 1.0;
      return;
    }
    const size_t next = (i + 1) % n;
    const MbVec3d a = p[prev] - p[i];
    const MbVec3d b = p[next] - p[i];
    weights[i] = cot(b, d, normal) + cot(d, a, normal);
    if (weights[i] < 0.0)
      return;
    weights[i] /= d.dot(d);
    sum += weights[i];
    prev = i;
  }
  for (size_t i = 0; i < n; ++i)
    weights[i] /= sum;
}

bool MxPolygonCellExtract::isPointInsideCell(const MiGeometryI& geometry, const MiSurfaceCell* cell,
                                             const MbVec3d& point, std::vector<double>& weights)
{
  getWeight(geometry, cell, point, weights);
  const size_t n = cell->getNumNodes();
  for (size_t i = 0; i < n; ++i)
    if (weights[i] < 0.0)
      return false;
  return true;
}

double MxPolygonCellExtract::getArea(const MiGeometryI& geometry, const MiSurfaceCell* cell)
{
  const std::vector<MbVec3d> p = readNodes(geometry, cell, cell->getNumNodes());
  MbVec3d sum;
  for (size_t i = 0; i < p.size(); ++i)
    sum += p[i].cross(p[(i + 1) % p.size()]);
  return std::fabs(getNewellNormal(p).dot(sum)) / 2.0;
}

double MxPolygonCellExtract::getLongestEdgeLength(const MiGeometryI& geometry, const MiSurfaceCell* cell)
{
  return getPolygonEdgeLengths(readNodes(geometry, cell, cell->getNumNodes())).longest;
}

double MxPolygonCellExtract::getShortestEdgeLength(const MiGeometryI& geometry, const MiSurfaceCell* cell)
{
  return getPolygonEdgeLengths(readNodes(geometry, cell, cell->getNumNodes())).shortest;
}

bool MxPolygonCellExtract::initClass()
{
  s_isInit = true;
  return true;
}

void MxPolygonCellExtract::exitClass()
{
  s_isInit = false;
}

static const bool s_polygonInit = MxPolygonCellExtract::initClass();
