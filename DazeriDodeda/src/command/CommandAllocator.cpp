#include "command/CommandAllocator.h"

#include <cstdint>
#include <new>

#include <pthread.h>

#if defined(__SANITIZE_ADDRESS__)
#define DAZERIDODEDA_COMMAND_POOL 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define DAZERIDODEDA_COMMAND_POOL 0
#endif
#endif
#ifndef DAZERIDODEDA_COMMAND_POOL
#define DAZERIDODEDA_COMMAND_POOL 1
#endif

namespace dazeridodeda
{
namespace helper
{

namespace
{

constexpr size_t ClassBytes = 64;
constexpr size_t Classes = 8;         // blocks of up to 512 bytes
constexpr uint32_t MaxKept = 2048; // blocks a thread keeps per class at most

struct FreeBlock
{
  FreeBlock* next;
};

// Blocks a thread gave back, by size class. Trivially destructible, so reaching it costs no
// guard: the thread's exit empties it through a thread-specific key, after which blocks go
// straight back to operator delete. (The main thread's cache is left to the process's end.)
struct ThreadCache
{
  FreeBlock* heads[Classes];
  uint32_t counts[Classes];
  bool registered;
  bool gone;
};

// Static TLS (a few hundred bytes, well inside what the loader keeps for libraries): reached
// without a call to the dynamic TLS resolver on every command.
thread_local ThreadCache t_cache __attribute__((tls_model("initial-exec"))) = {};

void releaseThreadCache(void* pointer)
{
  ThreadCache& cache = *static_cast<ThreadCache*>(pointer);
  cache.gone = true;
  for (FreeBlock*& head : cache.heads)
    while (head)
    {
      FreeBlock* next = head->next;
      ::operator delete(head);
      head = next;
    }
}

void registerThreadCache(ThreadCache& cache)
{
  static const pthread_key_t key = [] {
    pthread_key_t k;
    pthread_key_create(&k, &releaseThreadCache);
    return k;
  }();
  cache.registered = true;
  pthread_setspecific(key, &cache);
}

// The class of a block of 'size' bytes, or Classes when it is not pooled.
size_t classOf(size_t size)
{
  return DAZERIDODEDA_COMMAND_POOL && size != 0 && size <= ClassBytes * Classes ? (size - 1) / ClassBytes : Classes;
}

} // namespace

void* allocateCommandBlock(size_t size)
{
  const size_t c = classOf(size);
  if (c == Classes)
    return ::operator new(size);
  ThreadCache& cache = t_cache;
  if (!cache.gone)
  {
    if (FreeBlock* block = cache.heads[c])
    {
      cache.heads[c] = block->next;
      --cache.counts[c];
      return block;
    }
  }
  return ::operator new((c + 1) * ClassBytes);
}

void freeCommandBlock(void* block, size_t size) noexcept
{
  if (!block)
    return;
  const size_t c = classOf(size);
  ThreadCache& cache = t_cache;
  if (c != Classes && !cache.gone)
  {
    if (cache.counts[c] < MaxKept)
    {
      if (!cache.registered)
        registerThreadCache(cache);
      cache.heads[c] = new (block) FreeBlock{cache.heads[c]};
      ++cache.counts[c];
      return;
    }
  }
  ::operator delete(block);
}

} // namespace helper
} // namespace dazeridodeda
