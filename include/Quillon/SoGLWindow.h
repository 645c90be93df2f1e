#pragma once
// The hidden window: a per-thread offscreen target with its own context (not sharable, no
// drawable) on the default EGL display, or on the EGL device whose index is the default
// display name. Used whenever code needs a context and none is current.

#include <Quillon/SbString.h>
#include <Quillon/SoGLContext.h>
#include <Quillon/SoGLFormat.h>
#include <Quillon/SoRef.h>

class SoGLWindow
{
public:
  typedef void* SbHandle;

  static void initClass();
  static void exitClass();

  // The calling thread's window, made on first use (and made anew when the default display
  // name differs from the window's); null when it cannot be made.
  static SoGLWindow* getInstance();
  static SoGLWindow* getInstanceNoCreate();
  static SoGLWindow* createInstance();
  static void releaseInstance() {}
  // Unbinds the window's context when it is the current one; the window stays.
  static void deleteInstance();
  // A wrapper is current, or the thread's window context is current and bound.
  static bool isCurrentContext();

  static void changeDisplay(const SbString& name);
  static SbString getDefaultDisplay();
  // Always empty on this platform.
  SbString getDisplay() const { return SbString(); }

  // Binds the window's context; false without one.
  bool makeCurrent();
  SoGLContext* getContext() const { return m_context.ptr(); }
  SoGLContext* getGLContext() const { return m_context.ptr(); }

  ~SoGLWindow();

protected:
  SoGLWindow() = default;
  bool createWindow(const SbString& displayName, SbGlContextHelper::Display& display);
  static void destroyWindow(SbHandle window, SbGlContextHelper::Display display);

private:
  void init() {}

  SbHandle m_window = nullptr;
  SoGLFormat m_visualFormat;
  SoRef<SoGLContext> m_context;
};
