// Render targets, differential state, the frame-rate overlay and the present paths, on an
// OpenGL context of the test's own.
#include "../gl/GLTestSupport.h"

#include "renderer/GL/PresentFrameGL.h"
#include "renderer/GL/RenderTargetGL.h"
#include "renderer/GL/RendererGL46.h"
#include "renderer/GL/StateGL.h"
#include "renderer/GL/TextureGL.h"
#include "utils/GL/ProgramBuilderGL.h"

#include <DazeriDodeda/DazeriDodeda.h>

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <thread>
#include <memory>
#include <vector>

using namespace dazeridodeda;
using dazeridodeda::test::CurrentContext;
using dazeridodeda::test::LogCapture;

namespace
{
class GLObjects : public ::testing::Test
{
protected:
  void SetUp() override
  {
    dazeridodeda::init();
    ASSERT_TRUE(m_context.isCurrent());
  }

  std::unique_ptr<TextureGL> texture(TextureType type, TextureFormat format = TEX_FORMAT_RGBA8, uint32_t depth = 1)
  {
    TextureProperties properties;
    properties.texType = type;
    properties.width = 8;
    properties.height = 8;
    properties.depth = depth;
    properties.maxLevel = 0;
    properties.texFormat = format;
    if (format == TEX_FORMAT_DEPTH24_STENCIL8)
    {
      properties.imgFormat = SbEnums::IMG_FORMAT_DEPTH_STENCIL;
      properties.imgDataType = SbDataType::UNSIGNED_INT32;
    }
    auto result = std::make_unique<TextureGL>();
    result->create(properties);
    return result;
  }

  static RenderTextureProperty attachment(RenderTargetAttachment point, uint16_t layer = 0)
  {
    RenderTextureProperty property;
    property.handle = TextureHandle(static_cast<uint32_t>(point));
    property.attachment = point;
    property.layer = layer;
    return property;
  }

  static GLint framebufferInteger(GLuint fbo, GLenum name)
  {
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    GLint value = 0;
    glGetIntegerv(name, &value);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    return value;
  }

  static GLint attachedName(GLuint fbo, GLenum point)
  {
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    GLint value = 0;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, point, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &value);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    return value;
  }

  CurrentContext m_context;
};

TEST_F(GLObjects, RenderTargetDrawBuffersFollowTheAttachmentOrder)
{
  auto color0 = texture(TEXTURE_2D);
  auto color2 = texture(TEXTURE_2D);
  RenderTargetGL target;
  RenderTargetProperties properties;
  properties.renderTargets = {attachment(COLOR_ATTACHMENT2), attachment(COLOR_ATTACHMENT0)};
  target.update(properties, {color2.get(), color0.get()});
  ASSERT_NE(target.getId(), 0u);
  EXPECT_EQ(framebufferInteger(target.getId(), GL_DRAW_BUFFER0), GL_COLOR_ATTACHMENT2);
  EXPECT_EQ(framebufferInteger(target.getId(), GL_DRAW_BUFFER1), GL_COLOR_ATTACHMENT0);
  EXPECT_TRUE(target.isColorTargetAttached(0));
  EXPECT_FALSE(target.isColorTargetAttached(1));
  EXPECT_TRUE(target.isColorTargetAttached(2));
  EXPECT_FALSE(target.isDepthTargetAttached());
  // The caller's binding is the same after a rebuild.
  GLint bound = -1;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
  EXPECT_EQ(bound, 0);

  auto depth = texture(TEXTURE_2D, TEX_FORMAT_DEPTH24_STENCIL8);
  RenderTargetGL depthOnly;
  RenderTargetProperties depthProperties;
  depthProperties.renderTargets = {attachment(DEPTH_STENCIL_ATTACHMENT)};
  depthOnly.update(depthProperties, {depth.get()});
  EXPECT_TRUE(depthOnly.isDepthStencilTargetAttached());
  EXPECT_EQ(framebufferInteger(depthOnly.getId(), GL_DRAW_BUFFER0), GL_NONE);
  EXPECT_EQ(framebufferInteger(depthOnly.getId(), GL_READ_BUFFER), GL_NONE);
}

TEST_F(GLObjects, RenderTargetWithoutAttachmentsMakesItsFramebufferAtFirstUse)
{
  RenderTargetGL target;
  target.update(RenderTargetProperties(), {});
  EXPECT_EQ(target.getId(), 0u);
  target.use();
  EXPECT_NE(target.getId(), 0u);
  GLint bound = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
  EXPECT_EQ(static_cast<GLuint>(bound), target.getId());
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

TEST_F(GLObjects, RenderTargetLimitsAreReportedAndNeverOverrun)
{
  std::vector<std::unique_ptr<TextureGL>> owned;
  std::vector<TextureGL*> textures;
  RenderTargetProperties properties;
  for (unsigned i = 0; i < 9; ++i)
  {
    owned.push_back(texture(TEXTURE_2D));
    textures.push_back(owned.back().get());
    properties.renderTargets.push_back(attachment(static_cast<RenderTargetAttachment>(i)));
  }
  LogCapture log;
  RenderTargetGL nine;
  nine.update(properties, textures);
  EXPECT_EQ(log.count("[RenderTargetGL] Number of color attachments is greater than the maximum number of draw buffers."),
            1u);
  EXPECT_TRUE(nine.isColorTargetAttached(8));

  // More attachments than the table holds: the extra ones are left out, with a message.
  for (unsigned i = 9; i < 20; ++i)
  {
    owned.push_back(texture(TEXTURE_2D));
    textures.push_back(owned.back().get());
    properties.renderTargets.push_back(attachment(static_cast<RenderTargetAttachment>(i % 16)));
  }
  RenderTargetGL many;
  many.update(properties, textures);
  EXPECT_EQ(log.count("[RenderTargetGL] Number of attachments is greater than the maximum number of attachments."), 1u);
  EXPECT_EQ(many.getAttachment(RenderTargetGL::MaxAttachmentEntries - 1).target, static_cast<GLenum>(GL_INVALID_ENUM));
}

TEST_F(GLObjects, RenderTargetLayersOfCubeMaps)
{
  auto cube = texture(TEXTURE_CUBE_MAP);
  RenderTargetGL target;
  RenderTargetProperties properties;
  properties.renderTargets = {attachment(COLOR_ATTACHMENT0, 6)};
  target.update(properties, {cube.get()});
  EXPECT_EQ(attachedName(target.getId(), GL_COLOR_ATTACHMENT0), 0);
  properties.renderTargets = {attachment(COLOR_ATTACHMENT0, 3)};
  target.update(properties, {cube.get()});
  EXPECT_EQ(static_cast<GLuint>(attachedName(target.getId(), GL_COLOR_ATTACHMENT0)), cube->getId());
}

TEST_F(GLObjects, RenderTargetFollowsTexturesThatChangeAndDropsTexturesThatGo)
{
  auto color = texture(TEXTURE_2D);
  auto other = texture(TEXTURE_2D);
  RenderTargetGL target;
  RenderTargetProperties properties;
  properties.renderTargets = {attachment(COLOR_ATTACHMENT0), attachment(COLOR_ATTACHMENT1)};
  target.update(properties, {color.get(), other.get()});
  const GLuint first = target.getId();

  // A new texture name: re-attached at the next use.
  TextureProperties array;
  array.texType = TEXTURE_2D_ARRAY;
  array.width = 8;
  array.height = 8;
  array.depth = 2;
  array.maxLevel = 0;
  color->update(array);
  EXPECT_TRUE(target.needRecreate());
  target.use();
  EXPECT_EQ(static_cast<GLuint>(attachedName(target.getId(), GL_COLOR_ATTACHMENT0)), color->getId());
  EXPECT_NE(first, 0u);

  // A destroyed texture is never reached again: the target drops it and rebuilds.
  other->destroy();
  other.reset();
  EXPECT_EQ(target.getTextures()[1], nullptr);
  target.use();
  EXPECT_FALSE(target.isColorTargetAttached(1));
  EXPECT_TRUE(target.isColorTargetAttached(0));
  // A texture dropped without destroy() goes the same way.
  color.reset();
  EXPECT_EQ(target.getTextures()[0], nullptr);
  target.use();
  EXPECT_FALSE(target.isColorTargetAttached(0));
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

TEST_F(GLObjects, SrgbIsOnOnlyWhileAnSrgbTargetIsBound)
{
  auto color = texture(TEXTURE_2D);
  RenderTargetGL srgb;
  RenderTargetProperties properties;
  properties.renderTargets = {attachment(COLOR_ATTACHMENT0)};
  properties.sRGB = true;
  srgb.update(properties, {color.get()});
  EXPECT_FALSE(glIsEnabled(GL_FRAMEBUFFER_SRGB));
  srgb.use();
  EXPECT_TRUE(glIsEnabled(GL_FRAMEBUFFER_SRGB));
  RenderTargetGL linear;
  properties.sRGB = false;
  linear.update(properties, {color.get()});
  linear.use();
  EXPECT_FALSE(glIsEnabled(GL_FRAMEBUFFER_SRGB));
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

TEST_F(GLObjects, DifferentialStateAppliesOnlyTheGroupsThatDiffer)
{
  GfxStateProperties current;
  StateGL::apply(current);
  // Outside changes that a re-applied group would overwrite.
  glLineWidth(5.0f);
  glEnable(GL_SCISSOR_TEST);
  glDepthFunc(GL_GREATER);

  auto next = std::make_shared<GfxStateProperties>(current);
  next->colorOutputState.target[3].enableBlend = true;
  next->colorOutputState.target[3].srcColorBlendFactor = SbEnums::BLEND_SRC_ALPHA;
  StateGL(next).applyDifferential(current);
  GLint factor = 0;
  glGetIntegeri_v(GL_BLEND_SRC_RGB, 3, &factor);
  EXPECT_EQ(factor, GL_SRC_ALPHA);
  EXPECT_TRUE(glIsEnabledi(GL_BLEND, 3));
  GLfloat width = 0;
  glGetFloatv(GL_LINE_WIDTH, &width);
  EXPECT_EQ(width, 5.0f);
  EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));
  GLint depthFunc = 0;
  glGetIntegerv(GL_DEPTH_FUNC, &depthFunc);
  EXPECT_EQ(depthFunc, GL_GREATER);

  // Whole application sets every group.
  StateGL(next).apply();
  glGetFloatv(GL_LINE_WIDTH, &width);
  EXPECT_EQ(width, 1.0f);
  EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
}

TEST_F(GLObjects, RasterizerScalesWidthsAndSetsOffsetsByMode)
{
  RasterizerProperties state;
  state.renderScale = 2.0f;
  state.lineWidth = 1.5f;
  state.pointSize = 3.0f;
  state.depthBias = 1.0f;
  state.offsetMode = 1;
  state.lineStipple.pattern = 0x00FF;
  state.lineStipple.factor = 2;
  StateGL::applyState(state);
  GLfloat value = 0;
  glGetFloatv(GL_LINE_WIDTH, &value);
  EXPECT_EQ(value, 3.0f);
  glGetFloatv(GL_POINT_SIZE, &value);
  EXPECT_EQ(value, 6.0f);
  EXPECT_TRUE(glIsEnabled(GL_POLYGON_OFFSET_FILL));
  EXPECT_FALSE(glIsEnabled(GL_POLYGON_OFFSET_LINE));
  glGetFloatv(GL_POLYGON_OFFSET_UNITS, &value);
  EXPECT_EQ(value, 1.0f);
  EXPECT_TRUE(glIsEnabled(GL_LINE_STIPPLE));
  GLint repeat = 0;
  glGetIntegerv(GL_LINE_STIPPLE_REPEAT, &repeat);
  EXPECT_EQ(repeat, 3);

  state.depthBias = 0.0f;
  state.offsetMode = 7;
  state.cullMode = CULL_NONE;
  StateGL::applyState(state);
  EXPECT_FALSE(glIsEnabled(GL_POLYGON_OFFSET_FILL));
  EXPECT_FALSE(glIsEnabled(GL_POLYGON_OFFSET_POINT));
  EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
  GLint cull = 0;
  glGetIntegerv(GL_CULL_FACE_MODE, &cull);
  EXPECT_EQ(cull, GL_BACK);
}

TEST_F(GLObjects, TextureEnvironmentFallsBackToReplace)
{
  TexEnvProperties texEnv;
  texEnv.enabledMask = 1u << 2;
  texEnv.model[2] = static_cast<TextureModel>(0);
  LogCapture log;
  StateGL::applyState(texEnv);
  EXPECT_EQ(log.count("Invalid texture model, falling back to REPLACE"), 1u);
  GLint unit = 0;
  glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
  EXPECT_EQ(unit, GL_TEXTURE0);
  glActiveTexture(GL_TEXTURE2);
  GLint mode = 0;
  glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &mode);
  EXPECT_EQ(mode, GL_REPLACE);
  glActiveTexture(GL_TEXTURE0);
}

TEST(FPSViewerDigits, LeadingZerosAreBlankAndLargeRatesSaturate)
{
  EXPECT_EQ(FPSViewer::digitsFor(0), (std::array<unsigned, 3>{10, 10, 0}));
  EXPECT_EQ(FPSViewer::digitsFor(5), (std::array<unsigned, 3>{10, 10, 5}));
  EXPECT_EQ(FPSViewer::digitsFor(60), (std::array<unsigned, 3>{10, 6, 0}));
  EXPECT_EQ(FPSViewer::digitsFor(105), (std::array<unsigned, 3>{1, 0, 5}));
  EXPECT_EQ(FPSViewer::digitsFor(1000), (std::array<unsigned, 3>{9, 9, 9}));

  const std::array<float, 24> coords = FPSViewer::texCoordsFor({1, 10, 7});
  // Right-top vertex of the left quad shows the top of glyph 1.
  EXPECT_FLOAT_EQ(coords[0], 1.0f);
  EXPECT_FLOAT_EQ(coords[1], 2.0f / 11.0f);
  EXPECT_FLOAT_EQ(coords[3], 1.0f / 11.0f);
  EXPECT_FLOAT_EQ(coords[8 + 1], 11.0f / 11.0f);
  EXPECT_FLOAT_EQ(coords[16 + 5], 7.0f / 11.0f);

  const std::array<unsigned char, 4 * 55> texels = FPSViewer::glyphTexels();
  // Digit 1 is a single middle column; the fourth column is spacing everywhere.
  for (int row = 5; row < 10; ++row)
  {
    EXPECT_EQ(texels[row * 4 + 0], 0);
    EXPECT_EQ(texels[row * 4 + 1], 255);
    EXPECT_EQ(texels[row * 4 + 3], 0);
  }
  // The top row of 7 is full and its bottom row only has the right column; row 0 is at the bottom.
  EXPECT_EQ(texels[(7 * 5 + 4) * 4 + 0], 255);
  EXPECT_EQ(texels[(7 * 5) * 4 + 0], 0);
  EXPECT_EQ(texels[(7 * 5) * 4 + 2], 255);
  for (int i = 50 * 4; i < 55 * 4; ++i)
    EXPECT_EQ(texels[i], 0);
}

TEST(ShaderBufferMergeLimits, EmptyBuffersDoNotDivideByZero)
{
  EXPECT_EQ(RendererGL46::computeIndirectBufferMaxSize(65536), 4096);
  EXPECT_EQ(RendererGL46::computeMergeBufferMaxSize(65536, 256, 128), 256);
  EXPECT_EQ(RendererGL46::computeMergeBufferMaxSize(65536, 0, 0), INT_MAX);
}

TEST_F(GLObjects, BuiltInProgramFailuresAreLogged)
{
  LogCapture log;
  EXPECT_EQ(utils::GL::buildProgram("Probe", "#version 330\nvoid main() { oops }", "#version 330\nvoid main() {}"), 0u);
  EXPECT_EQ(log.count("[Probe] Vertex shader failed to compile"), 1u);
}

TEST_F(GLObjects, FPSOverlayDrawsGreenDigitsAndRestoresState)
{
  FPSViewer viewer;
  viewer.initGL();
  EXPECT_EQ(viewer.getDisplayedGlyphs(), (std::array<unsigned, 3>{10, 10, 0}));
  test::ScopedPreferences noCore({{"QLN_DAZERIDODEDA_USE_GLCORE", "false"}});
  GLuint texture = 0, fbo = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 64, 64, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glBindTexture(GL_TEXTURE_2D, 0);
  glGenFramebuffers(1, &fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
  glViewport(0, 0, 64, 64);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  viewer.updateAndDrawGL(64, 64);
  // Refreshed at most four times a second: still "  0", drawn in the right quad (x 34 to 46).
  EXPECT_EQ(viewer.getDisplayedGlyphs(), (std::array<unsigned, 3>{10, 10, 0}));
  std::vector<unsigned char> pixels(64 * 64 * 4);
  glReadPixels(0, 0, 64, 64, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  size_t green = 0, elsewhere = 0;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x)
    {
      const unsigned char* p = &pixels[(static_cast<size_t>(y) * 64 + x) * 4];
      if (p[1] > 128)
        (x >= 34 && x < 46 && 64 - y > 10 && 64 - y <= 25 ? green : elsewhere) += 1;
    }
  EXPECT_GT(green, 0u);
  EXPECT_EQ(elsewhere, 0u);
  EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
  EXPECT_FALSE(glIsEnabled(GL_BLEND));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  viewer.updateAndDrawGL(64, 64);
  EXPECT_EQ(viewer.getDisplayedGlyphs(), (std::array<unsigned, 3>{10, 10, 2}));
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDeleteFramebuffers(1, &fbo);
  glDeleteTextures(1, &texture);
}

TEST_F(GLObjects, PresentIntoAnEmptyViewportDrawsNothingAndRestoresBindings)
{
  PresentFrameGL_GL present;
  FramebufferParameterGLEventArg frame;
  frame.setSize(SbVec2i32(0, 0));
  GLint program = -1;
  glViewport(1, 2, 3, 4);
  present.presentFrame(&frame);
  glGetIntegerv(GL_CURRENT_PROGRAM, &program);
  EXPECT_EQ(program, 0);
  GLint viewport[4] = {0, 0, 0, 0};
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(viewport[2], 3);
}

TEST_F(GLObjects, ReversePresentCopiesTheCallersFramebufferByteExact)
{
  constexpr int size = 16;
  std::vector<unsigned char> pattern(size * size * 4);
  for (size_t i = 0; i < pattern.size(); ++i)
    pattern[i] = static_cast<unsigned char>(i * 7 + 3);
  const auto makeTexture = [](GLint internalFormat, GLenum format, GLenum type, const void* data) {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, size, size, 0, format, type, data);
    glBindTexture(GL_TEXTURE_2D, 0);
    return id;
  };
  std::vector<GLuint> depthPattern(size * size);
  for (size_t i = 0; i < depthPattern.size(); ++i)
    depthPattern[i] = static_cast<GLuint>((i * 2654435761u) & 0xFFFFFF00u) | 0x5Au;
  const GLuint callerColor = makeTexture(GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, pattern.data());
  const GLuint callerDepth =
      makeTexture(GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, depthPattern.data());
  const GLuint engineColor = makeTexture(GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  const GLuint engineDepth = makeTexture(GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, nullptr);
  GLuint fbo = 0;
  glGenFramebuffers(1, &fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, callerColor, 0);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D, callerDepth, 0);
  ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));

  ReversePresentFrameGL_GL reverse;
  FramebufferParameterGLEventArg frame;
  frame.setSize(SbVec2i32(size, size));
  frame.setColorTexId(engineColor);
  frame.setDepthTexId(engineDepth);
  reverse.reversePresentFrame(&frame);
  GLint bound = 0;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound);
  EXPECT_EQ(static_cast<GLuint>(bound), fbo);

  std::vector<unsigned char> color(pattern.size());
  glBindTexture(GL_TEXTURE_2D, engineColor);
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, color.data());
  EXPECT_EQ(color, pattern);
  std::vector<GLuint> depth(depthPattern.size());
  glBindTexture(GL_TEXTURE_2D, engineDepth);
  glGetTexImage(GL_TEXTURE_2D, 0, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, depth.data());
  EXPECT_EQ(depth, depthPattern);
  glBindTexture(GL_TEXTURE_2D, 0);

  // Names that are no textures: nothing happens.
  frame.setColorTexId(0);
  reverse.reversePresentFrame(&frame);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDeleteFramebuffers(1, &fbo);
  const GLuint textures[4] = {callerColor, callerDepth, engineColor, engineDepth};
  glDeleteTextures(4, textures);
}
} // namespace
