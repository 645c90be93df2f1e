// Real 3D boxes (SbBox3f, SbBox3d): transforms, view culling and overlap tests.

#include <Quillon/SbBox3d.h>
#include <Quillon/SbBox3f.h>

#include <algorithm>
#include <cmath>

namespace quillon {
namespace detail {

namespace {

template <typename Vec>
void corners(const Vec& min, const Vec& max, Vec (&out)[8])
{
  for (int k = 0; k < 8; ++k)
    out[k].setValue((k & 1) ? max[0] : min[0], (k & 2) ? max[1] : min[1], (k & 4) ? max[2] : min[2]);
}

// Separating-axis test of the points pts (relative to the box centre) against the box of
// half-sizes h, along `axis`.
template <typename Vec, int K>
bool separatedAlong(const Vec& axis, const Vec (&pts)[K], const Vec& h)
{
  using Real = typename Vec::ValueType;
  Real lo = static_cast<Real>(pts[0].dot(axis));
  Real hi = lo;
  for (int k = 1; k < K; ++k)
  {
    const Real p = static_cast<Real>(pts[k].dot(axis));
    lo = std::min(lo, p);
    hi = std::max(hi, p);
  }
  const Real r = h[0] * std::abs(axis[0]) + h[1] * std::abs(axis[1]) + h[2] * std::abs(axis[2]);
  return lo > r || hi < -r;
}

// Box axes, then the cross products of the box axes with the given edges.
template <typename Vec, int K, int E>
bool separatedByBoxAndEdgeAxes(const Vec (&pts)[K], const Vec (&edges)[E], const Vec& h)
{
  for (int i = 0; i < 3; ++i)
  {
    Vec axis;
    axis[i] = 1;
    if (separatedAlong(axis, pts, h))
      return true;
    for (const Vec& e : edges)
      if (separatedAlong(axis.cross(e), pts, h))
        return true;
  }
  return false;
}

} // namespace

template <typename Vec, typename Matrix, typename Derived>
void SbBox3T<Vec, Matrix, Derived>::transform(const Matrix& m)
{
  if (this->isEmpty())
    return;
  Vec c[8];
  corners(this->m_min, this->m_max, c);
  this->makeEmpty();
  for (const Vec& p : c)
  {
    Vec q;
    m.multVecMatrix(p, q);
    this->extendBy(q);
  }
}

template <typename Vec, typename Matrix, typename Derived>
bool SbBox3T<Vec, Matrix, Derived>::outside(const Matrix& mvp, int& cullBits) const
{
  // Nothing of an empty box can be seen.
  if (this->isEmpty())
    return true;
  Vec c[8];
  corners(this->m_min, this->m_max, c);
  Real clip[8][4];
  for (int k = 0; k < 8; ++k)
    for (int j = 0; j < 4; ++j)
      clip[k][j] = c[k][0] * mvp[0][j] + c[k][1] * mvp[1][j] + c[k][2] * mvp[2][j] + mvp[3][j];

  for (int axis = 0; axis < 3; ++axis)
  {
    if (!(cullBits & (1 << axis)))
      continue;
    int above = 0, below = 0, inside = 0;
    for (const auto& h : clip)
    {
      above += h[axis] > h[3];
      below += h[axis] < -h[3];
      inside += h[axis] >= -h[3] && h[axis] <= h[3];
    }
    if (above == 8 || below == 8)
      return true;
    if (inside == 8)
      cullBits &= ~(1 << axis);
  }
  return false;
}

template <typename Vec, typename Matrix, typename Derived>
bool SbBox3T<Vec, Matrix, Derived>::triangleBoxOverlap(const Vec& p0, const Vec& p1, const Vec& p2) const
{
  if (this->isEmpty())
    return false;
  const Vec c = this->getCenter();
  const Vec h = (this->m_max - this->m_min) / Real(2);
  const Vec v[3] = {p0 - c, p1 - c, p2 - c};
  const Vec e[3] = {v[1] - v[0], v[2] - v[1], v[0] - v[2]};
  if (separatedByBoxAndEdgeAxes(v, e, h))
    return false;
  return !separatedAlong(e[0].cross(e[1]), v, h);
}

template <typename Vec, typename Matrix, typename Derived>
bool SbBox3T<Vec, Matrix, Derived>::lineSegmentBoxOverlap(const Vec& p0, const Vec& p1) const
{
  if (this->isEmpty())
    return false;
  const Vec c = this->getCenter();
  const Vec h = (this->m_max - this->m_min) / Real(2);
  const Vec v[2] = {p0 - c, p1 - c};
  const Vec e[1] = {v[1] - v[0]};
  return !separatedByBoxAndEdgeAxes(v, e, h);
}

template <typename Vec, typename Matrix, typename Derived>
Vec SbBox3T<Vec, Matrix, Derived>::getClosestPoint(const Vec& p) const
{
  if (this->isEmpty())
    return p;
  Vec r;
  for (int i = 0; i < 3; ++i)
    r[i] = std::clamp(p[i], this->m_min[i], this->m_max[i]);
  return r;
}

template <typename Vec, typename Matrix, typename Derived>
typename SbBox3T<Vec, Matrix, Derived>::Real SbBox3T<Vec, Matrix, Derived>::computeMaxDistance2(const Vec& p) const
{
  if (this->isEmpty())
    return Real(0);
  Real d2 = 0;
  for (int i = 0; i < 3; ++i)
  {
    const Real d = std::max(std::abs(p[i] - this->m_min[i]), std::abs(p[i] - this->m_max[i]));
    d2 += d * d;
  }
  return d2;
}

template class SbBox3T<SbVec3f, SbMatrix, SbBox3f>;
template class SbBox3T<SbVec3d, SbMatrixd, SbBox3d>;

} // namespace detail
} // namespace quillon
