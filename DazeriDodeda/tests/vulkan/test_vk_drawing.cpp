// Draws on the Vulkan renderer (lavapipe, under the validation layer with synchronization
// validation) against the same render caches on the OpenGL back end (llvmpipe): both Mesa
// drivers share one rasteriser, so every pixel agrees within 1 per channel.

#include "EngineFrameSupport.h"
#include "../TimeoutGuard.h"
#include "VulkanValidation.h"

#include "renderer/vulkan/Draw.h"
#include "renderer/vulkan/Renderer.h"

#include "../../../demo/EngineDemo.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

using namespace dazeridodeda;
using namespace dazeridodeda::test;

namespace
{

const bool syncValidation = (enableSynchronizationValidation(), true);

using Recorder = std::function<void(EngineScene&, RenderCache&)>;

struct Frames
{
  Image gl;
  Image vk;
};

// Pixels differing by more than 1 in a channel.
size_t countDifferences(const Image& a, const Image& b)
{
  if (a.pixels.size() != b.pixels.size())
    return static_cast<size_t>(-1);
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

// Colour, depth and stencil of the whole target.
void clearScene(EngineScene& scene, RenderCache& cache, float grey)
{
  ClearTargetProperties clear;
  clear.clearFlags = COLOR_BUFFER | DEPTH_BUFFER | STENCIL_BUFFER;
  clear.clearColors[0] = Vec4f(grey, grey, grey, 1.0f);
  clear.region = Vec4i32(0, 0, EngineScene::Size, EngineScene::Size);
  cache.clearRenderTarget(scene.renderTarget(), clear);
}

// The Vulkan renderer presents by drawing into the caller's viewport.
Image presentScene(EngineScene& scene)
{
  CallerFramebuffer target(EngineScene::Size, EngineScene::Size);
  glViewport(0, 0, EngineScene::Size, EngineScene::Size);
  return scene.present(target);
}

Image render(const char* renderer, const Recorder& record, const std::function<void(EngineScene&)>& check = {})
{
  EngineScene scene(renderer, {{"QLN_DAZERIDODEDA_GRAPHICS_DEBUG", "1"}});
  EXPECT_TRUE(scene.isValid()) << renderer;
  if (!scene.isValid())
    return Image();
  auto cache = std::make_shared<RenderCache>();
  clearScene(scene, *cache, 0.1f);
  record(scene, *cache);
  scene.run(cache);
  if (check)
    check(scene);
  return presentScene(scene);
}

vulkan::Renderer& vulkanRenderer(EngineScene& scene)
{
  return dynamic_cast<vulkan::Renderer&>(*dynamic_cast<ContextBase&>(scene.context()).getRenderer());
}

class VulkanDrawing : public ::testing::Test
{
protected:
  void SetUp() override { dazeridodeda::init(); }
  void TearDown() override
  {
    EXPECT_EQ(m_capture.validationMessages(), std::vector<std::string>());
    if (HasFailure())
      for (const auto& line : m_capture.lines())
        std::fprintf(stderr, "log: %s\n", line.text.c_str());
  }

  // 'recordGL', when given, records the OpenGL side's frame instead of 'record'.
  Frames renderBoth(const Recorder& record, const std::function<void(EngineScene&)>& checkVulkan = {},
                    const Recorder& recordGL = {})
  {
    Frames frames;
    frames.gl = render("GL", recordGL ? recordGL : record);
    frames.vk = render("VULKAN", record, checkVulkan);
    EXPECT_EQ(countDifferences(frames.gl, frames.vk), 0u);
    return frames;
  }

  LevelCapture m_capture;
};

std::vector<ColoredVertex> concat(std::initializer_list<std::vector<ColoredVertex>> parts)
{
  std::vector<ColoredVertex> all;
  for (const auto& part : parts)
    all.insert(all.end(), part.begin(), part.end());
  return all;
}

// A set of vertices drawn as the given primitives (each a type and a vertex range).
DrawPropertiesHandle createPrimitives(EngineScene& scene, const std::vector<ColoredVertex>& vertices,
                                      const std::vector<DrawPrimitive>& primitives, IndexBufferHandle indices = {})
{
  const DrawPropertiesHandle made = scene.createTriangles(vertices);
  DrawProperties set;
  set.vertexBuffers = {scene.m_vertexBuffers[scene.m_vertexBuffers.size() - 2], scene.m_vertexBuffers.back()};
  set.primitives = primitives;
  for (DrawPrimitive& p : set.primitives)
    p.indexBuffer = indices;
  scene.context().updateDrawProperties(made, set);
  return made;
}

DrawPrimitive prim(PrimitiveType type, uint32_t start, uint32_t count, bool restart = false)
{
  DrawPrimitive p;
  p.type = type;
  p.startVertex = start;
  p.elementsCount = count;
  p.enablePrimitiveRestart = restart;
  p.primitiveRestartIndex = 0xFFFF; // the Vulkan back end takes the index type's own
  return p;
}

} // namespace

TEST_F(VulkanDrawing, TriangleIsDrawnIntoTheRenderTarget)
{
  const Frames frames = renderBoth([](EngineScene& scene, RenderCache& cache) {
    const float l = -0.5f, r = 0.5f;
    cache.draw(scene.createDraw({scene.createTriangles(
        {{l, l, 0, 1, 0, 0, 1}, {r, l, 0, 0, 1, 0, 1}, {0, r, 0, 0, 0, 1, 1}})}));
  });
  // Inside the triangle some colour, outside the clear colour.
  EXPECT_NE(frames.vk.at(32, 24), frames.vk.at(2, 2));
  EXPECT_EQ(frames.vk.at(2, 2), (std::array<int, 4>{26, 26, 26, 255}));
}

TEST_F(VulkanDrawing, DemoSceneEqualsTheOpenGLFrame)
{
  CurrentContext caller;
  ASSERT_TRUE(caller.isCurrent());
  std::vector<unsigned char> gl, vk;
  int glVersion = 0, vkVersion = 0;
  ASSERT_TRUE(renderEngineFrame("GL", 160, 120, gl, glVersion));
  ASSERT_TRUE(renderEngineFrame("VULKAN", 160, 120, vk, vkVersion));
  ASSERT_EQ(gl.size(), vk.size());
  size_t differences = 0, shaded = 0;
  for (size_t i = 0; i < gl.size(); ++i)
    if (std::abs(int(gl[i]) - int(vk[i])) > 1)
      ++differences;
  for (size_t i = 0; i < vk.size(); i += 4)
    if (vk[i] > 40 || vk[i + 1] > 40 || vk[i + 2] > 60)
      ++shaded;
  EXPECT_EQ(differences, 0u);
  EXPECT_GT(shaded, 1000u) << "the shapes are drawn";
}

TEST_F(VulkanDrawing, DifferentStatesMatchOpenGL)
{
  renderBoth([](EngineScene& scene, RenderCache& cache) {
    auto blended = std::make_shared<GfxStateProperties>();
    blended->colorOutputState.target[0].enableBlend = true;
    blended->colorOutputState.target[0].srcColorBlendFactor = SbEnums::BLEND_SRC_ALPHA;
    blended->colorOutputState.target[0].destColorBlendFactor = SbEnums::BLEND_ONE_MINUS_SRC_ALPHA;
    blended->depthStencilTest.enableDepthTest = false;
    auto scissored = std::make_shared<GfxStateProperties>();
    scissored->scissortTest.enableScissor = true;
    scissored->scissortTest.region = SbVec4us(8, 8, 24, 40);
    scissored->depthStencilTest.depthFunc = SbEnums::COMP_FUNC_ALWAYS;
    auto noDepthWrite = std::make_shared<GfxStateProperties>();
    noDepthWrite->depthStencilTest.enableDepthWrite = false;
    noDepthWrite->colorOutputState.target[0].colorWriteMask[1] = false;
    const std::shared_ptr<GfxStateProperties> states[] = {std::make_shared<GfxStateProperties>(), blended, scissored,
                                                          noDepthWrite};
    for (int round = 0; round < 2; ++round)
      for (int i = 0; i < 4; ++i)
      {
        const int x = i * 12 + round * 4;
        const DrawPropertiesHandle set = scene.createTriangles(rectangle(
            x, 4 + round * 10, x + 30, 50 + round * 6, 0.2f * (i + 1), 1.0f - 0.2f * i, 0.5f, 0.6f, round ? -0.5f : 0.5f));
        cache.draw(scene.createDraw({set}, states[i]));
      }
  });
}

TEST_F(VulkanDrawing, InterleavedPrimitiveTypesKeepTheirOrderWhenBlended)
{
  auto blended = std::make_shared<GfxStateProperties>();
  blended->colorOutputState.target[0].enableBlend = true;
  blended->colorOutputState.target[0].srcColorBlendFactor = SbEnums::BLEND_SRC_ALPHA;
  blended->colorOutputState.target[0].destColorBlendFactor = SbEnums::BLEND_ONE_MINUS_SRC_ALPHA;
  blended->depthStencilTest.enableDepthTest = false;
  const auto a = rectangle(8, 8, 56, 56, 1, 0, 0, 0.5f);
  const auto b = rectangle(16, 16, 48, 48, 0, 0, 1, 0.5f);
  const auto c = rectangle(24, 24, 40, 40, 0, 1, 0, 0.5f);
  // b drawn as a quad (its first, second, third and sixth corners).
  const std::vector<ColoredVertex> quad{b[0], b[1], b[2], b[5]};
  // Vulkan: one set of triangles, a quad, triangles; grouping by type would draw c before b.
  const Recorder mixed = [&](EngineScene& scene, RenderCache& cache) {
    cache.draw(scene.createDraw({createPrimitives(scene, concat({a, quad, c}),
                                                  {prim(PRIM_TRIANGLE, 0, 6), prim(PRIM_QUAD, 6, 4),
                                                   prim(PRIM_TRIANGLE, 10, 6)})},
                                blended));
  };
  // OpenGL: the same three shapes as three draws in that order.
  const Recorder separate = [&](EngineScene& scene, RenderCache& cache) {
    for (const auto& shape : {a, b, c})
      cache.draw(scene.createDraw({scene.createTriangles(shape)}, blended));
  };
  const Frames frames = renderBoth(mixed, {}, separate);
  // The last one drawn, green, dominates the centre.
  EXPECT_GT(frames.vk.at(32, 32)[1], frames.vk.at(32, 32)[2]);
}

TEST_F(VulkanDrawing, HundredSmallDrawsMergedAndOneByOneAndSplitMultiDraws)
{
  std::vector<std::vector<ColoredVertex>> squares;
  for (int j = 0; j < 10; ++j)
    for (int i = 0; i < 10; ++i)
      squares.push_back(rectangle(2 + i * 6, 2 + j * 6, 6 + i * 6, 6 + j * 6, i / 9.0f, j / 9.0f, 0.5f));
  const auto oneByOne = [&](EngineScene& scene, RenderCache& cache) {
    for (const auto& square : squares)
      cache.draw(scene.createDraw({scene.createTriangles(square)}));
  };
  const auto merged = [&](EngineScene& scene, RenderCache& cache) {
    std::vector<DrawPropertiesHandle> sets;
    for (const auto& square : squares)
      sets.push_back(scene.createTriangles(square));
    cache.draw(scene.createDraw(sets));
  };
  // One set, one primitive per square: one record of 100 entries.
  const auto multi = [&](EngineScene& scene, RenderCache& cache) {
    std::vector<ColoredVertex> all;
    std::vector<DrawPrimitive> primitives;
    for (const auto& square : squares)
    {
      primitives.push_back(prim(PRIM_TRIANGLE, static_cast<uint32_t>(all.size()), 6));
      all.insert(all.end(), square.begin(), square.end());
    }
    cache.draw(scene.createDraw({createPrimitives(scene, all, primitives)}));
  };
  const Frames single = renderBoth(oneByOne);
  const Frames together = renderBoth(merged);
  EXPECT_EQ(countDifferences(single.vk, together.vk), 0u);
  EXPECT_EQ(single.vk.at(3 + 9 * 6, 3 + 9 * 6), (std::array<int, 4>{255, 255, 128, 255}));

  // The same record under a multi-draw limit of 7 entries per call.
  const Image limited = render("VULKAN", [&](EngineScene& scene, RenderCache& cache) {
    vulkanRenderer(scene).setMultiDrawLimits({true, 7});
    multi(scene, cache);
  });
  const Image unlimited = render("VULKAN", multi);
  EXPECT_EQ(countDifferences(limited, single.vk), 0u);
  EXPECT_EQ(countDifferences(unlimited, single.vk), 0u);
}

TEST_F(VulkanDrawing, QuadsPolygonsAndLineLoopsAreConverted)
{
  for (FillMode mode : {FILL_SOLID, FILL_WIREFRAME})
    renderBoth([mode](EngineScene& scene, RenderCache& cache) {
      const auto q1 = rectangle(4, 4, 28, 28, 1, 0.5f, 0, 1);
      const auto q2 = rectangle(36, 4, 60, 28, 0, 0.5f, 1, 1);
      const auto p = rectangle(8, 36, 56, 60, 0.5f, 1, 0.5f, 1);
      const std::vector<ColoredVertex> vertices{q1[0], q1[1], q1[2], q1[5], q2[0], q2[1], q2[2], q2[5]};
      const std::vector<ColoredVertex> polygon{p[0], p[1], p[2], p[5]};
      auto gfx = std::make_shared<GfxStateProperties>();
      gfx->rasterizerState.fillMode = mode;
      gfx->rasterizerState.cullMode = CULL_NONE;
      cache.draw(scene.createDraw({createPrimitives(scene, vertices, {prim(PRIM_QUAD, 0, 8)})}, gfx));
      cache.draw(scene.createDraw({createPrimitives(scene, polygon, {prim(PRIM_POLYGON, 0, 4)})}, gfx));
      cache.draw(scene.createDraw({createPrimitives(scene, vertices, {prim(PRIM_LINE_LOOP, 0, 4)})}, gfx));
    });
}

// A polygon after other primitives of its set: both back ends start it at its own first vertex
// (OpenGL reads it from the index offset, Vulkan from the start vertex).
TEST_F(VulkanDrawing, PolygonAfterOtherPrimitivesOfItsSet)
{
  for (FillMode mode : {FILL_SOLID, FILL_WIREFRAME})
  {
    const Frames frames = renderBoth([mode](EngineScene& scene, RenderCache& cache) {
      const auto q = rectangle(4, 4, 28, 28, 1, 0.5f, 0, 1);
      const auto p = rectangle(8, 36, 56, 60, 0.5f, 1, 0.5f, 1);
      const std::vector<ColoredVertex> vertices{q[0], q[1], q[2], q[5], p[0], p[1], p[2], p[5]};
      auto gfx = std::make_shared<GfxStateProperties>();
      gfx->rasterizerState.fillMode = mode;
      gfx->rasterizerState.cullMode = CULL_NONE;
      DrawPrimitive polygon = prim(PRIM_POLYGON, 4, 4);
      polygon.startIndexOffset = 4 * sizeof(uint32_t);
      cache.draw(scene.createDraw({createPrimitives(scene, vertices, {prim(PRIM_QUAD, 0, 4), polygon})}, gfx));
    });
    const std::array<int, 4> clear{26, 26, 26, 255};
    int drawnInColumn = 0;
    for (int y = 34; y < 62; ++y)
      drawnInColumn += frames.vk.at(32, y) != clear;
    EXPECT_EQ(frames.vk.at(32, 48) != clear, mode == FILL_SOLID);
    EXPECT_GE(drawnInColumn, mode == FILL_SOLID ? 24 : 2);
  }
}

TEST_F(VulkanDrawing, PrimitiveRestartSplitsIndexedStrips)
{
  renderBoth([](EngineScene& scene, RenderCache& cache) {
    const auto a = rectangle(4, 4, 28, 60, 1, 0, 0);
    const auto b = rectangle(36, 4, 60, 60, 0, 1, 0);
    const std::vector<ColoredVertex> vertices{a[0], a[1], a[5], a[2], b[0], b[1], b[5], b[2]};
    static const uint16_t indices[] = {0, 1, 2, 3, 0xFFFF, 4, 5, 6, 7};
    BufferProperties buffer;
    buffer.usageFlag = INDEX_BUFFER | DEVICE_MEMORY;
    buffer.size = sizeof(indices);
    buffer.data = const_cast<uint16_t*>(indices);
    IndexBufferProperties indexProperties;
    indexProperties.dataType = SbDataType::UNSIGNED_SHORT;
    indexProperties.bufferHandle = scene.context().createBuffer(buffer);
    const IndexBufferHandle indexBuffer = scene.context().createIndexBuffer(indexProperties);
    auto gfx = std::make_shared<GfxStateProperties>();
    gfx->rasterizerState.cullMode = CULL_NONE;
    cache.draw(scene.createDraw(
        {createPrimitives(scene, vertices, {prim(PRIM_TRIANGLE_STRIP, 0, 9, true)}, indexBuffer)}, gfx));
  });
}

TEST_F(VulkanDrawing, DrawsSampleTheTexturesOfTheirUnits)
{
  renderBoth([](EngineScene& scene, RenderCache& cache) {
    const ShaderProgramHandle program = scene.createProgram(R"(#version 410
in vec3 position;
out vec2 uv;
void main() { uv = position.xy * 0.5 + 0.5; gl_Position = vec4(position, 1.0); })",
                                                            R"(#version 410
uniform sampler2D tex;
in vec2 uv;
out vec4 color;
void main() { color = texture(tex, uv); })");
    static const unsigned char texels[2][4] = {{255, 0, 255, 255}, {0, 255, 255, 255}};
    const SamplerHandle sampler = scene.context().createSampler(SamplerProperties());
    for (int i = 0; i < 2; ++i)
    {
      TextureProperties properties;
      properties.maxLevel = 0;
      properties.imgData = {const_cast<unsigned char*>(texels[i])};
      const TextureHandle texture = scene.context().createTexture(properties);
      // The second draw's texture sits on unit 3, named by an integer parameter.
      const int unit = i == 0 ? 0 : 3;
      auto state = scene.shaderState();
      state->shaderProgram = program;
      state->textures.setEnabled(static_cast<uint8_t>(unit), true);
      state->textures.textures[unit] = texture;
      state->textures.samplers[unit] = sampler;
      ShaderParameter1i choice;
      choice.name = "tex";
      choice.value = unit;
      state->shaderParameters.push_back(scene.context().createShaderParameter(choice));
      const DrawHandle draw = scene.context().createDraw(std::make_shared<GfxStateProperties>(), state);
      scene.context().addDrawProperties(draw, scene.createTriangles(rectangle(i * 32, 0, i * 32 + 32, 32, 0, 0, 0)));
      cache.draw(draw);
    }
  });
}

TEST_F(VulkanDrawing, TheSameStateTwiceCreatesOnePipeline)
{
  size_t pipelines = 0;
  render(
      "VULKAN",
      [](EngineScene& scene, RenderCache& cache) {
        auto gfx = std::make_shared<GfxStateProperties>();
        cache.draw(scene.createDraw({scene.createTriangles(rectangle(0, 0, 20, 20, 1, 0, 0))}, gfx));
        // Another record of the same state, and another draw of it.
        cache.draw(scene.createDraw({scene.createTriangles(rectangle(30, 30, 50, 50, 0, 1, 0))},
                                    std::make_shared<GfxStateProperties>(*gfx)));
        auto culled = std::make_shared<GfxStateProperties>();
        culled->rasterizerState.cullMode = CULL_FRONT;
        cache.draw(scene.createDraw({scene.createTriangles(rectangle(0, 40, 20, 60, 0, 0, 1))}, culled));
      },
      [&](EngineScene& scene) { pipelines = vulkanRenderer(scene).getPipelineStateCache().builds(); });
  EXPECT_EQ(pipelines, 2u);
}

TEST_F(VulkanDrawing, ReleasedVertexBuffersAreNeverBound)
{
  EngineScene scene("VULKAN", {{"QLN_DAZERIDODEDA_GRAPHICS_DEBUG", "1"}});
  ASSERT_TRUE(scene.isValid());
  const DrawHandle kept = scene.createDraw({scene.createTriangles(rectangle(0, 0, 32, 32, 1, 0, 0))});
  const DrawHandle hit = scene.createDraw({scene.createTriangles(rectangle(32, 32, 64, 64, 0, 1, 0))});
  for (int frame = 0; frame < 3; ++frame)
  {
    if (frame == 1)
    {
      // The second draw's colour stream goes while the draw still lists it.
      scene.context().destroyVertexBuffer(scene.m_vertexBuffers.back());
      scene.context().destroyBuffer(scene.m_buffers.back());
    }
    auto cache = std::make_shared<RenderCache>();
    clearScene(scene, *cache, 0.0f);
    cache->draw(kept);
    cache->draw(hit);
    scene.run(cache);
  }
  const Image image = presentScene(scene);
  EXPECT_EQ(image.at(10, 10), (std::array<int, 4>{255, 0, 0, 255}));
}

namespace
{
// Loose uniforms of several shapes, filled from shader parameters.
const char* const tintVertex = R"(#version 410
in vec3 position;
uniform float offsets[3];
uniform mat3 turn;
out vec4 vColor;
uniform vec4 tint;
void main()
{
  vColor = tint * vec4(offsets[0], offsets[1], offsets[2], 1.0);
  gl_Position = vec4(turn * position, 1.0);
})";
const char* const tintFragment = R"(#version 410
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; })";

// Draws a square in the colour of its parameters; 'shade' varies them per call.
void drawTinted(EngineScene& scene, RenderCache& cache, ShaderProgramHandle program, int x, float shade)
{
  auto state = scene.shaderState();
  state->shaderProgram = program;
  ShaderParameter4f tint;
  tint.name = "tint";
  tint.value = SbVec4f(1.0f, shade, 0.5f, 1.0f);
  ShaderParameterArray1f offsets;
  offsets.name = "offsets";
  offsets.value = {0.5f, 1.0f, shade};
  ShaderParameterMatrix3 turn;
  turn.name = "turn";
  turn.value = SbMatrix3(0, 1, 0, -1, 0, 0, 0, 0, 1); // a quarter turn
  state->shaderParameters = {scene.context().createShaderParameter(tint),
                             scene.context().createShaderParameter(offsets),
                             scene.context().createShaderParameter(turn)};
  const DrawHandle draw = scene.context().createDraw(std::make_shared<GfxStateProperties>(), state);
  scene.context().addDrawProperties(draw, scene.createTriangles(rectangle(x, 8, x + 16, 40, 0, 0, 0)));
  cache.draw(draw);
}
} // namespace

TEST_F(VulkanDrawing, ShaderParametersFillTheDefaultUniformBlock)
{
  const Frames frames = renderBoth([](EngineScene& scene, RenderCache& cache) {
    const ShaderProgramHandle program = scene.createProgram(tintVertex, tintFragment);
    drawTinted(scene, cache, program, 4, 0.25f);
    drawTinted(scene, cache, program, 36, 1.0f);
  });
  // The quarter turn moves the squares; the parameters give their colours.
  size_t lit = 0;
  for (int y = 0; y < EngineScene::Size; ++y)
    for (int x = 0; x < EngineScene::Size; ++x)
      if (frames.vk.at(x, y)[0] > 100)
        ++lit;
  EXPECT_EQ(lit, 2u * 16 * 32);
}

TEST_F(VulkanDrawing, ContextsOnTheirOwnRenderThreadsShareTheBlockImageAndIndexList)
{
  // Two contexts whose render threads fill uniform blocks and convert quads at the same time.
  ScopedPreferences threaded({{"QLN_DAZERIDODEDA_MULTITHREAD", "true"}});
  EngineScene first("VULKAN", {{"QLN_DAZERIDODEDA_GRAPHICS_DEBUG", "1"}});
  EngineScene second("VULKAN", {{"QLN_DAZERIDODEDA_GRAPHICS_DEBUG", "1"}});
  ASSERT_TRUE(first.isValid() && second.isValid());
  std::shared_ptr<RenderCache> caches[2];
  EngineScene* scenes[2] = {&first, &second};
  for (int s = 0; s < 2; ++s)
  {
    EngineScene& scene = *scenes[s];
    const ShaderProgramHandle program = scene.createProgram(tintVertex, tintFragment);
    caches[s] = std::make_shared<RenderCache>();
    clearScene(scene, *caches[s], 0.0f);
    for (int i = 0; i < 20; ++i)
      drawTinted(scene, *caches[s], program, 4 + (i % 2) * 32, s == 0 ? 0.25f : 1.0f);
    const auto q = rectangle(0, 48, 64, 64, 0, 1, 0);
    DrawPrimitive quads;
    quads.type = PRIM_QUAD;
    quads.elementsCount = 4;
    DrawProperties set;
    const DrawPropertiesHandle made = scene.createTriangles({q[0], q[1], q[2], q[5]});
    set.vertexBuffers = {scene.m_vertexBuffers[scene.m_vertexBuffers.size() - 2], scene.m_vertexBuffers.back()};
    set.primitives = {quads};
    scene.context().updateDrawProperties(made, set);
    caches[s]->draw(scene.createDraw({made}));
  }
  Image images[2];
  test::runWithTimeout([&] {
    for (int round = 0; round < 10; ++round)
    {
      for (int s = 0; s < 2; ++s)
      {
        scenes[s]->context().append(caches[s]);
        scenes[s]->context().submit(false);
      }
    }
    for (int s = 0; s < 2; ++s)
    {
      scenes[s]->context().append(caches[s]);
      scenes[s]->context().submit(true);
    }
  });
  for (int s = 0; s < 2; ++s)
    images[s] = presentScene(*scenes[s]);
  // Each context's own parameters: the squares' green differs (0.25 x 1.0 against 1.0 x 1.0).
  for (int s = 0; s < 2; ++s)
  {
    size_t lit = 0;
    for (int y = 0; y < 48; ++y)
      for (int x = 0; x < EngineScene::Size; ++x)
        if (images[s].at(x, y)[0] > 100)
        {
          ++lit;
          EXPECT_NEAR(images[s].at(x, y)[1], s == 0 ? 64 : 255, 1) << x << ", " << y;
        }
    EXPECT_GT(lit, 0u);
  }
  EXPECT_EQ(images[0].at(32, 56), (std::array<int, 4>{0, 255, 0, 255}));
  EXPECT_EQ(images[1].at(32, 56), (std::array<int, 4>{0, 255, 0, 255}));
}

TEST_F(VulkanDrawing, OverallPropertiesGiveEveryVertexOneValue)
{
  const Frames frames = renderBoth([](EngineScene& scene, RenderCache& cache) {
    // Positions from the set, the colour one value for all vertices.
    const DrawPropertiesHandle made = scene.createTriangles(rectangle(8, 8, 56, 40, 0, 0, 0));
    DrawProperties set;
    set.vertexBuffers = {scene.m_vertexBuffers[scene.m_vertexBuffers.size() - 2]};
    DrawPrimitive triangles;
    triangles.type = PRIM_TRIANGLE;
    triangles.elementsCount = 6;
    set.primitives = {triangles};
    VertexOverallProperty color;
    color.name = "color";
    color.attribIndex = ATTRIB_COLOR0;
    color.dataType = SbDataType::FLOAT;
    color.attribComponentsCount = 4;
    color.value = std::shared_ptr<char>(new char[16], std::default_delete<char[]>());
    const float rgba[4] = {0.2f, 0.6f, 1.0f, 1.0f};
    std::memcpy(color.value.get(), rgba, sizeof(rgba));
    set.overallProperties = {color};
    scene.context().updateDrawProperties(made, set);
    cache.draw(scene.createDraw({made}));
  });
  EXPECT_EQ(frames.vk.at(30, 20), (std::array<int, 4>{51, 153, 255, 255}));
}

TEST_F(VulkanDrawing, ARenderScaleChangeRebuildsThePipelineOnceAndScalesPointsAndLines)
{
  EngineScene scene("VULKAN", {{"QLN_DAZERIDODEDA_GRAPHICS_DEBUG", "1"}});
  ASSERT_TRUE(scene.isValid());
  vulkan::Renderer& renderer = vulkanRenderer(scene);
  auto gfx = std::make_shared<GfxStateProperties>();
  gfx->rasterizerState.pointSize = 3.0f;
  gfx->rasterizerState.lineWidth = 1.0f;
  const DrawHandle draw = scene.createDraw({scene.createTriangles(rectangle(8, 8, 56, 56, 1, 1, 0))}, gfx);
  const auto frame = [&] {
    auto cache = std::make_shared<RenderCache>();
    clearScene(scene, *cache, 0.0f);
    cache->draw(draw);
    scene.run(cache);
  };
  frame();
  frame();
  EXPECT_EQ(renderer.getPipelineStateCache().builds(), 1u);
  ViewportProperties scaled;
  scaled.region = Vec4i32(0, 0, EngineScene::Size, EngineScene::Size);
  scaled.windowSize = Vec2i32(EngineScene::Size, EngineScene::Size);
  scaled.renderScale = 2.0f;
  scene.context().updateViewport(scene.viewport(), scaled);
  frame();
  frame();
  EXPECT_EQ(renderer.getPipelineStateCache().builds(), 2u) << "one rebuild for the new scale";
  auto object = renderer.getResources().get(draw);
  ASSERT_TRUE(object);
  EXPECT_EQ(object->getPointSizeParam().getValue(), 6.0f);
  EXPECT_TRUE(object->isValid());
}
