#include "renderer/vulkan/BlockSpace.h"

#include <iterator>
#include <stdexcept>

namespace dazeridodeda
{
namespace vulkan
{

BlockSpace::BlockSpace(uint64_t size) : m_size(size)
{
  if (size > 0)
    m_free.emplace(0, size);
}

std::optional<uint64_t> BlockSpace::allocate(uint64_t size, uint64_t alignment)
{
  if (size == 0)
    return std::nullopt;
  if (alignment == 0)
    alignment = 1;
  for (auto it = m_free.begin(); it != m_free.end(); ++it)
  {
    const uint64_t start = it->first;
    const uint64_t length = it->second;
    const uint64_t aligned = (start + alignment - 1) & ~(alignment - 1);
    const uint64_t padding = aligned - start;
    if (padding > length || length - padding < size)
      continue;
    const uint64_t tail = length - padding - size;
    m_free.erase(it);
    if (padding > 0)
      m_free.emplace(start, padding);
    if (tail > 0)
      m_free.emplace(aligned + size, tail);
    m_used += size;
    return aligned;
  }
  return std::nullopt;
}

void BlockSpace::release(uint64_t offset, uint64_t size)
{
  if (size == 0 || offset + size > m_size || size > m_used)
    throw std::logic_error("BlockSpace: release of a range that was not handed out");
  auto next = m_free.lower_bound(offset);
  if (next != m_free.end() && next->first < offset + size)
    throw std::logic_error("BlockSpace: release of a range that is already free");
  m_used -= size;
  uint64_t start = offset;
  uint64_t length = size;
  if (next != m_free.begin())
  {
    auto previous = std::prev(next);
    if (previous->first + previous->second > offset)
      throw std::logic_error("BlockSpace: release of a range that is already free");
    if (previous->first + previous->second == offset)
    {
      start = previous->first;
      length += previous->second;
      m_free.erase(previous);
    }
  }
  if (next != m_free.end() && next->first == offset + size)
  {
    length += next->second;
    m_free.erase(next);
  }
  m_free.emplace(start, length);
}

} // namespace vulkan
} // namespace dazeridodeda
