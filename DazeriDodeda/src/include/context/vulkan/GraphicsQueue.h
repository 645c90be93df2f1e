#pragma once
// The device's one graphics queue with the lock that Vulkan asks of its users: every submit,
// sparse bind and wait for idle goes through here, so the render thread, the sparse-binding
// thread, the presenting thread and the renderers of other contexts (which share the device)
// never use the queue at the same time.

#include <vulkan/vulkan.hpp>

#include <cstdint>
#include <mutex>

namespace dazeridodeda
{
namespace vulkan
{

class GraphicsQueue
{
public:
  GraphicsQueue(vk::Queue queue, uint32_t familyIndex, bool sparseBinding)
    : m_queue(queue), m_familyIndex(familyIndex), m_sparseBinding(sparseBinding)
  {
  }

  GraphicsQueue(const GraphicsQueue&) = delete;
  GraphicsQueue& operator=(const GraphicsQueue&) = delete;

  vk::Queue get() const { return m_queue; }
  uint32_t familyIndex() const { return m_familyIndex; }
  // The family has the sparse-binding bit and the device has the feature enabled.
  bool supportsSparseBinding() const { return m_sparseBinding; }

  // The bindings' exception for any result other than success.
  void submit(const vk::ArrayProxy<const vk::SubmitInfo>& submits, vk::Fence fence)
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_queue.submit(submits, fence);
  }
  void bindSparse(const vk::ArrayProxy<const vk::BindSparseInfo>& binds, vk::Fence fence)
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_queue.bindSparse(binds, fence);
  }
  void waitIdle()
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_queue.waitIdle();
  }
  // Device-wide waits (vkDeviceWaitIdle) touch every queue, so they take the same lock.
  void waitDeviceIdle(vk::Device device)
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    device.waitIdle();
  }

private:
  vk::Queue m_queue;
  uint32_t m_familyIndex;
  bool m_sparseBinding;
  std::mutex m_mutex;
};

} // namespace vulkan
} // namespace dazeridodeda
