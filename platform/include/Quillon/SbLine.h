#pragma once
// Directed infinite line in 3D: a position and a unit direction.

#include <Quillon/SbVec3f.h>

class SbBox3f;

class SbLine
{
public:
  // The line through the origin along +z.
  SbLine() = default;
  // The line through p0 and p1, directed from p0 to p1.
  SbLine(const SbVec3f& p0, const SbVec3f& p1) { setValue(p0, p1); }

  void setValue(const SbVec3f& p0, const SbVec3f& p1);
  void setPosDir(const SbVec3f& position, const SbVec3f& direction);

  const SbVec3f& getPosition() const { return m_pos; }
  const SbVec3f& getDirection() const { return m_dir; }

  // The point of the line nearest to p.
  SbVec3f getClosestPoint(const SbVec3f& p) const;
  // The nearest points of this line and `line`; false (outputs untouched) for parallel lines.
  bool getClosestPoints(const SbLine& line, SbVec3f& ptOnThis, SbVec3f& ptOnLine) const;

  // Where the whole line crosses the box: entry and exit in the order of the direction. False when
  // the line misses the box or the box is empty.
  bool intersect(const SbBox3f& box, SbVec3f& enter, SbVec3f& exit) const;

private:
  SbVec3f m_pos{0.f, 0.f, 0.f};
  SbVec3f m_dir{0.f, 0.f, 1.f};
};
