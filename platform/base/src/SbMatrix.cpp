// Square matrices (SbMatrix, SbMatrixd, SbMatrix3): generic members and the 4x4 transform members.

#include <Quillon/SbMatrix.h>
#include <Quillon/SbMatrix3.h>
#include <Quillon/SbMatrixd.h>
#include <Quillon/SbRotation.h>

#include <Eigen/LU>
#include <Eigen/SVD>

#include <cmath>

namespace quillon {
namespace detail {

namespace {

// Computations run in double precision whatever the element type.
template <int N, typename M>
Eigen::Matrix<double, N, N> toEigen(const M& m)
{
  Eigen::Matrix<double, N, N> e;
  for (int i = 0; i < N; ++i)
    for (int j = 0; j < N; ++j)
      e(i, j) = static_cast<double>(m[i][j]);
  return e;
}

template <int N, typename M, typename E>
void fromEigen(const E& e, M& m)
{
  using T = typename M::ValueType;
  for (int i = 0; i < N; ++i)
    for (int j = 0; j < N; ++j)
      m[i][j] = static_cast<T>(e(i, j));
}

} // namespace

template <typename T, int N, typename Vec, typename Derived>
T SbMatrixT<T, N, Vec, Derived>::det() const
{
  return static_cast<T>(toEigen<N>(*this).determinant());
}

template <typename T, int N, typename Vec, typename Derived>
Derived SbMatrixT<T, N, Vec, Derived>::inverse() const
{
  const Eigen::FullPivLU<Eigen::Matrix<double, N, N>> lu(toEigen<N>(*this));
  Derived result = static_cast<const Derived&>(*this);
  if (lu.isInvertible())
    fromEigen<N>(lu.inverse(), result);
  return result;
}

template <typename T, int N, typename Vec, typename Derived>
Derived SbMatrixT<T, N, Vec, Derived>::transpose() const
{
  Derived r;
  for (int i = 0; i < N; ++i)
    for (int j = 0; j < N; ++j)
      r[i][j] = m_m[j][i];
  return r;
}

template <typename T, int N, typename Vec, typename Derived>
Derived& SbMatrixT<T, N, Vec, Derived>::multRight(const SbMatrixT& m)
{
  Array r;
  for (int i = 0; i < N; ++i)
    for (int j = 0; j < N; ++j)
    {
      T sum = 0;
      for (int k = 0; k < N; ++k)
        sum += m_m[i][k] * m.m_m[k][j];
      r[i][j] = sum;
    }
  setValue(r);
  return self();
}

template <typename T, int N, typename Vec, typename Derived>
Derived& SbMatrixT<T, N, Vec, Derived>::multLeft(const SbMatrixT& m)
{
  SbMatrixT r = m;
  r.multRight(*this);
  setValue(r.m_m);
  return self();
}

template <typename T, int N, typename Vec, typename Derived>
void SbMatrixT<T, N, Vec, Derived>::multVecMatrix(const Vec& src, Vec& dst) const
{
  Vec r;
  for (int j = 0; j < N; ++j)
    for (int k = 0; k < N; ++k)
      r[j] += src[k] * m_m[k][j];
  dst = r;
}

template <typename T, int N, typename Vec, typename Derived>
void SbMatrixT<T, N, Vec, Derived>::multMatrixVec(const Vec& src, Vec& dst) const
{
  Vec r;
  for (int i = 0; i < N; ++i)
    for (int k = 0; k < N; ++k)
      r[i] += m_m[i][k] * src[k];
  dst = r;
}

template <typename T, int N, typename Vec, typename Derived>
bool SbMatrixT<T, N, Vec, Derived>::equals(const SbMatrixT& m, T tolerance) const
{
  for (int i = 0; i < N; ++i)
    for (int j = 0; j < N; ++j)
      if (!(std::abs(m_m[i][j] - m.m_m[i][j]) <= tolerance))
        return false;
  return true;
}

// ---- 4x4 transforms ----

template <typename T, typename Vec3, typename Vec4, typename Derived>
T SbMatrix4T<T, Vec3, Vec4, Derived>::det3() const
{
  Eigen::Matrix3d e;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      e(i, j) = static_cast<double>((*this)[i][j]);
  return static_cast<T>(e.determinant());
}

template <typename T, typename Vec3, typename Vec4, typename Derived>
void SbMatrix4T<T, Vec3, Vec4, Derived>::setTranslate(const Vec3& t)
{
  this->makeIdentity();
  for (int j = 0; j < 3; ++j)
    (*this)[3][j] = t[j];
}

template <typename T, typename Vec3, typename Vec4, typename Derived>
void SbMatrix4T<T, Vec3, Vec4, Derived>::setScale(T s)
{
  setScale(Vec3(s, s, s));
}

template <typename T, typename Vec3, typename Vec4, typename Derived>
void SbMatrix4T<T, Vec3, Vec4, Derived>::setScale(const Vec3& s)
{
  this->makeIdentity();
  for (int i = 0; i < 3; ++i)
    (*this)[i][i] = s[i];
}

template <typename T, typename Vec3, typename Vec4, typename Derived>
void SbMatrix4T<T, Vec3, Vec4, Derived>::setRotate(const SbRotation& r)
{
  SbMatrix m;
  r.getValue(m);
  this->setValue(Derived(m).getValue());
}

template <typename T, typename Vec3, typename Vec4, typename Derived>
void SbMatrix4T<T, Vec3, Vec4, Derived>::setTransform(const Vec3& t, const SbRotation& r, const Vec3& s)
{
  setTransform(t, r, s, SbRotation(), Vec3());
}

template <typename T, typename Vec3, typename Vec4, typename Derived>
void SbMatrix4T<T, Vec3, Vec4, Derived>::setTransform(const Vec3& t, const SbRotation& r, const Vec3& s,
                                                      const SbRotation& so)
{
  setTransform(t, r, s, so, Vec3());
}

template <typename T, typename Vec3, typename Vec4, typename Derived>
void SbMatrix4T<T, Vec3, Vec4, Derived>::setTransform(const Vec3& t, const SbRotation& r, const Vec3& s,
                                                      const SbRotation& so, const Vec3& c)
{
  Derived step;
  step.setTranslate(-c);
  Derived m = step;
  step.setRotate(so.inverse());
  m.multRight(step);
  step.setScale(s);
  m.multRight(step);
  step.setRotate(so);
  m.multRight(step);
  step.setRotate(r);
  m.multRight(step);
  step.setTranslate(c + t);
  m.multRight(step);
  this->setValue(m.getValue());
}

template <typename T, typename Vec3, typename Vec4, typename Derived>
void SbMatrix4T<T, Vec3, Vec4, Derived>::getTransform(Vec3& t, SbRotation& r, Vec3& s, SbRotation& so) const
{
  getTransform(t, r, s, so, Vec3());
}

// The upper-left part A = so^-1 * S * so * R (row vectors). With the SVD A = U * diag(sigma) * V^T:
// so = U^T, S = diag(sigma) and R = U * V^T, after turning U and V into proper rotations.
template <typename T, typename Vec3, typename Vec4, typename Derived>
void SbMatrix4T<T, Vec3, Vec4, Derived>::getTransform(Vec3& t, SbRotation& r, Vec3& s, SbRotation& so,
                                                      const Vec3& c) const
{
  Eigen::Matrix3d a;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      a(i, j) = static_cast<double>((*this)[i][j]);

  // Translation row = -c * A + c + t.
  for (int j = 0; j < 3; ++j)
  {
    double ca = 0;
    for (int k = 0; k < 3; ++k)
      ca += static_cast<double>(c[k]) * a(k, j);
    t[j] = static_cast<T>(static_cast<double>((*this)[3][j]) + ca - static_cast<double>(c[j]));
  }

  Eigen::JacobiSVD<Eigen::Matrix3d> svd(a, Eigen::ComputeFullU | Eigen::ComputeFullV);
  Eigen::Matrix3d u = svd.matrixU();
  Eigen::Matrix3d v = svd.matrixV();
  Eigen::Vector3d sigma = svd.singularValues();
  if (u.determinant() < 0)
  {
    u.col(2) = -u.col(2);
    sigma(2) = -sigma(2);
  }
  if (v.determinant() < 0)
  {
    v.col(2) = -v.col(2);
    sigma(2) = -sigma(2);
  }
  for (int i = 0; i < 3; ++i)
    s[i] = static_cast<T>(sigma(i));

  auto toRotation = [](const Eigen::Matrix3d& m, bool transposed) {
    SbMatrix rm = SbMatrix::identity();
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j)
        rm[i][j] = static_cast<float>(transposed ? m(j, i) : m(i, j));
    return SbRotation(rm);
  };
  so = toRotation(u, true);
  r = toRotation(u * v.transpose(), false);
}

template <typename T, typename Vec3, typename Vec4, typename Derived>
Derived& SbMatrix4T<T, Vec3, Vec4, Derived>::translate(const Vec3& t)
{
  Derived m;
  m.setTranslate(t);
  return this->multRight(m);
}

template <typename T, typename Vec3, typename Vec4, typename Derived>
void SbMatrix4T<T, Vec3, Vec4, Derived>::multVecMatrix(const Vec3& src, Vec3& dst) const
{
  Vec4 h;
  Base::multVecMatrix(Vec4(src[0], src[1], src[2], T(1)), h);
  const T w = h[3];
  dst.setValue(h[0] / w, h[1] / w, h[2] / w);
}

template <typename T, typename Vec3, typename Vec4, typename Derived>
void SbMatrix4T<T, Vec3, Vec4, Derived>::multMatrixVec(const Vec3& src, Vec3& dst) const
{
  Vec4 h;
  Base::multMatrixVec(Vec4(src[0], src[1], src[2], T(1)), h);
  const T w = h[3];
  dst.setValue(h[0] / w, h[1] / w, h[2] / w);
}

template <typename T, typename Vec3, typename Vec4, typename Derived>
void SbMatrix4T<T, Vec3, Vec4, Derived>::multDirMatrix(const Vec3& src, Vec3& dst) const
{
  Vec3 r;
  for (int j = 0; j < 3; ++j)
    for (int k = 0; k < 3; ++k)
      r[j] += src[k] * (*this)[k][j];
  dst = r;
}

template class SbMatrixT<float, 4, SbVec4f, SbMatrix>;
template class SbMatrixT<double, 4, SbVec4d, SbMatrixd>;
template class SbMatrixT<float, 3, SbVec3f, SbMatrix3>;
template class SbMatrix4T<float, SbVec3f, SbVec4f, SbMatrix>;
template class SbMatrix4T<double, SbVec3d, SbVec4d, SbMatrixd>;

} // namespace detail
} // namespace quillon
