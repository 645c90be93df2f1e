#pragma once
// Process-wide state of the OpenGL context layer: the list of wrappers under its re-entrant
// spin lock, and each thread's stack of bound wrappers with the context locks it holds.

#include <Quillon/SoGLContext.h>

#include <unordered_map>
#include <vector>

namespace quillon
{
namespace impl
{

// One thread's bound wrappers (top last) and how many times it holds each one's lock.
struct GLThreadState
{
  std::vector<SoGLContext*> stack;
  std::unordered_map<const SoGLContext*, int> heldLocks;
};

class GLContextRegistry
{
public:
  // Holds the registry lock for its scope; the owner may take it again.
  class Lock
  {
  public:
    Lock();
    ~Lock();
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;
  };

  static void createThreadStorage();
  static void deleteThreadStorage();
  static bool hasThreadStorage();

  // The calling thread's state, made on first use; null without storage or while the
  // thread is ending.
  static GLThreadState* thread();

  // Wrappers in registration order; use under Lock.
  static std::vector<SoGLContext*>& contexts();

  // Removes every entry of 'context' from every thread's stack. The calling thread releases
  // the context locks it holds on it; other threads keep theirs (released by their unbind())
  // unless 'forgetLocks', for a wrapper that is being destroyed.
  static void removeFromAllStacks(SoGLContext* context, bool forgetLocks);

  // True on a thread whose thread-local objects are being destroyed.
  static bool isThreadEnding();
  // Releases the calling thread's render-engine function tables of 'context' (not while
  // the thread ends: those tables are gone then).
  static void releaseFunctionTables(SbGlContextHelper::GLContext context);

  // The native context being destroyed on this thread: never adopted.
  static SbGlContextHelper::GLContext& dyingContext();
};

} // namespace impl
} // namespace quillon
