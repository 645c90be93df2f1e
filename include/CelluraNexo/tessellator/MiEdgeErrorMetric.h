#pragma once

#include <cstddef>

// Tells a tessellator whether a curved edge may be drawn straight.
template <typename T>
class MiEdgeErrorMetric
{
public:
  virtual ~MiEdgeErrorMetric() = default;

  // True when the edge from coord0 to coord1, whose middle point is coordM, may be a straight segment.
  virtual bool isEdgeLinear(const T& coord0, const T& coord1, const T& coordM) const = 0;

  // Changes whenever the criterion changes.
  virtual size_t getTimeStamp() const = 0;
};
