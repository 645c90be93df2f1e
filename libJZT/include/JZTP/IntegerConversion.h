#pragma once
// Floating-point values stored into integer samples: defined for every input, NaN and values
// beyond the 64-bit range included.

#include <cmath>
#include <cstdint>
#include <limits>

namespace jzt
{
// Truncated toward zero; NaN gives 0 and values beyond 64 bits the nearest 64-bit integer.
inline int64_t truncateToInt64(double value)
{
  if (std::isnan(value))
    return 0;
  if (value >= 9223372036854775808.0)
    return std::numeric_limits<int64_t>::max();
  if (value < -9223372036854775808.0)
    return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(value);
}
} // namespace jzt
