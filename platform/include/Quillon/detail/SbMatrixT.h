#pragma once
// Shared implementation of the square matrix classes (SbMatrix, SbMatrixd, SbMatrix3).
// Matrices follow the row-vector convention: a point p is transformed as p * M, so a product
// A * B applies A first, and the translation of a 4x4 matrix sits in its last row.
// The out-of-line members are instantiated in the library for the public classes only.

#include <type_traits>

class SbRotation;

namespace quillon {
namespace detail {

template <typename T, int N, typename Vec, typename Derived>
class SbMatrixT
{
public:
  using ValueType = T;
  using Array = T[N][N];
  static constexpr int Dimension = N;

  // All elements start at zero; identity() gives the identity.
  SbMatrixT() : m_m{} {}
  explicit SbMatrixT(const Array& m) { setValue(m); }
  // N*N elements, row after row.
  template <typename... C,
            typename = std::enable_if_t<sizeof...(C) == N * N && (std::is_arithmetic_v<C> && ...)>>
  SbMatrixT(C... c)
  {
    const T values[] = {static_cast<T>(c)...};
    for (int i = 0; i < N * N; ++i)
      m_m[i / N][i % N] = values[i];
  }
  // Conversion between element types (SbMatrixd from SbMatrix and back).
  template <typename U, typename V2, typename D2>
  explicit SbMatrixT(const SbMatrixT<U, N, V2, D2>& other)
  {
    for (int i = 0; i < N; ++i)
      for (int j = 0; j < N; ++j)
        m_m[i][j] = static_cast<T>(other[i][j]);
  }

  static Derived identity()
  {
    Derived m;
    m.makeIdentity();
    return m;
  }
  void makeIdentity()
  {
    for (int i = 0; i < N; ++i)
      for (int j = 0; j < N; ++j)
        m_m[i][j] = i == j ? T(1) : T(0);
  }

  void setValue(const Array& m)
  {
    for (int i = 0; i < N; ++i)
      for (int j = 0; j < N; ++j)
        m_m[i][j] = m[i][j];
  }
  const Array& getValue() const { return m_m; }
  void getValue(Array& m) const
  {
    for (int i = 0; i < N; ++i)
      for (int j = 0; j < N; ++j)
        m[i][j] = m_m[i][j];
  }
  // Row access: m[row][column].
  T* operator[](int row) { return m_m[row]; }
  const T* operator[](int row) const { return m_m[row]; }

  // Determinant of the whole matrix.
  T det() const;
  // Inverse; a singular matrix (no inverse in double precision) is returned unchanged.
  Derived inverse() const;
  Derived transpose() const;

  // this = this * m (m applied after this).
  Derived& multRight(const SbMatrixT& m);
  // this = m * this (m applied before this).
  Derived& multLeft(const SbMatrixT& m);
  Derived& operator*=(const SbMatrixT& m) { return multRight(m); }
  friend Derived operator*(const Derived& a, const Derived& b) { return Derived(a).multRight(b); }

  // dst = src * M, src a row vector.
  void multVecMatrix(const Vec& src, Vec& dst) const;
  // dst = M * src, src a column vector.
  void multMatrixVec(const Vec& src, Vec& dst) const;
  friend Vec operator*(const Vec& v, const Derived& m)
  {
    Vec r;
    m.multVecMatrix(v, r);
    return r;
  }
  Vec operator*(const Vec& v) const
  {
    Vec r;
    multMatrixVec(v, r);
    return r;
  }

  // True when no element differs from m's by more than tolerance.
  bool equals(const SbMatrixT& m, T tolerance) const;
  friend bool operator==(const Derived& a, const Derived& b) { return a.equals(b, T(0)); }
  friend bool operator!=(const Derived& a, const Derived& b) { return !(a == b); }

private:
  Derived& self() { return static_cast<Derived&>(*this); }

  Array m_m;
};

// 4x4 transforms: affine construction and decomposition, and transforms of 3D points and directions.
template <typename T, typename Vec3, typename Vec4, typename Derived>
class SbMatrix4T : public SbMatrixT<T, 4, Vec4, Derived>
{
  using Base = SbMatrixT<T, 4, Vec4, Derived>;

public:
  using Base::Base;
  using Base::multMatrixVec;
  using Base::multVecMatrix;

  T det3() const; // of the upper-left 3x3 part
  T det4() const { return Base::det(); }

  // Each set* replaces the whole matrix.
  void setTranslate(const Vec3& t);
  void setScale(T s);
  void setScale(const Vec3& s);
  void setRotate(const SbRotation& r);
  // Point p goes to: p - c, scale orientation inverse, scale, scale orientation, rotation, + c, + t.
  void setTransform(const Vec3& t, const SbRotation& r, const Vec3& s);
  void setTransform(const Vec3& t, const SbRotation& r, const Vec3& s, const SbRotation& so);
  void setTransform(const Vec3& t, const SbRotation& r, const Vec3& s, const SbRotation& so, const Vec3& c);
  // Decomposes the affine part into the factors of setTransform. A mirroring matrix gives a
  // negative scale component; a projective column is ignored.
  void getTransform(Vec3& t, SbRotation& r, Vec3& s, SbRotation& so) const;
  void getTransform(Vec3& t, SbRotation& r, Vec3& s, SbRotation& so, const Vec3& c) const;

  // Appends a translation: this = this * translation(t).
  Derived& translate(const Vec3& t);

  // Points: (src, 1) * M followed by the homogeneous divide.
  void multVecMatrix(const Vec3& src, Vec3& dst) const;
  // (src, 1) taken as a column, M * src, followed by the homogeneous divide.
  void multMatrixVec(const Vec3& src, Vec3& dst) const;
  // Directions: src * upper-left 3x3 part (no translation, no divide).
  void multDirMatrix(const Vec3& src, Vec3& dst) const;
};

} // namespace detail
} // namespace quillon
