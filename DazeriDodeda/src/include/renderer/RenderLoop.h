#pragma once
// Body of a context's render thread and the channel to it. The context posts events, may wait
// until the thread has consumed its event, and the thread works them off in posting order.
//
// The thread never lets a caller wait forever: an exception from the renderer is logged and
// its event released as failed, and once the loop has ended (STOP consumed, or the context
// could not be bound) every event still queued or posted later is released unrun.

#include <condition_variable>
#include <memory>
#include <mutex>
#include <queue>

namespace dazeridodeda
{

class ContextBase;

class RenderLoop
{
public:
  enum Event : unsigned int
  {
    RESOURCE = 0, // the renderer's executeResourceCommands()
    FRAME = 1,    // the renderer's execute(): resource commands, then the oldest queued frame
    STOP = 2      // leave the loop
  };

  // What became of a posted event.
  enum class Outcome
  {
    DONE,    // ran (or, not waited for, was queued)
    FAILED,  // ran and threw
    NOT_RUN  // never ran: the loop had ended or ended before taking it
  };

  struct EventObject
  {
    Event type;
    bool consumed = false; // set by the render thread once the work is done
    Outcome outcome = Outcome::DONE;
  };

  explicit RenderLoop(ContextBase* context);

  RenderLoop(const RenderLoop&) = delete;
  RenderLoop& operator=(const RenderLoop&) = delete;

  // The thread body.
  void operator()();

  // Posts the event; when 'wait', returns once the render thread has consumed it.
  Outcome postEvent(Event event, bool wait);
  // postEvent(STOP, true).
  void finish();

private:
  std::shared_ptr<EventObject> pushEvent(Event event);
  std::shared_ptr<EventObject> popEvent();
  void releaseEvent(EventObject* event, Outcome outcome);
  Outcome waitEvent(EventObject* event);
  void waitQueue();
  // No event is taken from now on: those still queued are released unrun.
  void endLoop();
  // Runs one event's work; false when it threw (the exception is logged).
  bool run(Event event);

  ContextBase* m_context;
  bool m_isRunning = false;
  std::queue<std::shared_ptr<EventObject>> m_event;
  std::mutex m_mutex;
  std::condition_variable m_waitQueue;
  std::condition_variable m_waitEvent;
  bool m_ended = false; // guarded by m_mutex
};

} // namespace dazeridodeda
