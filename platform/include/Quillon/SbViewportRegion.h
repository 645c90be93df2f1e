#pragma once
// Viewport within a window: the window size in pixels and the viewport as fractions of it
// (origin at the lower left). Pixel values are derived from the fractions, rounded to the nearest
// pixel. Default: a 100 x 100 window, viewport covering it, 72 pixels per inch.

#include <Quillon/SbVec2f.h>
#include <Quillon/SbVec2i32.h>
#include <Quillon/SbVec2s.h>

class SbViewportRegion
{
public:
  SbViewportRegion() = default;
  SbViewportRegion(int width, int height) { setWindowSize(width, height); }
  explicit SbViewportRegion(const SbVec2s& windowSize) { setWindowSize(windowSize); }
  explicit SbViewportRegion(const SbVec2i32& windowSize) { setWindowSize(windowSize); }

  // Keeps the viewport fractions.
  void setWindowSize(int width, int height);
  void setWindowSize(const SbVec2s& size) { setWindowSize(size[0], size[1]); }
  void setWindowSize(const SbVec2i32& size) { setWindowSize(size[0], size[1]); }

  // Fractions of the window.
  void setViewport(float left, float bottom, float width, float height);
  void setViewport(const SbVec2f& origin, const SbVec2f& size) { setViewport(origin[0], origin[1], size[0], size[1]); }
  // Pixels of the window; a window dimension of 0 gives fraction 0 along it.
  void setViewportPixels(int left, int bottom, int width, int height);
  void setViewportPixels(const SbVec2s& origin, const SbVec2s& size)
  {
    setViewportPixels(origin[0], origin[1], size[0], size[1]);
  }
  void setViewportPixels(const SbVec2i32& origin, const SbVec2i32& size)
  {
    setViewportPixels(origin[0], origin[1], size[0], size[1]);
  }

  SbVec2s getWindowSize() const; // clamped to the 16-bit range
  const SbVec2i32& getWindowSize_i32() const { return m_windowSize; }
  const SbVec2f& getViewportOrigin() const { return m_vpOrigin; }
  const SbVec2f& getViewportSize() const { return m_vpSize; }
  SbVec2s getViewportOriginPixels() const;
  SbVec2s getViewportSizePixels() const;
  SbVec2i32 getViewportOriginPixels_i32() const;
  SbVec2i32 getViewportSizePixels_i32() const;
  // Width / height of the viewport in pixels; 1 for a viewport without height.
  float getViewportAspectRatio() const;

  void setPixelsPerInch(float ppi) { m_pixelsPerInch = ppi; }
  float getPixelsPerInch() const { return m_pixelsPerInch; }
  // Pixels per printer's point (1/72 inch).
  float getPixelsPerPoint() const { return m_pixelsPerInch / 72.f; }

  friend bool operator==(const SbViewportRegion& a, const SbViewportRegion& b);
  friend bool operator!=(const SbViewportRegion& a, const SbViewportRegion& b) { return !(a == b); }

private:
  SbVec2i32 m_windowSize{100, 100};
  SbVec2f m_vpOrigin{0.f, 0.f};
  SbVec2f m_vpSize{1.f, 1.f};
  float m_pixelsPerInch = 72.f;
};
