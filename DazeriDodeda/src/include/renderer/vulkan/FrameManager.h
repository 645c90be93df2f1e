#pragma once
// The Vulkan renderer's clock: the graphics queue, one command pool, a one-time command buffer
// and a ring of three frames in flight, each with its command buffers, fences, semaphores and
// three one-shot callback lists; and two background threads. The deferred-destruction thread
// retires handed-over frames once the GPU has finished them and runs their frame-finished
// callbacks (where resources release their Vulkan objects); the sparse-binding thread executes
// queued sparse binds, one at a time.
//
// Every public operation is called on the thread that runs the renderer. A frame whose fence
// is null, or whose wait fails, is retired without running its frame-finished callbacks: they
// run once, when destroy() has found the device idle.

#include "renderer/vulkan/CommandPool.h"
#include "utils/Callback.h"
#include "utils/CircularBuffer.h"

#include <DazeriDodeda/MemoryHandle.h>
#include <DazeriDodeda/WorkState.h>

#include <vulkan/vulkan.hpp>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace dazeridodeda
{
namespace vulkan
{

class ContextDescriptor;
class GraphicsQueue;

class FrameManager
{
public:
  // Records into the one-time command buffer; at the end of the scope ends, submits and waits
  // for the graphics queue to be idle. At most one executor of a frame manager lives at a time.
  class OneTimeCommandBufferExecutor
  {
  public:
    explicit OneTimeCommandBufferExecutor(const FrameManager& frameManager);
    // Never throws; a failed submission is logged and the queue is still waited for.
    ~OneTimeCommandBufferExecutor();

    OneTimeCommandBufferExecutor(const OneTimeCommandBufferExecutor&) = delete;
    OneTimeCommandBufferExecutor& operator=(const OneTimeCommandBufferExecutor&) = delete;

    vk::CommandBuffer getCommandBuffer() const;

  private:
    const FrameManager& m_frameManager;
  };

  // Waits on one fence without time-out; the bindings' exception on an error. Replaceable to
  // simulate a failing device.
  using FenceWait = std::function<vk::Result(vk::Device, vk::Fence)>;

  static constexpr size_t s_framesInFlight = 3;
  static constexpr size_t s_bindSparseInfos = 3;

  explicit FrameManager(const ContextDescriptor& descriptor);
  // destroy() must have run before.
  ~FrameManager();

  FrameManager(const FrameManager&) = delete;
  FrameManager& operator=(const FrameManager&) = delete;

  // Stops and joins both threads, runs frame-finished callbacks held back from failed waits
  // once the device is idle, then destroys the pool, fences and semaphores. Idempotent.
  void destroy(vk::Device device);

  vk::CommandBuffer getCommandBuffer() const;
  vk::CommandBuffer getResourcesCommandBuffer() const;
  void beginResources();
  void beginRender();

  // Ends the current frame's resources and render command buffers and submits them as one
  // batch with the frame's render fence (and, with external memory, its semaphores).
  void finish(vk::Device device, bool useExternalMemory);
  void finishFrame() { nextFrame(); }
  // Waits for the current frame's render fence, then advances.
  void finishFlush(vk::Device device);
  // Ends the current frame's present command buffer, submits it alone and waits for it.
  void finishPresent(vk::Device device);

  // New file descriptors of every slot's three semaphores, slot by slot (external memory only).
  std::vector<SemaphoreHandles> getSemaphoreHandles(vk::Device device) const;

  // Queues a copy of the request, arrays included, for the sparse-binding thread; false (and
  // logged) when the device cannot bind sparse memory. Waits while three requests are pending.
  bool bindSparse(vk::Device device, const vk::BindSparseInfo& request);

  // Hands the current frame over and moves the back slot on.
  void nextFrame();

  utils::Callback& onFrameFinishing();
  utils::Callback& onFrameSubmitted();
  utils::Callback& onFrameFinished();

  size_t framesInFlightIndex() const { return m_framesInFlight.backIndex(); }
  size_t framesInFlightCount() const { return s_framesInFlight; }
  WorkState getPreviousFrameWorkState() const { return previous().workState; }
  WorkState getWorkState(size_t slot) const { return m_framesInFlight[slot].workState; }
  vk::Fence getRenderFence(size_t slot) const { return m_framesInFlight[slot].renderFence; }
  vk::Queue getGraphicsQueue() const;

  void presentFrameSync();
  void reversePresentFrameSync();

  // The semaphore a frame's batch waits on with external memory: its own reverse-present one
  // when OpenGL wrote into it, else the previous frame's present one when OpenGL presented
  // that frame, else the previous frame's render one.
  enum class WaitOn
  {
    OWN_REVERSE_PRESENT,
    PREVIOUS_PRESENT,
    PREVIOUS_RENDER
  };
  static WaitOn waitOn(WorkState current, WorkState previous);

  // Resets, then begins the command buffer.
  static void beginCommandBuffer(vk::CommandBuffer commandBuffer, const vk::CommandBufferBeginInfo& beginInfo);

  // For tests that simulate a failing device; set before any frame is handed over.
  void setFenceWait(FenceWait wait) { m_fenceWait = std::move(wait); }

private:
  enum DestroyState : int
  {
    DESTROY = 0,
    STOP = 1
  };

  struct Semaphores
  {
    vk::Semaphore reversePresent;
    vk::Semaphore render;
    vk::Semaphore present;
  };

  struct Frame
  {
    vk::CommandBuffer resources;
    vk::CommandBuffer render;
    vk::CommandBuffer present;
    vk::CommandBuffer current;
    vk::Fence renderFence;
    vk::Fence presentFence;
    WorkState workState = WorkState::NONE;
    Semaphores vkSemaphores;
    bool resourcesBegun = false; // the command buffers in recording state, ended by finish()
    bool renderBegun = false;
    utils::Callback onFrameFinishing;
    utils::Callback onFrameSubmitted;
    utils::Callback onFrameFinished;
  };

  // A queued sparse bind owning copies of every array its info points to.
  struct SparseBindRequest
  {
    void assign(const vk::BindSparseInfo& request);

    vk::BindSparseInfo info;
    std::vector<vk::Semaphore> waitSemaphores;
    std::vector<vk::Semaphore> signalSemaphores;
    std::vector<vk::SparseBufferMemoryBindInfo> bufferBinds;
    std::vector<std::vector<vk::SparseMemoryBind>> bufferBindMemory;
    std::vector<vk::SparseImageOpaqueMemoryBindInfo> imageOpaqueBinds;
    std::vector<std::vector<vk::SparseMemoryBind>> imageOpaqueBindMemory;
    std::vector<vk::SparseImageMemoryBindInfo> imageBinds;
    std::vector<std::vector<vk::SparseImageMemoryBind>> imageBindMemory;
  };

  Frame& current() { return m_framesInFlight.back(); }
  const Frame& current() const { return m_framesInFlight.back(); }
  Frame& previous() { return m_framesInFlight.from_back(1); }
  const Frame& previous() const { return m_framesInFlight.from_back(1); }

  void destroyResources(vk::Device device);
  // Waits for the oldest handed-over frame, runs (or holds back) its frame-finished
  // callbacks and retires it.
  void retireFrontFrame(vk::Device device);
  void bindSparseResources(vk::Device device);
  bool waitForFence(vk::Device device, vk::Fence fence) const;
  void stopThreads();
  void runHeldBackCallbacks(vk::Device device);

  vk::Device m_device;
  std::shared_ptr<GraphicsQueue> m_graphicsQueue;
  CommandPool m_graphicsCommandPool;
  vk::CommandBuffer m_oneTimeResources;
  utils::CircularBuffer<Frame, s_framesInFlight> m_framesInFlight;
  // Mutable: the one-time executor, which holds a constant frame manager, waits until it is empty.
  mutable utils::CircularBuffer<SparseBindRequest, s_bindSparseInfos> m_bindSparseInfos;
  vk::Fence m_bindSparseFence;
  std::atomic<int> m_destroyMode{DESTROY};
  FenceWait m_fenceWait;
  // Frame-finished callbacks of frames whose fence wait failed; run by destroy().
  std::mutex m_heldBackMutex;
  std::vector<utils::Callback> m_heldBack;
  bool m_destroyed = false;
  std::unique_ptr<std::thread> m_destroyResourcesThread;
  std::unique_ptr<std::thread> m_bindSparseResourcesThread;
};

} // namespace vulkan
} // namespace dazeridodeda
