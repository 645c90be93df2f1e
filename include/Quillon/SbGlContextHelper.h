#pragma once
// The OpenGL layer's only way to the platform's context calls. Every operation forwards to
// the render engine's OpenGL utilities, which use EGL: a Display is an EGLDisplay, a
// VisualInfo an EGLConfig, a Drawable an EGLSurface and a GLContext an EGLContext.
// Null means "none" for each of them.

#include <vector>

class SbGlContextHelper
{
public:
  typedef void* Display;
  typedef void* VisualInfo;
  typedef void* Drawable;
  typedef void* GLContext;

  static GLContext getCurrentContext();
  static Display getCurrentDisplay();
  static Drawable getCurrentDrawable();
  static bool isValidDisplay(Display display);

  // The config of a surface, found again by its config id; null on failure.
  static VisualInfo getWindowVisualInfo(Display display, Drawable drawable);
  static VisualInfo getWindowVisualInfo(Display display, Drawable drawable, GLContext context);
  // Nothing to release on this platform.
  static void releaseVisualInfo(VisualInfo visualInfo);

  // A new context sharing objects with 'shareList' (null: with none); null on failure.
  static GLContext createContext(Display display, VisualInfo visualInfo, GLContext shareList, bool direct);
  static GLContext createContextAttribs(Display display, VisualInfo visualInfo, GLContext shareList, bool direct,
                                        const std::vector<int>& attribs);
  static bool destroyContext(Display display, GLContext context);
  // Makes 'context' current with 'drawable' as draw and read surface (null context: none).
  static bool makeCurrent(Display display, Drawable drawable, GLContext context);
};
