#include "renderer/GL/FenceGL.h"

#include "utils/Logger.h"

namespace dazeridodeda
{

FenceGL::FenceGL(SyncType type) : m_type(type) {}

FenceGL::~FenceGL()
{
  // Only when a context is current: without one there is nothing to call OpenGL with.
  if (m_sync && eglGetCurrentContext() != EGL_NO_CONTEXT)
    destroyLocked();
}

bool FenceGL::isFence() const
{
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_sync != nullptr;
}

void FenceGL::sync()
{
  std::lock_guard<std::mutex> lock(m_mutex);
  destroyLocked();
  m_sync = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
  glFlush();
}

void FenceGL::wait()
{
  std::lock_guard<std::mutex> lock(m_mutex);
  waitLocked();
}

bool FenceGL::waitIfFence()
{
  std::lock_guard<std::mutex> lock(m_mutex);
  if (!m_sync)
    return false;
  waitLocked();
  return true;
}

void FenceGL::destroy()
{
  std::lock_guard<std::mutex> lock(m_mutex);
  destroyLocked();
}

void FenceGL::waitLocked()
{
  if (!m_sync || !glIsSync(m_sync))
  {
    Logger::error("[FenceGL] Fence creation failed");
    return;
  }
  if (m_type == SYNC_SERVER)
  {
    glWaitSync(m_sync, 0, GL_TIMEOUT_IGNORED);
    destroyLocked();
    return;
  }
  GLbitfield flags = 0;
  for (;;)
  {
    if (m_timeout == 0)
      glGetInteger64v(GL_MAX_SERVER_WAIT_TIMEOUT, &m_timeout);
    const GLenum result = glClientWaitSync(m_sync, flags, static_cast<GLuint64>(m_timeout));
    if (result == GL_ALREADY_SIGNALED || result == GL_CONDITION_SATISFIED)
      return;
    // A failed wait would fail again: end it, keeping the sync object.
    if (result == GL_WAIT_FAILED)
    {
      Logger::error("[FenceGL] Fence wait failed");
      return;
    }
    flags = GL_SYNC_FLUSH_COMMANDS_BIT;
  }
}

void FenceGL::destroyLocked()
{
  if (m_sync && glIsSync(m_sync))
  {
    glDeleteSync(m_sync);
    m_sync = nullptr;
  }
}

} // namespace dazeridodeda
