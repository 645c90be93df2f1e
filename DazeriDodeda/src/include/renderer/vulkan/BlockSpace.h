#pragma once
// Bookkeeping of the free ranges of one memory block: first-fit placement with alignment and
// coalescing of neighbouring free ranges on release. No Vulkan object is involved.

#include <cstdint>
#include <map>
#include <optional>

namespace dazeridodeda
{
namespace vulkan
{

class BlockSpace
{
public:
  explicit BlockSpace(uint64_t size);

  // Offset of a range of 'size' bytes aligned to 'alignment' (a power of two), or nothing.
  std::optional<uint64_t> allocate(uint64_t size, uint64_t alignment);
  // Returns a range handed out by allocate().
  void release(uint64_t offset, uint64_t size);

  uint64_t size() const { return m_size; }
  uint64_t used() const { return m_used; }
  bool empty() const { return m_used == 0; }
  size_t freeRangeCount() const { return m_free.size(); }

private:
  uint64_t m_size;
  uint64_t m_used = 0;
  std::map<uint64_t, uint64_t> m_free; // offset -> size
};

} // namespace vulkan
} // namespace dazeridodeda
