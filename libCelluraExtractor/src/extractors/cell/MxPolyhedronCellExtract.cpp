#include <CelluraNexo/extractors/MxPolyhedronCellExtract.h>

#include <CelluraExtractorP/extractors/cell/MxCellToolHelpers.h>

using namespace MxCellToolHelpers;

bool MxPolyhedronCellExtract::s_isInit = false;

double MxPolyhedronCellExtract::cot(const MbVec3d& a, const MbVec3d& b)
{
  double d = a.cross(b).length();
  if (d < 1e-6)
    d = 1e-6;
  return a.dot(b) / d;
}

void MxPolyhedronCellExtract::getWeight(const MiGeometryI& geometry, const MiVolumeCell* cell, const MbVec3d& point,
                                        std::vector<double>& weights)
{
  const size_t n = cell->getNumNodes();
  std::fill(weights.begin(), weights.begin() + std::ptrdiff_t(n), 0.0);
  std::vector<MbVec3d> p(n);
  std::vector<MbVec3d> d(n);
  for (size_t i = 0; i < n; ++i)
  {
    p[i] = geometry.getCoord(cell->getNodeIndex(i));
    d[i] = point - p[i];
    if (d[i].length() < 1e-6)
    {
      weights[i] = 1.0;
      return;
    }
  }

  std::vector<size_t> facetNodes;
  const size_t numFacets = cell->getNumFacets();
  for (size_t f = 0; f < numFacets; ++f)
  {
    facetNodes.clear();
    const size_t m = cell->appendLocalNodesIndexOfFacet(f, facetNodes);
    size_t prev = facetNodes[m - 1];
    for (size_t k = 0; k < m; ++k)
    {
      const size_t cur = facetNodes[k];
      const size_t next = facetNodes[(k + 1) % m];
      const MbVec3d a = p[prev] - p[cur];
      const MbVec3d b = p[next] - p[cur];
      MbVec3d u = b.cross(a);
      u.normalize();
      double h = u.dot(d[cur]);
      if (std::fabs(h) >= 1e-6 && h < 0.0)
      {
        // On the outer side of this corner's plane.
        weights[cur] = h;
        return;
      }
      if (std::fabs(h) < 1e-6)
        h = 1e-6;
      weights[cur] += (cot(b, d[cur]) + cot(d[cur], a)) * (d[cur] - u * h).length() / h;
      prev = cur;
    }
  }

  double sum = 0.0;
  for (size_t i = 0; i < n; ++i)
  {
    const double len = d[i].length();
    weights[i] /= len * len * len;
    sum += weights[i];
  }
  for (size_t i = 0; i < n; ++i)
    weights[i] /= sum;
}

bool MxPolyhedronCellExtract::isPointInsideCell(const MiGeometryI& geometry, const MiVolumeCell* cell,
                                                const MbVec3d& point, std::vector<double>& weights)
{
  getWeight(geometry, cell, point, weights);
  const size_t n = cell->getNumNodes();
  for (size_t i = 0; i < n; ++i)
    if (weights[i] < 0.0)
      return false;
  return true;
}

MbVec3d MxPolyhedronCellExtract::getFacetNormal(size_t facet, const MiGeometryI& geometry, const MiVolumeCell* cell)
{
  std::vector<size_t> ids;
  cell->appendNodesIndexOfFacet(facet, ids);
  std::vector<MbVec3d> nodes;
  nodes.reserve(ids.size());
  for (size_t id : ids)
    nodes.push_back(geometry.getCoord(id));
  return getNewellNormal(nodes);
}

namespace
{
template <typename _Compare>
double nodeDistance(const MiGeometryI& geometry, const MiVolumeCell* cell, double start, _Compare better)
{
  const std::vector<MbVec3d> p = readNodes(geometry, cell, cell->getNumNodes());
  double result = start;
  for (size_t i = 0; i < p.size(); ++i)
    for (size_t j = i + 1; j < p.size(); ++j)
    {
      const double distance = (p[j] - p[i]).length();
      if (better(distance, result))
        result = distance;
    }
  return result;
}
} // namespace

double MxPolyhedronCellExtract::getLongestDistance(const MiGeometryI& geometry, const MiVolumeCell* cell)
{
  return nodeDistance(geometry, cell, 0.0, std::greater<double>());
}

double MxPolyhedronCellExtract::getShortestDistance(const MiGeometryI& geometry, const MiVolumeCell* cell)
{
  return nodeDistance(geometry, cell, std::numeric_limits<double>::max(), std::less<double>());
}

bool MxPolyhedronCellExtract::initClass()
{
  s_isInit = true;
  return true;
}

void MxPolyhedronCellExtract::exitClass()
{
  s_isInit = false;
}

static const bool s_polyhedronInit = MxPolyhedronCellExtract::initClass();
