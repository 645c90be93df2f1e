#include "renderer/Frame.h"

#include "renderer/RendererBase.h"

#include <DazeriDodeda/RenderCache.h>

#include <Quillon/SbProfiler.h>

namespace dazeridodeda
{

void CommandBufferQueue::push(const std::shared_ptr<CommandBuffer>& buffer)
{
  std::lock_guard<std::mutex> lock(m_mutex);
  m_dataQueue.push(buffer);
}

std::shared_ptr<CommandBuffer> CommandBufferQueue::pop()
{
  std::lock_guard<std::mutex> lock(m_mutex);
  if (m_dataQueue.empty())
    return nullptr;
  std::shared_ptr<CommandBuffer> buffer = std::move(m_dataQueue.front());
  m_dataQueue.pop();
  return buffer;
}

bool CommandBufferQueue::empty() const
{
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_dataQueue.empty();
}

void CommandBufferQueue::clear()
{
  std::lock_guard<std::mutex> lock(m_mutex);
  while (!m_dataQueue.empty())
  {
    m_dataQueue.front()->clear();
    m_dataQueue.pop();
  }
}

void executeAndClear(CommandBuffer& buffer, RendererBase& renderer)
{
  struct ClearOnExit
  {
    CommandBuffer& buffer;
    ~ClearOnExit() { buffer.clear(); }
  } clearOnExit{buffer};
  renderer.executeCommands(buffer);
}

void Frame::append(const std::shared_ptr<RenderCache>& cache)
{
  auto buffer = std::make_shared<CommandBuffer>();
  buffer->addCommands(m_preCommand);
  m_preCommand.clear();
  if (cache)
    buffer->addCommands(*cache->getCommandBuffer());
  m_queue.push(buffer);
}

void Frame::execute(RendererBase& renderer)
{
  quillon::helper::SbProfiler profile("void dazeridodeda::Frame::execute(dazeridodeda::RendererBase&)", 2);
  struct ClearOnExit
  {
    Frame& frame;
    ~ClearOnExit() { frame.clear(); }
  } clearOnExit{*this};

  executeAndClear(m_preCommand, renderer);
  while (std::shared_ptr<CommandBuffer> buffer = m_queue.pop())
    executeAndClear(*buffer, renderer);
  executeAndClear(m_postCommand, renderer);
}

void Frame::clear()
{
  m_preCommand.clear();
  m_queue.clear();
  m_postCommand.clear();
}

} // namespace dazeridodeda
