#include "renderer/RenderLoop.h"

#include "context/ContextBase.h"
#include "renderer/RendererBase.h"
#include "utils/Logger.h"

#include <cassert>
#include <exception>

namespace dazeridodeda
{

namespace
{

// Runs 'work', logging an exception the way submit() does; false when it threw.
template <typename Work> bool guarded(Work&& work)
{
  try
  {
    work();
    return true;
  }
  catch (const std::exception& e)
  {
    Logger::critical("DazeriDodeda exception: {}", e.what());
  }
  catch (...)
  {
    Logger::critical("DazeriDodeda exception: {}", "unknown exception");
  }
  return false;
}

} // namespace

RenderLoop::RenderLoop(ContextBase* context) : m_context(context) {}

void RenderLoop::operator()()
{
  RendererBase* renderer = m_context->getRenderer();
  assert(renderer && "renderer");

  bool bound = false;
  guarded([&] { bound = m_context->bind(); });
  m_isRunning = bound;
  if (!bound)
    Logger::error("[RenderLoop] Can't make the context current on the render thread; no event will run.");
  if (!guarded([&] { renderer->startup(); }))
    m_isRunning = false;

  while (m_isRunning)
  {
    waitQueue();
    std::shared_ptr<EventObject> event = popEvent();
    if (!event)
      continue;
    const bool succeeded = run(event->type);
    releaseEvent(event.get(), succeeded ? Outcome::DONE : Outcome::FAILED);
  }
  endLoop();

  guarded([&] { renderer->shutdown(); });
  guarded([&] { m_context->unbind(); });
}

bool RenderLoop::run(Event event)
{
  RendererBase* renderer = m_context->getRenderer();
  switch (event)
  {
  case RESOURCE:
    return guarded([&] { renderer->executeResourceCommands(); });
  case FRAME:
    return guarded([&] { renderer->execute(); });
  case STOP:
    m_isRunning = false;
    return true;
  }
  return true;
}

RenderLoop::Outcome RenderLoop::postEvent(Event event, bool wait)
{
  std::shared_ptr<EventObject> posted = pushEvent(event);
  if (wait)
    return waitEvent(posted.get());
  std::lock_guard<std::mutex> lock(m_mutex);
  return posted->consumed ? posted->outcome : Outcome::DONE;
}

void RenderLoop::finish()
{
  postEvent(STOP, true);
}

std::shared_ptr<RenderLoop::EventObject> RenderLoop::pushEvent(Event event)
{
  auto posted = std::make_shared<EventObject>();
  posted->type = event;
  std::lock_guard<std::mutex> lock(m_mutex);
  if (m_ended)
  {
    posted->consumed = true;
    posted->outcome = Outcome::NOT_RUN;
    return posted;
  }
  m_event.push(posted);
  m_waitQueue.notify_one();
  return posted;
}

std::shared_ptr<RenderLoop::EventObject> RenderLoop::popEvent()
{
  std::lock_guard<std::mutex> lock(m_mutex);
  if (m_event.empty())
    return nullptr;
  std::shared_ptr<EventObject> event = std::move(m_event.front());
  m_event.pop();
  return event;
}

void RenderLoop::releaseEvent(EventObject* event, Outcome outcome)
{
  std::lock_guard<std::mutex> lock(m_mutex);
  event->consumed = true;
  event->outcome = outcome;
  m_waitEvent.notify_all();
}

RenderLoop::Outcome RenderLoop::waitEvent(EventObject* event)
{
  std::unique_lock<std::mutex> lock(m_mutex);
  m_waitEvent.wait(lock, [event] { return event->consumed; });
  return event->outcome;
}

void RenderLoop::waitQueue()
{
  std::unique_lock<std::mutex> lock(m_mutex);
  m_waitQueue.wait(lock, [this] { return !m_event.empty(); });
}

void RenderLoop::endLoop()
{
  std::lock_guard<std::mutex> lock(m_mutex);
  m_ended = true;
  while (!m_event.empty())
  {
    m_event.front()->consumed = true;
    m_event.front()->outcome = Outcome::NOT_RUN;
    m_event.pop();
  }
  m_waitEvent.notify_all();
}

} // namespace dazeridodeda
