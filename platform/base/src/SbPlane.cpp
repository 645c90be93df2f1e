// Oriented 3D planes.

#include <Quillon/SbLine.h>
#include <Quillon/SbMatrix.h>
#include <Quillon/SbPlane.h>

#include <cmath>

SbPlane::SbPlane(const SbVec3f& p0, const SbVec3f& p1, const SbVec3f& p2)
{
  m_normal = (p1 - p0).cross(p2 - p0);
  m_normal.normalize();
  m_distance = static_cast<float>(m_normal.dot(p0));
}

SbPlane::SbPlane(const SbVec3f& normal, float distance) : m_normal(normal), m_distance(distance)
{
  m_normal.normalize();
}

SbPlane::SbPlane(const SbVec3f& normal, const SbVec3f& point) : m_normal(normal)
{
  m_normal.normalize();
  m_distance = static_cast<float>(m_normal.dot(point));
}

void SbPlane::transform(const SbMatrix& m)
{
  // With points as rows, p.(n, -d) = 0 becomes p'.(M^-1 (n, -d)) = 0 for p' = p M.
  const SbVec4f coeffs = m.inverse() * SbVec4f(m_normal[0], m_normal[1], m_normal[2], -m_distance);
  SbVec3f n(coeffs[0], coeffs[1], coeffs[2]);
  const float len = n.normalize();
  if (!(len > 0.f))
    return; // degenerate transform: keep the plane
  m_normal = n;
  m_distance = -coeffs[3] / len;
}

bool SbPlane::intersect(const SbLine& line, SbVec3f& intersection) const
{
  const float denom = static_cast<float>(m_normal.dot(line.getDirection()));
  if (denom == 0.f)
    return false;
  const float t = (m_distance - static_cast<float>(m_normal.dot(line.getPosition()))) / denom;
  intersection = line.getPosition() + line.getDirection() * t;
  return true;
}
