// Cost of recording a command into a render cache, against the least any recording can do: one
// malloc of the same payload and one push_back of its pointer. Both sides also release what
// they recorded, as a cache reset does.

#include "command/CommandBuffer.h"

#include <DazeriDodeda/RenderCache.h>

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

namespace
{

std::atomic<size_t> g_allocations{0};

constexpr int COMMANDS_PER_BATCH = 1024;

void reportPerCommand(benchmark::State& state, size_t allocationsBefore)
{
  const double commands = static_cast<double>(state.iterations()) * COMMANDS_PER_BATCH;
  state.SetItemsProcessed(static_cast<int64_t>(commands));
  state.counters["allocs_per_cmd"] = static_cast<double>(g_allocations.load() - allocationsBefore) / commands;
}

template <typename Payload> void baseline(benchmark::State& state, const Payload& payload)
{
  std::vector<void*> list;
  const size_t before = g_allocations.load();
  for (auto _ : state)
  {
    for (int i = 0; i < COMMANDS_PER_BATCH; ++i)
    {
      void* block = std::malloc(sizeof(Payload));
      ++g_allocations;
      std::memcpy(block, &payload, sizeof(Payload));
      list.push_back(block);
    }
    benchmark::DoNotOptimize(list.data());
    for (void* block : list)
      std::free(block);
    list.clear();
  }
  reportPerCommand(state, before);
}

void BM_MallocPushBack_Handle(benchmark::State& state)
{
  baseline(state, dazeridodeda::DrawHandle(7));
}

void BM_RenderCache_Draw(benchmark::State& state)
{
  dazeridodeda::RenderCache cache;
  const dazeridodeda::DrawHandle handle(7);
  const size_t before = g_allocations.load();
  for (auto _ : state)
  {
    for (int i = 0; i < COMMANDS_PER_BATCH; ++i)
      cache.draw(handle);
    benchmark::DoNotOptimize(cache.getCommandBufferSize());
    cache.reset();
  }
  reportPerCommand(state, before);
}

struct ParameterPayload
{
  char name[16];
  float value[4];
};

void BM_MallocPushBack_Parameter4f(benchmark::State& state)
{
  ParameterPayload payload{"uColor", {1, 2, 3, 4}};
  baseline(state, payload);
}

void BM_RenderCache_UpdateParameter4f(benchmark::State& state)
{
  dazeridodeda::RenderCache cache;
  dazeridodeda::ShaderParameter4f parameter;
  parameter.name = "uColor";
  parameter.value = SbVec4f(1, 2, 3, 4);
  const dazeridodeda::ShaderParameterHandle handle(3);
  const size_t before = g_allocations.load();
  for (auto _ : state)
  {
    for (int i = 0; i < COMMANDS_PER_BATCH; ++i)
      cache.updateShaderParameter(handle, parameter);
    benchmark::DoNotOptimize(cache.getCommandBufferSize());
    cache.reset();
  }
  reportPerCommand(state, before);
}

} // namespace

// Every operator new of the process is counted (the baseline counts its mallocs itself). The
// replacements pair malloc with free, which GCC cannot see through.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(size_t size)
{
  ++g_allocations;
  if (void* p = std::malloc(size ? size : 1))
    return p;
  throw std::bad_alloc();
}

void operator delete(void* p) noexcept
{
  std::free(p);
}

void operator delete(void* p, size_t) noexcept
{
  std::free(p);
}
#pragma GCC diagnostic pop

BENCHMARK(BM_MallocPushBack_Handle);
BENCHMARK(BM_RenderCache_Draw);
BENCHMARK(BM_MallocPushBack_Parameter4f);
BENCHMARK(BM_RenderCache_UpdateParameter4f);
