#pragma once
// Interception of the platform's native context destruction (eglDestroyContext of libEGL and
// glXDestroyContext of libGLX): wrappers of a destroyed context are removed from the
// registry, invalidated, unbound from the calling thread, taken off every thread's stack,
// and adopted wrappers are released; then the platform's own function runs.

#include <Quillon/SbGlContextHelper.h>

class FunctionRedirector;

class SoGLContextHooks
{
public:
  // Installs both redirections when "QLN_ENABLE_GL_CONTEXT_HOOKS" (default true) is true;
  // posts "Could not perform redirection on function %s" for each one that fails.
  static void install();
  static void disable();
  // Patches modules loaded since the last walk.
  static void refresh();

  // What the hooks do before calling the platform: releases the wrappers of 'context'.
  static void releaseWrappersOf(SbGlContextHelper::GLContext context);

  static FunctionRedirector& eglRedirector();
  static FunctionRedirector& glxRedirector();
};
