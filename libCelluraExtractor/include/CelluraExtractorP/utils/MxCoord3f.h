#pragma once

#include <CelluraNexo/MbVec3.h>

// Single-precision storage form of coordinates in extracted geometries, and the key of coordinate
// hash tables and edges.
class MxCoord3f : public MbVec3<float>
{
public:
  MxCoord3f() = default;
  explicit MxCoord3f(float c) : MbVec3<float>(c) {}
  MxCoord3f(const MbVec3d& v) : MbVec3<float>(float(v[0]), float(v[1]), float(v[2])) {}

  MxCoord3f& operator=(const MbVec3d& v)
  {
    setValue(float(v[0]), float(v[1]), float(v[2]));
    return *this;
  }

  operator MbVec3d() const { return MbVec3d(double(vec[0]), double(vec[1]), double(vec[2])); }
};

// Lexicographic order on (x, y, z); a NaN component stops the comparison as unequal.
inline bool operator<(const MxCoord3f& a, const MxCoord3f& b)
{
  if (a[0] < b[0])
    return true;
  if (a[0] != b[0])
    return false;
  if (a[1] < b[1])
    return true;
  if (a[1] != b[1])
    return false;
  return a[2] < b[2];
}
