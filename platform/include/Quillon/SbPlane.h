#pragma once
// Oriented plane in 3D: the points p with dot(p, normal) == distance, normal of unit length.

#include <Quillon/SbVec3f.h>

class SbLine;
class SbMatrix;

class SbPlane
{
public:
  // The plane z = 0, normal +z.
  SbPlane() = default;
  // Through three points, normal (p1 - p0) x (p2 - p0) normalised.
  SbPlane(const SbVec3f& p0, const SbVec3f& p1, const SbVec3f& p2);
  // The normal is normalised; distance is measured from the origin along it.
  SbPlane(const SbVec3f& normal, float distance);
  SbPlane(const SbVec3f& normal, const SbVec3f& point);

  const SbVec3f& getNormal() const { return m_normal; }
  float getDistanceFromOrigin() const { return m_distance; }

  // Moves the plane along its normal.
  void offset(float d) { m_distance += d; }
  // Carries the plane by a point transform (row-vector convention).
  void transform(const SbMatrix& m);

  // Where the line crosses the plane; false for a line parallel to the plane.
  bool intersect(const SbLine& line, SbVec3f& intersection) const;
  // Signed distance from the plane to p, positive on the normal's side.
  float getDistance(const SbVec3f& p) const { return static_cast<float>(p.dot(m_normal)) - m_distance; }
  // p lies on the plane or on the normal's side.
  bool isInHalfSpace(const SbVec3f& p) const { return p.dot(m_normal) >= m_distance; }

  friend bool operator==(const SbPlane& a, const SbPlane& b)
  {
    return a.m_normal == b.m_normal && a.m_distance == b.m_distance;
  }
  friend bool operator!=(const SbPlane& a, const SbPlane& b) { return !(a == b); }

private:
  SbVec3f m_normal{0.f, 0.f, 1.f};
  float m_distance = 0.f;
};
