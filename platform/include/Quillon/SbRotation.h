#pragma once
// Rotation in 3D, stored as a unit quaternion (x, y, z, w). Follows the row-vector convention of
// SbMatrix: r1 * r2 rotates by r1 first, then by r2. A default-constructed rotation is the identity.

#include <Quillon/SbVec3f.h>

class SbMatrix;

class SbRotation
{
public:
  SbRotation() = default;
  SbRotation(const SbVec3f& axis, float radians) { setValue(axis, radians); }
  explicit SbRotation(const float q[4]) { setValue(q); }
  SbRotation(float q0, float q1, float q2, float q3) { setValue(q0, q1, q2, q3); }
  explicit SbRotation(const SbMatrix& m) { setValue(m); }
  // The shortest rotation that turns the direction rotateFrom into rotateTo.
  SbRotation(const SbVec3f& rotateFrom, const SbVec3f& rotateTo) { setValue(rotateFrom, rotateTo); }

  static SbRotation identity() { return SbRotation(); }

  const float* getValue() const { return m_q; }
  void getValue(float& q0, float& q1, float& q2, float& q3) const;
  void getValue(SbVec3f& axis, float& radians) const; // radians in [0, 2 pi]; identity gives axis z
  void getValue(SbMatrix& m) const;

  // The quaternion setters normalise; a zero quaternion or a zero axis gives the identity.
  SbRotation& setValue(const float q[4]);
  SbRotation& setValue(float q0, float q1, float q2, float q3);
  SbRotation& setValue(const SbVec3f& axis, float radians);
  SbRotation& setValue(const SbMatrix& m); // rotation part of a matrix without scale or shear
  SbRotation& setValue(const SbVec3f& rotateFrom, const SbVec3f& rotateTo);

  SbRotation& invert();
  SbRotation inverse() const { return SbRotation(*this).invert(); }

  SbRotation& operator*=(const SbRotation& q);
  friend SbRotation operator*(const SbRotation& a, const SbRotation& b) { return SbRotation(a) *= b; }

  void multVec(const SbVec3f& src, SbVec3f& dst) const;
  void scaleAngle(float scaleFactor);
  // Spherical interpolation along the shorter arc, t in [0, 1].
  static SbRotation slerp(const SbRotation& from, const SbRotation& to, float t);

  // Exact and per-component comparisons of the quaternions.
  friend bool operator==(const SbRotation& a, const SbRotation& b);
  friend bool operator!=(const SbRotation& a, const SbRotation& b) { return !(a == b); }
  bool equals(const SbRotation& r, float tolerance) const;

private:
  float m_q[4] = {0.f, 0.f, 0.f, 1.f};
};
