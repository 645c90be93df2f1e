#include "ContextTestSupport.h"

#include "renderer/log/RendererLog.h"

#include <DazeriDodeda/ContextInterface.h>
#include <DazeriDodeda/RenderCache.h>

#include <Quillon/SoPreferences.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace dazeridodeda;
using dazeridodeda::test::LogCapture;
using dazeridodeda::test::runWithTimeout;

namespace
{

// The factory's context on the logging renderer, multithreaded or not.
std::unique_ptr<ContextInterface> makeLogContext(bool multithreaded)
{
  SoPreferences::setValue("QLN_DAZERIDODEDA_RENDERER", "log");
  SoPreferences::setValue("QLN_DAZERIDODEDA_MULTITHREAD", multithreaded ? "true" : "false");
  std::unique_ptr<ContextInterface> context(ContextInterface::createInstance());
  context->initialize();
  SoPreferences::setValue("QLN_DAZERIDODEDA_RENDERER", nullptr);
  SoPreferences::setValue("QLN_DAZERIDODEDA_MULTITHREAD", nullptr);
  return context;
}

// Creates resources, records a cache, appends it twice, creates a sampler after the last
// append, destroys the texture, submits; returns every line from creation to destruction.
std::vector<std::string> scriptedSession(bool multithreaded)
{
  LogCapture capture;
  {
    std::unique_ptr<ContextInterface> context = makeLogContext(multithreaded);
    EXPECT_TRUE(context->isValid());
    EXPECT_EQ(dynamic_cast<ContextBase&>(*context).isMultithreaded(), multithreaded);

    VertexBufferProperties vertices;
    vertices.name = "position";
    context->createVertexBuffer(vertices);
    TextureProperties texture;
    texture.width = 4;
    texture.height = 4;
    texture.depth = 1;
    TextureHandle colour = context->createTexture(texture);
    ViewportProperties viewport;
    viewport.region = Vec4i32(0, 0, 640, 480);
    const ViewportHandle view = context->createViewport(viewport);
    RenderTargetProperties target;
    RenderTextureProperty attachment;
    attachment.handle = colour;
    target.renderTargets.push_back(attachment);
    const RenderTargetHandle rt = context->createRenderTarget(target);
    auto shader = std::make_shared<ShaderStateCoreProperties>();
    shader->renderTarget = rt;
    shader->viewport = view;
    const DrawHandle draw = context->createDraw(std::make_shared<GfxStateProperties>(), shader);

    auto cache = std::make_shared<RenderCache>();
    ClearTargetProperties clear;
    clear.clearFlags = COLOR_BUFFER | DEPTH_BUFFER;
    cache->clearRenderTarget(rt, clear);
    cache->draw(draw);
    context->append(cache);
    context->append(cache);
    context->createSampler(SamplerProperties());
    context->destroyTexture(colour);
    EXPECT_EQ(colour.index, 0u); // the caller's handle is left as it was
    context->submit(true);
  }
  return capture.lines();
}

} // namespace

TEST(RendererLog, ScriptedSessionGivesTheSameTraceWithAndWithoutRenderThread)
{
  const std::vector<std::string> expected = {
    "RendererLog debug = false ",
    "begin ",
    "create id = 0 name = position ",
    "create id = 0 size = 4 4 1 ",
    "create id = 0 minFilter =  2 magFilter =  2 ",
    "create id = 0 size = 0 0 640 480 ",
    "create id = 0 attachment = 0 ",
    "create id = 0 RenderTarget = 0 Viewport = 0 DepthTest = true StencilTest = false ",
    "execute CommandClearRT target = 0 flags = 3 ",
    "execute CommandRender drawID = 0 ",
    "execute CommandClearRT target = 0 flags = 3 ",
    "execute CommandRender drawID = 0 ",
    "destroy id = 0 ",
    "finish ",
    "finishFrame ",
    "~RendererLog ",
  };
  runWithTimeout([&] {
    EXPECT_EQ(scriptedSession(true), expected);
    EXPECT_EQ(scriptedSession(false), expected);
  });
}

namespace
{

// Lines written while 'record' fills a frame that one execution then runs (begin and finish
// left out).
template <typename Record> std::vector<std::string> linesOf(Record&& record)
{
  LogCapture capture;
  {
    RendererLog renderer(false);
    record(renderer);
    renderer.frame();
    renderer.execute();
  }
  std::vector<std::string> lines = capture.lines();
  // Drop the constructor, begin, finish and destructor lines.
  return std::vector<std::string>(lines.begin() + 2, lines.end() - 2);
}

} // namespace

TEST(RendererLog, LinesOfEachResourceKind)
{
  auto renderTarget = [](size_t attachments) {
    RenderTargetProperties properties;
    for (size_t i = 0; i < attachments; ++i)
    {
      RenderTextureProperty attachment;
      attachment.handle = TextureHandle(static_cast<Handle_t>(5 + i));
      properties.renderTargets.push_back(attachment);
    }
    return properties;
  };
  QueryProperties elapsed;
  elapsed.type = SbEnums::QUERY_TIME_ELAPSED;
  QueryProperties unknown;
  unknown.type = static_cast<SbEnums::QueryType>(7); // past the last enumerator, within the type
  DrawProperties drawProperties;
  drawProperties.vertexBuffers = {VertexBufferHandle(1), VertexBufferHandle(2), VertexBufferHandle(3)};
  auto gfx = std::make_shared<GfxStateProperties>();
  gfx->depthStencilTest.enableDepthTest = true;
  gfx->depthStencilTest.enableStencilTest = false;
  ComputeProperties compute;
  compute.numGroups = SbVec3i32(8, 4, 2);

  const std::vector<std::string> lines = linesOf([&](RendererLog& r) {
    r.createRenderTarget(renderTarget(1));
    r.createRenderTarget(renderTarget(3));
    r.createRenderTarget(renderTarget(5));
    r.createRenderTarget(renderTarget(0));
    r.createQuery(elapsed);
    r.createQuery(unknown);
    const DrawPropertiesHandle dp = r.createDrawProperties(drawProperties);
    r.updateDrawProperties(dp, drawProperties);
    const DrawHandle draw = r.createDraw(gfx, std::make_shared<ShaderStateCoreProperties>());
    r.addDrawProperties(draw, dp);
    r.removeAllDrawProperties(draw);
    r.createCompute(compute, nullptr);
    const TextureHandle texture = r.createTexture(TextureProperties());
    r.resizeTexture(texture, 8, 16, 2);
    r.destroyDraw(draw);
    r.destroyDraw(draw); // already gone: skipped without a line
  });
  const std::vector<std::string> expected = {
    "create id = 0 size = 1 1 1 ", // a resource command: runs before the frame
    "create id = 0 attachment = 5 ",
    "create id = 1 attachments = 5 6 7 ",
    "create id = 2 #attachments = 5 ",
    "create id = 3 #attachments = 0 ",
    "create id = 0 type = QUERY_TIME_ELAPSED ",
    "create id = 1 type = null ",
    "create id = 0 vertexBuffers = 1 2 3  ",
    "update id = 0 vertexBuffers = 1 2 3  ",
    "create id = 0 RenderTarget = 4294967295 Viewport = 4294967295 DepthTest = true StencilTest = false ",
    "addDrawProperties id = 0 DrawProperties = 0 ",
    "removeAllDrawProperties id = 0 ",
    "create id = 0 numGroups = 8 4 2 ",
    "resize id = 0 size = 8 16 2 ",
    "destroy id = 0 ",
  };
  EXPECT_EQ(lines, expected);
}

TEST(RendererLog, KindsWithoutTableGetInvalidHandlesAndTasksNeverRun)
{
  struct Task : TaskInterface
  {
    void run() override { ++runs; }
    int runs = 0;
  };
  auto task = std::make_shared<Task>();
  std::vector<std::string> lines = linesOf([&](RendererLog& r) {
    BufferProperties buffer;
    EXPECT_FALSE(r.createBuffer(buffer).isValid());
    EXPECT_FALSE(r.createShaderProgram(ShaderProgramProperties()).isValid());
    EXPECT_FALSE(r.createShaderObject(ShaderObjectProperties()).isValid());
    EXPECT_FALSE(r.createShaderParameter(ShaderParameter1f()).isValid());
    r.addPreCommandTask(TaskProperties{task});
    r.addPostCommandTask(TaskProperties{task});
    EXPECT_EQ(r.getMappedBuffer(BufferHandle(0)), nullptr);
    // A destroyed vertex buffer's handle is the next one handed out.
    const VertexBufferHandle first = r.createVertexBuffer(VertexBufferProperties());
    r.destroyVertexBuffer(first);
  });
  EXPECT_EQ(task->runs, 0);
  EXPECT_EQ(lines, (std::vector<std::string>{"create id = 0 name =  ", "destroy id = 0 "}));

  RendererLog renderer(true);
  const VertexBufferHandle first = renderer.createVertexBuffer(VertexBufferProperties());
  renderer.destroyVertexBuffer(first);
  renderer.frame();
  renderer.execute();
  EXPECT_EQ(renderer.allocateVertexBufferHandle().index, 0u);
}
