#pragma once
// Shared implementation of the fixed-size vector classes (SbVec2f, SbVec3i32, SbVec4ub, ...).
// Each public class derives from SbVecT with itself as Derived, so that arithmetic returns the
// public type while the logic exists once.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <type_traits>

namespace quillon {
namespace detail {

template <typename T, int N, typename Derived>
class SbVecT
{
  static_assert(std::is_arithmetic_v<T> && N >= 2 && N <= 4, "SbVecT: 2 to 4 arithmetic components");

public:
  using ValueType = T;
  static constexpr int Dimension = N;
  // Lengths of integer vectors are computed and returned in single precision.
  using RealType = std::conditional_t<std::is_floating_point_v<T>, T, float>;
  // Dot products of integer vectors are accumulated in 64 bits so that they do not overflow.
  using DotType = std::conditional_t<std::is_floating_point_v<T>, T, std::int64_t>;

  // All components start at zero.
  constexpr SbVecT() : m_v{} {}
  explicit SbVecT(const T v[N]) { setValue(v); }
  template <typename... C,
            typename = std::enable_if_t<sizeof...(C) == N && (std::is_arithmetic_v<C> && ...)>>
  constexpr SbVecT(C... c) : m_v{static_cast<T>(c)...}
  {
  }
  // Conversion between component types (float <-> double, int -> float, ...): static_cast per component.
  template <typename U, typename D2>
  explicit SbVecT(const SbVecT<U, N, D2>& other)
  {
    setValue(other);
  }

  // Access.
  const T* getValue() const { return m_v; }
  template <typename... C, typename = std::enable_if_t<sizeof...(C) == N && (std::is_same_v<C, T> && ...)>>
  void getValue(C&... c) const
  {
    int i = 0;
    ((c = m_v[i++]), ...);
  }
  T& operator[](int i) { return m_v[i]; }
  const T& operator[](int i) const { return m_v[i]; }

  Derived& setValue(const T v[N])
  {
    std::copy(v, v + N, m_v);
    return self();
  }
  template <typename... C,
            typename = std::enable_if_t<sizeof...(C) == N && (std::is_arithmetic_v<C> && ...)>>
  Derived& setValue(C... c)
  {
    int i = 0;
    ((m_v[i++] = static_cast<T>(c)), ...);
    return self();
  }
  template <typename U, typename D2>
  Derived& setValue(const SbVecT<U, N, D2>& other)
  {
    for (int i = 0; i < N; ++i)
      m_v[i] = static_cast<T>(other[i]);
    return self();
  }

  // Geometry.
  DotType dot(const SbVecT& o) const
  {
    DotType sum = 0;
    for (int i = 0; i < N; ++i)
      sum += static_cast<DotType>(m_v[i]) * static_cast<DotType>(o.m_v[i]);
    return sum;
  }
  RealType sqrLength() const
  {
    RealType sum = 0;
    for (int i = 0; i < N; ++i)
      sum += static_cast<RealType>(m_v[i]) * static_cast<RealType>(m_v[i]);
    return sum;
  }
  RealType length() const { return std::sqrt(sqrLength()); }

  // Scales to unit length and returns the former length; a zero vector is left as it is.
  template <typename U = T, typename = std::enable_if_t<std::is_floating_point_v<U>>>
  T normalize()
  {
    const T len = length();
    if (len > T(0))
      *this /= len;
    return len;
  }

  template <int M = N, typename = std::enable_if_t<M == 3>>
  Derived cross(const SbVecT& o) const
  {
    Derived r;
    r[0] = static_cast<T>(m_v[1] * o.m_v[2] - m_v[2] * o.m_v[1]);
    r[1] = static_cast<T>(m_v[2] * o.m_v[0] - m_v[0] * o.m_v[2]);
    r[2] = static_cast<T>(m_v[0] * o.m_v[1] - m_v[1] * o.m_v[0]);
    return r;
  }

  void negate()
  {
    for (T& c : m_v)
      c = static_cast<T>(-c);
  }

  T getMaxComponent() const { return *std::max_element(m_v, m_v + N); }

  // True when every component differs from o's by at most tolerance.
  bool equals(const SbVecT& o, RealType tolerance) const
  {
    for (int i = 0; i < N; ++i)
      if (std::abs(static_cast<RealType>(m_v[i]) - static_cast<RealType>(o.m_v[i])) > tolerance)
        return false;
    return true;
  }

  // Arithmetic, component by component; scalar operations scale every component.
  Derived& operator+=(const SbVecT& o)
  {
    for (int i = 0; i < N; ++i)
      m_v[i] = static_cast<T>(m_v[i] + o.m_v[i]);
    return self();
  }
  Derived& operator-=(const SbVecT& o)
  {
    for (int i = 0; i < N; ++i)
      m_v[i] = static_cast<T>(m_v[i] - o.m_v[i]);
    return self();
  }
  Derived& operator*=(RealType s)
  {
    for (T& c : m_v)
      c = static_cast<T>(c * s);
    return self();
  }
  Derived& operator/=(RealType s)
  {
    for (T& c : m_v)
      c = static_cast<T>(c / s);
    return self();
  }
  Derived operator-() const
  {
    Derived r = self();
    r.negate();
    return r;
  }

  friend Derived operator+(const Derived& a, const Derived& b) { return Derived(a) += b; }
  friend Derived operator-(const Derived& a, const Derived& b) { return Derived(a) -= b; }
  friend Derived operator*(const Derived& v, RealType s) { return Derived(v) *= s; }
  friend Derived operator*(RealType s, const Derived& v) { return Derived(v) *= s; }
  friend Derived operator/(const Derived& v, RealType s) { return Derived(v) /= s; }
  friend bool operator==(const Derived& a, const Derived& b) { return std::equal(a.m_v, a.m_v + N, b.m_v); }
  friend bool operator!=(const Derived& a, const Derived& b) { return !(a == b); }

private:
  Derived& self() { return static_cast<Derived&>(*this); }
  const Derived& self() const { return static_cast<const Derived&>(*this); }

  T m_v[N];
};

} // namespace detail
} // namespace quillon
