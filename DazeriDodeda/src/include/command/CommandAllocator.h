#pragma once
// Storage of recorded commands: small blocks kept on per-thread free lists of a few size
// classes, so that recording after a cache reset reuses the blocks the reset gave back instead
// of going through the general allocator each time. Larger blocks, and every block in a build
// with the address sanitizer, go straight to operator new and delete.

#include <cstddef>

namespace dazeridodeda
{
namespace helper
{

void* allocateCommandBlock(size_t size);
// 'size' is the size given to allocateCommandBlock; any thread may give a block back.
void freeCommandBlock(void* block, size_t size) noexcept;

// The allocator of the commands' shared storage (object and reference counts in one block).
template <typename T> struct CommandAllocator
{
  using value_type = T;

  CommandAllocator() = default;
  template <typename U> CommandAllocator(const CommandAllocator<U>&) noexcept {}

  T* allocate(size_t n) { return static_cast<T*>(allocateCommandBlock(n * sizeof(T))); }
  void deallocate(T* p, size_t n) noexcept { freeCommandBlock(p, n * sizeof(T)); }

  template <typename U> bool operator==(const CommandAllocator<U>&) const noexcept { return true; }
  template <typename U> bool operator!=(const CommandAllocator<U>&) const noexcept { return false; }
};

} // namespace helper
} // namespace dazeridodeda
