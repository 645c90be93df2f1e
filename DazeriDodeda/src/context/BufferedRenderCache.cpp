#include <DazeriDodeda/BufferedRenderCache.h>

namespace dazeridodeda
{

std::atomic<uint64_t> BufferedRenderCache::s_nextId{0};

uint64_t BufferedRenderCache::getNextId()
{
  return s_nextId.fetch_add(1);
}

BufferedRenderCache::BufferedRenderCache()
{
  m_renderCaches[0] = std::make_shared<RenderCache>();
  m_renderCaches[1] = std::make_shared<RenderCache>();
  m_renderCacheIds[0] = getNextId();
  m_renderCacheIds[1] = getNextId();
}

void BufferedRenderCache::copy(const SbVec2i32& range)
{
  m_renderCaches[m_write]->copy(*m_renderCaches[m_read], range);
}

void BufferedRenderCache::swap()
{
  m_read = m_write;
  m_write = (m_read + 1) % 2;
  m_renderCacheIds[m_write] = getNextId();
  m_renderCaches[m_write]->reset();
}

void BufferedRenderCache::invalidate()
{
  m_read = 0;
  m_write = 1;
  m_renderCaches[0]->reset();
  m_renderCaches[1]->reset();
  m_renderCacheIds[m_read] = getNextId();
  m_renderCacheIds[m_write] = getNextId();
}

} // namespace dazeridodeda
