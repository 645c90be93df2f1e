// Framebuffer objects, texture copies, render-to-texture properties and backgrounds.
#include "render_test_util.h"

#include <Quillon/SoRef.h>
#include <Quillon/misc/SoCopy2DTexture.h>
#include <Quillon/misc/SoFrameBufferObject.h>
#include <Quillon/misc/SoRendererContext.h>
#include <Quillon/nodes/SoBackground.h>
#include <Quillon/nodes/SoCallback.h>
#include <Quillon/nodes/SoCoordinate3.h>
#include <Quillon/nodes/SoFaceSet.h>
#include <Quillon/nodes/SoPropertyNodes.h>
#include <Quillon/nodes/SoRenderToTarget.h>
#include <Quillon/nodes/SoRenderToTextureProperty.h>
#include <Quillon/nodes/SoScreenQuad.h>
#include <Quillon/nodes/SoSeparator.h>
#include <Quillon/nodes/SoTexture.h>

#include <cstring>
#include <functional>

namespace
{
// Flat rectangle in normalised device coordinates (every matrix the identity).
SoSeparator* rectangle(float x0, float y0, float x1, float y1, const SbColor& color)
{
  auto* root = new SoSeparator;
  auto* model = new SoLightModel;
  model->model.setValue(SoLightModel::BASE_COLOR);
  auto* base = new SoBaseColor;
  base->rgb.setValue(color);
  auto* coords = new SoCoordinate3;
  const SbVec3f points[4] = {SbVec3f(x0, y0, 0), SbVec3f(x1, y0, 0), SbVec3f(x1, y1, 0), SbVec3f(x0, y1, 0)};
  coords->point.setValues(0, 4, points);
  root->addChild(model);
  root->addChild(base);
  root->addChild(coords);
  root->addChild(new SoFaceSet);
  return root;
}

// Bytes of a texture read back through the renderer context, inside a render traversal.
std::vector<unsigned char> readBack(RenderTarget& target, SoTexture* texture)
{
  std::vector<unsigned char> bytes;
  SoRef<SoSeparator> root = new SoSeparator;
  struct Data
  {
    SoTexture* texture;
    std::vector<unsigned char>* bytes;
  } data{texture, &bytes};
  auto* callback = new SoCallback;
  callback->setCallback(
      [](void* p, SoAction* action) {
        auto* d = static_cast<Data*>(p);
        SoState* state = action->getState();
        auto* context = quillon::renderer::RendererContext::getRendererContext(state);
        context->addReadbackCommand(state, d->texture);
        context->flush(state, true);
        if (!context->copyTextureData(d->texture))
          return;
        const SbVec3i32 size = d->texture->getImageSize();
        const auto* first = static_cast<const unsigned char*>(d->texture->getImageData());
        d->bytes->assign(first, first + static_cast<size_t>(size[0] * size[1] * 4));
      },
      &data);
  root->addChild(callback);
  target.render(root.ptr());
  return bytes;
}

// Textured screen quad showing the texture's colours (on white).
SoSeparator* showTexture(SoTexture2* texture)
{
  auto* root = new SoSeparator;
  auto* model = new SoLightModel;
  model->model.setValue(SoLightModel::BASE_COLOR);
  root->addChild(model);
  auto* white = new SoBaseColor;
  white->rgb.setValue(SbColor(1.f, 1.f, 1.f));
  root->addChild(white);
  texture->model.setValue(SoTexture::REPLACE);
  texture->minFilter.setValue(SoTexture::NEAREST);
  texture->magFilter.setValue(SoTexture::NEAREST);
  root->addChild(texture);
  root->addChild(new quillon::node::SoScreenQuad);
  return root;
}

class RenderHelpers : public ::testing::Test
{
protected:
  static void SetUpTestSuite() { SoDB::init(); }
};
} // namespace

TEST_F(RenderHelpers, CopiedTextureHoldsTheSourceTexels)
{
  RenderTarget target(8, 8);
  ASSERT_TRUE(target.isReady());
  SoRef<SoTexture2> source = new SoTexture2;
  SoRef<SoTexture2> copy = new SoTexture2;
  SoRef<SoRenderToTarget> rtt = new SoRenderToTarget;
  rtt->size.setValue(SbVec2i32(16, 16));
  rtt->targets.set1Value(SoRenderToTarget::COLOR0, source.ptr());
  rtt->addChild(rectangle(-1.f, -1.f, 0.f, 0.f, SbColor(0.f, 1.f, 0.f)));
  SoRef<SoSeparator> root = new SoSeparator;
  root->addChild(rtt.ptr());
  auto* copier = new SoCallback;
  struct Pair
  {
    SoTexture* from;
    SoTexture* to;
    bool copied = false;
  } pair{source.ptr(), copy.ptr()};
  copier->setCallback(
      [](void* p, SoAction* action) {
        auto* d = static_cast<Pair*>(p);
        d->copied = SoCopy2DTexture().apply(action, d->from, d->to);
      },
      &pair);
  root->addChild(copier);
  target.render(root.ptr());
  EXPECT_TRUE(pair.copied);
  const auto texels = readBack(target, copy.ptr());
  ASSERT_EQ(texels.size(), 16u * 16u * 4u);
  EXPECT_EQ(copy->getImageSize(), SbVec3i32(16, 16, 1));
  for (int y = 0; y < 16; y += 5)
    for (int x = 0; x < 16; x += 5)
      EXPECT_EQ(texels[static_cast<size_t>(y * 16 + x) * 4 + 1], x < 8 && y < 8 ? 255 : 0) << x << "," << y;
  EXPECT_FALSE(SoCopy2DTexture().apply(nullptr, source.ptr(), copy.ptr()));
}

TEST_F(RenderHelpers, FrameBufferObjectTakesTheDrawingAndGivesTheFrameBack)
{
  RenderTarget target(8, 8);
  ASSERT_TRUE(target.isReady());
  ASSERT_TRUE(SoFrameBufferObject::isAvailable());
  glViewport(0, 0, 8, 8);
  SoFrameBufferObject fbo;
  EXPECT_FALSE(fbo.bind()) << "no size yet";
  fbo.setSize(SbVec2i32(4, 4));
  ASSERT_TRUE(fbo.bind());
  glClearColor(1.f, 0.f, 1.f, 1.f);
  glClear(GL_COLOR_BUFFER_BIT);
  fbo.unbind();
  std::vector<unsigned char> texels(4 * 4 * 4);
  ASSERT_TRUE(fbo.readColor(texels.data()));
  EXPECT_EQ(texels[0], 255);
  EXPECT_EQ(texels[1], 0);
  EXPECT_EQ(texels[2], 255);
  glClearColor(0.f, 0.f, 0.f, 1.f);
  glClear(GL_COLOR_BUFFER_BIT);
  const auto frame = target.readBytes();
  EXPECT_EQ(target.pixel(frame, 7, 7), (std::array<int, 4>{0, 0, 0, 255}));
  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(viewport[2], 8) << "viewport restored";
}

TEST_F(RenderHelpers, RenderToTexturePropertyRendersItsSceneWhenNeeded)
{
  RenderTarget target(16, 16);
  ASSERT_TRUE(target.isReady());
  int renders = 0;
  auto* counter = new SoCallback;
  counter->setCallback(
      [](void* data, SoAction* action) {
        if (action->isOfType(SoGLRenderAction::getClassTypeId()))
          ++*static_cast<int*>(data);
      },
      &renders);
  SoRef<SoRenderToTextureProperty> property = new SoRenderToTextureProperty;
  property->size.setValue(SbVec2i32(16, 16));
  property->node.set1Value(0, counter);
  SoSeparator* red = rectangle(-1.f, -1.f, 0.f, 1.f, SbColor(1.f, 0.f, 0.f));
  property->node.set1Value(1, red);
  auto* texture = new SoTexture2;
  texture->renderToTextureProperty.setValue(property.ptr());
  SoRef<SoSeparator> root = showTexture(texture);

  target.render(root.ptr());
  auto pixels = target.readBytes();
  EXPECT_EQ(target.pixel(pixels, 3, 8), (std::array<int, 4>{255, 0, 0, 255}));
  EXPECT_EQ(target.pixel(pixels, 12, 8), (std::array<int, 4>{0, 0, 0, 255}));
  target.render(root.ptr());
  EXPECT_EQ(renders, 1) << "nothing changed: not rendered again";

  // A change in the texture's scene: rendered again.
  static_cast<SoBaseColor*>(red->getChild(1))->rgb.setValue(SbColor(0.f, 0.f, 1.f));
  target.render(root.ptr());
  pixels = target.readBytes();
  EXPECT_EQ(renders, 2);
  EXPECT_EQ(target.pixel(pixels, 3, 8), (std::array<int, 4>{0, 0, 255, 255}));

  property->updatePolicy.setValue(SoRenderToTextureProperty::EACH_FRAME);
  target.render(root.ptr());
  target.render(root.ptr());
  EXPECT_EQ(renders, 4);
  property->updatePolicy.setValue(SoRenderToTextureProperty::ONCE);
  target.render(root.ptr());
  target.render(root.ptr());
  EXPECT_EQ(renders, 5) << "the policy change itself asks for one more";
}

TEST_F(RenderHelpers, GradientBackgroundFillsBehindTheScene)
{
  RenderTarget target(16, 16);
  ASSERT_TRUE(target.isReady());
  SoRef<SoSeparator> root = new SoSeparator;
  auto* background = new SoGradientBackground;
  background->color0.setValue(SbColor(0.f, 0.f, 0.f));
  background->color1.setValue(SbColor(1.f, 1.f, 1.f));
  root->addChild(background);
  root->addChild(rectangle(-0.25f, -0.25f, 0.25f, 0.25f, SbColor(1.f, 0.f, 0.f)));
  target.render(root.ptr(), {0.f, 0.f, 1.f, 1.f});
  const auto pixels = target.readBytes();
  int previous = -1;
  for (int y = 0; y < 16; ++y)
  {
    const auto p = target.pixel(pixels, 1, y);
    EXPECT_EQ(p[0], p[2]) << "grey, the clear colour is covered";
    EXPECT_GT(p[0], previous) << "row " << y;
    previous = p[0];
  }
  EXPECT_EQ(target.pixel(pixels, 8, 8), (std::array<int, 4>{255, 0, 0, 255})) << "the scene stays in front";
  background->swapColors.setValue(TRUE);
  target.render(root.ptr());
  const auto swapped = target.readBytes();
  EXPECT_GT(target.pixel(swapped, 1, 0)[0], target.pixel(swapped, 1, 15)[0]);
}

TEST_F(RenderHelpers, DepthComponentPropertyFillsADepthTexture)
{
  RenderTarget target(8, 8);
  ASSERT_TRUE(target.isReady());
  SoRef<SoRenderToTextureProperty> property = new SoRenderToTextureProperty;
  property->component.setValue(SoRenderToTextureProperty::DEPTH);
  property->size.setValue(SbVec2i32(8, 4));
  property->node.set1Value(0, rectangle(-1.f, -1.f, 0.f, 1.f, SbColor(1.f, 1.f, 1.f)));
  SoRef<SoTexture2> texture = new SoTexture2;
  texture->renderToTextureProperty.setValue(property.ptr());
  SoRef<SoSeparator> root = new SoSeparator;
  root->addChild(texture.ptr());
  target.render(root.ptr());
  SoRef<SoSeparator> reader = new SoSeparator;
  auto* callback = new SoCallback;
  callback->setCallback(
      [](void* data, SoAction* action) {
        SoState* state = action->getState();
        auto* context = quillon::renderer::RendererContext::getRendererContext(state);
        context->addReadbackCommand(state, static_cast<SoTexture*>(data));
        context->flush(state, true);
        context->copyTextureData(static_cast<SoTexture*>(data));
      },
      texture.ptr());
  reader->addChild(callback);
  target.render(reader.ptr());
  ASSERT_EQ(texture->getImageSize(), SbVec3i32(8, 4, 1));
  ASSERT_EQ(texture->getImageDataType(), SbDataType::FLOAT);
  const auto* depth = static_cast<const float*>(texture->getImageData());
  ASSERT_NE(depth, nullptr);
  for (int y = 0; y < 4; ++y)
  {
    EXPECT_NEAR(depth[y * 8 + 1], 0.5f, 1e-3) << "row " << y;
    EXPECT_NEAR(depth[y * 8 + 6], 1.f, 1e-3) << "row " << y;
  }
}
