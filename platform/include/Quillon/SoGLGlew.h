#pragma once
// OpenGL and EGL function loading per native context (libqor_glew).
//
// Entry points are resolved with GLEW. Debian's GLEW is built for GLX only, so its
// glewInit() reports GLEW_ERROR_NO_GLX_DISPLAY under an EGL context although every
// OpenGL entry point it resolved is usable (libglvnd's dispatch stubs serve any
// context). That code therefore counts as success here. The per-context objects keep
// what differs between contexts: the version and the extension lists.

#include <GL/glew.h>
#include <EGL/egl.h>

#include <set>
#include <string>

// OpenGL side of one context: version and extensions seen when it was initialised.
struct SoGLEWContext
{
  bool initialized = false;
  int majorVersion = 0;
  int minorVersion = 0;
  std::set<std::string> extensions;
};

// EGL side of one context: the display it lives on and that display's extensions.
struct SoEGLEWContext
{
  EGLDisplay display = EGL_NO_DISPLAY;
  std::set<std::string> extensions;
};

// The loader's tables for one native context, made on the thread where it is current.
class SoGLGlew
{
public:
  SoGLGlew();
  ~SoGLGlew();
  SoGLGlew(const SoGLGlew&) = delete;
  SoGLGlew& operator=(const SoGLGlew&) = delete;

  // Binds the object to the calling thread's current EGL context and display.
  void initGLEWContext();
  // Resolves the entry points and reads the context's version and extensions.
  // Returns true on success (a context must be current).
  bool initGLEW();

  SoGLEWContext* glewGetContextIV() { return &m_gl; }
  SoEGLEWContext* glewGetContextNativeIV() { return &m_egl; }

  EGLContext getNativeContext() const { return m_context; }
  bool isInitialized() const { return m_gl.initialized; }

private:
  EGLContext m_context = EGL_NO_CONTEXT;
  SoGLEWContext m_gl;
  SoEGLEWContext m_egl;
};

class SoGLEW
{
public:
  // Initialises the loader for the context current on the calling thread and fills
  // `context`. Returns GLEW_OK (0) on success, else a GLEW error code.
  static GLenum glewContextInit(SoGLEWContext* context);

  // Whether the context lists the OpenGL extension, or `name` is "GL_VERSION_x_y"
  // and the context's version is at least x.y.
  static bool glewContextIsSupported(const SoGLEWContext* context, const char* name);
  // Whether the display of the context lists the EGL extension.
  static bool eglewContextIsSupported(const SoEGLEWContext* context, const char* name);

  // The default EGL display, initialised. When the platform's default display cannot
  // be initialised (no window system, as on headless machines), falls back to Mesa's
  // surfaceless platform. Returns EGL_NO_DISPLAY when neither works.
  static EGLDisplay getDefaultDisplay();
};
