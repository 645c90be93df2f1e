// Command pools, the frame ring and the frame manager with its two threads, on lavapipe under
// the validation layer with synchronization validation.

#include "VulkanDeviceTest.h"
#include "VulkanTestSupport.h"

#include "context/vulkan/ContextDescriptor.h"
#include "renderer/vulkan/CommandPool.h"
#include "renderer/vulkan/FrameManager.h"
#include "renderer/vulkan/MemoryAllocator.h"
#include "utils/CircularBuffer.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstring>
#include <set>
#include <thread>

using namespace dazeridodeda;
using namespace dazeridodeda::test;
using namespace dazeridodeda::vulkan;

// The ring alone.

TEST(CircularBuffer, ProducerAndConsumerPositions)
{
  utils::CircularBuffer<int, 3> ring;
  EXPECT_TRUE(ring.empty());
  EXPECT_EQ(ring.backIndex(), 0u);
  ring.back() = 10;
  ring.next_back();
  ring.back() = 11;
  ring.next_back();
  EXPECT_EQ(ring.size(), 2u);
  EXPECT_EQ(ring.backIndex(), 2u);
  EXPECT_EQ(ring.from_back(1), 11);
  EXPECT_EQ(ring.from_back(2), 10);
  EXPECT_EQ(ring.front(), 10);
  ring.next_front();
  EXPECT_EQ(ring.front(), 11);
  ring.next_front();
  EXPECT_TRUE(ring.empty());
  ring.wait_empty(); // returns at once
}

TEST(CircularBuffer, FullRingBlocksTheProducerUntilTheConsumerFrees)
{
  runWithTimeout([] {
    utils::CircularBuffer<int, 3> ring;
    for (int i = 0; i < 3; ++i)
      ring.next_back();
    std::atomic<bool> handedOver{false};
    std::thread producer([&] {
      ring.next_back(); // waits: three handed over, none consumed
      handedOver = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(handedOver);
    ring.next_front();
    producer.join();
    EXPECT_TRUE(handedOver);
    EXPECT_EQ(ring.size(), 3u);
  });
}

TEST(CircularBuffer, CloseReleasesEveryWaiter)
{
  runWithTimeout([] {
    utils::CircularBuffer<int, 3> full;
    for (int i = 0; i < 3; ++i)
      full.next_back();
    utils::CircularBuffer<int, 3> empty;
    std::atomic<int> released{0};
    std::thread producer([&] {
      EXPECT_THROW(full.next_back(), utils::RingClosed);
      ++released;
    });
    std::thread waiter([&] {
      full.wait_empty();
      ++released;
    });
    std::thread consumer([&] {
      EXPECT_THROW(empty.front(), utils::RingClosed);
      ++released;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    full.close();
    empty.close();
    producer.join();
    waiter.join();
    consumer.join();
    EXPECT_EQ(released, 3);
    // What was handed over can still be consumed.
    EXPECT_NO_THROW(full.next_front());
  });
}

TEST(FrameSubmission, TheWaitFollowsWhatOpenGLDidLast)
{
  using W = WorkState;
  using On = FrameManager::WaitOn;
  struct Case
  {
    W current;
    W previous;
    On expected;
  };
  const Case cases[] = {
    {W::REVERSE_PRESENTING, W::PRESENTING, On::OWN_REVERSE_PRESENT}, // also when the previous was presented
    {W::REVERSE_PRESENTING, W::RENDERING, On::OWN_REVERSE_PRESENT},
    {W::RENDERING, W::PRESENTING, On::PREVIOUS_PRESENT},
    {W::NONE, W::PRESENTING, On::PREVIOUS_PRESENT},
    {W::RENDERING, W::RENDERING, On::PREVIOUS_RENDER}, // no present since the previous frame
    {W::NONE, W::NONE, On::PREVIOUS_RENDER},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FrameManager::waitOn(c.current, c.previous), c.expected)
      << int(c.current) << " after " << int(c.previous);
}

// Everything on the device.

class FrameTest : public VulkanDeviceTest
{
protected:
  // A small host-visible buffer filled by the GPU and read by the host.
  struct HostBuffer
  {
    HostBuffer(const MemoryAllocator& allocator, vk::DeviceSize size) : allocator(allocator)
    {
      AllocationCreateInfo info;
      info.usage = MemoryUsage::eAuto;
      info.flags = eHostAccessRandom;
      buffer = allocator.createBuffer(
        vk::BufferCreateInfo({}, size, vk::BufferUsageFlagBits::eTransferDst | vk::BufferUsageFlagBits::eTransferSrc),
        info, allocation);
      data = static_cast<uint32_t*>(allocator.mapMemory(allocation, 0));
    }
    ~HostBuffer()
    {
      allocator.unmapMemory(allocation, 0);
      allocator.destroyBuffer(buffer, allocation);
    }
    const MemoryAllocator& allocator;
    MemoryAllocator::Allocation allocation;
    vk::Buffer buffer;
    uint32_t* data = nullptr;
  };

  // Makes transfer writes of the command buffer visible to the host.
  static void toHost(vk::CommandBuffer commandBuffer)
  {
    const vk::MemoryBarrier barrier(vk::AccessFlagBits::eTransferWrite, vk::AccessFlagBits::eHostRead);
    commandBuffer.pipelineBarrier(vk::PipelineStageFlagBits::eTransfer, vk::PipelineStageFlagBits::eHost, {}, barrier,
                                  {}, {});
  }

};

TEST_F(FrameTest, CommandPoolHandlesComeFromOneTable)
{
  CommandPool first(device(), s_descriptor->getGraphicsQueue()->familyIndex(), {});
  CommandPool second(device(), s_descriptor->getGraphicsQueue()->familyIndex(), {});
  const std::vector<CommandBufferHandle> a = first.createCommandBuffer(vk::CommandBufferLevel::ePrimary, 3);
  const std::vector<CommandBufferHandle> b = second.createCommandBuffer(vk::CommandBufferLevel::ePrimary, 1);
  ASSERT_EQ(a.size(), 3u);
  std::set<Handle_t> indices;
  for (const auto& handle : a)
  {
    ASSERT_TRUE(handle.isValid());
    indices.insert(handle.index);
    EXPECT_TRUE(first[handle]);
  }
  indices.insert(b[0].index);
  EXPECT_EQ(indices.size(), 4u); // no index shared between pools
  EXPECT_EQ(first.handles(), a);
  EXPECT_NE(first[a[0]], first[a[1]]);

  try
  {
    first[CommandBufferHandle()];
    FAIL() << "no exception";
  }
  catch (const std::runtime_error& e)
  {
    EXPECT_STREQ(e.what(), "Invalid CommandBufferHandle");
  }

  CommandBufferHandle freed = a[1];
  first.destroyCommandBuffer(freed);
  EXPECT_EQ(first.handles(), (std::vector<CommandBufferHandle>{a[0], a[2]}));
  EXPECT_THROW(first[a[1]], std::runtime_error); // names no command buffer any more
  const std::vector<CommandBufferHandle> reused = second.createCommandBuffer(vk::CommandBufferLevel::ePrimary, 1);
  EXPECT_EQ(reused[0].index, a[1].index); // the freed index is handed out next

  first.destroy();
  EXPECT_TRUE(first.handles().empty());
  second.destroy();
}

TEST_F(FrameTest, PoolsOnSeveralThreadsShareTheTable)
{
  runWithTimeout([] {
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
    {
      threads.emplace_back([] {
        CommandPool pool(device(), s_descriptor->getGraphicsQueue()->familyIndex(), {});
        for (int round = 0; round < 50; ++round)
        {
          std::vector<CommandBufferHandle> handles = pool.createCommandBuffer(vk::CommandBufferLevel::ePrimary, 4);
          for (auto& handle : handles)
            EXPECT_TRUE(pool[handle]);
          pool.destroyCommandBuffer(handles[0]);
        }
        pool.destroy();
      });
    }
    for (auto& thread : threads)
      thread.join();
  });
}

TEST_F(FrameTest, RotationAndWorkStateMarkers)
{
  FrameManager frames(*s_descriptor);
  EXPECT_EQ(frames.framesInFlightCount(), 3u);
  EXPECT_EQ(frames.framesInFlightIndex(), 0u);
  for (size_t slot = 0; slot < 3; ++slot)
    EXPECT_EQ(frames.getWorkState(slot), WorkState::NONE); // no external memory here
  EXPECT_FALSE(frames.getCommandBuffer()); // never begun

  frames.reversePresentFrameSync(); // the current frame, slot 0
  EXPECT_EQ(frames.getWorkState(0), WorkState::REVERSE_PRESENTING);
  EXPECT_EQ(frames.getPreviousFrameWorkState(), WorkState::NONE);
  frames.nextFrame();
  EXPECT_EQ(frames.framesInFlightIndex(), 1u);
  EXPECT_EQ(frames.getPreviousFrameWorkState(), WorkState::REVERSE_PRESENTING);
  frames.presentFrameSync(); // the previous frame, slot 0
  EXPECT_EQ(frames.getWorkState(0), WorkState::PRESENTING);
  EXPECT_EQ(frames.getWorkState(1), WorkState::NONE);
  frames.nextFrame();
  frames.nextFrame();
  EXPECT_EQ(frames.framesInFlightIndex(), 0u);
  frames.destroy(device());
}

TEST_F(FrameTest, HundredFramesThroughTheRing)
{
  constexpr uint32_t frameCount = 100;
  MemoryAllocator allocator(*s_descriptor);
  std::array<std::unique_ptr<HostBuffer>, 3> results;
  for (auto& result : results)
    result = std::make_unique<HostBuffer>(allocator, 16);
  std::array<std::atomic<int>, frameCount> finished{};
  std::array<std::atomic<int>, frameCount> submitted{};
  std::atomic<int> wrongValue{0};
  std::atomic<int> onRenderThread{0};

  runWithTimeout([&] {
    FrameManager frames(*s_descriptor);
    const std::thread::id renderThread = std::this_thread::get_id();
    for (uint32_t n = 0; n < frameCount; ++n)
    {
      const size_t slot = frames.framesInFlightIndex();
      ASSERT_EQ(slot, n % 3);
      HostBuffer& result = *results[slot];
      frames.beginResources();
      EXPECT_EQ(frames.getCommandBuffer(), frames.getResourcesCommandBuffer());
      frames.getCommandBuffer().fillBuffer(result.buffer, 0, 8, n);
      frames.beginRender();
      const vk::MemoryBarrier ordered(vk::AccessFlagBits::eTransferWrite, vk::AccessFlagBits::eTransferWrite);
      frames.getCommandBuffer().pipelineBarrier(vk::PipelineStageFlagBits::eTransfer,
                                                vk::PipelineStageFlagBits::eTransfer, {}, ordered, {}, {});
      frames.getCommandBuffer().fillBuffer(result.buffer, 8, 8, n + 1000);
      toHost(frames.getCommandBuffer());

      // Runs after the GPU finished this frame: the values it wrote are there.
      uint32_t* data = result.data;
      frames.onFrameFinished().connect([&, data, n, renderThread] {
        if (data[0] != n || data[2] != n + 1000)
          ++wrongValue;
        if (std::this_thread::get_id() == renderThread)
          ++onRenderThread;
        ++finished[n];
      });
      frames.onFrameSubmitted().connect([&, n] { ++submitted[n]; });
      frames.finish(device(), false);
      EXPECT_EQ(submitted[n], 1);
      frames.finishFrame();
    }
    frames.destroy(device());
  });
  for (uint32_t n = 0; n < frameCount; ++n)
  {
    EXPECT_EQ(finished[n], 1) << "frame " << n;
    EXPECT_EQ(submitted[n], 1) << "frame " << n;
  }
  EXPECT_EQ(wrongValue, 0);
  EXPECT_EQ(onRenderThread, 0);
}

TEST_F(FrameTest, FlushWaitsForTheFrame)
{
  MemoryAllocator allocator(*s_descriptor);
  HostBuffer result(allocator, 4);
  runWithTimeout([&] {
    FrameManager frames(*s_descriptor);
    frames.beginResources();
    frames.getCommandBuffer().fillBuffer(result.buffer, 0, 4, 0xC0FFEE);
    toHost(frames.getCommandBuffer());
    const size_t slot = frames.framesInFlightIndex();
    frames.finish(device(), false);
    frames.finishFlush(device());
    EXPECT_EQ(device().getFenceStatus(frames.getRenderFence(slot)), vk::Result::eSuccess);
    EXPECT_EQ(result.data[0], 0xC0FFEEu);
    frames.destroy(device());
  });
}

TEST_F(FrameTest, FailingFenceWaitsHoldCallbacksBackUntilShutdown)
{
  std::atomic<int> finished{0};
  runWithTimeout([&] {
    FrameManager frames(*s_descriptor);
    // The device reports every frame as failed (after it really finished, so nothing is reset
    // while in use).
    frames.setFenceWait([](vk::Device d, vk::Fence fence) -> vk::Result {
      (void)d.waitForFences(fence, VK_TRUE, UINT64_MAX);
      throw vk::DeviceLostError("simulated device loss");
    });
    // More frames than the ring holds: the render thread is never left waiting.
    for (int n = 0; n < 8; ++n)
    {
      frames.beginResources();
      frames.onFrameFinished().connect([&finished] { ++finished; });
      frames.finish(device(), false);
      frames.finishFrame();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(finished, 0); // none treated as finished
    frames.destroy(device());
  });
  EXPECT_EQ(finished, 8); // each once, at device idle
  EXPECT_TRUE(m_capture.contains("vk::Device::waitForFences failed: "));
  EXPECT_TRUE(m_capture.contains("simulated device loss"));
}

TEST_F(FrameTest, OneTimeExecutorCompletesItsWorkAndFramesBeforeIt)
{
  MemoryAllocator allocator(*s_descriptor);
  HostBuffer source(allocator, 64);
  HostBuffer target(allocator, 64);
  for (uint32_t i = 0; i < 16; ++i)
    source.data[i] = i * 7;
  runWithTimeout([&] {
    FrameManager frames(*s_descriptor);
    frames.beginResources();
    const size_t slot = frames.framesInFlightIndex();
    frames.finish(device(), false);
    frames.finishFrame();
    {
      FrameManager::OneTimeCommandBufferExecutor executor(frames);
      executor.getCommandBuffer().copyBuffer(source.buffer, target.buffer, vk::BufferCopy(0, 0, 64));
      toHost(executor.getCommandBuffer());
    }
    EXPECT_EQ(std::memcmp(source.data, target.data, 64), 0);
    EXPECT_EQ(device().getFenceStatus(frames.getRenderFence(slot)), vk::Result::eSuccess);

    // A recording that throws still ends, submits and waits; the exception reaches the caller.
    EXPECT_THROW(
      {
        FrameManager::OneTimeCommandBufferExecutor executor(frames);
        executor.getCommandBuffer().fillBuffer(target.buffer, 0, 64, 0);
        toHost(executor.getCommandBuffer());
        throw std::runtime_error("recording failed");
      },
      std::runtime_error);
    EXPECT_EQ(target.data[5], 0u);
    frames.destroy(device());
  });
}

TEST_F(FrameTest, SparseBindsAreRefusedWithoutSparseBinding)
{
  runWithTimeout([&] {
    FrameManager frames(*s_descriptor);
    EXPECT_FALSE(frames.bindSparse(device(), vk::BindSparseInfo()));
    frames.destroy(device());
  });
  EXPECT_TRUE(m_capture.contains("Sparse binding is not supported by this device"));
}

TEST_F(FrameTest, SynchronizationValidationIsActive)
{
  // Two unordered writes to one buffer: the layer must report the hazard, or the frame tests
  // above would prove nothing.
  MemoryAllocator allocator(*s_descriptor);
  HostBuffer result(allocator, 16);
  {
    FrameManager frames(*s_descriptor);
    {
      FrameManager::OneTimeCommandBufferExecutor executor(frames);
      executor.getCommandBuffer().fillBuffer(result.buffer, 0, 16, 1);
      executor.getCommandBuffer().fillBuffer(result.buffer, 0, 16, 2);
    }
    frames.destroy(device());
  }
  const std::vector<std::string> messages = m_capture.validationMessages();
  ASSERT_FALSE(messages.empty());
  EXPECT_NE(messages[0].find("SYNC-HAZARD-WRITE-AFTER-WRITE"), std::string::npos) << messages[0];
  m_capture.clear();
}

TEST_F(FrameTest, FrameManagersOfTwoRenderersShareTheQueueSafely)
{
  // Both submit to the device's one graphics queue, along with one-time submissions; the
  // validation layer's thread checks report any unsynchronised use of the queue.
  MemoryAllocator allocator(*s_descriptor);
  runWithTimeout([&] {
    auto render = [&] {
      HostBuffer result(allocator, 16);
      FrameManager frames(*s_descriptor);
      for (uint32_t n = 0; n < 40; ++n)
      {
        frames.beginResources();
        frames.getCommandBuffer().fillBuffer(result.buffer, 0, 16, n);
        toHost(frames.getCommandBuffer());
        frames.finish(device(), false);
        frames.finishFlush(device());
        if (n % 8 == 0)
        {
          FrameManager::OneTimeCommandBufferExecutor executor(frames);
          executor.getCommandBuffer().fillBuffer(result.buffer, 0, 16, n);
          toHost(executor.getCommandBuffer());
        }
      }
      frames.destroy(device());
    };
    std::thread other(render);
    render();
    other.join();
  });
}
