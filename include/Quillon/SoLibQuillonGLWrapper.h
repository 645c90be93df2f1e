#pragma once
// Handle on an optional OpenGL wrapper library through which entry points can be resolved
// (as "JX_" + name) before EGL's own lookup. The layer loads no wrapper itself, so here the
// wrapper stays absent and getProcAddress() resolves through eglGetProcAddress().

#include <Quillon/SbString.h>
#include <Quillon/SoLibImport.h>

class SoLibQuillonGLWrapper : public SoLibImport
{
public:
  // The wrapper (counting one more user), or null when none is present.
  static SoLibQuillonGLWrapper* instance(bool reportError = true);
  static bool isAvailable();
  static void* getProcAddress(const char* name, bool realGLFunction = false);
  // Releases one user; the last one unloads the wrapper library.
  static void finish();

  // Entry points of the wrapper library.
  typedef void (*VoidFunc)();
  typedef void* (*GetProcFunc)(const char*);
  static VoidFunc glWrapper_init;
  static VoidFunc glWrapper_finish;
  static VoidFunc glWrapper_SetRenderAction;
  static VoidFunc glWrapper_GetRenderAction;
  static GetProcFunc glWrapper_JX_GetProcAddress;

protected:
  explicit SoLibQuillonGLWrapper(const SbString& libraryName) : SoLibImport(libraryName) {}
};
