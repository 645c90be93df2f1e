#pragma once

#include <cmath>
#include <cstddef>
#include <limits>
#include <ostream>
#include <type_traits>

// Three-component vector of the mesh libraries: coordinates, normals, vector values, per-axis counts.
// A plain value: no heap, no virtual table; integer instances follow the arithmetic of their type.
template <typename T>
class MbVec3
{
public:
  T vec[3];

  MbVec3() : vec{T(0), T(0), T(0)} {}
  explicit MbVec3(T s) : vec{s, s, s} {}
  MbVec3(T x, T y, T z) : vec{x, y, z} {}
  explicit MbVec3(const T* p) : vec{p[0], p[1], p[2]} {}

  // Scalars of another arithmetic type fill the three components after conversion.
  template <typename S, typename = std::enable_if_t<std::is_arithmetic<S>::value && !std::is_same<S, T>::value>>
  explicit MbVec3(S s) : vec{T(s), T(s), T(s)}
  {
  }

  template <typename U, typename = std::enable_if_t<!std::is_same<U, T>::value>>
  MbVec3(U x, U y, U z) : vec{T(x), T(y), T(z)}
  {
  }

  template <typename U, typename = std::enable_if_t<!std::is_same<U, T>::value>>
  explicit MbVec3(const U (&v)[3]) : vec{T(v[0]), T(v[1]), T(v[2])}
  {
  }

  template <typename U, typename = std::enable_if_t<!std::is_same<U, T>::value>>
  explicit MbVec3(const MbVec3<U>& v) : vec{T(v[0]), T(v[1]), T(v[2])}
  {
  }

  MbVec3& setValue(T x, T y, T z)
  {
    vec[0] = x;
    vec[1] = y;
    vec[2] = z;
    return *this;
  }

  void getValue(T& x, T& y, T& z) const
  {
    x = vec[0];
    y = vec[1];
    z = vec[2];
  }

  // Any integral or enumeration index (component 0, 1 or 2; not checked).
  template <typename I, typename = std::enable_if_t<std::is_integral<I>::value || std::is_enum<I>::value>>
  T& operator[](I i)
  {
    return vec[static_cast<size_t>(i)];
  }
  template <typename I, typename = std::enable_if_t<std::is_integral<I>::value || std::is_enum<I>::value>>
  const T& operator[](I i) const
  {
    return vec[static_cast<size_t>(i)];
  }

  MbVec3& operator=(T s)
  {
    vec[0] = vec[1] = vec[2] = s;
    return *this;
  }

  MbVec3& operator+=(const MbVec3& v)
  {
    vec[0] += v.vec[0];
    vec[1] += v.vec[1];
    vec[2] += v.vec[2];
    return *this;
  }

  MbVec3& operator-=(const MbVec3& v)
  {
    vec[0] -= v.vec[0];
    vec[1] -= v.vec[1];
    vec[2] -= v.vec[2];
    return *this;
  }

  MbVec3& operator*=(T s)
  {
    vec[0] *= s;
    vec[1] *= s;
    vec[2] *= s;
    return *this;
  }

  MbVec3& operator/=(T s)
  {
    vec[0] /= s;
    vec[1] /= s;
    vec[2] /= s;
    return *this;
  }

  MbVec3 operator-() const { return MbVec3(T(-vec[0]), T(-vec[1]), T(-vec[2])); }

  T dot(const MbVec3& v) const { return vec[0] * v.vec[0] + vec[1] * v.vec[1] + vec[2] * v.vec[2]; }

  MbVec3 cross(const MbVec3& v) const
  {
    return MbVec3(vec[1] * v.vec[2] - vec[2] * v.vec[1], vec[2] * v.vec[0] - vec[0] * v.vec[2],
                  vec[0] * v.vec[1] - vec[1] * v.vec[0]);
  }

  T length() const { return T(std::sqrt(vec[0] * vec[0] + vec[1] * vec[1] + vec[2] * vec[2])); }

  // Returns the length before normalising; a zero vector stays zero.
  T normalize()
  {
    const T len = length();
    if (len == T(0))
      *this = T(0);
    else
      *this /= len;
    return len;
  }

  MbVec3 mult(const MbVec3& v) const { return MbVec3(T(vec[0] * v.vec[0]), T(vec[1] * v.vec[1]), T(vec[2] * v.vec[2])); }
  MbVec3 div(const MbVec3& v) const { return MbVec3(T(vec[0] / v.vec[0]), T(vec[1] / v.vec[1]), T(vec[2] / v.vec[2])); }

  static T numeric_limit_max() { return std::numeric_limits<T>::max(); }
};

using MbVec3d = MbVec3<double>;
using MbVec3s = MbVec3<short>;
using MbVec3ui = MbVec3<unsigned long>;

template <typename T>
inline MbVec3<T> operator+(const MbVec3<T>& a, const MbVec3<T>& b)
{
  return MbVec3<T>(T(a[0] + b[0]), T(a[1] + b[1]), T(a[2] + b[2]));
}

template <typename T>
inline MbVec3<T> operator-(const MbVec3<T>& a, const MbVec3<T>& b)
{
  return MbVec3<T>(T(a[0] - b[0]), T(a[1] - b[1]), T(a[2] - b[2]));
}

template <typename T>
inline MbVec3<T> operator*(const MbVec3<T>& a, const MbVec3<T>& b)
{
  return a.mult(b);
}

template <typename T>
inline MbVec3<T> operator/(const MbVec3<T>& a, const MbVec3<T>& b)
{
  return a.div(b);
}

template <typename T>
inline MbVec3<T> operator*(const MbVec3<T>& v, T s)
{
  return MbVec3<T>(T(v[0] * s), T(v[1] * s), T(v[2] * s));
}

template <typename T>
inline MbVec3<T> operator*(T s, const MbVec3<T>& v)
{
  return v * s;
}

template <typename T>
inline MbVec3<T> operator/(const MbVec3<T>& v, T s)
{
  return MbVec3<T>(T(v[0] / s), T(v[1] / s), T(v[2] / s));
}

template <typename T>
inline MbVec3<T> sqrt(const MbVec3<T>& v)
{
  return MbVec3<T>(T(std::sqrt(v[0])), T(std::sqrt(v[1])), T(std::sqrt(v[2])));
}

template <typename T>
inline bool operator==(const MbVec3<T>& a, const MbVec3<T>& b)
{
  return a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
}

template <typename T>
inline bool operator!=(const MbVec3<T>& a, const MbVec3<T>& b)
{
  return !(a == b);
}

// Vector form "(x,y,z)" in the stream's current number format, without line end.
template <typename T>
inline std::ostream& operator<<(std::ostream& s, const MbVec3<T>& v)
{
  return s << "(" << v[0] << "," << v[1] << "," << v[2] << ")";
}
