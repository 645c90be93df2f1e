#include <CelluraExtractorP/utils/MbMatrix3d.h>

#include <cmath>

MbMatrix3d::MbMatrix3d(const MbVec3d& a1, const MbVec3d& a2, const MbVec3d& a3)
{
  const MbVec3d* rows[3] = {&a1, &a2, &a3};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      matrix[r][c] = (*rows[r])[c];
}

double MbMatrix3d::det() const
{
  const auto& m = matrix;
  return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) + m[0][1] * (m[1][2] * m[2][0] - m[1][0] * m[2][2]) +
         m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

double MbMatrix3d::getDeterminant(double c1x, double c1y, double c1z, double c2x, double c2y, double c2z, double c3x,
                                  double c3y, double c3z)
{
  return c1x * c2y * c3z + c2x * c3y * c1z + c3x * c1y * c2z - c1x * c3y * c2z - c2x * c1y * c3z - c3x * c2y * c1z;
}

void MbMatrix3d::inverse()
{
  const auto& m = matrix;
  bool isIdentity = true;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      isIdentity = isIdentity && m[r][c] == (r == c ? 1.0 : 0.0);
  if (isIdentity)
    return;

  // Summing the positive and negative products apart gives a relative singularity test.
  const double products[6] = {m[0][0] * m[1][1] * m[2][2],  m[0][1] * m[1][2] * m[2][0],  m[0][2] * m[1][0] * m[2][1],
                              -m[0][2] * m[1][1] * m[2][0], -m[0][1] * m[1][0] * m[2][2], -m[0][0] * m[1][2] * m[2][1]};
  double pos = 0.0;
  double neg = 0.0;
  for (double p : products)
  {
    if (p >= 0.0)
      pos += p;
    else
      neg += p;
  }
  const double det_1 = pos + neg;
  // A zero matrix gives 0/0 here: it is left unchanged like any singular one.
  if (det_1 == 0.0 || std::fabs(det_1 / (pos - neg)) < 1e-15)
    return;

  const double d = 1.0 / det_1;
  MbMat3x3 inv;
  inv[0][0] = (m[1][1] * m[2][2] - m[1][2] * m[2][1]) * d;
  inv[0][1] = -(m[0][1] * m[2][2] - m[0][2] * m[2][1]) * d;
  inv[0][2] = (m[0][1] * m[1][2] - m[0][2] * m[1][1]) * d;
  inv[1][0] = -(m[1][0] * m[2][2] - m[1][2] * m[2][0]) * d;
  inv[1][1] = (m[0][0] * m[2][2] - m[0][2] * m[2][0]) * d;
  inv[1][2] = -(m[0][0] * m[1][2] - m[0][2] * m[1][0]) * d;
  inv[2][0] = (m[1][0] * m[2][1] - m[1][1] * m[2][0]) * d;
  inv[2][1] = -(m[0][0] * m[2][1] - m[0][1] * m[2][0]) * d;
  inv[2][2] = (m[0][0] * m[1][1] - m[0][1] * m[1][0]) * d;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      matrix[r][c] = inv[r][c];
}

void MbMatrix3d::multVecMatrix(const MbVec3d& src, MbVec3d& dst) const
{
  const MbVec3d s = src; // src and dst may be the same vector
  for (int j = 0; j < 3; ++j)
    dst[j] = s[0] * matrix[0][j] + s[1] * matrix[1][j] + s[2] * matrix[2][j];
}
