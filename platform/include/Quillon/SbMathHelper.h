#pragma once
// Small numeric helpers.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <type_traits>

namespace SbMathHelper
{
constexpr double OIV_PI = 3.14159265358979323846;

template <typename T> inline constexpr T Min(const T& a, const T& b) { return b < a ? b : a; }
template <typename T> inline constexpr T Max(const T& a, const T& b) { return a < b ? b : a; }
template <typename T> inline constexpr T Clamp(const T& v, const T& lo, const T& hi) { return v < lo ? lo : (hi < v ? hi : v); }

// True when |a - b| <= tol.
template <typename T> inline bool isCoinc(T a, T b, T tol) { return std::abs(a - b) <= tol; }
template <typename A, typename B, typename C> inline bool isCoinc(A a, B b, C tol)
{
  using T = std::common_type_t<A, B, C>;
  return std::abs(T(a) - T(b)) <= T(tol);
}

inline bool isNaN(float v) { return std::isnan(v); }
inline bool isNaN(double v) { return std::isnan(v); }
inline bool isFinite(float v) { return std::isfinite(v); }
inline bool isFinite(double v) { return std::isfinite(v); }

// Smallest k with 2^k >= num (0 for num <= 1).
int getNextLog2(int num);
// Smallest power of two >= num (1 for num <= 1).
inline int getNextPow2(int num) { return 1 << getNextLog2(num); }

// True when a and b are at most maxUlps representable values apart (equal values of
// either sign of zero included; NaN is never equal).
bool floatIsEqual(float a, float b, unsigned int maxUlps);
bool floatIsEqual(double a, double b, unsigned int maxUlps);

inline double deg2Rad(double degrees) { return degrees * OIV_PI / 180.0; }
inline double rad2Deg(double radians) { return radians * 180.0 / OIV_PI; }

// The toolkit's own pseudo-random generator, the same sequence on every platform:
// rand() returns values in [0, 32767]; srand() reseeds it (seed 1 at start).
void srand(unsigned int seed);
int rand();
} // namespace SbMathHelper
