#pragma once

#include <cstddef>

// Sorted coordinate list of one axis of a rectilinear grid (increasing or decreasing, strictly).
class MxRectilinearArray
{
public:
  explicit MxRectilinearArray(size_t size) : m_size(size) {}
  virtual ~MxRectilinearArray() = default;

  virtual size_t size() const { return m_size; }

  // The i-th coordinate.
  virtual double get(size_t i) const = 0;

  // Index of the interval that holds coord, with its parametric coordinate in pcoord; the largest
  // size_t value (pcoord untouched) when coord lies outside or fewer than two coordinates exist.
  // A coordinate equal to node k > 0 falls at the end of interval k - 1.
  size_t computeLocation(double coord, double& pcoord) const;

protected:
  size_t m_size;
};
