#include <Quillon/SoCpuContext.h>
#include <Quillon/SoDeviceContext.h>

#include <atomic>

SoDeviceContextSharedGroup::SoDeviceContextSharedGroup()
  : m_id(getNewSharedIdGroup())
{
}

int SoDeviceContextSharedGroup::getNewSharedIdGroup()
{
  static std::atomic<int> next{1};
  return next++;
}

void SoDeviceContextSharedGroup::add(SoDeviceContext* context)
{
  std::lock_guard<std::mutex> lock(m_mutex);
  m_contexts.insert(context);
}

void SoDeviceContextSharedGroup::remove(SoDeviceContext* context)
{
  std::lock_guard<std::mutex> lock(m_mutex);
  m_contexts.erase(context);
}

bool SoDeviceContextSharedGroup::contains(const SoDeviceContext* context) const
{
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_contexts.count(context) != 0;
}

size_t SoDeviceContextSharedGroup::getNumContexts() const
{
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_contexts.size();
}

void SoDeviceContextSharedGroup::addPendingDelete(std::function<void()> work)
{
  std::lock_guard<std::mutex> lock(m_mutex);
  m_pendingDeletes.push_back(std::move(work));
}

void SoDeviceContextSharedGroup::clearPendingDeleteList()
{
  std::vector<std::function<void()>> work;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    work.swap(m_pendingDeletes);
  }
  // Run outside the lock: a deletion may queue further work.
  for (auto& item : work)
    item();
}

SoDeviceContext::SoDeviceContext()
{
  setSharedGroup(new SoDeviceContextSharedGroup);
}

SoDeviceContext::~SoDeviceContext()
{
  setSharedGroup(nullptr);
}

void SoDeviceContext::setSharedGroup(SoDeviceContextSharedGroup* group)
{
  if (group == m_sharedGroup)
    return;
  if (group != nullptr)
  {
    group->ref();
    group->add(this);
  }
  if (m_sharedGroup != nullptr)
  {
    m_sharedGroup->remove(this);
    m_sharedGroup->unref();
  }
  m_sharedGroup = group;
}

bool SoDeviceContext::isCompatible(SoDeviceContext* other) const
{
  return other == this || isSharedWith(other);
}

bool SoDeviceContext::setSharedWith(SoDeviceContext* other)
{
  if (other == nullptr || other == this || !m_sharable || !other->m_sharable)
    return false;
  if (other->m_sharedGroup == nullptr)
    other->setSharedGroup(new SoDeviceContextSharedGroup);
  setSharedGroup(other->m_sharedGroup);
  return true;
}

bool SoDeviceContext::isSharedWith(const SoDeviceContext* other) const
{
  return other != nullptr && m_sharedGroup != nullptr && m_sharedGroup == other->m_sharedGroup;
}

int SoDeviceContext::getSharedId() const
{
  return m_sharedGroup != nullptr ? m_sharedGroup->getId() : -1;
}

namespace
{
thread_local SoCpuContext* t_currentCpuContext = nullptr;
}

SoCpuContext::SoCpuContext(SoCpuDevice* device)
  : m_device(device)
{
}

void SoCpuContext::bind()
{
  lockContext();
  if (m_bindCount++ == 0)
  {
    m_previous = t_currentCpuContext;
    t_currentCpuContext = this;
  }
  if (getSharedGroup() != nullptr)
    getSharedGroup()->clearPendingDeleteList();
}

void SoCpuContext::unbind()
{
  if (m_bindCount == 0)
    return;
  if (--m_bindCount == 0)
  {
    t_currentCpuContext = m_previous;
    m_previous = nullptr;
  }
  unlockContext();
}

bool SoCpuContext::isCurrent() const
{
  return t_currentCpuContext == this;
}

SoCpuContext* SoCpuContext::getCurrent()
{
  return t_currentCpuContext;
}
