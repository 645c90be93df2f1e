#include "command/CommandBuffer.h"
#include "command/Commands.h"

#include <DazeriDodeda/BufferedRenderCache.h>
#include <DazeriDodeda/RenderCache.h>

#include <Quillon/SoPreferences.h>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace dazeridodeda;

namespace
{

const CommandBuffer::CommandList& commands(const RenderCache& cache)
{
  return cache.getCommandBuffer()->getCommandList();
}

// Index of the draw recorded by a CommandRender, or -1 for any other command.
long drawIndex(const std::shared_ptr<CommandBase>& command)
{
  const auto* render = dynamic_cast<const CommandRender*>(command.get());
  return render ? static_cast<long>(render->drawHandle.index) : -1;
}

std::vector<long> drawIndices(const RenderCache& cache)
{
  std::vector<long> out;
  for (const auto& c : commands(cache))
    out.push_back(drawIndex(c));
  return out;
}

} // namespace

TEST(RenderCache, DrawAppendsOneRenderCommand)
{
  RenderCache cache;
  EXPECT_EQ(cache.getCommandBufferSize(), 0u);
  cache.draw(DrawHandle(7));
  ASSERT_EQ(cache.getCommandBufferSize(), 1u);
  EXPECT_EQ(commands(cache)[0]->getName(), "Render");
  EXPECT_EQ(drawIndices(cache), (std::vector<long>{7}));
}

TEST(RenderCache, GroupsJoinInIndexOrderAfterEarlierCommands)
{
  RenderCache cache;
  cache.clearRenderTarget(RenderTargetHandle(0), ClearTargetProperties());
  cache.beginBufferList(3);
  cache.setBufferListIndex(2);
  cache.draw(DrawHandle(2));
  cache.draw(DrawHandle(22));
  cache.setBufferListIndex(0);
  cache.draw(DrawHandle(0));
  EXPECT_EQ(cache.getCommandBufferSize(), 1u); // the current group, not the main buffer
  cache.setBufferListIndex(1);
  cache.draw(DrawHandle(1));
  cache.setBufferListIndex(7); // beyond the groups: refused, recording stays in group 1
  cache.draw(DrawHandle(11));
  cache.endBufferList();
  EXPECT_EQ(drawIndices(cache), (std::vector<long>{-1, 0, 1, 11, 2, 22}));
}

TEST(RenderCache, ResetInsideAListEmptiesOnlyTheCurrentGroup)
{
  RenderCache cache;
  cache.draw(DrawHandle(9));
  cache.beginBufferList(2);
  cache.draw(DrawHandle(0));
  cache.setBufferListIndex(1);
  cache.draw(DrawHandle(1));
  cache.reset();
  cache.endBufferList();
  EXPECT_EQ(drawIndices(cache), (std::vector<long>{9, 0}));
}

TEST(RenderCache, ReopeningAListDropsTheFirstGroups)
{
  RenderCache cache;
  cache.beginBufferList(2);
  cache.draw(DrawHandle(1));
  cache.beginBufferList(0); // no list: recording goes to the main buffer
  cache.draw(DrawHandle(2));
  cache.endBufferList();
  cache.setBufferListIndex(1); // without a list nothing changes
  cache.draw(DrawHandle(3));
  EXPECT_EQ(drawIndices(cache), (std::vector<long>{2, 3}));
}

TEST(RenderCache, CopySharesTheSourceCommands)
{
  RenderCache source;
  for (uint32_t i = 0; i < 5; ++i)
    source.draw(DrawHandle(i));
  RenderCache cache;
  cache.copy(source, SbVec2i32(2, 5));
  cache.copy(source, SbVec2i32(4, 4));
  ASSERT_EQ(cache.getCommandBufferSize(), 3u);
  for (size_t i = 0; i < 3; ++i)
    EXPECT_EQ(commands(cache)[i].get(), commands(source)[i + 2].get());

  // What a frame took keeps living after the cache is reset.
  const std::shared_ptr<CommandBuffer> appended = source.getCommandBuffer();
  CommandBuffer frame;
  frame.addCommands(*appended);
  source.reset();
  EXPECT_EQ(source.getCommandBufferSize(), 0u);
  EXPECT_EQ(frame.size(), 5u);
  EXPECT_EQ(drawIndex(frame.getCommandList()[4]), 4);
}

TEST(RenderCache, RecordingCopiesRecordsAndSharesStates)
{
  RenderCache cache;
  auto gfx = std::make_shared<const GfxStateProperties>();
  auto core = std::make_shared<const ShaderStateCoreProperties>();
  cache.updateDraw(DrawHandle(1), gfx, core);
  ShaderParameter1f param;
  param.name = "QlnPointSize";
  param.value = 3.0f;
  cache.updateShaderParameter(ShaderParameterHandle(2), param);
  param.value = 5.0f;
  cache.memoryBarrier(-1);
  cache.endTransformFeedback();

  const auto& list = commands(cache);
  ASSERT_EQ(list.size(), 4u);
  const auto* draw = dynamic_cast<const CommandUpdateDraw*>(list[0].get());
  ASSERT_NE(draw, nullptr);
  EXPECT_EQ(draw->gfxStateProperties, gfx);
  const auto* update = dynamic_cast<const CommandUpdateShaderParameter1f*>(list[1].get());
  ASSERT_NE(update, nullptr);
  EXPECT_EQ(update->properties.value, 3.0f);
  const auto* barrier = dynamic_cast<const CommandMemoryBarrier*>(list[2].get());
  ASSERT_NE(barrier, nullptr);
  EXPECT_EQ(barrier->bitfield, MemoryBarrierBitField(static_cast<int>(SbEnums::MEM_ALL)));
  EXPECT_EQ(list[3]->getName(), "EndTransformFeedback");
}

TEST(RenderCache, DebugMarkersFollowThePreferenceReadOnce)
{
  SoPreferences::setValue("QLN_DEBUG_GROUP", "1");
  RenderCache cache;
  cache.pushDebugMarker("shadow pass");
  cache.popDebugMarker();
  SoPreferences::setValue("QLN_DEBUG_GROUP", "0"); // read once per process: no effect now
  cache.pushDebugMarker("again");
  SoPreferences::setValue("QLN_DEBUG_GROUP", nullptr);

  const auto& list = commands(cache);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(dynamic_cast<const CommandPushDebugMarker&>(*list[0]).message, "shadow pass");
  EXPECT_TRUE(dynamic_cast<const CommandPopDebugMarker&>(*list[1]).message.empty());
}

TEST(BufferedRenderCache, HalvesSwapWithFreshIdentifiers)
{
  BufferedRenderCache buffered;
  const uint64_t first = buffered.getBufferedRenderCacheId(); // read half 0
  EXPECT_EQ(first, 0u); // the first buffered cache of the process
  EXPECT_EQ(buffered.getRenderCacheId(), first + 1);         // write half 1

  std::shared_ptr<RenderCache> half1 = buffered.getRenderCache();
  half1->draw(DrawHandle(0));
  half1->draw(DrawHandle(1));
  half1->draw(DrawHandle(2));

  buffered.swap();
  EXPECT_EQ(buffered.getBufferedRenderCacheId(), first + 1); // half 1 now read, unchanged
  EXPECT_EQ(buffered.getRenderCacheId(), first + 2);         // half 0, emptied
  std::shared_ptr<RenderCache> half0 = buffered.getRenderCache();
  EXPECT_NE(half0, half1);
  EXPECT_EQ(half0->getCommandBufferSize(), 0u);

  buffered.copy(SbVec2i32(0, 2));
  EXPECT_EQ(drawIndices(*half0), (std::vector<long>{0, 1}));
  EXPECT_EQ(commands(*half0)[1].get(), commands(*half1)[1].get());

  buffered.swap();
  EXPECT_EQ(buffered.getRenderCache(), half1);
  EXPECT_EQ(half1->getCommandBufferSize(), 0u);
  EXPECT_EQ(buffered.getRenderCacheId(), first + 3);

  buffered.invalidate();
  EXPECT_EQ(buffered.getRenderCache(), half1);
  EXPECT_EQ(half0->getCommandBufferSize(), 0u);
  EXPECT_EQ(buffered.getBufferedRenderCacheId(), first + 4);
  EXPECT_EQ(buffered.getRenderCacheId(), first + 5);
}
