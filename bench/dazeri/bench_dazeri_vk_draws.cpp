// N small draws per frame through the engine on the Vulkan renderer (lavapipe) beside the same
// frames on the OpenGL renderer (llvmpipe), in one process: merged into one draw and one by
// one. Each iteration is a whole frame: clear, draws, submission and a wait for the device.
#include "EngineFrameSupport.h"

#include <benchmark/benchmark.h>

#include <cmath>

using namespace dazeridodeda;
using namespace dazeridodeda::test;

namespace
{
std::vector<std::vector<ColoredVertex>> squares(int count)
{
  std::vector<std::vector<ColoredVertex>> result;
  const int side = 1 + static_cast<int>(std::sqrt(static_cast<double>(count)));
  const int cell = std::max(1, EngineScene::Size / side);
  for (int k = 0; k < count; ++k)
  {
    const int i = k % side, j = k / side;
    result.push_back(rectangle(i * cell, j * cell, i * cell + std::max(1, cell - 1), j * cell + std::max(1, cell - 1),
                               float(i) / side, float(j) / side, 0.5f));
  }
  return result;
}

void frames(benchmark::State& state, const char* renderer, bool merged)
{
  EngineScene scene(renderer);
  if (!scene.isValid())
  {
    state.SkipWithError("no engine context");
    return;
  }
  std::vector<DrawPropertiesHandle> sets;
  for (const std::vector<ColoredVertex>& square : squares(static_cast<int>(state.range(0))))
    sets.push_back(scene.createTriangles(square));
  auto cache = std::make_shared<RenderCache>();
  ClearTargetProperties clear;
  clear.clearFlags = COLOR_BUFFER | DEPTH_BUFFER | STENCIL_BUFFER;
  clear.region = Vec4i32(0, 0, EngineScene::Size, EngineScene::Size);
  cache->clearRenderTarget(scene.renderTarget(), clear);
  if (merged)
    cache->draw(scene.createDraw(sets));
  else
    for (const DrawPropertiesHandle& set : sets)
      cache->draw(scene.createDraw({set}));
  scene.run(cache); // builds batches and pipelines
  for (auto _ : state)
    scene.run(cache);
}

void BM_OpenGLMerged(benchmark::State& state) { frames(state, "GL", true); }
void BM_OpenGLOneByOne(benchmark::State& state) { frames(state, "GL", false); }
void BM_VulkanMerged(benchmark::State& state) { frames(state, "VULKAN", true); }
void BM_VulkanOneByOne(benchmark::State& state) { frames(state, "VULKAN", false); }
} // namespace

BENCHMARK(BM_OpenGLMerged)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_VulkanMerged)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenGLOneByOne)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_VulkanOneByOne)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
