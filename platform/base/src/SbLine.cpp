// Infinite 3D lines.

#include <Quillon/SbBox3f.h>
#include <Quillon/SbLine.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

void SbLine::setValue(const SbVec3f& p0, const SbVec3f& p1)
{
  setPosDir(p0, p1 - p0);
}

void SbLine::setPosDir(const SbVec3f& position, const SbVec3f& direction)
{
  m_pos = position;
  m_dir = direction;
  m_dir.normalize();
}

SbVec3f SbLine::getClosestPoint(const SbVec3f& p) const
{
  return m_pos + m_dir * static_cast<float>((p - m_pos).dot(m_dir));
}

bool SbLine::getClosestPoints(const SbLine& line, SbVec3f& ptOnThis, SbVec3f& ptOnLine) const
{
  const SbVec3f r = m_pos - line.m_pos;
  const double b = m_dir.dot(line.m_dir);
  const double c = m_dir.dot(r);
  const double f = line.m_dir.dot(r);
  const double denom = 1.0 - b * b;
  if (denom < 1e-12)
    return false;
  const double s = (b * f - c) / denom;
  const double t = (f - b * c) / denom;
  ptOnThis = m_pos + m_dir * static_cast<float>(s);
  ptOnLine = line.m_pos + line.m_dir * static_cast<float>(t);
  return true;
}

bool SbLine::intersect(const SbBox3f& box, SbVec3f& enter, SbVec3f& exit) const
{
  if (box.isEmpty())
    return false;
  float tEnter = -std::numeric_limits<float>::infinity();
  float tExit = std::numeric_limits<float>::infinity();
  for (int i = 0; i < 3; ++i)
  {
    const float lo = box.getMin()[i];
    const float hi = box.getMax()[i];
    if (m_dir[i] == 0.f)
    {
      // Parallel to this pair of faces: inside the slab or never.
      if (m_pos[i] < lo || m_pos[i] > hi)
        return false;
      continue;
    }
    float t0 = (lo - m_pos[i]) / m_dir[i];
    float t1 = (hi - m_pos[i]) / m_dir[i];
    if (t0 > t1)
      std::swap(t0, t1);
    tEnter = std::max(tEnter, t0);
    tExit = std::min(tExit, t1);
    if (tEnter > tExit)
      return false;
  }
  // A zero direction never reaches here with infinite bounds unless the position lies in the box.
  if (!std::isfinite(tEnter) || !std::isfinite(tExit))
  {
    enter = exit = m_pos;
    return true;
  }
  enter = m_pos + m_dir * tEnter;
  exit = m_pos + m_dir * tExit;
  return true;
}
