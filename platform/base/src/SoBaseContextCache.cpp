#include <Quillon/SoBaseContextCache.h>
#include <Quillon/SoDeviceContext.h>

#include <algorithm>

void SoDeviceContextSharedGroup::ref(SoBaseContextCache* cache)
{
  if (cache == nullptr)
    return;
  cache->ref();
  std::lock_guard<std::mutex> lock(m_mutex);
  m_caches.push_back(cache);
}

void SoDeviceContextSharedGroup::unref(SoBaseContextCache* cache)
{
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto found = std::find(m_caches.begin(), m_caches.end(), cache);
    if (found == m_caches.end())
      return;
    m_caches.erase(found);
  }
  cache->unref();
}

SoDeviceContextSharedGroup::~SoDeviceContextSharedGroup()
{
  std::vector<SoBaseContextCache*> caches;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    caches.swap(m_caches);
  }
  for (SoBaseContextCache* cache : caches)
  {
    cache->release(this);
    cache->unref();
  }
}
