#pragma once
// The index window of the range-to-index kernels, written once so that the scalar and vector
// kernels give every value the same index. It has internal linkage, so each unit (built with
// its own instruction set) gets its own copy.

#include <cmath>
#include <type_traits>

namespace {

// Values from the data range go to indices in [low, high]. With an undefined value in use (a
// floating-point source and an undefined value that is not NaN) the top index M is kept for it
// and the window ends below it.
template <typename In, typename Out> struct RangeToIndexWindow
{
  static constexpr double M = static_cast<double>(static_cast<Out>(~Out(0)));

  RangeToIndexWindow(bool dataRangeMap, double undefinedValue)
    : undefinedInUse(std::is_floating_point_v<In> && !std::isnan(undefinedValue))
    , low(dataRangeMap ? 0.0 : 1.0001)
    , high((dataRangeMap ? M : M - 1.0001) - (undefinedInUse ? 1.0 : 0.0))
    , span(undefinedInUse ? (high - 1.0) - low : high - low)
    , ceiling(undefinedInUse ? M - 1.0 : M)
    // A float lane can equal the undefined value only when a float holds it exactly.
    , undefinedMatchable(undefinedInUse && static_cast<double>(static_cast<float>(undefinedValue)) == undefinedValue)
  {
  }

  const bool undefinedInUse;
  const double low;
  const double high;
  const double span;    // high - low, less the index below M when the undefined value is in use
  const double ceiling; // the largest index a defined value gets
  const bool undefinedMatchable;
};

} // namespace
