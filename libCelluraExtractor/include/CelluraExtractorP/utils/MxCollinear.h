#pragma once

#include <CelluraNexo/MbVec3.h>

#include <limits>

// Whether v1 and v2 are parallel: every component of their cross product within tol of 0 (an absolute
// bound: the vectors are not normalised). Opposite vectors, and any vector with the zero vector, are
// collinear; a NaN component is not.
bool areCollinear(const MbVec3d& v1, const MbVec3d& v2, double tol = std::numeric_limits<double>::epsilon());
