#pragma once
// Shared implementation of SbXfBox3f and SbXfBox3d: a 3D box given in its own local space plus
// the transform (and its inverse) that carries the local space into the enclosing space.
// The inherited bounds, extendBy and getBounds work on the local box; the members below answer in
// the enclosing space.

#include <cmath>

namespace quillon {
namespace detail {

template <typename Box, typename Matrix, typename Derived>
class SbXfBox3T : public Box
{
public:
  using Vec = typename Box::VecType;
  using Real = typename Box::Real;

  // Empty, with the identity transform.
  SbXfBox3T() : m_xform(Matrix::identity()), m_xformInv(Matrix::identity()) {}
  SbXfBox3T(const Vec& min, const Vec& max) : Box(min, max), m_xform(Matrix::identity()), m_xformInv(Matrix::identity()) {}
  SbXfBox3T(const Box& box) : Box(box), m_xform(Matrix::identity()), m_xformInv(Matrix::identity()) {}
  // Conversion between precisions: bounds and transform converted, inverse recomputed.
  template <typename B2, typename M2, typename D2>
  explicit SbXfBox3T(const SbXfBox3T<B2, M2, D2>& other) : Box(static_cast<const B2&>(other))
  {
    setTransform(Matrix(other.getTransform()));
  }

  void setTransform(const Matrix& m)
  {
    m_xform = m;
    m_xformInv = m.inverse();
  }
  const Matrix& getTransform() const { return m_xform; }
  const Matrix& getInverse() const { return m_xformInv; }
  // Appends m to the transform: the box then lives in the space that m leads to.
  void transform(const Matrix& m) { setTransform(m_xform * m); }

  // The axis-aligned box, in the enclosing space, around the transformed local box.
  Box project() const
  {
    Box box(static_cast<const Box&>(*this));
    box.transform(m_xform);
    return box;
  }
  // Centre of the local box carried by the transform; zero for an empty box.
  Vec getCenter() const
  {
    if (this->isEmpty())
      return Vec();
    Vec c;
    m_xform.multVecMatrix(Box::getCenter(), c);
    return c;
  }
  // Volume in the enclosing space (affine transforms).
  Real getVolume() const { return Box::getVolume() * std::abs(m_xform.det3()); }
  // p, given in the enclosing space, lies in the box.
  bool intersect(const Vec& p) const
  {
    Vec local;
    m_xformInv.multVecMatrix(p, local);
    return Box::intersect(local);
  }

  friend bool operator==(const Derived& a, const Derived& b)
  {
    return static_cast<const Box&>(a) == static_cast<const Box&>(b) && a.m_xform == b.m_xform;
  }
  friend bool operator!=(const Derived& a, const Derived& b) { return !(a == b); }

private:
  Matrix m_xform;
  Matrix m_xformInv;
};

} // namespace detail
} // namespace quillon
