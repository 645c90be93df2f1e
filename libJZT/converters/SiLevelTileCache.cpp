#include <JZTP/converters/SiLevelTileCache.h>

#include <algorithm>
#include <cstdlib>
#include <utility>

#include <sys/mman.h>

SiLevelTileCache::~SiLevelTileCache()
{
  release();
}

void SiLevelTileCache::reset(size_t tileBytes, size_t maxTiles, size_t budgetBytes)
{
  release();
  m_tileBytes = tileBytes;
  m_capacity = tileBytes == 0 ? 0 : std::min(maxTiles, budgetBytes / tileBytes);
}

void SiLevelTileCache::release()
{
  std::free(m_memory);
  m_memory = nullptr;
  m_allocationFailed = false;
  m_capacity = 0;
  m_slots.clear();
}

void* SiLevelTileCache::add(int fileID)
{
  const auto found = m_slots.find(fileID);
  if (found != m_slots.end())
    return m_memory + found->second * m_tileBytes;
  if (m_slots.size() >= m_capacity || m_allocationFailed)
    return nullptr;
  if (!m_memory)
  {
    m_memory = allocateHugePaged(m_capacity * m_tileBytes);
    m_allocationFailed = m_memory == nullptr;
    if (!m_memory)
      return nullptr;
  }
  const size_t slot = m_slots.size();
  m_slots.emplace(fileID, slot);
  return m_memory + slot * m_tileBytes;
}

const void* SiLevelTileCache::find(int fileID) const
{
  const auto found = m_slots.find(fileID);
  return found == m_slots.end() ? nullptr : m_memory + found->second * m_tileBytes;
}

void SiLevelTileCache::swap(SiLevelTileCache& other) noexcept
{
  std::swap(m_tileBytes, other.m_tileBytes);
  std::swap(m_capacity, other.m_capacity);
  std::swap(m_memory, other.m_memory);
  std::swap(m_allocationFailed, other.m_allocationFailed);
  m_slots.swap(other.m_slots);
}

char* SiLevelTileCache::allocateHugePaged(size_t bytes)
{
  constexpr size_t kHugePage = size_t(2) << 20;
  if (bytes < kHugePage)
    return static_cast<char*>(std::malloc(bytes));
  const size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
  void* buffer = std::aligned_alloc(kHugePage, rounded);
  if (buffer)
    ::madvise(buffer, rounded, MADV_HUGEPAGE);
  return static_cast<char*>(buffer);
}
