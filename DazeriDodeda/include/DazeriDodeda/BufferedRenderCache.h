#pragma once
// Two render caches for double-buffered recording: the caller records into the write half while
// the read half keeps the previous recording, from which ranges can be shared. Each half has an
// identifier from a process-wide counter, renewed whenever the half is cleared.

#include <DazeriDodeda/RenderCache.h>

#include <Quillon/SbVec2i32.h>

#include <atomic>
#include <cstdint>
#include <memory>

namespace dazeridodeda
{

class BufferedRenderCache
{
public:
  BufferedRenderCache();
  virtual ~BufferedRenderCache() = default;

  // The write half.
  const std::shared_ptr<RenderCache>& getRenderCache() const { return m_renderCaches[m_write]; }

  // Shares the read half's commands [range[0], range[1]) at the end of the write half.
  void copy(const SbVec2i32& range);
  // The write half becomes the read half; the other half is emptied and becomes the write half.
  void swap();
  // Back to the state after construction: both halves empty, new identifiers.
  void invalidate();

  // Identifier of the write half, the one being recorded.
  uint64_t getRenderCacheId() const { return m_renderCacheIds[m_write]; }
  // Identifier of the read half, the previous recording.
  uint64_t getBufferedRenderCacheId() const { return m_renderCacheIds[m_read]; }

protected:
  static std::atomic<uint64_t> s_nextId;

  int32_t m_read = 0;
  int32_t m_write = 1;
  uint64_t m_renderCacheIds[2];
  std::shared_ptr<RenderCache> m_renderCaches[2];

private:
  static uint64_t getNextId();
};

} // namespace dazeridodeda
