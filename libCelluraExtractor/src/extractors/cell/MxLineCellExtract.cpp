#include <CelluraNexo/extractors/MxLineCellExtract.h>

#include <CelluraExtractorP/extractors/cell/MxCellToolHelpers.h>

#include <algorithm>

using namespace MxCellToolHelpers;

bool MxLineCellExtract::isPointInsideCell(const MiGeometryI& geometry, const MiLineCell* cell, const MbVec3d& point,
                                          std::vector<double>& weights)
{
  // The single-precision 1e-6, widened.
  const double eps = double(1e-6f);
  const size_t n = cell->getNumNodes();
  weights.assign(n, 0.0);
  const std::vector<MbVec3d> p = readNodes(geometry, cell, n);
  for (size_t i = 1; i < n; ++i)
  {
    const MbVec3d s = p[i] - p[i - 1];
    const MbVec3d d = point - p[i - 1];
    const double t = s.dot(d);
    if (t < 0.0 && std::fabs(t) > eps)
      continue;
    const double ls = s.length();
    const double ld = d.length();
    if (std::fabs(t - ls * ld) <= eps && (ld < ls || std::fabs(ld - ls) <= eps))
    {
      double r = ld / ls;
      r = std::isnan(r) ? 0.0 : std::clamp(r, 0.0, 1.0);
      weights[i - 1] = 1.0 - r;
      weights[i] = r;
      return true;
    }
  }
  return false;
}

double MxLineCellExtract::getLength(const MiGeometryI& geometry, const MiLineCell* cell)
{
  const std::vector<MbVec3d> p = readNodes(geometry, cell, cell->getNumNodes());
  double length = 0.0;
  for (size_t i = 1; i < p.size(); ++i)
    length += (p[i] - p[i - 1]).length();
  return length;
}
