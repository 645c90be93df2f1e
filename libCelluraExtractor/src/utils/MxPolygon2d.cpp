#include <CelluraExtractorP/utils/MbMatrix2d.h>
#include <CelluraExtractorP/utils/MxPolygon2d.h>

#include <cmath>

namespace
{
// One Sutherland-Hodgman pass against a line: side(q) is positive inside, within 1e-6 of 0 on the
// line; crossing(q1, q2) is where the edge q1-q2 meets the line.
template <typename _Side, typename _Crossing>
std::vector<MxVec2d> clipByLine(const std::vector<MxVec2d>& vertices, _Side side, _Crossing crossing)
{
  std::vector<MxVec2d> output;
  for (size_t i = 0; i < vertices.size(); ++i)
  {
    const MxVec2d& q2 = vertices[i];
    const MxVec2d& q1 = vertices[i == 0 ? vertices.size() - 1 : i - 1];
    const double pos = side(q2);
    if (std::fabs(pos) < 1e-6)
      output.push_back(q2);
    else if (pos > 0)
    {
      if (side(q1) < -1e-6)
        output.push_back(crossing(q1, q2));
      output.push_back(q2);
    }
    else if (side(q1) > 1e-6)
      output.push_back(crossing(q1, q2));
  }
  return output;
}
} // namespace

void MxPolygon2d::project(const MiSurfaceCell& cell, const std::pair<size_t, size_t>& dims, const MiGeometryI& geometry)
{
  m_vertices2d.resize(cell.getNumNodes());
  for (size_t n = 0; n < m_vertices2d.size(); ++n)
  {
    const MbVec3d coord = geometry.getCoord(cell.getNodeIndex(n));
    m_vertices2d[n].setValue(coord[dims.first], coord[dims.second]);
  }
  const MxVec2d v1 = m_vertices2d[0] - m_vertices2d[1];
  const MxVec2d v2 = m_vertices2d[0] - m_vertices2d[2];
  m_clockwise = (v1[0] * v2[1] - v1[1] * v2[0]) < 0;
}

void MxPolygon2d::computeIntersection(const MxPolygon2d& clip, MxPolygon2d& intersection) const
{
  std::vector<MxVec2d> working = m_vertices2d;
  const double sign = clip.m_clockwise ? 1.0 : -1.0;
  const auto& c = clip.m_vertices2d;
  for (size_t e = 0; e < c.size() && working.size() > 2; ++e)
  {
    const MxVec2d& p1 = c[e == 0 ? c.size() - 1 : e - 1];
    const MxVec2d& p2 = c[e];
    MxVec2d normal = p2 - p1;
    normal.orthogonal();
    const double offset = normal.dot(p1);
    working = clipByLine(
      working, [&](const MxVec2d& q) { return sign * (normal.dot(q) - offset); },
      [&](const MxVec2d& q1, const MxVec2d& q2) { return computeLineIntersection(q1, q2, normal, offset); });
  }
  intersection.m_vertices2d = working;
}

void MxPolygon2d::computeIntersection(const MbBox2d& bb, MxPolygon2d& intersection) const
{
  std::vector<MxVec2d> working = m_vertices2d;
  // u >= min.u, v >= min.v, u <= max.u, v <= max.v.
  const struct
  {
    double bound;
    size_t axis;
    double sign;
  } lines[4] = {{bb.getMin()[0], 0, 1.0}, {bb.getMin()[1], 1, 1.0}, {bb.getMax()[0], 0, -1.0}, {bb.getMax()[1], 1, -1.0}};
  for (const auto& line : lines)
  {
    if (working.size() <= 2)
      break;
    working = clipByLine(
      working, [&](const MxVec2d& q) { return line.sign * (q[line.axis] - line.bound); },
      [&](const MxVec2d& q1, const MxVec2d& q2) { return computeLineIntersection(q1, q2, line.bound, line.axis); });
  }
  intersection.m_vertices2d = working;
}

double MxPolygon2d::getArea()
{
  const size_t n = m_vertices2d.size();
  if (n <= 2)
    return 0.0;
  double sum = 0.0;
  for (size_t i = n; i-- > 0;)
  {
    const MxVec2d& a = m_vertices2d[i];
    const MxVec2d& b = m_vertices2d[(i + 1) % n];
    sum += a[0] * b[1] - b[0] * a[1];
  }
  return sum / 2.0;
}

MxVec2d MxPolygon2d::computeLineIntersection(const MxVec2d& p1, const MxVec2d& p2, MxVec2d v1, double c1) const
{
  MxVec2d v2 = p2 - p1;
  v2.orthogonal();
  const double c2 = v2.dot(p1);
  const double det = MbMatrix2d(v1, v2, true).det();
  if (std::fabs(det) > 1e-6)
    return MxVec2d((c1 * v2[1] - c2 * v1[1]) / det, (c2 * v1[0] - c1 * v2[0]) / det);
  return MxVec2d(0.0, 0.0);
}

MxVec2d MxPolygon2d::computeLineIntersection(const MxVec2d& p1, const MxVec2d& p2, double v, size_t axis) const
{
  const size_t ortho = 1 - axis;
  const MxVec2d d = p2 - p1;
  if (!(std::fabs(d[axis]) > 1e-6))
    return MxVec2d(0.0, 0.0);
  MxVec2d p;
  p[axis] = v;
  p[ortho] = p1[ortho] + (v - p1[axis]) * d[ortho] / d[axis];
  return p;
}
