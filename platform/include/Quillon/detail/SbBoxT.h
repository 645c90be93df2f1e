#pragma once
// Shared implementation of the axis-aligned box classes (SbBox2f, SbBox3i32, ...).
// Bounds are inclusive. An empty box has its minimum above its maximum; a default-constructed
// box is empty. Centres, volumes and lengths are computed in RealVec's precision (float for the
// integer boxes).

#include <algorithm>
#include <limits>
#include <type_traits>

namespace quillon {
namespace detail {

template <typename Vec, typename RealVec, typename Derived>
class SbBoxT
{
public:
  using VecType = Vec;
  using T = typename Vec::ValueType;
  using Real = typename RealVec::ValueType;
  static constexpr int N = Vec::Dimension;

  SbBoxT() { makeEmpty(); }
  SbBoxT(const Vec& min, const Vec& max) : m_min(min), m_max(max) {}
  template <int M = N, std::enable_if_t<M == 2, int> = 0>
  SbBoxT(T xmin, T ymin, T xmax, T ymax) : m_min(xmin, ymin), m_max(xmax, ymax)
  {
  }
  template <int M = N, std::enable_if_t<M == 3, int> = 0>
  SbBoxT(T xmin, T ymin, T zmin, T xmax, T ymax, T zmax) : m_min(xmin, ymin, zmin), m_max(xmax, ymax, zmax)
  {
  }
  // Conversion between component types (SbBox3s from SbBox3i32, ...); an empty box stays empty.
  template <typename V2, typename R2, typename D2>
  explicit SbBoxT(const SbBoxT<V2, R2, D2>& other)
  {
    if (other.isEmpty())
      makeEmpty();
    else
      setBounds(Vec(other.getMin()), Vec(other.getMax()));
  }

  const Vec& getMin() const { return m_min; }
  const Vec& getMax() const { return m_max; }
  Vec& getMin() { return m_min; }
  Vec& getMax() { return m_max; }
  void getBounds(Vec& min, Vec& max) const
  {
    min = m_min;
    max = m_max;
  }
  void setBounds(const Vec& min, const Vec& max)
  {
    m_min = min;
    m_max = max;
  }
  template <int M = N, std::enable_if_t<M == 2, int> = 0>
  void setBounds(T xmin, T ymin, T xmax, T ymax)
  {
    setBounds(Vec(xmin, ymin), Vec(xmax, ymax));
  }
  template <int M = N, std::enable_if_t<M == 3, int> = 0>
  void setBounds(T xmin, T ymin, T zmin, T xmax, T ymax, T zmax)
  {
    setBounds(Vec(xmin, ymin, zmin), Vec(xmax, ymax, zmax));
  }

  void makeEmpty()
  {
    for (int i = 0; i < N; ++i)
    {
      m_min[i] = std::numeric_limits<T>::max();
      m_max[i] = std::numeric_limits<T>::lowest();
    }
  }
  bool isEmpty() const
  {
    for (int i = 0; i < N; ++i)
      if (m_max[i] < m_min[i])
        return true;
    return false;
  }
  // True when the box is longer than zero along every axis.
  bool hasVolume() const
  {
    for (int i = 0; i < N; ++i)
      if (!(m_max[i] > m_min[i]))
        return false;
    return true;
  }
  template <int M = N, std::enable_if_t<M == 2, int> = 0>
  bool hasArea() const
  {
    return hasVolume();
  }

  void extendBy(const Vec& p)
  {
    for (int i = 0; i < N; ++i)
    {
      m_min[i] = std::min(m_min[i], p[i]);
      m_max[i] = std::max(m_max[i], p[i]);
    }
  }
  void extendBy(const SbBoxT& b)
  {
    if (!b.isEmpty())
    {
      extendBy(b.m_min);
      extendBy(b.m_max);
    }
  }

  // The point lies in the box, bounds included.
  bool intersect(const Vec& p) const
  {
    for (int i = 0; i < N; ++i)
      if (p[i] < m_min[i] || p[i] > m_max[i])
        return false;
    return true;
  }
  // The boxes share at least one point; never with an empty box.
  bool intersect(const SbBoxT& b) const
  {
    if (isEmpty() || b.isEmpty())
      return false;
    for (int i = 0; i < N; ++i)
      if (b.m_max[i] < m_min[i] || b.m_min[i] > m_max[i])
        return false;
    return true;
  }

  // Zero for an empty box.
  Vec getSize() const
  {
    Vec size;
    if (!isEmpty())
      for (int i = 0; i < N; ++i)
        size[i] = static_cast<T>(m_max[i] - m_min[i]);
    return size;
  }
  // Zero for an empty box.
  RealVec getCenter() const
  {
    RealVec c;
    if (!isEmpty())
      for (int i = 0; i < N; ++i)
        c[i] = (static_cast<Real>(m_min[i]) + static_cast<Real>(m_max[i])) / Real(2);
    return c;
  }
  // Product of the lengths along the axes (the area of a 2D box); zero for an empty box.
  Real getVolume() const
  {
    if (isEmpty())
      return Real(0);
    Real v = Real(1);
    for (int i = 0; i < N; ++i)
      v *= static_cast<Real>(m_max[i]) - static_cast<Real>(m_min[i]);
    return v;
  }

  friend bool operator==(const Derived& a, const Derived& b) { return a.m_min == b.m_min && a.m_max == b.m_max; }
  friend bool operator!=(const Derived& a, const Derived& b) { return !(a == b); }

protected:
  Vec m_min;
  Vec m_max;
};

// Boxes in real 3D space: transforms, view culling and overlap tests.
template <typename Vec, typename Matrix, typename Derived>
class SbBox3T : public SbBoxT<Vec, Vec, Derived>
{
  using Base = SbBoxT<Vec, Vec, Derived>;

public:
  using Real = typename Vec::ValueType;
  using Base::Base;

  // Replaces the box by the box around its eight corners transformed by m (with the
  // homogeneous divide). An empty box stays empty.
  void transform(const Matrix& m);

  // View culling against the clip volume of a model-view-projection matrix: the box corners are
  // taken to clip space as (p, 1) * mvp. Bit 0, 1, 2 of cullBits ask for the x, y, z planes.
  // Returns true when the box lies entirely outside one asked pair of planes; clears the bit of
  // every axis whose two planes the box lies entirely inside.
  bool outside(const Matrix& mvp, int& cullBits) const;

  // Separating-axis overlap tests with the closed box.
  bool triangleBoxOverlap(const Vec& p0, const Vec& p1, const Vec& p2) const;
  bool lineSegmentBoxOverlap(const Vec& p0, const Vec& p1) const;

  // The point of the box nearest to p (p itself when inside).
  Vec getClosestPoint(const Vec& p) const;
  // Squared distance from p to the farthest corner of the box.
  Real computeMaxDistance2(const Vec& p) const;
};

} // namespace detail
} // namespace quillon
