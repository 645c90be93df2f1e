#include "SoGLContextRegistry.h"

#include <Quillon/SbThreadLocalStorage.h>
#include <Quillon/SbThreadSpinlock.h>

#include "utils/GL/GlewContext.h"

#include <algorithm>

namespace quillon
{
namespace impl
{
namespace
{
struct MTstruct
{
  GLThreadState* state;
};

size_t s_mtId = SbThreadLocalStorage::INVALID_ID;
bool s_deletingStorage = false;
thread_local bool t_threadEnded = false;
thread_local SbGlContextHelper::GLContext t_dyingContext = nullptr;

// Made after the thread's storage blocks, so destroyed before them: marks the thread as
// ending whatever order the blocks are released in.
struct ThreadEndSentinel
{
  ~ThreadEndSentinel() { t_threadEnded = true; }
};

void watchThreadEnd()
{
  thread_local ThreadEndSentinel sentinel;
  (void)sentinel;
}

// Never destroyed: wrappers may be released during static destruction.
SbThreadSpinlock& registryLock()
{
  static auto* lock = new SbThreadSpinlock;
  return *lock;
}

std::vector<GLThreadState*>& threadStates()
{
  static auto* states = new std::vector<GLThreadState*>;
  return *states;
}

void initTLSClass()
{
  auto* mt = SbThreadLocalStorage::get<MTstruct>(s_mtId);
  mt->state = new GLThreadState;
  GLContextRegistry::Lock lock;
  threadStates().push_back(mt->state);
}

void exitTLSClass()
{
  auto* mt = SbThreadLocalStorage::get<MTstruct>(s_mtId);
  if (!s_deletingStorage)
    t_threadEnded = true;
  {
    GLContextRegistry::Lock lock;
    auto& states = threadStates();
    states.erase(std::remove(states.begin(), states.end(), mt->state), states.end());
  }
  delete mt->state;
  mt->state = nullptr;
}
} // namespace

GLContextRegistry::Lock::Lock()
{
  registryLock().lock();
}

GLContextRegistry::Lock::~Lock()
{
  registryLock().unlock();
}

void GLContextRegistry::createThreadStorage()
{
  if (s_mtId == SbThreadLocalStorage::INVALID_ID)
    SbThreadLocalStorage::createStorage(s_mtId, sizeof(MTstruct), &initTLSClass, &exitTLSClass,
                                        "SoGLContext::initClass");
}

void GLContextRegistry::deleteThreadStorage()
{
  if (s_mtId == SbThreadLocalStorage::INVALID_ID)
    return;
  s_deletingStorage = true;
  SbThreadLocalStorage::deleteStorage(s_mtId, "SoGLContext::exitClass");
  s_deletingStorage = false;
}

bool GLContextRegistry::hasThreadStorage()
{
  return s_mtId != SbThreadLocalStorage::INVALID_ID;
}

GLThreadState* GLContextRegistry::thread()
{
  // The storage lookup takes a lock: the calling thread keeps its answer for the storage id
  // it came from (ids are never reused, so a new storage is looked up again).
  thread_local size_t cachedId = SbThreadLocalStorage::INVALID_ID;
  thread_local GLThreadState* cachedState = nullptr;
  const size_t id = s_mtId;
  if (t_threadEnded || id == SbThreadLocalStorage::INVALID_ID)
    return nullptr;
  if (cachedId == id && cachedState != nullptr)
    return cachedState;
  auto* mt = SbThreadLocalStorage::get<MTstruct>(id);
  watchThreadEnd();
  cachedId = id;
  cachedState = mt ? mt->state : nullptr;
  return cachedState;
}

std::vector<SoGLContext*>& GLContextRegistry::contexts()
{
  static auto* list = new std::vector<SoGLContext*>;
  return *list;
}

void GLContextRegistry::removeFromAllStacks(SoGLContext* context, bool forgetLocks)
{
  GLThreadState* const mine = thread();
  Lock lock;
  for (GLThreadState* state : threadStates())
  {
    auto& stack = state->stack;
    stack.erase(std::remove(stack.begin(), stack.end(), context), stack.end());
    auto held = state->heldLocks.find(context);
    if (held == state->heldLocks.end())
      continue;
    if (state == mine)
    {
      for (int i = 0; i < held->second; ++i)
        context->unlockContext();
      state->heldLocks.erase(held);
    }
    else if (forgetLocks)
    {
      state->heldLocks.erase(held);
    }
  }
}

bool GLContextRegistry::isThreadEnding()
{
  return t_threadEnded;
}

void GLContextRegistry::releaseFunctionTables(SbGlContextHelper::GLContext context)
{
  if (context != nullptr && !t_threadEnded)
    dazeridodeda::utils::GL::GlewContextTables::destroyContext(context);
}

SbGlContextHelper::GLContext& GLContextRegistry::dyingContext()
{
  return t_dyingContext;
}

} // namespace impl
} // namespace quillon
