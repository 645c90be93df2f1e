// Rotations as unit quaternions (x, y, z, w). Matrices are row-vector matrices: p' = p * M.

#include <Quillon/SbMatrix.h>
#include <Quillon/SbRotation.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr float kPi = 3.14159265358979323846f;

// Hamilton product a (x) b: rotating by b, then by a, in column-vector terms.
void hamilton(const float* a, const float* b, float* out)
{
  const float x = a[3] * b[0] + a[0] * b[3] + a[1] * b[2] - a[2] * b[1];
  const float y = a[3] * b[1] - a[0] * b[2] + a[1] * b[3] + a[2] * b[0];
  const float z = a[3] * b[2] + a[0] * b[1] - a[1] * b[0] + a[2] * b[3];
  const float w = a[3] * b[3] - a[0] * b[0] - a[1] * b[1] - a[2] * b[2];
  out[0] = x;
  out[1] = y;
  out[2] = z;
  out[3] = w;
}

} // namespace

void SbRotation::getValue(float& q0, float& q1, float& q2, float& q3) const
{
  q0 = m_q[0];
  q1 = m_q[1];
  q2 = m_q[2];
  q3 = m_q[3];
}

void SbRotation::getValue(SbVec3f& axis, float& radians) const
{
  const float w = std::clamp(m_q[3], -1.f, 1.f);
  const float sinHalf = std::sqrt(1.f - w * w);
  if (sinHalf < 1e-7f)
  {
    axis.setValue(0.f, 0.f, 1.f);
    radians = 0.f;
    return;
  }
  axis.setValue(m_q[0] / sinHalf, m_q[1] / sinHalf, m_q[2] / sinHalf);
  radians = 2.f * std::acos(w);
}

void SbRotation::getValue(SbMatrix& m) const
{
  const float x = m_q[0], y = m_q[1], z = m_q[2], w = m_q[3];
  // Transpose of the column-vector rotation matrix.
  m = SbMatrix(1.f - 2.f * (y * y + z * z), 2.f * (x * y + z * w), 2.f * (x * z - y * w), 0.f,
               2.f * (x * y - z * w), 1.f - 2.f * (x * x + z * z), 2.f * (y * z + x * w), 0.f,
               2.f * (x * z + y * w), 2.f * (y * z - x * w), 1.f - 2.f * (x * x + y * y), 0.f,
               0.f, 0.f, 0.f, 1.f);
}

SbRotation& SbRotation::setValue(const float q[4])
{
  return setValue(q[0], q[1], q[2], q[3]);
}

SbRotation& SbRotation::setValue(float q0, float q1, float q2, float q3)
{
  const float len = std::sqrt(q0 * q0 + q1 * q1 + q2 * q2 + q3 * q3);
  if (!(len > 0.f))
  {
    *this = SbRotation();
    return *this;
  }
  m_q[0] = q0 / len;
  m_q[1] = q1 / len;
  m_q[2] = q2 / len;
  m_q[3] = q3 / len;
  return *this;
}

SbRotation& SbRotation::setValue(const SbVec3f& axis, float radians)
{
  SbVec3f a = axis;
  if (!(a.normalize() > 0.f))
  {
    *this = SbRotation();
    return *this;
  }
  const float s = std::sin(radians / 2.f);
  return setValue(a[0] * s, a[1] * s, a[2] * s, std::cos(radians / 2.f));
}

SbRotation& SbRotation::setValue(const SbMatrix& m)
{
  // r(i, j): element of the column-vector rotation matrix.
  auto r = [&m](int i, int j) { return m[j][i]; };
  const float trace = r(0, 0) + r(1, 1) + r(2, 2);
  if (trace > 0.f)
  {
    const float s = 2.f * std::sqrt(trace + 1.f);
    return setValue((r(2, 1) - r(1, 2)) / s, (r(0, 2) - r(2, 0)) / s, (r(1, 0) - r(0, 1)) / s, s / 4.f);
  }
  if (r(0, 0) >= r(1, 1) && r(0, 0) >= r(2, 2))
  {
    const float s = 2.f * std::sqrt(1.f + r(0, 0) - r(1, 1) - r(2, 2));
    return setValue(s / 4.f, (r(0, 1) + r(1, 0)) / s, (r(0, 2) + r(2, 0)) / s, (r(2, 1) - r(1, 2)) / s);
  }
  if (r(1, 1) >= r(2, 2))
  {
    const float s = 2.f * std::sqrt(1.f + r(1, 1) - r(0, 0) - r(2, 2));
    return setValue((r(0, 1) + r(1, 0)) / s, s / 4.f, (r(1, 2) + r(2, 1)) / s, (r(0, 2) - r(2, 0)) / s);
  }
  const float s = 2.f * std::sqrt(1.f + r(2, 2) - r(0, 0) - r(1, 1));
  return setValue((r(0, 2) + r(2, 0)) / s, (r(1, 2) + r(2, 1)) / s, s / 4.f, (r(1, 0) - r(0, 1)) / s);
}

SbRotation& SbRotation::setValue(const SbVec3f& rotateFrom, const SbVec3f& rotateTo)
{
  SbVec3f from = rotateFrom;
  SbVec3f to = rotateTo;
  if (!(from.normalize() > 0.f) || !(to.normalize() > 0.f))
  {
    *this = SbRotation();
    return *this;
  }
  const float cosAngle = std::clamp(static_cast<float>(from.dot(to)), -1.f, 1.f);
  SbVec3f axis = from.cross(to);
  if (axis.normalize() > 1e-6f)
    return setValue(axis, std::acos(cosAngle));
  if (cosAngle > 0.f)
  {
    *this = SbRotation();
    return *this;
  }
  // Opposite directions: half a turn about any axis perpendicular to them.
  axis = from.cross(SbVec3f(1.f, 0.f, 0.f));
  if (axis.normalize() < 1e-3f)
  {
    axis = from.cross(SbVec3f(0.f, 1.f, 0.f));
    axis.normalize();
  }
  return setValue(axis, kPi);
}

SbRotation& SbRotation::invert()
{
  m_q[0] = -m_q[0];
  m_q[1] = -m_q[1];
  m_q[2] = -m_q[2];
  return *this;
}

SbRotation& SbRotation::operator*=(const SbRotation& q)
{
  // This rotation first, then q.
  float r[4];
  hamilton(q.m_q, m_q, r);
  return setValue(r);
}

void SbRotation::multVec(const SbVec3f& src, SbVec3f& dst) const
{
  SbMatrix m;
  getValue(m);
  m.multDirMatrix(src, dst);
}

void SbRotation::scaleAngle(float scaleFactor)
{
  SbVec3f axis;
  float radians;
  getValue(axis, radians);
  setValue(axis, radians * scaleFactor);
}

SbRotation SbRotation::slerp(const SbRotation& from, const SbRotation& to, float t)
{
  const float* a = from.m_q;
  float b[4] = {to.m_q[0], to.m_q[1], to.m_q[2], to.m_q[3]};
  float cosOmega = a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3];
  if (cosOmega < 0.f)
  {
    cosOmega = -cosOmega;
    for (float& c : b)
      c = -c;
  }
  float wa = 1.f - t;
  float wb = t;
  if (cosOmega < 0.9999f)
  {
    const float omega = std::acos(cosOmega);
    const float sinOmega = std::sin(omega);
    wa = std::sin((1.f - t) * omega) / sinOmega;
    wb = std::sin(t * omega) / sinOmega;
  }
  return SbRotation(wa * a[0] + wb * b[0], wa * a[1] + wb * b[1], wa * a[2] + wb * b[2], wa * a[3] + wb * b[3]);
}

bool operator==(const SbRotation& a, const SbRotation& b)
{
  return std::equal(a.m_q, a.m_q + 4, b.m_q);
}

bool SbRotation::equals(const SbRotation& r, float tolerance) const
{
  for (int i = 0; i < 4; ++i)
    if (!(std::abs(m_q[i] - r.m_q[i]) <= tolerance))
      return false;
  return true;
}
