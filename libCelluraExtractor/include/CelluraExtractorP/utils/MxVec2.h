#pragma once

#include <cstddef>
#include <type_traits>

// Two-component vector (u, v).
template <typename T>
class MxVec2
{
public:
  T vec[2];

  MxVec2() : vec{T(0), T(0)} {}
  MxVec2(T u, T v) : vec{u, v} {}

  void setValue(T u, T v)
  {
    vec[0] = u;
    vec[1] = v;
  }

  template <typename I, typename = std::enable_if_t<std::is_integral<I>::value>>
  T& operator[](I i)
  {
    return vec[static_cast<size_t>(i)];
  }
  template <typename I, typename = std::enable_if_t<std::is_integral<I>::value>>
  const T& operator[](I i) const
  {
    return vec[static_cast<size_t>(i)];
  }

  MxVec2& operator*=(T s)
  {
    vec[0] *= s;
    vec[1] *= s;
    return *this;
  }

  T dot(const MxVec2& v) const { return vec[0] * v.vec[0] + vec[1] * v.vec[1]; }

  // A quarter turn clockwise, in place: (u, v) becomes (v, -u).
  void orthogonal()
  {
    const T u = vec[0];
    vec[0] = vec[1];
    vec[1] = -u;
  }
};

template <typename T>
inline MxVec2<T> operator-(const MxVec2<T>& a, const MxVec2<T>& b)
{
  return MxVec2<T>(a[0] - b[0], a[1] - b[1]);
}

using MxVec2d = MxVec2<double>;
