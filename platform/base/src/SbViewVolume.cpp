// Camera view volumes.

#include <Quillon/SbRotation.h>
#include <Quillon/SbViewVolume.h>

#include <cmath>

SbViewVolume::SbViewVolume()
{
  ortho(-1.f, 1.f, -1.f, 1.f, -1.f, 1.f);
}

void SbViewVolume::setFrustum(ProjectionType type, float left, float right, float bottom, float top,
                              float nearDist, float farDist)
{
  m_type = type;
  m_projPoint.setValue(0.f, 0.f, 0.f);
  m_projDir.setValue(0.f, 0.f, -1.f);
  m_nearDist = nearDist;
  m_nearToFar = farDist - nearDist;
  m_llf.setValue(left, bottom, -nearDist);
  m_lrf.setValue(right, bottom, -nearDist);
  m_ulf.setValue(left, top, -nearDist);
}

void SbViewVolume::perspective(float fovy, float aspect, float nearDist, float farDist)
{
  const float halfHeight = nearDist * std::tan(fovy / 2.f);
  const float halfWidth = halfHeight * aspect;
  setFrustum(PERSPECTIVE, -halfWidth, halfWidth, -halfHeight, halfHeight, nearDist, farDist);
}

void SbViewVolume::frustum(float left, float right, float bottom, float top, float nearDist, float farDist)
{
  setFrustum(PERSPECTIVE, left, right, bottom, top, nearDist, farDist);
}

void SbViewVolume::ortho(float left, float right, float bottom, float top, float nearDist, float farDist)
{
  setFrustum(ORTHOGRAPHIC, left, right, bottom, top, nearDist, farDist);
}

void SbViewVolume::translateCamera(const SbVec3f& v)
{
  m_projPoint += v;
  m_llf += v;
  m_lrf += v;
  m_ulf += v;
}

void SbViewVolume::rotateCamera(const SbRotation& r)
{
  auto turn = [&](SbVec3f& p) {
    SbVec3f d;
    r.multVec(p - m_projPoint, d);
    p = m_projPoint + d;
  };
  r.multVec(m_projDir, m_projDir);
  turn(m_llf);
  turn(m_lrf);
  turn(m_ulf);
}

void SbViewVolume::getMatrices(SbMatrix& affine, SbMatrix& proj) const
{
  // Camera frame in world space: x along the bottom edge, y along the left edge, z backwards.
  SbVec3f x = m_lrf - m_llf;
  SbVec3f y = m_ulf - m_llf;
  x.normalize();
  y.normalize();
  const SbVec3f z = -m_projDir;
  const SbMatrix cameraToWorld(x[0], x[1], x[2], 0.f, y[0], y[1], y[2], 0.f, z[0], z[1], z[2], 0.f,
                               m_projPoint[0], m_projPoint[1], m_projPoint[2], 1.f);
  affine = cameraToWorld.inverse();

  SbVec3f llf, lrf, ulf;
  affine.multVecMatrix(m_llf, llf);
  affine.multVecMatrix(m_lrf, lrf);
  affine.multVecMatrix(m_ulf, ulf);
  const float l = llf[0], r = lrf[0], b = llf[1], t = ulf[1];
  const float n = m_nearDist, f = m_nearDist + m_nearToFar;

  // The OpenGL projections, transposed for row vectors.
  if (m_type == PERSPECTIVE)
    proj = SbMatrix(2.f * n / (r - l), 0.f, 0.f, 0.f,
                    0.f, 2.f * n / (t - b), 0.f, 0.f,
                    (r + l) / (r - l), (t + b) / (t - b), -(f + n) / (f - n), -1.f,
                    0.f, 0.f, -2.f * f * n / (f - n), 0.f);
  else
    proj = SbMatrix(2.f / (r - l), 0.f, 0.f, 0.f,
                    0.f, 2.f / (t - b), 0.f, 0.f,
                    0.f, 0.f, -2.f / (f - n), 0.f,
                    -(r + l) / (r - l), -(t + b) / (t - b), -(f + n) / (f - n), 1.f);
}

SbMatrix SbViewVolume::getMatrix() const
{
  SbMatrix affine, proj;
  getMatrices(affine, proj);
  return affine * proj;
}

SbMatrix SbViewVolume::getCameraSpaceMatrix() const
{
  SbMatrix affine, proj;
  getMatrices(affine, proj);
  return affine;
}

void SbViewVolume::projectToScreen(const SbVec3f& src, SbVec3f& dst) const
{
  SbVec3f ndc;
  getMatrix().multVecMatrix(src, ndc);
  dst.setValue((ndc[0] + 1.f) / 2.f, (ndc[1] + 1.f) / 2.f, (ndc[2] + 1.f) / 2.f);
}

void SbViewVolume::projectPointToLine(const SbVec2f& pt, SbVec3f& nearPoint, SbVec3f& farPoint) const
{
  const SbMatrix screenToWorld = getMatrix().inverse();
  const float x = 2.f * pt[0] - 1.f;
  const float y = 2.f * pt[1] - 1.f;
  screenToWorld.multVecMatrix(SbVec3f(x, y, -1.f), nearPoint);
  screenToWorld.multVecMatrix(SbVec3f(x, y, 1.f), farPoint);
}

void SbViewVolume::projectPointToLine(const SbVec2f& pt, SbLine& line) const
{
  SbVec3f nearPoint, farPoint;
  projectPointToLine(pt, nearPoint, farPoint);
  line.setValue(nearPoint, farPoint);
}

SbVec3f SbViewVolume::getPlanePoint(float distance, const SbVec2f& normPoint) const
{
  SbLine line;
  projectPointToLine(normPoint, line);
  SbVec3f p;
  if (!getPlane(distance).intersect(line, p))
    p = getSightPoint(distance);
  return p;
}

SbVec3f SbViewVolume::getSightPoint(float distance) const
{
  if (m_type == PERSPECTIVE)
    return m_projPoint + m_projDir * distance;
  // Parallel projection: the line of sight runs through the centre of the near rectangle.
  const SbVec3f nearCenter = (m_lrf + m_ulf) / 2.f;
  return nearCenter + m_projDir * (distance - m_nearDist);
}

SbPlane SbViewVolume::getPlane(float distance) const
{
  return SbPlane(-m_projDir, getSightPoint(distance));
}

SbBox3f SbViewVolume::getProjectedBbox(const SbMatrix& objToClip, const SbBox3f& box)
{
  SbBox3f screen = box;
  screen.transform(objToClip);
  if (screen.isEmpty())
    return screen;
  // Clip cube [-1, 1] to normalised screen [0, 1].
  const SbVec3f half(0.5f, 0.5f, 0.5f);
  screen.setBounds(screen.getMin() / 2.f + half, screen.getMax() / 2.f + half);
  return screen;
}

bool SbViewVolume::intersect(const SbVec3f& p) const
{
  const SbVec4f h = SbVec4f(p[0], p[1], p[2], 1.f) * getMatrix();
  const float w = h[3];
  if (!(w > 0.f))
    return false;
  for (int i = 0; i < 3; ++i)
    if (h[i] < -w || h[i] > w)
      return false;
  return true;
}

bool SbViewVolume::equals(const SbViewVolume& v, float tolerance) const
{
  return m_type == v.m_type && m_projPoint.equals(v.m_projPoint, tolerance) &&
         m_projDir.equals(v.m_projDir, tolerance) && std::abs(m_nearDist - v.m_nearDist) <= tolerance &&
         std::abs(m_nearToFar - v.m_nearToFar) <= tolerance && m_llf.equals(v.m_llf, tolerance) &&
         m_lrf.equals(v.m_lrf, tolerance) && m_ulf.equals(v.m_ulf, tolerance);
}
