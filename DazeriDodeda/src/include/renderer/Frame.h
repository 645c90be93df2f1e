#pragma once
// One unit of submission. Pre-commands recorded between two appends run just before the
// commands of the next appended cache; those recorded after the last append run first of all;
// post-commands (destroys, post tasks) run after every appended cache.

#include "command/CommandBuffer.h"

#include <memory>
#include <mutex>
#include <queue>
#include <utility>

namespace dazeridodeda
{

class RenderCache;
class RendererBase;

// Command buffers of one frame in append order, locked so that a frame can be filled on one
// thread and drained on another.
class CommandBufferQueue
{
public:
  void push(const std::shared_ptr<CommandBuffer>& buffer);
  // The oldest buffer, or an empty pointer.
  std::shared_ptr<CommandBuffer> pop();
  bool empty() const;
  void clear();

private:
  mutable std::mutex m_mutex;
  std::queue<std::shared_ptr<CommandBuffer>> m_dataQueue;
};

class Frame
{
public:
  Frame() = default;

  // Shares the cache's current commands, preceded by the pre-commands recorded since the last
  // append. The cache keeps its commands and may be appended again.
  void append(const std::shared_ptr<RenderCache>& cache);
  void flush(const std::shared_ptr<RenderCache>& cache) { append(cache); }

  // Runs late pre-commands, appended buffers in order, then post-commands; each buffer is
  // emptied once it ran, also when a command throws.
  void execute(RendererBase& renderer);
  // Drops everything recorded, unrun.
  void clear();

  template <typename C, typename... Args> C& addPreCommand(Args&&... args)
  {
    return m_preCommand.record<C>(std::forward<Args>(args)...);
  }
  template <typename C, typename... Args> C& addPostCommand(Args&&... args)
  {
    return m_postCommand.record<C>(std::forward<Args>(args)...);
  }

private:
  CommandBuffer m_preCommand;
  CommandBuffer m_postCommand;
  CommandBufferQueue m_queue;
};

// Runs every command of 'buffer' on 'renderer' in order, then empties the buffer, whether the
// run completed or a command threw (a command is never run twice).
void executeAndClear(CommandBuffer& buffer, RendererBase& renderer);

} // namespace dazeridodeda
