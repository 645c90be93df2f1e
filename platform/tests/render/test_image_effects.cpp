// Post-processing effects on rendered colour and depth textures.
#include "render_test_util.h"

#include <Quillon/SoRef.h>
#include <Quillon/misc/SoImageEffects.h>
#include <Quillon/misc/SoRendererContext.h>
#include <Quillon/nodes/SoCallback.h>
#include <Quillon/nodes/SoCoordinate3.h>
#include <Quillon/nodes/SoFaceSet.h>
#include <Quillon/nodes/SoOrthographicCamera.h>
#include <Quillon/nodes/SoPropertyNodes.h>
#include <Quillon/nodes/SoRenderToTarget.h>
#include <Quillon/nodes/SoSeparator.h>
#include <Quillon/nodes/SoTexture.h>

#include <functional>

namespace
{
const int kSize = 32;

// Colour (float) and depth targets: a white left half at z = 0, clear (black, depth 1)
// elsewhere.
struct Targets
{
  SoRef<SoTexture2> color = new SoTexture2;
  SoRef<SoTexture2> depth = new SoTexture2;
  SoRef<SoRenderToTarget> rtt = new SoRenderToTarget;
  Targets()
  {
    color->internalFormat.setValue(SoTexture::RGBA_FLOAT32);
    depth->internalFormat.setValue(SoTexture::DEPTH32F);
    for (SoTexture2* t : {color.ptr(), depth.ptr()})
    {
      t->minFilter.setValue(SoTexture::NEAREST);
      t->magFilter.setValue(SoTexture::NEAREST);
      t->wrapS.setValue(SoTexture::CLAMP_TO_EDGE);
      t->wrapT.setValue(SoTexture::CLAMP_TO_EDGE);
    }
    rtt->size.setValue(SbVec2i32(kSize, kSize));
    rtt->targets.set1Value(SoRenderToTarget::COLOR0, color.ptr());
    rtt->targets.set1Value(SoRenderToTarget::DEPTH, depth.ptr());
    rtt->clearColorValue.setValue(SbVec4f(0.f, 0.f, 0.f, 1.f));
    auto* model = new SoLightModel;
    model->model.setValue(SoLightModel::BASE_COLOR);
    auto* base = new SoBaseColor;
    base->rgb.setValue(SbColor(1.f, 1.f, 1.f));
    auto* coords = new SoCoordinate3;
    const SbVec3f points[4] = {SbVec3f(-1, -1, 0), SbVec3f(0, -1, 0), SbVec3f(0, 1, 0), SbVec3f(-1, 1, 0)};
    coords->point.setValues(0, 4, points);
    rtt->addChild(model);
    rtt->addChild(base);
    rtt->addChild(coords);
    rtt->addChild(new SoFaceSet);
  }
};

// Renders the targets under an orthographic camera (near 1, far 10), runs the effect in the
// same traversal and reads its output back (4 floats per texel).
std::vector<float> runEffect(RenderTarget& target, Targets& targets,
                             const std::function<SoTexture2*(SoGLRenderAction*)>& effect, SoTexture2** output = nullptr)
{
  std::vector<float> texels;
  SoRef<SoSeparator> root = new SoSeparator;
  auto* camera = new SoOrthographicCamera;
  camera->position.setValue(SbVec3f(0.f, 0.f, 5.f));
  camera->nearDistance.setValue(1.f);
  camera->farDistance.setValue(10.f);
  root->addChild(camera);
  root->addChild(targets.rtt.ptr());
  struct Data
  {
    const std::function<SoTexture2*(SoGLRenderAction*)>* effect;
    std::vector<float>* texels;
    SoTexture2** output;
  } data{&effect, &texels, output};
  auto* callback = new SoCallback;
  callback->setCallback(
      [](void* p, SoAction* action) {
        if (!action->isOfType(SoGLRenderAction::getClassTypeId()))
          return;
        auto* d = static_cast<Data*>(p);
        SoTexture2* result = (*d->effect)(static_cast<SoGLRenderAction*>(action));
        if (d->output != nullptr)
          *d->output = result;
        SoState* state = action->getState();
        auto* context = quillon::renderer::RendererContext::getRendererContext(state);
        context->addReadbackCommand(state, result);
        context->flush(state, true);
        if (!context->copyTextureData(result) || result->getImageDataType() != SbDataType::FLOAT)
          return;
        const auto* first = static_cast<const float*>(result->getImageData());
        d->texels->assign(first, first + kSize * kSize * 4);
      },
      &data);
  root->addChild(callback);
  target.render(root.ptr());
  return texels;
}

std::array<float, 4> at(const std::vector<float>& texels, int x, int y)
{
  const size_t i = static_cast<size_t>(y * kSize + x) * 4;
  return {texels[i], texels[i + 1], texels[i + 2], texels[i + 3]};
}

void expectNear(const std::array<float, 4>& got, const std::array<float, 4>& expected, const char* what)
{
  for (size_t c = 0; c < 4; ++c)
    EXPECT_NEAR(got[c], expected[c], 2e-3) << what << " component " << c;
}

class ImageEffects : public ::testing::Test
{
protected:
  static void SetUpTestSuite() { SoDB::init(); }
};
} // namespace

TEST_F(ImageEffects, EdgeDetectionMarksTheBoundaryOnly)
{
  RenderTarget target(kSize, kSize);
  ASSERT_TRUE(target.isReady());
  Targets targets;
  SoEdgeDetect edges;
  edges.setEdgeColor(SbColor(1.f, 0.f, 0.f));
  edges.setInnerThreashold(0.5f);
  edges.setOuterThreshold(0.5f);
  for (bool luminance : {true, false})
  {
    edges.useLuminance(luminance);
    edges.useDepth(!luminance);
    const auto texels = runEffect(target, targets, [&](SoGLRenderAction* a) {
      return edges.apply(a, targets.color.ptr(), targets.depth.ptr());
    });
    ASSERT_EQ(texels.size(), static_cast<size_t>(kSize * kSize * 4)) << "luminance " << luminance;
    for (int y : {4, 16, 28})
    {
      expectNear(at(texels, 15, y), {1.f, 0.f, 0.f, 1.f}, "left of the boundary");
      expectNear(at(texels, 16, y), {1.f, 0.f, 0.f, 1.f}, "right of the boundary");
      expectNear(at(texels, 5, y), {1.f, 1.f, 1.f, 1.f}, "inside the white half");
      expectNear(at(texels, 26, y), {0.f, 0.f, 0.f, 1.f}, "inside the clear half");
    }
  }
  // No source: the input itself.
  edges.useLuminance(false);
  edges.useDepth(false);
  SoTexture2* result = nullptr;
  runEffect(target, targets, [&](SoGLRenderAction* a) { return edges.apply(a, targets.color.ptr(), nullptr); }, &result);
  EXPECT_EQ(result, targets.color.ptr());
}

TEST_F(ImageEffects, FogBlendsByEyeDistance)
{
  RenderTarget target(kSize, kSize);
  ASSERT_TRUE(target.isReady());
  Targets targets;
  SoFogEffect fog;
  fog.setFogColor(SbColor(0.f, 0.f, 1.f));
  fog.setFogVisibility(11.f);
  fog.setFogType(SoFogEffect::HAZE);
  const auto texels = runEffect(target, targets, [&](SoGLRenderAction* a) {
    return fog.apply(a, targets.color.ptr(), targets.depth.ptr());
  });
  ASSERT_FALSE(texels.empty());
  // The white half lies 5 from the eye (the camera also views the targets' scene): 6/11
  // visible; the clear depth is the far distance 10: 1/11 visible.
  expectNear(at(texels, 5, 5), {6.f / 11.f, 6.f / 11.f, 1.f, 1.f}, "near half");
  expectNear(at(texels, 25, 5), {0.f, 0.f, 10.f / 11.f, 1.f}, "far half");
  fog.setFogType(SoFogEffect::NONE);
  SoTexture2* result = nullptr;
  runEffect(target, targets, [&](SoGLRenderAction* a) { return fog.apply(a, targets.color.ptr(), targets.depth.ptr()); },
            &result);
  EXPECT_EQ(result, targets.color.ptr());
}

TEST_F(ImageEffects, OtherEffectsCopyTheirInput)
{
  RenderTarget target(kSize, kSize);
  ASSERT_TRUE(target.isReady());
  Targets targets;
  SoScreenSpaceAmbientOcclusion occlusion;
  SoDeferredLighting lighting;
  SoDepthOfField depthOfField;
  const std::function<SoTexture2*(SoGLRenderAction*)> effects[] = {
      [&](SoGLRenderAction* a) { return occlusion.apply(a, targets.color.ptr(), targets.depth.ptr(), nullptr); },
      [&](SoGLRenderAction* a) { return lighting.apply(a, targets.color.ptr(), targets.depth.ptr(), nullptr); },
      [&](SoGLRenderAction* a) { return depthOfField.apply(a, targets.color.ptr(), targets.depth.ptr()); },
  };
  for (const auto& effect : effects)
  {
    SoTexture2* result = nullptr;
    const auto texels = runEffect(target, targets, effect, &result);
    EXPECT_NE(result, targets.color.ptr());
    ASSERT_FALSE(texels.empty());
    expectNear(at(texels, 5, 5), {1.f, 1.f, 1.f, 1.f}, "white half");
    expectNear(at(texels, 25, 5), {0.f, 0.f, 0.f, 1.f}, "clear half");
  }
}
