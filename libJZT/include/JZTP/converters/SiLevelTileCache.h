#pragma once
// Tiles of the level a conversion has just built, kept in memory within a byte budget, so that
// the next coarser level is sampled from them instead of reading them back from the data file
// (and decompressing them).

#include <cstddef>
#include <cstdint>
#include <unordered_map>

class SiLevelTileCache
{
public:
  SiLevelTileCache() = default;
  ~SiLevelTileCache();
  SiLevelTileCache(const SiLevelTileCache&) = delete;
  SiLevelTileCache& operator=(const SiLevelTileCache&) = delete;

  // Drops every tile and sets the room for the next ones: at most 'maxTiles' tiles of
  // 'tileBytes' each, and no more than 'budgetBytes' in all. The memory is taken at the first add.
  void reset(size_t tileBytes, size_t maxTiles, size_t budgetBytes);
  // Frees the memory; the cache holds nothing until the next reset.
  void release();

  // The buffer of a new tile (its content undefined), or null when the cache is full or the
  // memory cannot be had. Adding a tile twice gives its buffer again.
  void* add(int fileID);
  // The tile's buffer, or null when it is not held.
  const void* find(int fileID) const;
  size_t size() const { return m_slots.size(); }

  void swap(SiLevelTileCache& other) noexcept;

  // Memory for large buffers read in tile-sized strides: 2 MiB aligned with transparent huge
  // pages asked for, so strided access misses the address translation caches far less. Free
  // with std::free.
  static char* allocateHugePaged(size_t bytes);

private:
  size_t m_tileBytes = 0;
  size_t m_capacity = 0;
  char* m_memory = nullptr;
  bool m_allocationFailed = false;
  std::unordered_map<int, size_t> m_slots;
};
