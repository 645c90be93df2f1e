#pragma once

#include <CelluraNexo/MbVec3.h>

using MbMat3x3 = double[3][3];

// Row-major 3x3 matrix of doubles: matrix[row][col].
class MbMatrix3d
{
public:
  // a1, a2 and a3 are the rows.
  MbMatrix3d(const MbVec3d& a1, const MbVec3d& a2, const MbVec3d& a3);

  double* operator[](int i) { return matrix[i]; }
  const double* operator[](int i) const { return matrix[i]; }

  double det() const;

  // Determinant of the matrix whose columns are c1, c2 and c3.
  static double getDeterminant(double c1x, double c1y, double c1z, double c2x, double c2y, double c2z, double c3x,
                               double c3y, double c3z);

  // Leaves the identity, and any matrix found singular (relative test 1e-15), unchanged.
  void inverse();

  // Row vector times matrix.
  void multVecMatrix(const MbVec3d& src, MbVec3d& dst) const;

  MbMat3x3 matrix;
};

inline MbVec3d operator*(const MbVec3d& v, const MbMatrix3d& m)
{
  MbVec3d r;
  m.multVecMatrix(v, r);
  return r;
}
