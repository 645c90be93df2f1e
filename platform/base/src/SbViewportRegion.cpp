// Viewport regions.

#include <Quillon/SbViewportRegion.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

short toShort(std::int32_t v)
{
  return static_cast<short>(std::clamp<std::int32_t>(v, std::numeric_limits<short>::min(),
                                                     std::numeric_limits<short>::max()));
}

std::int32_t toPixels(float fraction, std::int32_t windowPixels)
{
  return static_cast<std::int32_t>(std::lround(static_cast<double>(fraction) * windowPixels));
}

float toFraction(int pixels, std::int32_t windowPixels)
{
  return windowPixels > 0 ? static_cast<float>(static_cast<double>(pixels) / windowPixels) : 0.f;
}

} // namespace

void SbViewportRegion::setWindowSize(int width, int height)
{
  m_windowSize.setValue(width, height);
}

void SbViewportRegion::setViewport(float left, float bottom, float width, float height)
{
  m_vpOrigin.setValue(left, bottom);
  m_vpSize.setValue(width, height);
}

void SbViewportRegion::setViewportPixels(int left, int bottom, int width, int height)
{
  setViewport(toFraction(left, m_windowSize[0]), toFraction(bottom, m_windowSize[1]),
              toFraction(width, m_windowSize[0]), toFraction(height, m_windowSize[1]));
}

SbVec2s SbViewportRegion::getWindowSize() const
{
  return SbVec2s(toShort(m_windowSize[0]), toShort(m_windowSize[1]));
}

SbVec2i32 SbViewportRegion::getViewportOriginPixels_i32() const
{
  return SbVec2i32(toPixels(m_vpOrigin[0], m_windowSize[0]), toPixels(m_vpOrigin[1], m_windowSize[1]));
}

SbVec2i32 SbViewportRegion::getViewportSizePixels_i32() const
{
  return SbVec2i32(toPixels(m_vpSize[0], m_windowSize[0]), toPixels(m_vpSize[1], m_windowSize[1]));
}

SbVec2s SbViewportRegion::getViewportOriginPixels() const
{
  const SbVec2i32 p = getViewportOriginPixels_i32();
  return SbVec2s(toShort(p[0]), toShort(p[1]));
}

SbVec2s SbViewportRegion::getViewportSizePixels() const
{
  const SbVec2i32 p = getViewportSizePixels_i32();
  return SbVec2s(toShort(p[0]), toShort(p[1]));
}

float SbViewportRegion::getViewportAspectRatio() const
{
  const SbVec2i32 size = getViewportSizePixels_i32();
  return size[1] != 0 ? static_cast<float>(size[0]) / static_cast<float>(size[1]) : 1.f;
}

bool operator==(const SbViewportRegion& a, const SbViewportRegion& b)
{
  return a.m_windowSize == b.m_windowSize && a.m_vpOrigin == b.m_vpOrigin && a.m_vpSize == b.m_vpSize &&
         a.m_pixelsPerInch == b.m_pixelsPerInch;
}
