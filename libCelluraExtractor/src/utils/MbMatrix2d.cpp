#include <CelluraExtractorP/utils/MbMatrix2d.h>

MbMatrix2d::MbMatrix2d(const MbVec3d& a1, const MbVec3d& a2, size_t uselessDim, bool row)
{
  // The two kept axes, ascending.
  const size_t d0 = uselessDim == 0 ? 1 : 0;
  const size_t d1 = uselessDim == 2 ? 1 : 2;
  const double r1[2] = {a1[d0], a1[d1]};
  const double r2[2] = {a2[d0], a2[d1]};
  setValue(r1, r2, row);
}

void MbMatrix2d::setValue(double a11, double a12, double a21, double a22)
{
  matrix[0][0] = a11;
  matrix[0][1] = a12;
  matrix[1][0] = a21;
  matrix[1][1] = a22;
}

void MbMatrix2d::setValue(const double a1[2], const double a2[2], bool row)
{
  if (row)
    setValue(a1[0], a1[1], a2[0], a2[1]);
  else
    setValue(a1[0], a2[0], a1[1], a2[1]);
}

void MbMatrix2d::getValue(MbMat2x2& m) const
{
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 2; ++c)
      m[r][c] = matrix[r][c];
}

bool MbMatrix2d::inverse()
{
  const double dd = det();
  if (dd == 0.0)
    return false;
  setValue(matrix[1][1] / dd, -matrix[0][1] / dd, -matrix[1][0] / dd, matrix[0][0] / dd);
  return true;
}

MbMatrix2d MbMatrix2d::transpose() const
{
  return MbMatrix2d(matrix[0][0], matrix[1][0], matrix[0][1], matrix[1][1]);
}

void MbMatrix2d::multMatrixVec(const MxVec2d& src, MxVec2d& dst) const
{
  const MxVec2d s = src; // src and dst may be the same vector
  for (int i = 0; i < 2; ++i)
    dst[i] = matrix[i][0] * s[0] + matrix[i][1] * s[1];
}

void MbMatrix2d::multVecMatrix(const MxVec2d& src, MxVec2d& dst) const
{
  const MxVec2d s = src;
  for (int j = 0; j < 2; ++j)
    dst[j] = s[0] * matrix[0][j] + s[1] * matrix[1][j];
}

bool operator==(const MbMatrix2d& a, const MbMatrix2d& b)
{
  return a.matrix[0][0] == b.matrix[0][0] && a.matrix[0][1] == b.matrix[0][1] && a.matrix[1][0] == b.matrix[1][0] &&
         a.matrix[1][1] == b.matrix[1][1];
}
