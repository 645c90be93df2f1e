#include <Clustra/nodes/SoBaseScreenImpl.h>
#include <Clustra/nodes/SoFlatScreen.h>
#include <Clustra/nodes/SoScreen.h>

#include <Quillon/SbMatrix.h>

#include <cmath>

SbVec2i32 SoBaseScreenImpl::adjustVector(const SbVec2f& v, int w, int h)
{
  SbVec2i32 r(static_cast<int32_t>(v[0]), static_cast<int32_t>(v[1]));
  if (v[0] <= 1.0f)
    r[0] = static_cast<int32_t>(v[0] * static_cast<float>(w));
  if (v[1] <= 1.0f)
    r[1] = static_cast<int32_t>(v[1] * static_cast<float>(h));
  return r;
}

SbVec2i32 SoBaseScreenImpl::adjustChannelOrigin(int w, int h) { return adjustVector(m_bs->channelOrigin.getValue(), w, h); }

SbVec2i32 SoBaseScreenImpl::adjustChannelSize(int w, int h) { return adjustVector(m_bs->channelSize.getValue(), w, h); }

SbVec2i32 SoBaseScreenImpl::convertToPixel(const SbVec2f& v, int w, int h)
{
  SbVec2i32 r(static_cast<int32_t>(v[0]), static_cast<int32_t>(v[1]));
  if (v[0] <= 1.0f)
    r[0] = static_cast<int32_t>(std::floor(v[0] * static_cast<float>(w)));
  if (v[1] <= 1.0f)
    r[1] = static_cast<int32_t>(std::floor(v[1] * static_cast<float>(h)));
  return r;
}

SbVec2i32 SoBaseScreenImpl::convertToPixelUp(const SbVec2f& v, int w, int h)
{
  SbVec2i32 r(static_cast<int32_t>(v[0]), static_cast<int32_t>(v[1]));
  if (v[0] <= 1.0f)
    r[0] = static_cast<int32_t>(std::ceil(v[0] * static_cast<float>(w)));
  if (v[1] <= 1.0f)
    r[1] = static_cast<int32_t>(std::ceil(v[1] * static_cast<float>(h)));
  return r;
}

SbBool SoBaseScreenImpl::projectBBox(const SbViewVolume& viewVolume, const SbBox3f& box, SbBox2f& bbox2D, float left,
                                     float right, float bottom, float top) const
{
  SbMatrix affine, proj;
  viewVolume.getMatrices(affine, proj);
  const SbMatrix combined = viewVolume.getMatrix();
  const SbVec3f lo = box.getMin(), hi = box.getMax();
  const SbVec3f corners[8] = {{lo[0], lo[1], lo[2]}, {lo[0], hi[1], lo[2]}, {hi[0], hi[1], lo[2]}, {hi[0], lo[1], lo[2]},
                              {lo[0], lo[1], hi[2]}, {lo[0], hi[1], hi[2]}, {hi[0], hi[1], hi[2]}, {hi[0], lo[1], hi[2]}};
  SbVec4f p[8];
  for (int i = 0; i < 8; ++i)
    combined.multVecMatrix(SbVec4f(corners[i][0], corners[i][1], corners[i][2], 1.f), p[i]);
  const float nearDist = viewVolume.getNearDist();
  const float wnear = proj[3][3] - proj[2][3] * nearDist;
  const float wfar = proj[3][3] - proj[2][3] * (nearDist + viewVolume.getDepth());
  const int faces[6][4] = {{0, 1, 2, 3}, {4, 7, 6, 5}, {0, 4, 5, 1}, {3, 2, 6, 7}, {1, 5, 6, 2}, {0, 3, 7, 4}};
  for (const auto& face : faces)
  {
    ScPolygonHDescriptor polygon = {p[face[0]], p[face[1]], p[face[2]], p[face[3]]};
    clipPolygonH(polygon, wnear, wfar, left, right, bottom, top);
    for (SbVec4f& vertex : polygon)
      addProjectPoint(vertex, bbox2D);
  }
  return !bbox2D.isEmpty();
}

void SoBaseScreenImpl::clipPolygonH(ScPolygonHDescriptor& poly, float wnear, float wfar, float left, float right,
                                    float bottom, float top) const
{
  typedef float (*Distance)(const SbVec4f&, float);
  struct Plane
  {
    float k;
    Distance d;
  };
  const Plane planes[6] = {
      {wfar, [](const SbVec4f& p, float k) { return k - p[3]; }},
      {wnear, [](const SbVec4f& p, float k) { return k - p[3]; }},
      {left, [](const SbVec4f& p, float k) { return p[0] - k * p[3]; }},
      {right, [](const SbVec4f& p, float k) { return k * p[3] - p[0]; }},
      {bottom, [](const SbVec4f& p, float k) { return p[1] - k * p[3]; }},
      {top, [](const SbVec4f& p, float k) { return k * p[3] - p[1]; }},
  };
  for (int pass = 0; pass < 6; ++pass)
  {
    const Plane& plane = planes[pass];
    // far keeps w <= wfar, near keeps w >= wnear: their distances have opposite senses.
    auto inside = [&](const SbVec4f& p) {
      const float d = plane.d(p, plane.k);
      return pass == 1 ? d <= 0.f : d >= 0.f;
    };
    ScPolygonHDescriptor out;
    const size_t n = poly.size();
    for (size_t i = 0; i < n; ++i)
    {
      const SbVec4f& P = poly[i];
      const SbVec4f& S = poly[(i + 1) % n];
      if (inside(P))
        out.push_back(P);
      const float dP = plane.d(P, plane.k), dS = plane.d(S, plane.k);
      const float alpha = dP / (dP - dS);
      if (!std::isnan(alpha) && alpha >= 0.f && alpha <= 1.f)
        out.push_back(SbVec4f(S[0] * alpha + P[0] * (1 - alpha), S[1] * alpha + P[1] * (1 - alpha),
                              S[2] * alpha + P[2] * (1 - alpha), S[3] * alpha + P[3] * (1 - alpha)));
    }
    poly.swap(out);
  }
}

void SoBaseScreenImpl::addProjectPoint(SbVec4f& point, SbBox2f& bbox2D) const
{
  const float x = point[0] / point[3];
  const float y = point[1] / point[3];
  point[2] /= point[3];
  bbox2D.extendBy(SbVec2f((1 + x) / 2, (1 + y) / 2));
}

SbBox2s SoBaseScreenImpl::scaleBBox(const SbBox2f& bbox, short scaleX, short scaleY) const
{
  SbBox2s result;
  if (!bbox.hasArea())
    return result;
  const SbVec2f lo = bbox.getMin(), hi = bbox.getMax();
  short maxX = static_cast<short>(std::ceil(hi[0] * scaleX + 1.f));
  short maxY = static_cast<short>(std::ceil(hi[1] * scaleY + 1.f));
  if (maxX > scaleX)
    maxX = scaleX;
  if (maxY > scaleY)
    maxY = scaleY;
  result.setBounds(SbVec2s(static_cast<short>(std::floor(scaleX * lo[0] - 1.f)),
                           static_cast<short>(std::floor(scaleY * lo[1] - 1.f))),
                   SbVec2s(maxX, maxY));
  return result;
}

void SoBaseScreenImpl::constraintBBox(SbBox2s& box, const SbVec4i32& limit) const
{
  if (!box.hasArea())
    return;
  SbVec2s lo = box.getMin(), hi = box.getMax();
  lo[0] = static_cast<short>(std::max<int>(lo[0], limit[0]));
  lo[1] = static_cast<short>(std::max<int>(lo[1], limit[1]));
  hi[0] = static_cast<short>(std::min<int>(hi[0], limit[2]));
  hi[1] = static_cast<short>(std::min<int>(hi[1], limit[3]));
  box.setBounds(lo, hi);
}

SoFlatScreenImpl::SoFlatScreenImpl(SoFlatScreen* screen) : SoBaseScreenImpl(screen) {}

SoFlatScreen* SoFlatScreenImpl::flat() const { return static_cast<SoFlatScreen*>(m_bs); }

bool SoFlatScreenImpl::shouldRenderStereoLeft() { return flat()->cameraMode.getValue() != SoFlatScreen::RIGHT_VIEW; }

bool SoFlatScreenImpl::shouldRenderStereoRight() { return flat()->cameraMode.getValue() != SoFlatScreen::LEFT_VIEW; }

SbVec2i32 SoFlatScreenImpl::adjustTileOrigin(int w, int h) { return adjustVector(flat()->tileOrigin.getValue(), w, h); }

SbVec2i32 SoFlatScreenImpl::adjustTileSize(int w, int h) { return adjustVector(flat()->tileSize.getValue(), w, h); }

SbVec4i32 SoFlatScreenImpl::adjustSoftEdgeOverlap(int w, int h)
{
  const SbVec4f v = flat()->softEdgeOverlap.getValue();
  SbVec4i32 r;
  for (int i = 0; i < 4; ++i)
  {
    r[i] = static_cast<int32_t>(v[i]);
    if (std::fabs(v[i]) <= 1.0f)
      r[i] = static_cast<int32_t>(v[i] * static_cast<float>(i < 2 ? w : h));
  }
  const SbVec4f gamma = flat()->softEdgeGamma.getValue();
  if (gamma[0] > 0 || gamma[1] > 0 || gamma[2] > 0 || gamma[3] > 0)
    for (int i = 0; i < 4; ++i)
      r[i] = -r[i];
  return r;
}

SoScreenImpl::SoScreenImpl(SoScreen* screen) : SoBaseScreenImpl(screen) {}

bool SoScreenImpl::shouldRenderStereoLeft()
{
  return static_cast<SoScreen*>(m_bs)->cameraMode.getValue() != SoScreen::RIGHT_VIEW;
}

bool SoScreenImpl::shouldRenderStereoRight()
{
  return static_cast<SoScreen*>(m_bs)->cameraMode.getValue() != SoScreen::LEFT_VIEW;
}
