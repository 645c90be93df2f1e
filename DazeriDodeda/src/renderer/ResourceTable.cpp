#include "renderer/ResourceTable.h"

#include "utils/Logger.h"

namespace dazeridodeda
{

ResourceTableBase::ResourceTableBase(unsigned int reservedSize)
{
  m_handles.reserve(reservedSize);
}

Handle_t ResourceTableBase::allocateHandle()
{
  std::lock_guard<std::mutex> lock(m_mutex);
  if (m_lastFreeHandle < m_handles.size())
  {
    const Handle_t handle = m_lastFreeHandle;
    HandleEntry& entry = m_handles[handle];
    m_lastFreeHandle = entry.link;
    entry.link = invalidHandle;
    entry.live = true;
    return handle;
  }
  m_handles.push_back(HandleEntry{invalidHandle, true});
  return static_cast<Handle_t>(m_handles.size() - 1);
}

void ResourceTableBase::destroyHandle(unsigned int handle)
{
  std::lock_guard<std::mutex> lock(m_mutex);
  if (handle >= m_handles.size() || !m_handles[handle].live)
  {
    Logger::warn("[ResourceTable] Ignoring the release of handle {}, which is not in use.", handle);
    return;
  }
  HandleEntry& entry = m_handles[handle];
  entry.live = false;
  entry.link = m_lastFreeHandle;
  m_lastFreeHandle = handle;
}

bool ResourceTableBase::isLive(Handle_t handle)
{
  std::lock_guard<std::mutex> lock(m_mutex);
  return handle < m_handles.size() && m_handles[handle].live;
}

void ResourceTableBase::destroyTable()
{
  std::lock_guard<std::mutex> lock(m_mutex);
  m_handles.clear();
  m_lastFreeHandle = invalidHandle;
}

} // namespace dazeridodeda
