#include <Quillon/QlnMemory.h>

#include <cstdlib>

void* QlnMalloc(const char*, int, size_t size)
{
  return std::malloc(size);
}

void* QlnRealloc(const char*, int, void* block, size_t size)
{
  return std::realloc(block, size);
}

void QlnFree(const char*, int, void* block)
{
  std::free(block);
}
