#pragma once
// Raw data blocks that commands own. All come from, and go back to, the global operator new
// and operator delete, so a block handed over by a caller can be released the same way.

#include <cstddef>
#include <memory>

namespace dazeridodeda
{
namespace helper
{

void* allocateBlock(size_t size, bool zeroFill = false);
// A new block holding 'size' bytes of 'source'.
void* duplicateBlock(const void* source, size_t size);
void freeBlock(void* block);

struct BlockDeleter
{
  void operator()(void* block) const { freeBlock(block); }
};

// A block whose owner releases it with freeBlock().
using OwnedBlock = std::unique_ptr<void, BlockDeleter>;

} // namespace helper
} // namespace dazeridodeda
