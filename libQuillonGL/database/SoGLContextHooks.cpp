#include "SoGLContextHooks.h"

#include <Quillon/SoDebugError.h>
#include <Quillon/SoGLContext.h>
#include <Quillon/SoPreferences.h>

#include "SoGLContextRegistry.h"
#include "helpers/FunctionRedirector.h"

#include <EGL/egl.h>

using quillon::impl::GLContextRegistry;
using quillon::impl::GLThreadState;

namespace
{
// Constructed at library load; restores the rewritten slots at unload.
FunctionRedirector s_deleteContextRedirector;
FunctionRedirector s_destroyContextRedirectorEGL;

// Runs 'callPlatform' with the wrappers of 'context' released, under the registry lock.
template <class Call>
void withWrappersReleased(SbGlContextHelper::GLContext context, Call callPlatform)
{
  GLContextRegistry::Lock lock;
  SbGlContextHelper::GLContext& dying = GLContextRegistry::dyingContext();
  const SbGlContextHelper::GLContext previous = dying;
  dying = context;
  SoGLContextHooks::releaseWrappersOf(context);
  callPlatform();
  dying = previous;
}

EGLBoolean destroyContextHookEGL(EGLDisplay display, EGLContext context)
{
  EGLBoolean result = EGL_FALSE;
  withWrappersReleased(context, [&]() {
    using Destroy = EGLBoolean (*)(EGLDisplay, EGLContext);
    if (auto destroy = reinterpret_cast<Destroy>(s_destroyContextRedirectorEGL.getTrampolineAddress()))
      result = destroy(display, context);
  });
  return result;
}

// glXDestroyContext returns nothing: no result is read from it.
void deleteContextHookGLX(void* display, void* context)
{
  withWrappersReleased(context, [&]() {
    using Destroy = void (*)(void*, void*);
    if (auto destroy = reinterpret_cast<Destroy>(s_deleteContextRedirector.getTrampolineAddress()))
      destroy(display, context);
  });
}
} // namespace

FunctionRedirector& SoGLContextHooks::eglRedirector()
{
  return s_destroyContextRedirectorEGL;
}

FunctionRedirector& SoGLContextHooks::glxRedirector()
{
  return s_deleteContextRedirector;
}

void SoGLContextHooks::install()
{
  if (!SoPreferences::getBool("QLN_ENABLE_GL_CONTEXT_HOOKS", TRUE))
    return;
  const char* source = "static void SoGLContext::initClass()";
  if (!s_deleteContextRedirector.redirect("libGLX.so", "glXDestroyContext",
                                          reinterpret_cast<void*>(&deleteContextHookGLX)))
    SoDebugError::post(source, "Could not perform redirection on function %s", "glXDestroyContext");
  if (!s_destroyContextRedirectorEGL.redirect("libEGL.so.1", "eglDestroyContext",
                                              reinterpret_cast<void*>(&destroyContextHookEGL)))
    SoDebugError::post(source, "Could not perform redirection on function %s", "eglDestroyContext");
}

void SoGLContextHooks::disable()
{
  s_deleteContextRedirector.disableHook();
  s_destroyContextRedirectorEGL.disableHook();
}

void SoGLContextHooks::refresh()
{
  s_destroyContextRedirectorEGL.refresh();
  s_deleteContextRedirector.refresh();
}

void SoGLContextHooks::releaseWrappersOf(SbGlContextHelper::GLContext native)
{
  if (native == nullptr)
    return;
  GLContextRegistry::Lock lock;
  GLThreadState* const state = GLContextRegistry::thread();
  auto& contexts = GLContextRegistry::contexts();
  for (size_t i = 0; i < contexts.size();)
  {
    SoGLContext* const context = contexts[i];
    if (context->m_context != native && context->m_savedContextForDelete != native)
    {
      ++i;
      continue;
    }
    contexts.erase(contexts.begin() + static_cast<std::ptrdiff_t>(i));
    const bool onTop = state != nullptr && !state->stack.empty() && state->stack.back() == context;
    context->invalidate();
    context->m_savedContextForDelete = nullptr;
    if (onTop && !context->m_thirdPartyContext)
      context->unbind();
    GLContextRegistry::removeFromAllStacks(context, false);
    if (context->m_thirdPartyContext)
      context->unref();
  }
}
