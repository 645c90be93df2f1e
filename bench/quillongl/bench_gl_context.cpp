// Per-call costs of the OpenGL layer's hot paths on llvmpipe: asking for the current context
// (every traversal does), a bind/unbind pair, and a cached extension answer.
#include <Quillon/SoGLContext.h>
#include <Quillon/SoGLExtension.h>
#include <Quillon/SoQuillonGL.h>
#include <Quillon/SoRef.h>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace
{
// The layer and one bound context for the whole program.
struct BoundContext
{
  BoundContext()
  {
    ::setenv("EGL_PLATFORM", "surfaceless", 0);
    SoQuillonGL::init();
    context = new SoGLContext(false);
  }
  SoRef<SoGLContext> context;
};

BoundContext& bound()
{
  static BoundContext* instance = new BoundContext;
  return *instance;
}

void BM_GetCurrentWhenBound(benchmark::State& state)
{
  SoGLContext* context = bound().context.ptr();
  context->bind();
  for (auto _ : state)
    benchmark::DoNotOptimize(SoGLContext::getCurrent(false));
  context->unbind();
}
BENCHMARK(BM_GetCurrentWhenBound);

void BM_BindUnbind(benchmark::State& state)
{
  SoGLContext* context = bound().context.ptr();
  for (auto _ : state)
  {
    context->bind();
    context->unbind();
  }
}
BENCHMARK(BM_BindUnbind);

void BM_CachedExtensionAnswer(benchmark::State& state)
{
  SoGLContext* context = bound().context.ptr();
  context->bind();
  const int id = SoGLExtension::getExtID("GL_ARB_texture_float");
  for (auto _ : state)
    benchmark::DoNotOptimize(SoGLExtension::extSupported(context->getId(), id));
  context->unbind();
}
BENCHMARK(BM_CachedExtensionAnswer);
} // namespace
