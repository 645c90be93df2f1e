// Screen geometry: placement in pixels, soft-edge overlaps, stereo eyes, projected boxes.
#include "ClustraTestProcess.h"

#include <Clustra/nodes/SoBaseScreenImpl.h>
#include <Clustra/nodes/SoFlatScreen.h>
#include <Clustra/nodes/SoScreen.h>

#include <Quillon/SoRef.h>

#include <gtest/gtest.h>

#include <cmath>

namespace
{
class ScreenGeometry : public ::testing::Test
{
protected:
  ClustraTestProcess process{0};
  SoRef<SoFlatScreen> flat{new SoFlatScreen};
  SoFlatScreenImpl* impl() { return static_cast<SoFlatScreenImpl*>(flat->getImpl()); }
};
} // namespace

TEST_F(ScreenGeometry, EachScreenOwnsItsImplementation)
{
  ASSERT_NE(flat->getImpl(), nullptr);
  SoRef<SoFlatScreen> other(new SoFlatScreen);
  EXPECT_NE(other->getImpl(), flat->getImpl());
  SoRef<SoScreen> screen(new SoScreen);
  EXPECT_NE(screen->getImpl(), nullptr);
  SoRef<SoBaseScreen> base(new SoBaseScreen);
  EXPECT_EQ(base->getImpl(), nullptr);
}

TEST_F(ScreenGeometry, FractionsAndPixels)
{
  flat->channelOrigin = SbVec2f(0.5f, 0);
  flat->channelSize = SbVec2f(1, 1);
  EXPECT_EQ(impl()->adjustChannelOrigin(1000, 800), SbVec2i32(500, 0));
  EXPECT_EQ(impl()->adjustChannelSize(1000, 800), SbVec2i32(1000, 800));
  flat->channelSize = SbVec2f(1.5f, 1);
  EXPECT_EQ(impl()->adjustChannelSize(1000, 800), SbVec2i32(1, 800)) << "above 1 counts as pixels";
  flat->channelOrigin = SbVec2f(1.0f, 1.0f);
  EXPECT_EQ(impl()->adjustChannelOrigin(1000, 800), SbVec2i32(1000, 800)) << "exactly 1 is a fraction";
  flat->tileOrigin = SbVec2f(0.25f, 64);
  EXPECT_EQ(impl()->adjustTileOrigin(1000, 800), SbVec2i32(250, 64));
  EXPECT_EQ(SoBaseScreenImpl::convertToPixel(SbVec2f(0.3333f, 0.5f), 10, 10), SbVec2i32(3, 5));
  EXPECT_EQ(SoBaseScreenImpl::convertToPixelUp(SbVec2f(0.3333f, 0.5f), 10, 10), SbVec2i32(4, 5));
}

TEST_F(ScreenGeometry, SoftEdgeOverlapsAreNegatedWhenBlending)
{
  flat->softEdgeOverlap = SbVec4f(0.1f, 0, 0, 0);
  EXPECT_EQ(impl()->adjustSoftEdgeOverlap(1000, 800), SbVec4i32(100, 0, 0, 0)) << "default gammas: no ramp";
  flat->softEdgeGamma = SbVec4f(1.2f, -1, -1, -1);
  EXPECT_EQ(impl()->adjustSoftEdgeOverlap(1000, 800), SbVec4i32(-100, 0, 0, 0));
  flat->softEdgeOverlap = SbVec4f(0, 0, 0.5f, 30);
  EXPECT_EQ(impl()->adjustSoftEdgeOverlap(1000, 800), SbVec4i32(0, 0, -400, -30));
}

TEST_F(ScreenGeometry, StereoEyes)
{
  struct Case
  {
    int mode;
    bool left, right;
  };
  for (const Case& c : {Case{SoFlatScreen::MONOSCOPIC, true, true}, Case{SoFlatScreen::LEFT_VIEW, true, false},
                        Case{SoFlatScreen::RIGHT_VIEW, false, true}})
  {
    flat->cameraMode = c.mode;
    EXPECT_EQ(impl()->shouldRenderStereoLeft(), c.left) << c.mode;
    EXPECT_EQ(impl()->shouldRenderStereoRight(), c.right) << c.mode;
  }
  SoRef<SoScreen> screen(new SoScreen);
  screen->cameraMode = SoScreen::LEFT_VIEW;
  EXPECT_TRUE(screen->getImpl()->shouldRenderStereoLeft());
  EXPECT_FALSE(screen->getImpl()->shouldRenderStereoRight());
}

TEST_F(ScreenGeometry, PixelBoxesAreWidenedAndClamped)
{
  SbBox2f unit(0, 0, 1, 1);
  const SbBox2s box = impl()->scaleBBox(unit, 640, 480);
  EXPECT_EQ(box.getMin(), SbVec2s(-1, -1));
  EXPECT_EQ(box.getMax(), SbVec2s(640, 480));
  EXPECT_TRUE(impl()->scaleBBox(SbBox2f(), 640, 480).isEmpty());
  SbBox2s clamped = box;
  impl()->constraintBBox(clamped, SbVec4i32(0, 0, 600, 400));
  EXPECT_EQ(clamped.getMin(), SbVec2s(0, 0));
  EXPECT_EQ(clamped.getMax(), SbVec2s(600, 400));
}

TEST_F(ScreenGeometry, ClippingKeepsInsidePolygonsAndCutsOthers)
{
  ScPolygonHDescriptor inside = {SbVec4f(-0.5f, -0.5f, 0, 1), SbVec4f(0.5f, -0.5f, 0, 1), SbVec4f(0.5f, 0.5f, 0, 1),
                                 SbVec4f(-0.5f, 0.5f, 0, 1)};
  const ScPolygonHDescriptor before = inside;
  impl()->clipPolygonH(inside, 0.5f, 2.f, -1, 1, -1, 1);
  EXPECT_EQ(inside, before) << "same vertices, same order";
  ScPolygonHDescriptor wide = {SbVec4f(-3, -0.5f, 0, 1), SbVec4f(3, -0.5f, 0, 1), SbVec4f(3, 0.5f, 0, 1),
                               SbVec4f(-3, 0.5f, 0, 1)};
  impl()->clipPolygonH(wide, 0.5f, 2.f, -1, 1, -1, 1);
  for (const SbVec4f& v : wide)
    EXPECT_LE(std::fabs(v[0]), 1.f + 1e-5f);
}

TEST_F(ScreenGeometry, ProjectedBoxesInPerspectiveAndOrthographicViews)
{
  SbViewVolume perspective;
  perspective.perspective(0.785398f, 1.f, 1.f, 10.f);
  SbBox2f all;
  EXPECT_TRUE(impl()->projectBBox(perspective, SbBox3f(-0.1f, -0.1f, -5.f, 0.1f, 0.1f, -4.f), all, -1, 1, -1, 1));
  EXPECT_GT(all.getMin()[0], 0.4f);
  EXPECT_LT(all.getMax()[0], 0.6f);
  SbBox2f none;
  EXPECT_FALSE(impl()->projectBBox(perspective, SbBox3f(-1, -1, -30, 1, 1, -20), none, -1, 1, -1, 1))
      << "beyond the far plane";
  EXPECT_TRUE(none.isEmpty());
  SbViewVolume ortho;
  ortho.ortho(-1, 1, -1, 1, 1, 10);
  SbBox2f half;
  EXPECT_TRUE(impl()->projectBBox(ortho, SbBox3f(0, 0, -5, 5, 5, -4), half, -1, 1, -1, 1));
  EXPECT_NEAR(half.getMin()[0], 0.5f, 1e-5);
  EXPECT_NEAR(half.getMax()[0], 1.f, 1e-5) << "clipped to the view";
}
