#pragma once

#include <CelluraExtractorP/utils/MxVec2.h>
#include <CelluraNexo/MbVec3.h>

#include <cstddef>

using MbMat2x2 = double[2][2];

// Row-major 2x2 matrix of doubles: matrix[row][col].
class MbMatrix2d
{
public:
  // Leaves the entries unset, for speed: every user sets them before reading.
  MbMatrix2d() {}
  MbMatrix2d(double a11, double a12, double a21, double a22) { setValue(a11, a12, a21, a22); }
  // row: a1 and a2 are the rows; otherwise they are the columns.
  MbMatrix2d(const double a1[2], const double a2[2], bool row) { setValue(a1, a2, row); }
  MbMatrix2d(const MxVec2d& a1, const MxVec2d& a2, bool row) { setValue(a1, a2, row); }
  // Drops axis uselessDim of both vectors; the two remaining axes, in ascending order, give the entries.
  MbMatrix2d(const MbVec3d& a1, const MbVec3d& a2, size_t uselessDim, bool row);
  explicit MbMatrix2d(const MbMat2x2& m) { setValue(m); }

  void setValue(double a11, double a12, double a21, double a22);
  void setValue(const double a1[2], const double a2[2], bool row);
  void setValue(const MxVec2d& a1, const MxVec2d& a2, bool row) { setValue(a1.vec, a2.vec, row); }
  void setValue(const MbMat2x2& m) { setValue(m[0][0], m[0][1], m[1][0], m[1][1]); }
  void setValue(const double* pMat) { setValue(pMat[0], pMat[1], pMat[2], pMat[3]); }

  MbMatrix2d& operator=(const MbMat2x2& m)
  {
    setValue(m);
    return *this;
  }
  MbMatrix2d& operator=(const MbMatrix2d& m) = default;
  MbMatrix2d(const MbMatrix2d& m) = default;

  void getValue(MbMat2x2& m) const;

  static MbMatrix2d identity() { return MbMatrix2d(1.0, 0.0, 0.0, 1.0); }
  void makeIdentity() { *this = identity(); }
  void setScale(double s) { setValue(s, 0.0, 0.0, s); }
  void setScale(const MbVec3d& s) { setValue(s[0], 0.0, 0.0, s[1]); }

  double det() const { return matrix[0][0] * matrix[1][1] - matrix[1][0] * matrix[0][1]; }

  // Determinant of the matrix whose columns are (c1x, c1y) and (c2x, c2y).
  static double getDeterminant(double c1x, double c1y, double c2x, double c2y) { return c1x * c2y - c2x * c1y; }

  // False, and the matrix unchanged, when the determinant is exactly 0.
  bool inverse();

  MbMatrix2d transpose() const;

  // Matrix times column vector.
  void multMatrixVec(const MxVec2d& src, MxVec2d& dst) const;
  // Row vector times matrix.
  void multVecMatrix(const MxVec2d& src, MxVec2d& dst) const;

  double* operator[](int i) { return matrix[i]; }
  const double* operator[](int i) const { return matrix[i]; }

  MbMat2x2 matrix;
};

bool operator==(const MbMatrix2d& a, const MbMatrix2d& b);
