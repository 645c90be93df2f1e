#pragma once
// Printing and comparison helpers shared by the math value-type tests.

#include <Quillon/SbMatrix.h>
#include <Quillon/detail/SbVecT.h>

#include <gtest/gtest.h>

#include <ostream>

namespace quillon {
namespace detail {

template <typename T, int N, typename D>
std::ostream& operator<<(std::ostream& os, const SbVecT<T, N, D>& v)
{
  os << '(';
  for (int i = 0; i < N; ++i)
    os << (i ? ", " : "") << +v[i];
  return os << ')';
}

template <typename T, int N, typename V, typename D>
std::ostream& operator<<(std::ostream& os, const SbMatrixT<T, N, V, D>& m)
{
  os << '[';
  for (int i = 0; i < N; ++i)
  {
    os << (i ? " | " : "");
    for (int j = 0; j < N; ++j)
      os << (j ? " " : "") << m[i][j];
  }
  return os << ']';
}

} // namespace detail
} // namespace quillon

#define EXPECT_VEC_NEAR(a, b, tol) EXPECT_TRUE((a).equals((b), (tol))) << (a) << " vs " << (b)
#define EXPECT_MAT_NEAR(a, b, tol) EXPECT_TRUE((a).equals((b), (tol))) << (a) << "\nvs\n" << (b)
