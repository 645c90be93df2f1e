#pragma once
// A thread of the toolkit, on std::thread. Threads are created running and stopped
// cooperatively: destroy() asks the thread to stop (isStopRequested() turns true inside it),
// waits for its routine to return and frees the object.

#include <Quillon/SbBase.h>

#include <memory>

// Thread identifier: the kernel's thread id, never 0 (0 means "no thread" to callers).
typedef uint64_t SbThreadId_t;

class SbThread
{
public:
  typedef void* SbThreadRoutine(void* userData);

  // Starts 'routine(userData)' on a new thread. Returns null (and posts an error) when the
  // system refuses the thread. The caller owns the result; free it with destroy().
  static SbThread* create(SbThreadRoutine* routine, void* userData = nullptr);

  // Asks the thread to stop, waits for its routine to return, and deletes the object.
  // Null is ignored. Called from the thread itself, the object is deleted without waiting.
  static void destroy(SbThread* thread);

  // Waits for the routine to return; its result is stored in 'result' when given.
  // Returns 0, or -1 when the thread was already joined or is the calling thread.
  int join(void** result = nullptr);

  // Sets the flag that isStopRequested() reports inside this thread.
  void requestStop();

  // Identifier of this thread (as getCurrentThreadId() answers inside it).
  SbThreadId_t getId() const;

  // Whether the calling thread was asked to stop; false on threads not made by create().
  static SbBool isStopRequested();

  static SbThreadId_t getCurrentThreadId();

  // Names the calling thread (shown by debuggers; the system keeps its first 15 bytes).
  static void setName(const char* name);
  // Name given by setName() on the calling thread, empty when none.
  static const char* getName();

  // Yields the processor to another ready thread.
  static void switchThread();
  static void sleep_ms(unsigned int milliseconds);

  SbThread(const SbThread&) = delete;
  SbThread& operator=(const SbThread&) = delete;

private:
  struct State;
  explicit SbThread(std::shared_ptr<State> state);
  ~SbThread();

  std::shared_ptr<State> m_state;
};
