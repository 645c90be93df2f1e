#pragma once
// One OpenGL sync object shared by two threads: one puts it into its context's command stream,
// the other's context waits for it. The mutex guards the sync object.

#include <Quillon/SoGLGlew.h>

#include <mutex>

namespace dazeridodeda
{

class FenceGL
{
public:
  enum SyncType
  {
    SYNC_CLIENT = 0, // the waiting thread blocks until the fence is signalled
    SYNC_SERVER = 1  // the waiting context's command stream waits; the thread goes on
  };

  explicit FenceGL(SyncType type);
  FenceGL(const FenceGL&) = delete;
  FenceGL& operator=(const FenceGL&) = delete;
  ~FenceGL();

  bool isFence() const;
  // Replaces the sync object by a new fence after every command issued so far, and flushes.
  void sync();
  // A server wait deletes the sync object; a client wait keeps it.
  void wait();
  // Waits when a sync object exists, else reports false; one step under the mutex, so that
  // no sync() of the other thread comes between the test and the wait.
  bool waitIfFence();
  void destroy();

private:
  void destroyLocked();
  void waitLocked();

  SyncType m_type;
  GLsync m_sync = nullptr;
  GLint64 m_timeout = 0;
  mutable std::mutex m_mutex;
};

} // namespace dazeridodeda
