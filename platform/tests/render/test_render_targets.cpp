// Render targets, the screen quad, ordered draw lists and read-backs of the renderer context.
#include "render_test_util.h"

#include <Quillon/SoInput.h>
#include <Quillon/SoRef.h>
#include <Quillon/elements/SoRenderToTargetElement.h>
#include <Quillon/misc/SoRendererContext.h>
#include <Quillon/nodes/SoCallback.h>
#include <Quillon/nodes/SoCoordinate3.h>
#include <Quillon/nodes/SoDepthBuffer.h>
#include <Quillon/nodes/SoFaceSet.h>
#include <Quillon/nodes/SoPropertyNodes.h>
#include <Quillon/nodes/SoRenderToTarget.h>
#include <Quillon/nodes/SoResetTransform.h>
#include <Quillon/nodes/SoScreenQuad.h>
#include <Quillon/nodes/SoSeparator.h>
#include <Quillon/nodes/SoSetMatrix.h>
#include <Quillon/nodes/SoShaderParameter.h>
#include <Quillon/nodes/SoShaderProgram.h>
#include <Quillon/nodes/SoTexture.h>
#include <Quillon/nodes/SoTextureUnit.h>
#include <Quillon/nodes/SoTranslation.h>

#include <array>
#include <functional>

using quillon::renderer::RendererContext;

namespace
{
// Rectangle [x0, x1] x [y0, y1] at depth z in normalised device coordinates (no camera: every
// matrix is the identity), in a flat colour.
SoSeparator* flatRectangle(float x0, float y0, float x1, float y1, float z, const SbColor& color)
{
  auto* root = new SoSeparator;
  auto* model = new SoLightModel;
  model->model.setValue(SoLightModel::BASE_COLOR);
  auto* base = new SoBaseColor;
  base->rgb.setValue(color);
  auto* coords = new SoCoordinate3;
  const std::array<SbVec3f, 4> points{SbVec3f(x0, y0, z), SbVec3f(x1, y0, z), SbVec3f(x1, y1, z), SbVec3f(x0, y1, z)};
  coords->point.setValues(0, 4, points.data());
  root->addChild(model);
  root->addChild(base);
  root->addChild(coords);
  root->addChild(new SoFaceSet);
  return root;
}

// Runs `body` inside a render traversal, with the traversal's state (an SoCallback node).
void renderWithState(RenderTarget& target, const std::function<void(SoState*)>& body)
{
  SoRef<SoSeparator> root = new SoSeparator;
  auto* callback = new SoCallback;
  callback->setCallback(
      [](void* data, SoAction* action) {
        if (action->isOfType(SoGLRenderAction::getClassTypeId()))
          (*static_cast<const std::function<void(SoState*)>*>(data))(action->getState());
      },
      const_cast<std::function<void(SoState*)>*>(&body));
  root->addChild(callback);
  target.render(root.ptr());
}

class RenderTargets : public ::testing::Test
{
protected:
  static void SetUpTestSuite() { SoDB::init(); }

  // A colour target (float) and a depth target of 32 x 32 holding a rectangle over the left
  // half at z = 0.4 (depth 0.7) in colour (0.25, 0.5, 0.75) on a clear colour (0, 0, 0, 0).
  SoRenderToTarget* makeTargets()
  {
    m_color = new SoTexture2;
    m_color->internalFormat.setValue(SoTexture::RGBA_FLOAT32);
    m_color->minFilter.setValue(SoTexture::NEAREST);
    m_color->magFilter.setValue(SoTexture::NEAREST);
    m_depth = new SoTexture2;
    m_depth->internalFormat.setValue(SoTexture::DEPTH32F);
    m_depth->minFilter.setValue(SoTexture::NEAREST);
    m_depth->magFilter.setValue(SoTexture::NEAREST);
    auto* rtt = new SoRenderToTarget;
    rtt->size.setValue(SbVec2i32(32, 32));
    rtt->targets.set1Value(SoRenderToTarget::COLOR0, m_color.ptr());
    rtt->targets.set1Value(SoRenderToTarget::DEPTH, m_depth.ptr());
    rtt->clearColorValue.setValue(SbVec4f(0.f, 0.f, 0.f, 0.f));
    rtt->addChild(flatRectangle(-1.f, -1.f, 0.f, 1.f, 0.4f, SbColor(0.25f, 0.5f, 0.75f)));
    return rtt;
  }

  SoRef<SoTexture2> m_color;
  SoRef<SoTexture2> m_depth;
};

// Fragment stage writing the colour target's rgb and the depth target's value into alpha.
const char* const kSampleTargetsFragment = R"(
//!qln_include <Quillon/qlnShaderVariables.h>
//!qln_include <Quillon/qlnDepthPeeling_frag.h>
uniform sampler2D colorTarget;
uniform sampler2D depthTarget;
void main()
{
  vec2 uv = QlnFragmentTexCoord(0).xy;
  QlnDepthPeelingOutputColor(vec4(texture(colorTarget, uv).rgb, texture(depthTarget, uv).r));
}
)";

const char* const kScreenVertex = R"(#version 410 core
//!qln_include <Quillon/qlnShapeAttribute.h>
//!qln_include <Quillon/qlnShaderVariables.h>
void main()
{
  gl_Position = QlnVertexPosition();
  QlnSetTexCoord(0, QlnVertexTexCoord(0));
}
)";
} // namespace

TEST_F(RenderTargets, ColourAndDepthTargetsAreReadBackByTheRendererContext)
{
  RenderTarget target(16, 16);
  ASSERT_TRUE(target.isReady());
  SoRef<SoSeparator> root = new SoSeparator;
  root->addChild(makeTargets());
  PostedErrors errors;
  target.render(root.ptr());
  EXPECT_TRUE(errors.messages().empty()) << errors.messages().front();
  // The frame itself is untouched by the target's drawing, and its viewport is back.
  const auto frame = target.readBytes();
  EXPECT_EQ(target.pixel(frame, 2, 8), (std::array<int, 4>{0, 0, 0, 255}));

  renderWithState(target, [&](SoState* state) {
    RendererContext* context = RendererContext::getRendererContext(state);
    ASSERT_NE(context, nullptr);
    context->addReadbackCommand(state, m_color.ptr());
    context->addReadbackCommand(state, m_depth.ptr());
    context->flush(state, true);
    EXPECT_TRUE(context->copyTextureData(m_color.ptr()));
    EXPECT_TRUE(context->copyTextureData(m_depth.ptr()));
    EXPECT_FALSE(context->copyTextureData(m_color.ptr())) << "the data is moved once";
  });

  ASSERT_EQ(m_color->getImageSize(), SbVec3i32(32, 32, 1));
  ASSERT_EQ(m_color->getImageNumComponents(), 4);
  ASSERT_EQ(m_depth->getImageNumComponents(), 1);
  const auto* color = static_cast<const float*>(m_color->getImageData());
  const auto* depth = static_cast<const float*>(m_depth->getImageData());
  ASSERT_NE(color, nullptr);
  ASSERT_NE(depth, nullptr);
  struct Expected
  {
    int x, y;
    std::array<float, 4> rgba;
    float depth;
  };
  const Expected table[] = {
      {4, 4, {0.25f, 0.5f, 0.75f, 1.f}, 0.7f},
      {15, 28, {0.25f, 0.5f, 0.75f, 1.f}, 0.7f},
      {17, 4, {0.f, 0.f, 0.f, 0.f}, 1.f},
      {30, 30, {0.f, 0.f, 0.f, 0.f}, 1.f},
  };
  for (const Expected& e : table)
  {
    const size_t i = static_cast<size_t>(e.y * 32 + e.x);
    for (int c = 0; c < 4; ++c)
      EXPECT_NEAR(color[i * 4 + static_cast<size_t>(c)], e.rgba[static_cast<size_t>(c)], 1e-3)
          << "colour " << c << " at " << e.x << "," << e.y;
    EXPECT_NEAR(depth[i], e.depth, 1e-3) << "depth at " << e.x << "," << e.y;
  }
}

TEST_F(RenderTargets, ScreenQuadSamplesBothTargetsInTheSameFrame)
{
  RenderTarget target(32, 32, GL_RGBA32F);
  ASSERT_TRUE(target.isReady());
  SoInput::addInMemoryTextFile("qlntest/sample_targets_frag.glsl", kSampleTargetsFragment);
  SoInput::addInMemoryTextFile("qlntest/screen_vert.glsl", kScreenVertex);
  SoRef<SoSeparator> root = new SoSeparator;
  root->addChild(makeTargets());
  // A camera-like transform that the screen quad must ignore.
  auto* translation = new SoTranslation;
  translation->translation.setValue(SbVec3f(0.5f, 0.5f, 0.f));
  root->addChild(translation);
  auto* unit1 = new SoTextureUnit;
  unit1->unit.setValue(1);
  auto* unit0 = new SoTextureUnit;
  unit0->unit.setValue(0);
  root->addChild(m_color.ptr());
  root->addChild(unit1);
  root->addChild(m_depth.ptr());
  root->addChild(unit0);
  auto* program = new SoShaderProgram;
  program->setVertexShader(0, "qlntest/screen_vert.glsl");
  SoFragmentShader* fragment = program->setFragmentShader(1, "qlntest/sample_targets_frag.glsl");
  fragment->addShaderParameter<SoShaderParameter1i>("colorTarget", 0);
  fragment->addShaderParameter<SoShaderParameter1i>("depthTarget", 1);
  root->addChild(program);
  root->addChild(new quillon::node::SoScreenQuad);
  PostedErrors errors;
  target.render(root.ptr(), {0.3f, 0.3f, 0.3f, 0.3f});
  EXPECT_TRUE(errors.messages().empty()) << errors.messages().front();
  const auto pixels = target.readFloats();
  for (int y = 0; y < 32; y += 5)
    for (int x = 0; x < 32; x += 3)
    {
      const bool inside = x < 16;
      const size_t i = static_cast<size_t>(y * 32 + x) * 4;
      EXPECT_NEAR(pixels[i + 0], inside ? 0.25f : 0.f, 1e-3) << x << "," << y;
      EXPECT_NEAR(pixels[i + 1], inside ? 0.5f : 0.f, 1e-3) << x << "," << y;
      EXPECT_NEAR(pixels[i + 2], inside ? 0.75f : 0.f, 1e-3) << x << "," << y;
      EXPECT_NEAR(pixels[i + 3], inside ? 0.7f : 1.f, 1e-3) << x << "," << y;
    }
}

TEST_F(RenderTargets, ElementGivesTheTargetTexturesInsideTheSeparatorOnly)
{
  RenderTarget target(8, 8);
  ASSERT_TRUE(target.isReady());
  SoRef<SoSeparator> root = new SoSeparator;
  SoRenderToTarget* rtt = makeTargets();
  root->addChild(rtt);
  std::vector<SoTexture*> seen;
  auto* probe = new SoCallback;
  probe->setCallback(
      [](void* data, SoAction* action) {
        if (action->isOfType(SoGLRenderAction::getClassTypeId()))
          static_cast<std::vector<SoTexture*>*>(data)->push_back(
              SoRenderToTargetElement::getTargetTexture(action->getState(), SoRenderToTarget::DEPTH));
      },
      &seen);
  rtt->addChild(probe);
  root->addChild(probe);
  target.render(root.ptr());
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], m_depth.ptr());
  EXPECT_EQ(seen[1], nullptr);
}

TEST_F(RenderTargets, FragmentsQueryCountsTheDrawnSamples)
{
  RenderTarget target(8, 8);
  ASSERT_TRUE(target.isReady());
  SoRef<SoSeparator> root = new SoSeparator;
  SoRenderToTarget* rtt = makeTargets();
  rtt->enableFragmentsQuery.setValue(TRUE);
  root->addChild(rtt);
  target.render(root.ptr());
  EXPECT_EQ(rtt->getFragmentsCount(), 16u * 32u);
}

TEST_F(RenderTargets, DrawListSlotsRunInSlotOrderWhateverTheRecordingOrder)
{
  RenderTarget target(16, 16);
  ASSERT_TRUE(target.isReady());
  // Three quads over the whole frame at one depth: with the default LESS depth test the first
  // one drawn stays visible, with LEQUAL the last one does.
  const std::array<SbColor, 3> colors{SbColor(1.f, 0.f, 0.f), SbColor(0.f, 1.f, 0.f), SbColor(0.f, 0.f, 1.f)};
  std::vector<SoRef<SoSeparator>> quads;
  for (const SbColor& c : colors)
    quads.emplace_back(flatRectangle(-1.f, -1.f, 1.f, 1.f, 0.f, c));
  // Slot s draws quad s; recorded in the order 3, 1, 2 (slots 2, 0, 1).
  renderWithState(target, [&](SoState* state) {
    RendererContext* context = RendererContext::getRendererContext(state);
    ASSERT_NE(context, nullptr);
    context->beginDrawCommandList(state, 3);
    for (size_t slot : {2u, 0u, 1u})
    {
      context->setDrawCommandListIndex(state, slot);
      SoGLRenderAction* action = static_cast<SoGLRenderAction*>(state->getAction());
      action->forwardTraversal(quads[slot].ptr());
    }
    EXPECT_TRUE(context->isRecording());
    const auto before = target.readBytes();
    EXPECT_EQ(target.pixel(before, 8, 8), (std::array<int, 4>{0, 0, 0, 255})) << "nothing drawn while recording";
    context->endDrawCommandList(state);
  });
  const auto pixels = target.readBytes();
  EXPECT_EQ(target.pixel(pixels, 8, 8), (std::array<int, 4>{255, 0, 0, 255})) << "slot 0 drew first";

  // With LEQUAL the last slot shows.
  std::vector<SoRef<SoSeparator>> over;
  renderWithState(target, [&](SoState* state) {
    RendererContext* context = RendererContext::getRendererContext(state);
    context->beginDrawCommandList(state, 3);
    for (size_t slot : {2u, 0u, 1u})
    {
      context->setDrawCommandListIndex(state, slot);
      SoRef<SoSeparator> layered = new SoSeparator;
      auto* depth = new SoDepthBuffer;
      depth->function.setValue(SoDepthBuffer::LEQUAL);
      layered->addChild(depth);
      layered->addChild(quads[slot].ptr());
      over.push_back(layered);
      static_cast<SoGLRenderAction*>(state->getAction())->forwardTraversal(layered.ptr());
    }
    context->endDrawCommandList(state);
  });
  const auto last = target.readBytes();
  EXPECT_EQ(target.pixel(last, 8, 8), (std::array<int, 4>{0, 0, 255, 255})) << "slot 2 drew last";
}

TEST_F(RenderTargets, SetMatrixAndResetTransformReplaceTheModelMatrix)
{
  RenderTarget target(16, 16);
  ASSERT_TRUE(target.isReady());
  SoRef<SoSeparator> root = new SoSeparator;
  auto* translation = new SoTranslation;
  translation->translation.setValue(SbVec3f(5.f, 0.f, 0.f)); // out of view
  root->addChild(translation);
  auto* reset = new SoResetTransform;
  root->addChild(reset);
  auto* projection = new quillon::node::SoSetMatrix;
  projection->matrixType.setValue(quillon::node::SoSetMatrix::PROJECTION);
  SbMatrix scale;
  scale.setScale(SbVec3f(0.5f, 1.f, 1.f)); // the right half of the quad maps to [0, 0.5]
  projection->matrix.setValue(scale);
  root->addChild(projection);
  root->addChild(flatRectangle(0.f, -1.f, 2.f, 1.f, 0.f, SbColor(1.f, 1.f, 1.f)));
  target.render(root.ptr());
  const auto pixels = target.readBytes();
  EXPECT_EQ(target.pixel(pixels, 4, 8)[0], 0) << "left of x = 0 stays clear";
  EXPECT_EQ(target.pixel(pixels, 10, 8)[0], 255) << "x in [0, 1] after the projection";
  EXPECT_EQ(target.pixel(pixels, 14, 8)[0], 255);
}

TEST_F(RenderTargets, TargetSetOnAPushedStateBeforeApplyReceivesTheDrawing)
{
  RenderTarget target(8, 8);
  ASSERT_TRUE(target.isReady());
  // An own action drawing a pass into a texture: push its state, set the target, apply, read
  // back, pop.
  SoRef<SoTexture2> patch = new SoTexture2;
  SoRenderToTargetElement::Parameters parameters;
  parameters.size = SbVec2i32(4, 2);
  parameters.targets[SoRenderToTarget::COLOR0] = patch.ptr();
  parameters.clearColorValues[SoRenderToTarget::COLOR0] = SbVec4f(0.f, 0.f, 1.f, 1.f);
  SoRef<SoSeparator> pass = flatRectangle(-1.f, -1.f, 0.f, 1.f, 0.f, SbColor(1.f, 1.f, 0.f));
  SoGLRenderAction action(SbViewportRegion(4, 2));
  SoState* state = action.getState();
  state->push();
  SoRenderToTargetElement::set(state, nullptr, parameters);
  action.apply(pass.ptr());
  RendererContext* context = RendererContext::getRendererContext(state);
  ASSERT_NE(context, nullptr);
  context->addReadbackCommand(state, patch.ptr());
  context->flush(state, true);
  ASSERT_TRUE(context->copyTextureData(patch.ptr()));
  state->pop();
  const auto* texels = static_cast<const unsigned char*>(patch->getImageData());
  ASSERT_NE(texels, nullptr);
  // Row 0: two yellow texels, then two of the clear colour.
  const std::array<int, 4> yellow{255, 255, 0, 255}, blue{0, 0, 255, 255};
  for (int x = 0; x < 4; ++x)
    for (int c = 0; c < 4; ++c)
      EXPECT_EQ(texels[x * 4 + c], (x < 2 ? yellow : blue)[static_cast<size_t>(c)]) << "texel " << x;
  GLint framebuffer = -1;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &framebuffer);
  EXPECT_NE(framebuffer, 0) << "the test's own framebuffer is bound again";
  // The next application starts from a fresh state again.
  EXPECT_EQ(SoRenderToTargetElement::getTargetTexture(action.getState(), SoRenderToTarget::COLOR0), nullptr);
}
