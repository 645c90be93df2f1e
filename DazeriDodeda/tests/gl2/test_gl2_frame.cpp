// Frames drawn through the engine on both OpenGL renderers and presented into a framebuffer
// object of the caller: what lands inside and outside the geometry, with differential state on
// and off, merged and one by one.
#include "EngineFrameSupport.h"

#include <gtest/gtest.h>

using namespace dazeridodeda;
using namespace dazeridodeda::test;

namespace
{
struct Mode
{
  const char* renderer;
  bool expectGL46;
};

std::string modeName(const ::testing::TestParamInfo<Mode>& info)
{
  return info.param.expectGL46 ? "GL46" : "GL41";
}

void expectColor(const Image& image, int x, int y, std::array<int, 4> expected, int tolerance = 1)
{
  const std::array<int, 4> actual = image.at(x, y);
  for (int c = 0; c < 4; ++c)
    EXPECT_NEAR(actual[c], expected[c], tolerance) << "pixel (" << x << ", " << y << ") channel " << c;
}

size_t countDifferences(const Image& a, const Image& b)
{
  size_t differences = 0;
  for (size_t i = 0; i < a.pixels.size(); i += 4)
    for (size_t c = 0; c < 4; ++c)
      if (std::abs(int(a.pixels[i + c]) - int(b.pixels[i + c])) > 1)
      {
        ++differences;
        break;
      }
  return differences;
}

class EngineFrame : public ::testing::TestWithParam<Mode>
{
};

TEST_P(EngineFrame, TriangleIsDrawnIntoTheRenderTargetAndPresentedIntoTheCallersFramebuffer)
{
  EngineScene scene(GetParam().renderer);
  ASSERT_TRUE(scene.isValid());
  EXPECT_EQ(dynamic_cast<RendererGL46*>(&scene.renderer()) != nullptr, GetParam().expectGL46);

  // A red triangle with its right angle at the lower left of the frame.
  const DrawPropertiesHandle set =
      scene.createTriangles({{-0.5f, -0.5f, 0, 1, 0, 0, 1}, {0.5f, -0.5f, 0, 1, 0, 0, 1}, {-0.5f, 0.5f, 0, 1, 0, 0, 1}});
  const DrawHandle draw = scene.createDraw({set});
  auto cache = std::make_shared<RenderCache>();
  scene.clear(*cache, 0.0f, 0.0f, 1.0f);
  cache->draw(draw);
  scene.run(cache);

  CallerFramebuffer target(EngineScene::Size, EngineScene::Size);
  ASSERT_TRUE(target.isComplete());
  target.clear(0.0f, 1.0f, 0.0f);
  // What the present must give back.
  glViewport(3, 4, 5, 6);
  glActiveTexture(GL_TEXTURE2);
  GLuint callerTexture = 0;
  glGenTextures(1, &callerTexture);
  glBindTexture(GL_TEXTURE_2D, callerTexture);

  const Image image = scene.present(target);
  expectColor(image, 20, 20, {255, 0, 0, 255});  // inside
  expectColor(image, 40, 17, {255, 0, 0, 255});  // inside, near the hypotenuse's lower end
  expectColor(image, 50, 50, {0, 0, 255, 255});  // outside: the engine's clear colour
  expectColor(image, 5, 5, {0, 0, 255, 255});    // outside, below-left of the triangle
  expectColor(image, 40, 40, {0, 0, 255, 255});  // outside, beyond the hypotenuse

  GLint viewport[4] = {0, 0, 0, 0};
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(viewport[0], 3);
  EXPECT_EQ(viewport[3], 6);
  GLint unit = 0;
  glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
  EXPECT_EQ(unit, GL_TEXTURE2);
  GLint bound = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  EXPECT_EQ(static_cast<GLuint>(bound), callerTexture);
  glActiveTexture(GL_TEXTURE0);
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  EXPECT_EQ(bound, 0);
  glDeleteTextures(1, &callerTexture);
}

// Draws whose blend, depth and scissor states all differ, so that each draw changes groups.
std::vector<std::shared_ptr<GfxStateProperties>> varyingStates()
{
  std::vector<std::shared_ptr<GfxStateProperties>> states;
  auto opaque = std::make_shared<GfxStateProperties>();
  states.push_back(opaque);
  auto blended = std::make_shared<GfxStateProperties>();
  blended->colorOutputState.target[0].enableBlend = true;
  blended->colorOutputState.target[0].srcColorBlendFactor = SbEnums::BLEND_SRC_ALPHA;
  blended->colorOutputState.target[0].destColorBlendFactor = SbEnums::BLEND_ONE_MINUS_SRC_ALPHA;
  blended->depthStencilTest.enableDepthTest = false;
  states.push_back(blended);
  auto scissored = std::make_shared<GfxStateProperties>();
  scissored->scissortTest.enableScissor = true;
  scissored->scissortTest.region = SbVec4us(8, 8, 24, 40);
  scissored->depthStencilTest.depthFunc = SbEnums::COMP_FUNC_ALWAYS;
  states.push_back(scissored);
  auto noDepthWrite = std::make_shared<GfxStateProperties>();
  noDepthWrite->depthStencilTest.enableDepthWrite = false;
  noDepthWrite->colorOutputState.target[0].colorWriteMask[1] = false;
  states.push_back(noDepthWrite);
  return states;
}

Image renderVaryingStates(const Mode& mode, const char* differential)
{
  EngineScene scene(mode.renderer, {{"QLN_DAZERIDODEDA_DIFFERENTIAL_STATE", differential}});
  EXPECT_TRUE(scene.isValid());
  EXPECT_EQ(scene.renderer().isDifferentialStateEnabled(), std::string(differential) == "true");
  const std::vector<std::shared_ptr<GfxStateProperties>> states = varyingStates();
  auto cache = std::make_shared<RenderCache>();
  scene.clear(*cache, 0.1f, 0.1f, 0.1f);
  for (int round = 0; round < 2; ++round)
    for (size_t i = 0; i < states.size(); ++i)
    {
      const int x = static_cast<int>(i) * 12 + round * 4;
      const float z = round == 0 ? 0.5f : -0.5f;
      const DrawPropertiesHandle set = scene.createTriangles(
          rectangle(x, 4 + round * 10, x + 30, 50 + round * 6, 0.2f * (i + 1), 1.0f - 0.2f * i, 0.5f, 0.6f, z));
      cache->draw(scene.createDraw({set}, states[i]));
    }
  scene.run(cache);
  CallerFramebuffer target(EngineScene::Size, EngineScene::Size);
  return scene.present(target);
}

TEST_P(EngineFrame, DifferentialStateGivesTheSameImageAsWholeState)
{
  const Image differential = renderVaryingStates(GetParam(), "true");
  const Image whole = renderVaryingStates(GetParam(), "false");
  EXPECT_EQ(countDifferences(differential, whole), 0u);
  // The states did something: blending mixed colours, the scissor cut a draw.
  EXPECT_NE(differential.at(30, 30), differential.at(2, 2));
}

// 100 small squares on a 10 x 10 grid, each its own set of two triangles and its own colour.
std::vector<std::vector<ColoredVertex>> grid()
{
  std::vector<std::vector<ColoredVertex>> squares;
  for (int j = 0; j < 10; ++j)
    for (int i = 0; i < 10; ++i)
      squares.push_back(rectangle(2 + i * 6, 2 + j * 6, 6 + i * 6, 6 + j * 6, i / 9.0f, j / 9.0f, 0.5f));
  return squares;
}

Image renderGrid(const Mode& mode, bool merged, GLint uniformBlockLimit, size_t* batches)
{
  EngineScene scene(mode.renderer);
  EXPECT_TRUE(scene.isValid());
  if (auto* gl46 = dynamic_cast<RendererGL46*>(&scene.renderer()))
    gl46->setUniformBlockSizeLimit(uniformBlockLimit);
  auto cache = std::make_shared<RenderCache>();
  scene.clear(*cache, 0.0f, 0.0f, 0.0f);
  std::vector<DrawPropertiesHandle> sets;
  for (const std::vector<ColoredVertex>& square : grid())
    sets.push_back(scene.createTriangles(square));
  std::vector<DrawHandle> draws;
  if (merged)
    draws.push_back(scene.createDraw(sets));
  else
    for (const DrawPropertiesHandle& set : sets)
      draws.push_back(scene.createDraw({set}));
  for (const DrawHandle& draw : draws)
    cache->draw(draw);
  scene.run(cache);
  if (batches)
    *batches = scene.renderer().getDraw(draws.front())->getBatches().size();
  CallerFramebuffer target(EngineScene::Size, EngineScene::Size);
  return scene.present(target);
}

TEST_P(EngineFrame, HundredSmallDrawsGiveTheSameImageMergedAndOneByOne)
{
  size_t batches = 0;
  const Image merged = renderGrid(GetParam(), true, 0, &batches);
  EXPECT_EQ(batches, 1u);
  const Image single = renderGrid(GetParam(), false, 0, nullptr);
  EXPECT_EQ(countDifferences(merged, single), 0u);
  expectColor(merged, 3 + 9 * 6, 3 + 9 * 6, {255, 255, 128, 255});
  expectColor(merged, 1, 1, {0, 0, 0, 255});

  if (!GetParam().expectGL46)
    return;
  // 256 bytes give 16 draws per batch in uniform-buffer mode.
  const Image split = renderGrid(GetParam(), true, 256, &batches);
  EXPECT_EQ(batches, 7u);
  EXPECT_EQ(countDifferences(split, single), 0u);
}

TEST_P(EngineFrame, SamplesPassedQueryCountsTheRectanglesPixels)
{
  EngineScene scene(GetParam().renderer);
  ASSERT_TRUE(scene.isValid());
  QueryProperties properties;
  properties.type = SbEnums::QUERY_SAMPLES_PASSED;
  const QueryHandle query = scene.context().createQuery(properties);
  const DrawHandle draw = scene.createDraw({scene.createTriangles(rectangle(10, 20, 30, 30, 1, 1, 1))});
  auto cache = std::make_shared<RenderCache>();
  scene.clear(*cache, 0, 0, 0);
  cache->beginQuery(query);
  cache->draw(draw);
  cache->endQuery(query);
  cache->askQueryResult(query);
  scene.run(cache);
  EXPECT_EQ(scene.context().getQueryResult(query).samplesPassed, 20u * 10u);
}

TEST_P(EngineFrame, BatchesNeverKeepDestroyedBuffers)
{
  EngineScene scene(GetParam().renderer);
  ASSERT_TRUE(scene.isValid());
  const DrawPropertiesHandle first = scene.createTriangles(rectangle(4, 4, 20, 20, 1, 0, 0));
  const DrawPropertiesHandle second = scene.createTriangles(rectangle(30, 30, 50, 50, 0, 1, 0));
  const DrawHandle merged = scene.createDraw({first, second});
  const DrawHandle single = scene.createDraw({scene.createTriangles(rectangle(40, 4, 60, 20, 0, 0, 1))});
  const auto frame = [&scene, merged, single] {
    auto cache = std::make_shared<RenderCache>();
    scene.clear(*cache, 0, 0, 0);
    cache->draw(merged);
    cache->draw(single);
    scene.run(cache);
  };
  frame();
  std::shared_ptr<DrawGL> mergedDraw = scene.renderer().getDraw(merged);
  std::shared_ptr<DrawGL> singleDraw = scene.renderer().getDraw(single);
  ASSERT_TRUE(mergedDraw->isValid());
  ASSERT_TRUE(singleDraw->isValid());
  const std::vector<BufferHandle> owned = mergedDraw->getBatches().front()->m_buffers;
  ASSERT_FALSE(owned.empty());

  // Destroying a source buffer (the second set's colours, the single draw's positions)
  // invalidates the draws built from it; the next frame rebuilds them.
  BufferHandle colors = scene.m_buffers[3];
  VertexBufferHandle positions = scene.m_vertexBuffers[4];
  scene.context().destroyBuffer(colors);
  scene.context().destroyVertexBuffer(positions);
  auto empty = std::make_shared<RenderCache>();
  scene.run(empty);
  EXPECT_FALSE(mergedDraw->isValid());
  EXPECT_FALSE(singleDraw->isValid());
  frame();
  EXPECT_TRUE(mergedDraw->isValid());

  // Destroying the draw releases what its batches made and nothing of its sets.
  const std::vector<BufferHandle> rebuilt = mergedDraw->getBatches().front()->m_buffers;
  DrawHandle doomed = merged;
  scene.context().destroyDraw(doomed);
  scene.run(empty);
  for (const BufferHandle& handle : rebuilt)
    EXPECT_EQ(scene.renderer().getBuffer(handle), nullptr);
  EXPECT_NE(scene.renderer().getBuffer(scene.m_buffers[0]), nullptr);
  EXPECT_NE(scene.renderer().getVertexBuffer(scene.m_vertexBuffers[1]), nullptr);
}

// Caller code that draws with OpenGL inside the frame: clears a corner of the bound target.
class CornerTask : public TaskInterface
{
public:
  void run() override
  {
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 8, 8);
    glClearColor(1.0f, 1.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    ran = true;
  }
  bool ran = false;
};

TEST_P(EngineFrame, RenderTasksDrawInsideTheFrameAndBlitsCopyBetweenTargets)
{
  EngineScene scene(GetParam().renderer);
  ASSERT_TRUE(scene.isValid());
  TextureProperties color;
  color.width = EngineScene::Size;
  color.height = EngineScene::Size;
  color.maxLevel = 0;
  TextureHandle copyTexture = scene.context().createTexture(color);
  RenderTargetProperties copyProperties;
  RenderTextureProperty attachment;
  attachment.handle = copyTexture;
  copyProperties.renderTargets = {attachment};
  const RenderTargetHandle copy = scene.context().createRenderTarget(copyProperties);

  auto task = std::make_shared<CornerTask>();
  TaskProperties taskProperties;
  taskProperties.task = task;
  ShaderStateProperties taskState;
  taskState.core = *scene.shaderState();
  const DrawHandle draw = scene.createDraw({scene.createTriangles(rectangle(32, 32, 64, 64, 0, 1, 0))});
  auto cache = std::make_shared<RenderCache>();
  scene.clear(*cache, 0, 0, 1);
  cache->renderTask(taskProperties, std::make_shared<GfxStateProperties>(), taskState, false);
  BlitProperties blit;
  blit.srcRect = Vec4i32(0, 0, EngineScene::Size, EngineScene::Size);
  blit.destRect = blit.srcRect;
  blit.mask = COLOR_BUFFER;
  cache->blit(scene.renderTarget(), copy, blit);
  scene.run(cache);
  EXPECT_TRUE(task->ran);
  EXPECT_TRUE(scene.renderer().isStateDirty());
  EXPECT_FALSE(scene.renderer().getCurrentRenderTarget().isValid());

  auto second = std::make_shared<RenderCache>();
  second->draw(draw);
  second->readbackTexture(copyTexture);
  scene.run(second);
  // The draw after a task sets up all of its state again, the task's scissor included.
  EXPECT_FALSE(scene.renderer().isStateDirty());
  std::vector<unsigned char> copied(EngineScene::Size * EngineScene::Size * 4);
  scene.context().getTextureData(copyTexture, copied.data(), copied.size());
  EXPECT_EQ(std::vector<int>(copied.begin(), copied.begin() + 4), (std::vector<int>{255, 255, 0, 255}));
  const size_t middle = (32 * EngineScene::Size + 20) * 4;
  EXPECT_EQ(std::vector<int>(copied.begin() + middle, copied.begin() + middle + 4), (std::vector<int>{0, 0, 255, 255}));

  CallerFramebuffer target(EngineScene::Size, EngineScene::Size);
  const Image image = scene.present(target);
  expectColor(image, 2, 2, {255, 255, 0, 255});
  expectColor(image, 48, 48, {0, 255, 0, 255});
}

TEST_P(EngineFrame, OneShotComputeDispatchesOnceUntilUpdated)
{
  EngineScene scene(GetParam().renderer);
  ASSERT_TRUE(scene.isValid());
  ShaderObjectProperties source;
  source.type = SbEnums::SHADER_TYPE_COMPUTE;
  source.sourceCode = R"(#version 430
layout(local_size_x = 8) in;
layout(std430) buffer Output { uint values[]; };
void main() { values[gl_GlobalInvocationID.x] += gl_GlobalInvocationID.x + 1u; })";
  ShaderProgramProperties programProperties;
  programProperties.shaderObjects = {scene.context().createShaderObject(source)};
  ShaderProgramHandle program = scene.context().createShaderProgram(programProperties);
  ASSERT_EQ(scene.context().getShaderProgramError(program), "");

  std::vector<uint32_t> zeros(16, 0);
  BufferProperties raw;
  raw.usageFlag = DEVICE_MEMORY;
  raw.size = 64;
  raw.data = zeros.data();
  const BufferHandle buffer = scene.context().createBuffer(raw);
  ShaderBufferProperties block;
  block.type = SbEnums::SHADER_STORAGE_BUFFER;
  block.bufferHandle = buffer;
  block.name = "Output";
  auto state = std::make_shared<ShaderStateCoreProperties>();
  state->shaderProgram = program;
  state->shaderBuffers = {scene.context().createShaderBuffer(block)};
  ComputeProperties compute;
  compute.numGroups = SbVec3i32(2, 1, 1);
  compute.oneShot = true;
  const ComputeHandle handle = scene.context().createCompute(compute, state);

  auto cache = std::make_shared<RenderCache>();
  cache->compute(handle);
  cache->compute(handle);
  scene.run(cache);
  const auto read = [&scene, buffer] {
    const auto* mapped =
        static_cast<const uint32_t*>(scene.context().mapBuffer(buffer, 0, 64, SbEnums::READ));
    std::vector<uint32_t> values(mapped, mapped + 16);
    scene.context().unmapBuffer(buffer);
    return values;
  };
  std::vector<uint32_t> values = read();
  EXPECT_EQ(values[0], 1u);
  EXPECT_EQ(values[15], 16u);

  scene.context().updateCompute(handle, compute, state);
  scene.run(cache);
  values = read();
  EXPECT_EQ(values[15], 32u);
}

TEST_P(EngineFrame, DrawsSampleTheTexturesOfTheirState)
{
  EngineScene scene(GetParam().renderer);
  ASSERT_TRUE(scene.isValid());
  const ShaderProgramHandle program = scene.createProgram(R"(#version 410
in vec3 position;
out vec2 uv;
void main() { uv = position.xy * 0.5 + 0.5; gl_Position = vec4(position, 1.0); })",
                                                          R"(#version 410
uniform sampler2D tex;
in vec2 uv;
out vec4 color;
void main() { color = texture(tex, uv); })");
  // Two single-texel textures, one per draw, on the same unit.
  const unsigned char texels[2][4] = {{255, 0, 255, 255}, {0, 255, 255, 255}};
  TextureHandle textures[2];
  for (int i = 0; i < 2; ++i)
  {
    TextureProperties properties;
    properties.maxLevel = 0;
    properties.imgData = {const_cast<unsigned char*>(texels[i])};
    textures[i] = scene.context().createTexture(properties);
  }
  const SamplerHandle sampler = scene.context().createSampler(SamplerProperties());
  auto cache = std::make_shared<RenderCache>();
  scene.clear(*cache, 0, 0, 0);
  for (int i = 0; i < 2; ++i)
  {
    auto state = scene.shaderState();
    state->shaderProgram = program;
    state->textures.setEnabled(0, true);
    state->textures.textures[0] = textures[i];
    state->textures.samplers[0] = sampler;
    const DrawHandle draw =
        scene.context().createDraw(std::make_shared<GfxStateProperties>(), state);
    scene.context().addDrawProperties(draw, scene.createTriangles(rectangle(i * 32, 0, i * 32 + 32, 32, 0, 0, 0)));
    cache->draw(draw);
  }
  scene.run(cache);
  CallerFramebuffer target(EngineScene::Size, EngineScene::Size);
  const Image image = scene.present(target);
  expectColor(image, 10, 10, {255, 0, 255, 255});
  expectColor(image, 40, 10, {0, 255, 255, 255});
  expectColor(image, 40, 40, {0, 0, 0, 255});
}

TEST_P(EngineFrame, TransformFeedbackCapturesTheDrawsOutputs)
{
  EngineScene scene(GetParam().renderer);
  ASSERT_TRUE(scene.isValid());
  const ShaderProgramHandle program = scene.createProgram(R"(#version 410
in vec3 position;
out vec4 captured;
void main() { captured = vec4(position.xy, 7.0, 1.0); gl_Position = vec4(position, 1.0); })",
                                                          R"(#version 410
out vec4 color;
void main() { color = vec4(1.0); })");
  BufferProperties raw;
  raw.usageFlag = DEVICE_MEMORY;
  raw.size = 3 * 16;
  const BufferHandle output = scene.context().createBuffer(raw);
  auto state = scene.shaderState();
  state->shaderProgram = program;
  const DrawHandle draw = scene.context().createDraw(std::make_shared<GfxStateProperties>(), state);
  scene.context().addDrawProperties(
      draw, scene.createTriangles({{-0.5f, -0.5f, 0, 0, 0, 0, 1}, {0.5f, -0.5f, 0, 0, 0, 0, 1}, {0, 0.5f, 0, 0, 0, 0, 1}}));
  TransformFeedbackProperties feedback(1);
  feedback.outputBuffers[0].bufferHandle = output;
  feedback.varyingNames = {"captured"};
  feedback.feedbackType = FEEDBACK_INTERLEAVED_ATTRIBS;
  feedback.primitiveType = PRIM_TRIANGLE;
  ShaderStateProperties feedbackState;
  feedbackState.core = *state;

  auto cache = std::make_shared<RenderCache>();
  scene.clear(*cache, 0, 0, 0);
  cache->draw(draw);
  cache->beginTransformFeedback(feedback, feedbackState);
  cache->draw(draw);
  cache->endTransformFeedback();
  scene.run(cache);
  const auto* mapped = static_cast<const float*>(scene.context().mapBuffer(output, 0, 48, SbEnums::READ));
  ASSERT_NE(mapped, nullptr);
  const std::vector<float> captured(mapped, mapped + 12);
  scene.context().unmapBuffer(output);
  EXPECT_EQ(captured, (std::vector<float>{-0.5f, -0.5f, 7, 1, 0.5f, -0.5f, 7, 1, 0, 0.5f, 7, 1}));
}

// Per-set transform and material uniform buffers, read directly, or through the merged and
// indirection buffers when the program is told that the batch's shader buffers were merged.
const char* const mergingVertexSource = R"(#version 410
in vec3 position;
in float QlnAttribDrawIndex;
uniform int QlnUseMergedShaderBuffers;
layout(std140) uniform Transform { vec4 offset; } transform;
layout(std140) uniform Material { vec4 color; } material;
layout(std140) uniform TransformIndirectBuffer { ivec4 index[16]; } transformIndirect;
layout(std140) uniform TransformMergedBuffer { vec4 offset[16]; } transformMerged;
layout(std140) uniform MaterialIndirectBuffer { ivec4 index[16]; } materialIndirect;
layout(std140) uniform MaterialMergedBuffer { vec4 color[16]; } materialMerged;
out vec4 vColor;
void main()
{
  vec4 offset = transform.offset;
  vec4 color = material.color;
  if (QlnUseMergedShaderBuffers != 0)
  {
    uint draw = floatBitsToUint(QlnAttribDrawIndex);
    offset = transformMerged.offset[transformIndirect.index[draw].x];
    color = materialMerged.color[materialIndirect.index[draw].x];
  }
  vColor = color;
  gl_Position = vec4(position + offset.xyz, 1.0);
})";

const char* const mergingFragmentSource = R"(#version 410
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; })";

Image renderWithShaderBuffers(bool merged, size_t* batches, bool* mergedBuffers)
{
  EngineScene scene("GL");
  EXPECT_TRUE(scene.isValid());
  auto* gl46 = dynamic_cast<RendererGL46*>(&scene.renderer());
  EXPECT_NE(gl46, nullptr);
  if (!gl46)
    return Image();
  // 16 draws per batch and 16 distinct buffers per merged buffer.
  gl46->setUniformBlockSizeLimit(256);
  const ShaderProgramHandle program = scene.createProgram(mergingVertexSource, mergingFragmentSource);
  const float offsets[2][4] = {{0, 0, 0, 0}, {1.0f / 64, 2.0f / 64, 0, 0}};
  const ShaderBufferHandle transforms[2] = {scene.createUniformBuffer("Transform", offsets[0], 16),
                                            scene.createUniformBuffer("Transform", offsets[1], 16)};
  std::vector<DrawPropertiesHandle> sets;
  const std::vector<std::vector<ColoredVertex>> squares = grid();
  for (size_t k = 0; k < squares.size(); ++k)
  {
    const float color[4] = {(k % 10) / 9.0f, (k / 10) / 9.0f, 1.0f - (k % 7) / 6.0f, 1.0f};
    sets.push_back(scene.createTriangles(
        squares[k], PRIM_TRIANGLE,
        {ShaderBufferHandle(), transforms[k % 2], scene.createUniformBuffer("Material", color, 16)}));
  }
  auto shaderState = scene.shaderState();
  shaderState->shaderProgram = program;
  std::vector<DrawHandle> draws;
  if (merged)
    draws.push_back(scene.context().createDraw(std::make_shared<GfxStateProperties>(), shaderState));
  for (const DrawPropertiesHandle& set : sets)
  {
    if (!merged)
      draws.push_back(scene.context().createDraw(std::make_shared<GfxStateProperties>(), shaderState));
    scene.context().addDrawProperties(draws.back(), set);
  }
  auto cache = std::make_shared<RenderCache>();
  scene.clear(*cache, 0, 0, 0);
  for (const DrawHandle& draw : draws)
    cache->draw(draw);
  scene.run(cache);
  const auto& built = scene.renderer().getDraw(draws.front())->getBatches();
  *batches = built.size();
  *mergedBuffers = !built.empty() && built.front()->hasMergedShaderBuffers();
  CallerFramebuffer target(EngineScene::Size, EngineScene::Size);
  return scene.present(target);
}

TEST(ShaderBufferMerging, MergedUniformBuffersGiveTheImageOfSeparateDraws)
{
  size_t batches = 0;
  bool mergedBuffers = false;
  const Image separate = renderWithShaderBuffers(false, &batches, &mergedBuffers);
  EXPECT_FALSE(mergedBuffers);
  const Image merged = renderWithShaderBuffers(true, &batches, &mergedBuffers);
  EXPECT_TRUE(mergedBuffers);
  EXPECT_EQ(batches, 7u);
  EXPECT_EQ(countDifferences(merged, separate), 0u);
  // The second square is shifted by its transform and coloured by its material.
  expectColor(separate, 9, 5, {28, 0, 212, 255});
}

INSTANTIATE_TEST_SUITE_P(Renderers, EngineFrame, ::testing::Values(Mode{"GL41", false}, Mode{"GL", true}), modeName);
} // namespace
