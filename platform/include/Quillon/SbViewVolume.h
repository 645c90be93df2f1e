#pragma once
// View volume of a camera: a frustum (perspective) or a box (orthographic) given by the projection
// point and direction, the corners of its near rectangle and its depth. Matrices follow the
// row-vector convention of SbMatrix; the projection matrix maps the volume onto the clip cube
// [-1, 1]^3 with the near plane at z = -1. Normalised screen coordinates run from 0 to 1 in x, y
// and depth.

#include <Quillon/SbBox3f.h>
#include <Quillon/SbLine.h>
#include <Quillon/SbMatrix.h>
#include <Quillon/SbPlane.h>
#include <Quillon/SbVec2f.h>
#include <Quillon/SbVec3f.h>

class SbRotation;

class SbViewVolume
{
public:
  enum ProjectionType
  {
    ORTHOGRAPHIC = 0,
    PERSPECTIVE = 1
  };

  // The orthographic unit cube ortho(-1, 1, -1, 1, -1, 1).
  SbViewVolume();

  // Camera at the origin looking along -z with +y up, as the classic OpenGL projections.
  // fovy is the full vertical angle in radians; aspect is width / height.
  void perspective(float fovy, float aspect, float nearDist, float farDist);
  void frustum(float left, float right, float bottom, float top, float nearDist, float farDist);
  void ortho(float left, float right, float bottom, float top, float nearDist, float farDist);

  // Moves and turns the camera (about its projection point).
  void translateCamera(const SbVec3f& v);
  void rotateCamera(const SbRotation& r);

  // affine: world to camera space; proj: camera space to clip space.
  void getMatrices(SbMatrix& affine, SbMatrix& proj) const;
  // affine * proj.
  SbMatrix getMatrix() const;
  SbMatrix getCameraSpaceMatrix() const;

  // World point to normalised screen coordinates.
  void projectToScreen(const SbVec3f& src, SbVec3f& dst) const;
  // The line of world points that project onto the normalised screen point, from near to far.
  void projectPointToLine(const SbVec2f& pt, SbLine& line) const;
  void projectPointToLine(const SbVec2f& pt, SbVec3f& nearPoint, SbVec3f& farPoint) const;
  // The world point at `distance` from the projection point (along the projection direction)
  // that projects onto the normalised screen point.
  SbVec3f getPlanePoint(float distance, const SbVec2f& normPoint) const;
  // The point on the line of sight (through the centre of the view) at `distance` from the
  // projection point, measured along the projection direction.
  SbVec3f getSightPoint(float distance) const;
  // The plane across the line of sight at `distance`, its normal facing the viewer.
  SbPlane getPlane(float distance) const;

  // The box, in normalised screen coordinates, around the eight corners of `box` carried by the
  // combined matrix `objToClip` (object to clip space) with the homogeneous divide.
  static SbBox3f getProjectedBbox(const SbMatrix& objToClip, const SbBox3f& box);
  SbBox3f getProjectedBbox(const SbBox3f& box) const { return getProjectedBbox(getMatrix(), box); }

  // The world point lies inside the volume, bounds included.
  bool intersect(const SbVec3f& p) const;

  ProjectionType getProjectionType() const { return m_type; }
  const SbVec3f& getProjectionPoint() const { return m_projPoint; }
  const SbVec3f& getProjectionDirection() const { return m_projDir; }
  float getNearDist() const { return m_nearDist; }
  float getWidth() const { return (m_lrf - m_llf).length(); }
  float getHeight() const { return (m_ulf - m_llf).length(); }
  float getDepth() const { return m_nearToFar; }

  // Same projection type and every defining value within tolerance.
  bool equals(const SbViewVolume& v, float tolerance) const;
  friend bool operator==(const SbViewVolume& a, const SbViewVolume& b) { return a.equals(b, 0.f); }
  friend bool operator!=(const SbViewVolume& a, const SbViewVolume& b) { return !(a == b); }

private:
  void setFrustum(ProjectionType type, float left, float right, float bottom, float top, float nearDist,
                  float farDist);

  ProjectionType m_type = ORTHOGRAPHIC;
  SbVec3f m_projPoint;
  SbVec3f m_projDir;
  float m_nearDist = 0.f;
  float m_nearToFar = 0.f;
  // Lower-left, lower-right and upper-left corners of the near rectangle, in world space.
  SbVec3f m_llf;
  SbVec3f m_lrf;
  SbVec3f m_ulf;
};
