#include "command/DataBlock.h"

#include <cstring>
#include <new>

namespace dazeridodeda
{
namespace helper
{

void* allocateBlock(size_t size, bool zeroFill)
{
  void* block = ::operator new(size);
  if (zeroFill)
    std::memset(block, 0, size);
  return block;
}

void* duplicateBlock(const void* source, size_t size)
{
  void* block = ::operator new(size);
  if (size > 0)
    std::memcpy(block, source, size);
  return block;
}

void freeBlock(void* block)
{
  ::operator delete(block);
}

} // namespace helper
} // namespace dazeridodeda
