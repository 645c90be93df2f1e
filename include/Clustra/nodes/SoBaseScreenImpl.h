#pragma once
// Screen geometry of a render unit, owned by its screen node: channel and tile placement in
// pixels, soft-edge overlaps, stereo eye selection, and the helpers the compositing screens use
// to limit compositing to the region the scene covers (bounding boxes projected through a view
// volume, clipped as homogeneous polygons, scaled and clamped to pixels).

#include <Quillon/SbBase.h>
#include <Quillon/SbBox2f.h>
#include <Quillon/SbBox2s.h>
#include <Quillon/SbBox3f.h>
#include <Quillon/SbVec2f.h>
#include <Quillon/SbVec2i32.h>
#include <Quillon/SbVec4f.h>
#include <Quillon/SbVec4i32.h>
#include <Quillon/SbViewVolume.h>

#include <vector>

class SoBaseScreen;
class SoFlatScreen;
class SoScreen;

// A polygon in homogeneous clip coordinates (x, y, z, w), in vertex order.
typedef std::vector<SbVec4f> ScPolygonHDescriptor;

class SoBaseScreenImpl
{
public:
  explicit SoBaseScreenImpl(SoBaseScreen* screen) : m_bs(screen) {}
  virtual ~SoBaseScreenImpl() = default;

  // channelOrigin and channelSize in pixels of a w x h window: components not above 1 are
  // fractions of the window.
  virtual SbVec2i32 adjustChannelOrigin(int w, int h);
  virtual SbVec2i32 adjustChannelSize(int w, int h);
  virtual bool shouldRenderStereoLeft() { return true; }
  virtual bool shouldRenderStereoRight() { return true; }

  // A fraction-or-pixel vector in pixels, products rounded down (convertToPixel) or up.
  static SbVec2i32 convertToPixel(const SbVec2f& value, int w, int h);
  static SbVec2i32 convertToPixelUp(const SbVec2f& value, int w, int h);
  // Extends bbox2D (normalised window coordinates) by the part of bbox3D inside the view and
  // the sub-window (left, right, bottom, top in normalised device coordinates); true when
  // bbox2D is not empty.
  SbBool projectBBox(const SbViewVolume& viewVolume, const SbBox3f& bbox3D, SbBox2f& bbox2D, float left, float right,
                     float bottom, float top) const;
  // Sutherland-Hodgman clipping against the far, near, left, right, bottom and top half-spaces.
  void clipPolygonH(ScPolygonHDescriptor& polyIn, float wnear, float wfar, float left, float right, float bottom,
                    float top) const;
  void addProjectPoint(SbVec4f& point, SbBox2f& bbox2D) const;
  // The box in pixels of a scaleX x scaleY image, one pixel wider on each side, the maximum
  // clamped to the image; empty for a box without area.
  SbBox2s scaleBBox(const SbBox2f& bbox, short scaleX, short scaleY) const;
  // Clamps a box with area to limit (xmin, ymin, xmax, ymax).
  void constraintBBox(SbBox2s& bbox2D, const SbVec4i32& limit) const;

protected:
  // Fraction-or-pixel conversion of the screen's placement fields (truncated products).
  static SbVec2i32 adjustVector(const SbVec2f& value, int w, int h);

  SoBaseScreen* m_bs;
};

class SoFlatScreenImpl : public SoBaseScreenImpl
{
public:
  explicit SoFlatScreenImpl(SoFlatScreen* screen);

  bool shouldRenderStereoLeft() override;
  bool shouldRenderStereoRight() override;
  // tileOrigin and tileSize in pixels of a w x h channel.
  virtual SbVec2i32 adjustTileOrigin(int w, int h);
  virtual SbVec2i32 adjustTileSize(int w, int h);
  // (left, right, bottom, top) in pixels; negated when an edge blends (a gamma above 0).
  virtual SbVec4i32 adjustSoftEdgeOverlap(int w, int h);

private:
  SoFlatScreen* flat() const;
};

class SoScreenImpl : public SoBaseScreenImpl
{
public:
  explicit SoScreenImpl(SoScreen* screen);

  bool shouldRenderStereoLeft() override;
  bool shouldRenderStereoRight() override;
};
