#include "ContextTestSupport.h"
#include "RecordingRenderer.h"

#include "context/GL/ContextGL.h"
#include "context/vulkan/Context.h"
#include "renderer/null/RendererNull.h"

#include <DazeriDodeda/ContextInterface.h>
#include <DazeriDodeda/RenderCache.h>

#include <Quillon/SoPreferences.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace dazeridodeda;
using dazeridodeda::test::LogCapture;
using dazeridodeda::test::RecordingRenderer;
using dazeridodeda::test::runWithTimeout;
using dazeridodeda::test::TestContext;

namespace
{

constexpr uint8_t multithreaded = CONTEXT_FLAG_MULTITHREADED | CONTEXT_FLAG_SHARED;
constexpr uint8_t singleThreaded = CONTEXT_FLAG_SHARED;

// Preferences set for one scope.
class Preferences
{
public:
  Preferences(std::initializer_list<std::pair<const char*, const char*>> values)
  {
    for (const auto& value : values)
    {
      SoPreferences::setValue(value.first, value.second);
      m_keys.push_back(value.first);
    }
  }
  ~Preferences()
  {
    for (const char* key : m_keys)
      SoPreferences::setValue(key, nullptr);
  }

private:
  std::vector<const char*> m_keys;
};

// A null renderer that notes, in order, what ran and on which thread, and runs tasks.
class JournalRenderer : public RendererNull
{
public:
  JournalRenderer() : RendererNull(false) {}

  using RendererNull::execute;
  void execute(CommandTask& command) override { RendererBase::execute(command); }
  void execute(CommandRender& command) override { note("render " + std::to_string(command.drawHandle.index)); }
  void execute(CommandDestroyTexture& command) override { note("destroy " + std::to_string(command.handle.index)); }
  void begin() override { note("begin"); }
  void finish() override { note("finish"); }
  void finishFrame() override { note("finishFrame"); }
  void shutdown() override
  {
    note("shutdown");
    std::lock_guard<std::mutex> lock(m_mutex);
    shutdownThread = std::this_thread::get_id();
  }

  void note(const std::string& entry)
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_journal.push_back(entry);
  }
  std::vector<std::string> journal()
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_journal;
  }

  std::thread::id shutdownThread;

private:
  std::mutex m_mutex;
  std::vector<std::string> m_journal;
};

// A task that notes its name in the journal, optionally after a pause.
struct NoteTask : TaskInterface
{
  NoteTask(JournalRenderer& r, std::string n, int pauseMs = 0) : renderer(r), name(std::move(n)), pause(pauseMs) {}
  void run() override
  {
    std::this_thread::sleep_for(std::chrono::milliseconds(pause));
    renderer.note(name);
  }
  JournalRenderer& renderer;
  std::string name;
  int pause;
};

TaskProperties noteTask(JournalRenderer& renderer, const std::string& name, int pauseMs = 0)
{
  return TaskProperties{std::make_shared<NoteTask>(renderer, name, pauseMs)};
}

// Throws from the render thread when a draw is executed.
class ThrowingRenderer : public JournalRenderer
{
public:
  using JournalRenderer::execute;
  void execute(CommandRender&) override { throw std::runtime_error("draw failed"); }
};

} // namespace

// Factory.

TEST(ContextFactory, PreferencesChooseBackEndAndFlags)
{
  struct Case
  {
    const char* renderer;
    const char* multithread;
    const char* debug;
    bool vulkan;
    bool expectMultithreaded;
    bool expectDebug;
  };
  const Case cases[] = {
    {nullptr, nullptr, nullptr, false, true, false}, {"vulkan", nullptr, nullptr, true, true, false},
    {"Vk", "false", nullptr, true, false, false},    {"null", "false", "true", false, false, true},
    {"log", "true", nullptr, false, true, false},    {"metal", nullptr, nullptr, false, true, false},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.renderer ? c.renderer : "(default)");
    Preferences preferences({{"QLN_DAZERIDODEDA_RENDERER", c.renderer},
                             {"QLN_DAZERIDODEDA_MULTITHREAD", c.multithread},
                             {"QLN_DAZERIDODEDA_GRAPHICS_DEBUG", c.debug}});
    std::unique_ptr<ContextInterface> context(ContextInterface::createInstance());
    EXPECT_EQ(dynamic_cast<vulkan::Context*>(context.get()) != nullptr, c.vulkan);
    EXPECT_EQ(dynamic_cast<ContextGL*>(context.get()) != nullptr, !c.vulkan);
    auto& base = dynamic_cast<ContextBase&>(*context);
    EXPECT_TRUE(base.isShared());
    EXPECT_EQ(base.hasDebug(), c.expectDebug);
    EXPECT_FALSE(base.isMultithreaded()); // no thread before initialize()
  }
}

TEST(ContextFactory, NullAndLogRenderersRunAndVulkanHoldsItsOwnRenderer)
{
  LogCapture capture;
  runWithTimeout([] {
    {
      Preferences preferences({{"QLN_DAZERIDODEDA_RENDERER", "null"}});
      std::unique_ptr<ContextInterface> context(ContextInterface::createInstance());
      context->initialize();
      ASSERT_TRUE(context->isValid());
      EXPECT_TRUE(dynamic_cast<ContextBase&>(*context).isMultithreaded());
      EXPECT_NE(dynamic_cast<RendererNull*>(dynamic_cast<ContextBase&>(*context).getRenderer()), nullptr);
      // Null renderer: real handles, nothing mapped, tasks never run.
      EXPECT_EQ(context->createBuffer(BufferProperties()).index, 0u);
      const BufferHandle second = context->createBuffer(BufferProperties());
      EXPECT_EQ(second.index, 1u);
      EXPECT_EQ(context->mapBuffer(second, 0, 4, SbEnums::WRITE), nullptr);
      context->submit(true);
    }
    {
      Preferences preferences({{"QLN_DAZERIDODEDA_RENDERER", "VULKAN"}});
      std::unique_ptr<ContextInterface> context(ContextInterface::createInstance());
      context->initialize();
      // The Vulkan device is set up with the Vulkan renderer, which presents frames.
      EXPECT_TRUE(context->isValid());
      EXPECT_TRUE(dynamic_cast<ContextBase&>(*context).isMultithreaded());
      RendererBase* renderer = dynamic_cast<ContextBase&>(*context).getRenderer();
      ASSERT_NE(renderer, nullptr);
      EXPECT_EQ(dynamic_cast<RendererNull*>(renderer), nullptr);
      EXPECT_TRUE(renderer->supportsPresentFrame());
      context->submit(true);
    }
  });
}

// Waiting rules.

TEST(ContextWaiting, CreateResourcesReturnsOnlyAfterEarlierFramesRan)
{
  runWithTimeout([] {
    auto* renderer = new JournalRenderer;
    TestContext context(multithreaded, renderer);
    context.initialize();
    context.addPreCommandTask(noteTask(*renderer, "frame 1", 50));
    context.submit(false);
    context.addPreCommandTask(noteTask(*renderer, "frame 2", 50));
    context.submit(false);
    context.createResources();
    // finishFrame runs on the caller's thread right after each non-waiting submit, so only
    // the order of the frames themselves is fixed.
    std::vector<std::string> frames;
    for (const std::string& entry : renderer->journal())
      if (entry != "finishFrame")
        frames.push_back(entry);
    EXPECT_EQ(frames, (std::vector<std::string>{"begin", "frame 1", "finish", "begin", "frame 2", "finish"}));
  });
}

TEST(ContextWaiting, DestroyingTheContextJoinsItsRenderThread)
{
  runWithTimeout([] {
    auto* renderer = new JournalRenderer;
    std::vector<std::string> journal;
    std::thread::id shutdownThread;
    {
      TestContext context(multithreaded, renderer);
      context.initialize();
      context.addPreCommandTask(noteTask(*renderer, "last frame", 50));
      context.submit(false);
      context.killRenderer();
      journal = renderer->journal();
      shutdownThread = renderer->shutdownThread;
      EXPECT_EQ(context.binds, 1);
      EXPECT_EQ(context.unbinds, 1);
    }
    ASSERT_GE(journal.size(), 2u);
    EXPECT_EQ(journal.back(), "shutdown");
    EXPECT_NE(std::find(journal.begin(), journal.end(), "last frame"), journal.end());
    EXPECT_NE(shutdownThread, std::this_thread::get_id());
  });
}

TEST(ContextWaiting, ResourceDestroyedWhileRecordingGoesAfterTheFramesDraws)
{
  for (uint8_t flags : {multithreaded, singleThreaded})
  {
    runWithTimeout([flags] {
      auto* renderer = new JournalRenderer;
      TestContext context(flags, renderer);
      context.initialize();
      TextureHandle texture = context.createTexture(TextureProperties());
      context.destroyTexture(texture);
      auto cache = std::make_shared<RenderCache>();
      cache->draw(DrawHandle(7));
      context.append(cache);
      context.submit(true);
      EXPECT_EQ(renderer->journal(),
                (std::vector<std::string>{"begin", "render 7", "destroy 0", "finish", "finishFrame"}));
    });
  }
}

TEST(ContextWaiting, AbortAfterWaitingSubmitDiscardsOnlyNewWork)
{
  for (uint8_t flags : {multithreaded, singleThreaded})
  {
    runWithTimeout([flags] {
      auto* renderer = new JournalRenderer;
      TestContext context(flags, renderer);
      context.initialize();
      context.addPreCommandTask(noteTask(*renderer, "kept"));
      context.submit(true);
      context.addPreCommandTask(noteTask(*renderer, "discarded"));
      auto cache = std::make_shared<RenderCache>();
      cache->draw(DrawHandle(1));
      context.append(cache);
      context.abort();
      context.addPreCommandTask(noteTask(*renderer, "after abort"));
      context.submit(true);
      EXPECT_EQ(renderer->journal(), (std::vector<std::string>{"begin", "kept", "finish", "finishFrame", "begin",
                                                               "after abort", "finish", "finishFrame"}));
    });
  }
}

TEST(ContextWaiting, FlushWithoutExecuteIsAnAppend)
{
  runWithTimeout([] {
    auto* renderer = new JournalRenderer;
    TestContext context(multithreaded, renderer);
    context.initialize();
    auto cache = std::make_shared<RenderCache>();
    cache->draw(DrawHandle(3));
    context.flush(cache, false);
    context.submit(true);
    cache->reset();
    cache->draw(DrawHandle(4));
    context.flush(cache, true);
    EXPECT_EQ(renderer->journal(), (std::vector<std::string>{"begin", "render 3", "finish", "finishFrame", "begin",
                                                             "render 4", "finish"}));
  });
}

// Failures on the render thread and in single-threaded submission.

TEST(ContextFailure, RenderThreadWhoseBindFailsLeavesNoCallerHanging)
{
  LogCapture capture;
  runWithTimeout([] {
    auto* renderer = new JournalRenderer;
    TestContext context(multithreaded, renderer, false);
    context.initialize();
    context.createResources();
    context.submit(true);
    context.submit(false);
    EXPECT_EQ(context.mapBuffer(context.createBuffer(BufferProperties()), 0, 4, SbEnums::READ), nullptr);
    EXPECT_EQ(context.createShaderObject(ShaderObjectProperties()).index, 0u);
    context.killRenderer();
    // startup and shutdown still bracket the thread; nothing ran, no frame was finished.
    EXPECT_EQ(renderer->journal(), (std::vector<std::string>{"shutdown"}));
    EXPECT_EQ(context.unbinds, 1);
  });
  EXPECT_NE(capture.text().find("[RenderLoop] Can't make the context current"), std::string::npos);
}

TEST(ContextFailure, ExceptionOnRenderThreadIsLoggedAndReleasesTheWaiter)
{
  LogCapture capture;
  runWithTimeout([] {
    auto* renderer = new ThrowingRenderer;
    TestContext context(multithreaded, renderer);
    context.initialize();
    auto cache = std::make_shared<RenderCache>();
    cache->draw(DrawHandle(1));
    context.append(cache);
    context.submit(true); // throws on the render thread
    context.addPreCommandTask(noteTask(*renderer, "next frame"));
    context.submit(true); // the thread lives on
    EXPECT_EQ(renderer->journal(),
              (std::vector<std::string>{"begin", "begin", "next frame", "finish", "finishFrame"}));
  });
  EXPECT_NE(capture.text().find("DazeriDodeda exception: draw failed"), std::string::npos);
}

TEST(ContextFailure, SingleThreadedSubmitUnbindsOnEveryPathAndReportsNoFailedFrame)
{
  LogCapture capture;
  runWithTimeout([] {
    auto* renderer = new ThrowingRenderer;
    TestContext context(singleThreaded, renderer);
    context.initialize();
    EXPECT_FALSE(context.isMultithreaded());

    auto cache = std::make_shared<RenderCache>();
    cache->draw(DrawHandle(1));
    context.append(cache);
    context.submit(false); // runs inline, throws, caught
    EXPECT_EQ(context.binds, 1);
    EXPECT_EQ(context.unbinds, 1);

    context.throwOnBind = true;
    context.addPreCommandTask(noteTask(*renderer, "never bound"));
    context.submit(true);
    EXPECT_EQ(context.unbinds, 1); // nothing was bound
    context.throwOnBind = false;

    context.addPreCommandTask(noteTask(*renderer, "runs"));
    context.submit(true);
    EXPECT_EQ(context.binds, 3);
    EXPECT_EQ(context.unbinds, 2);
    // The failed frames neither finished nor ran late in place of the next one.
    EXPECT_EQ(renderer->journal(), (std::vector<std::string>{"begin", "begin", "runs", "finish", "finishFrame"}));
  });
  EXPECT_NE(capture.text().find("DazeriDodeda exception: draw failed"), std::string::npos);
  EXPECT_NE(capture.text().find("DazeriDodeda exception: bind exploded"), std::string::npos);
}

TEST(ContextFailure, SingleThreadedSubmitWithFailedBindDropsTheFrame)
{
  LogCapture capture;
  auto* renderer = new JournalRenderer;
  TestContext context(singleThreaded, renderer, false);
  context.initialize();
  context.addPreCommandTask(noteTask(*renderer, "unbound"));
  context.submit(true);
  EXPECT_TRUE(renderer->journal().empty());
  EXPECT_EQ(context.unbinds, 0);
  EXPECT_NE(capture.text().find("[ContextBase] Can't make the context current"), std::string::npos);
}

// Two threads recording and submitting through one context (the caller hands it over under a
// lock), while the render thread posts results that both read.

namespace
{

class PostingRenderer : public RendererNull
{
public:
  PostingRenderer() : RendererNull(false) {}
  using RendererNull::execute;
  void execute(CommandRender& command) override
  {
    ++renders;
    QueryResult result;
    result.samplesPassed = command.drawHandle.index;
    postQueryResult(QueryHandle(0), result);
    shaderObjectError(ShaderObjectHandle(0)).text = "draw " + std::to_string(command.drawHandle.index);
    if (command.drawHandle.index % 7 == 0)
      clearQueryResult(QueryHandle(0));
  }
  void execute(CommandCreateShaderObject& command) override
  {
    shaderObjectError(command.handle).text = "compiled";
  }
  std::atomic<int> renders{0};
};

} // namespace

TEST(ContextStress, TwoThreadsRecordAndSubmit)
{
  runWithTimeout(
    [] {
      auto* renderer = new PostingRenderer;
      TestContext context(multithreaded, renderer);
      context.initialize();
      std::mutex handOver;
      constexpr int rounds = 150;

      auto client = [&](uint32_t id) {
        auto cache = std::make_shared<RenderCache>();
        std::vector<unsigned char> data(64, static_cast<unsigned char>(id));
        for (int i = 0; i < rounds; ++i)
        {
          cache->reset(); // the cache belongs to this thread
          cache->draw(DrawHandle(id * 1000 + static_cast<uint32_t>(i)));
          std::lock_guard<std::mutex> lock(handOver);
          BufferProperties buffer;
          buffer.size = static_cast<intptr_t>(data.size());
          buffer.data = data.data();
          BufferHandle handle = context.createBuffer(buffer);
          context.updateBuffer(handle, buffer);
          DrawHandle draw = context.createDraw(nullptr, nullptr);
          context.append(cache);
          context.destroyDraw(draw);
          context.destroyBuffer(handle);
          if (i % 25 == 0)
          {
            ShaderObjectHandle shader = context.createShaderObject(ShaderObjectProperties());
            EXPECT_EQ(context.getShaderObjectError(shader), "compiled");
          }
          context.submit(i % 3 == 0);
          const QueryResult result = context.getQueryResult(QueryHandle(0));
          EXPECT_LT(result.samplesPassed, 2000u);
          ShaderObjectHandle first(0);
          EXPECT_LE(context.getShaderObjectError(first).size(), 20u);
        }
      };
      std::thread a(client, 0);
      std::thread b(client, 1);
      a.join();
      b.join();
      context.submit(true);
      EXPECT_EQ(renderer->renders.load(), 2 * rounds);
    },
    60);
}

// Renderer base: read-back stores and the global index buffer.

namespace
{

// Maps buffers into host memory; can be told to fail mapping.
class MappingRenderer : public RendererNull
{
public:
  MappingRenderer() : RendererNull(false) {}
  using RendererNull::execute;
  void execute(CommandCreateBuffer& command) override { m_memory.assign(static_cast<size_t>(command.properties.size), 0xAB); }
  void execute(CommandResizeBuffer& command) override { m_memory.resize(static_cast<size_t>(command.size)); }
  void* getMappedBuffer(const BufferHandle&) override { return failMapping ? nullptr : m_memory.data(); }
  const uint32_t* indices() const { return reinterpret_cast<const uint32_t*>(m_memory.data()); }
  bool failMapping = false;

private:
  std::vector<unsigned char> m_memory;
};

} // namespace

TEST(RendererBase, GlobalIndexBufferGrowsByHalfAtLeast)
{
  MappingRenderer renderer;
  const IndexBufferHandle handle = renderer.getGlobalIndexBuffer(10);
  EXPECT_TRUE(handle.isValid());
  EXPECT_EQ(renderer.getGlobalIndicesSize(), 1048576u);
  EXPECT_EQ(renderer.indices()[1048575], 1048575u);
  EXPECT_EQ(renderer.getGlobalIndexBuffer(1048577), handle);
  EXPECT_EQ(renderer.getGlobalIndicesSize(), 1572864u);
  renderer.getGlobalIndexBuffer(3000000);
  EXPECT_EQ(renderer.getGlobalIndicesSize(), 3000000u);
  EXPECT_EQ(renderer.indices()[2999999], 2999999u);

  // Growth saturates instead of wrapping past 32 bits.
  EXPECT_EQ(RendererBase::nextGlobalIndexCount(0xC0000000u, 0xC0000001u), 0xFFFFFFFFu);
  EXPECT_EQ(RendererBase::nextGlobalIndexCount(0xFFFFFFF0u, 0xFFFFFFFFu), 0xFFFFFFFFu);
  EXPECT_EQ(RendererBase::nextGlobalIndexCount(100, 101), 150u);
}

TEST(RendererBase, FailedMapOfTheGlobalIndexBufferWritesNothing)
{
  LogCapture capture;
  MappingRenderer renderer;
  renderer.failMapping = true;
  EXPECT_TRUE(renderer.getGlobalIndexBuffer(10).isValid());
  EXPECT_EQ(renderer.getGlobalIndicesSize(), 0u);
  EXPECT_NE(capture.text().find("Can't map the global index buffer"), std::string::npos);
  renderer.failMapping = false;
  renderer.getGlobalIndexBuffer(10); // tried again, now filled
  EXPECT_EQ(renderer.getGlobalIndicesSize(), 1048576u);
  EXPECT_EQ(renderer.indices()[5], 5u);
}

TEST(RendererBase, ReadBacksDefaultToEmptyAndFollowPostsAndClears)
{
  RecordingRenderer renderer;
  const QueryHandle query(3);
  EXPECT_EQ(renderer.getQueryResult(query).timeStamp, 0u);
  QueryResult result;
  result.timeElapsed = 123456789012ull;
  renderer.postQueryResult(query, result);
  EXPECT_EQ(renderer.getQueryResult(query).timeElapsed, 123456789012ull);
  renderer.clearQueryResult(query);
  EXPECT_EQ(renderer.getQueryResult(query).timeStamp, 0u);

  const ShaderProgramHandle program(2);
  EXPECT_EQ(renderer.getShaderProgramError(program), "");
  renderer.shaderProgramError(program).text = "link failed";
  EXPECT_EQ(renderer.getShaderProgramError(program), "link failed");
  renderer.clearShaderProgramError(program);
  EXPECT_EQ(renderer.getShaderProgramError(program), "");

  const TextureHandle texture(1);
  renderer.postTextureReadback(texture, {1, 2, 3});
  unsigned char out[4] = {9, 9, 9, 9};
  EXPECT_EQ(renderer.copyTextureReadback(texture, out, sizeof(out)), 3u);
  EXPECT_EQ(out[2], 3);
  EXPECT_EQ(out[3], 9);
  EXPECT_EQ(renderer.copyTextureReadback(TextureHandle(5), out, sizeof(out)), 0u);
}
