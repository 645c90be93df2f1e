#include <Quillon/SoGLGlew.h>

#include <EGL/eglext.h>

#include <cstdio>
#include <cstring>
#include <mutex>
#include <sstream>

namespace
{
// glewInit() writes process-wide function pointers: one initialisation at a time.
std::mutex& glewMutex()
{
  static std::mutex mutex;
  return mutex;
}

std::set<std::string> splitExtensions(const char* list)
{
  std::set<std::string> result;
  if (list == nullptr)
    return result;
  std::istringstream in(list);
  std::string name;
  while (in >> name)
    result.insert(name);
  return result;
}

std::set<std::string> currentGLExtensions()
{
  std::set<std::string> result;
  GLint count = 0;
  if (glGetStringi != nullptr)
  {
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i)
    {
      const GLubyte* name = glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i));
      if (name != nullptr)
        result.insert(reinterpret_cast<const char*>(name));
    }
  }
  if (result.empty()) // legacy contexts only offer the single string
    result = splitExtensions(reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)));
  // Drain the error a core context raises for GL_EXTENSIONS through glGetString.
  while (glGetError() != GL_NO_ERROR)
  {
  }
  return result;
}

bool parseVersionName(const char* name, int& major, int& minor)
{
  return std::sscanf(name, "GL_VERSION_%d_%d", &major, &minor) == 2;
}
} // namespace

SoGLGlew::SoGLGlew() = default;
SoGLGlew::~SoGLGlew() = default;

void SoGLGlew::initGLEWContext()
{
  m_context = eglGetCurrentContext();
  m_egl.display = eglGetCurrentDisplay();
  m_egl.extensions.clear();
  m_gl = SoGLEWContext();
}

bool SoGLGlew::initGLEW()
{
  if (m_egl.display != EGL_NO_DISPLAY)
    m_egl.extensions = splitExtensions(eglQueryString(m_egl.display, EGL_EXTENSIONS));
  return SoGLEW::glewContextInit(&m_gl) == GLEW_OK;
}

GLenum SoGLEW::glewContextInit(SoGLEWContext* context)
{
  if (eglGetCurrentContext() == EGL_NO_CONTEXT)
    return GLEW_ERROR_NO_GL_VERSION;

  GLenum code;
  {
    std::lock_guard<std::mutex> lock(glewMutex());
    glewExperimental = GL_TRUE; // resolve core entry points of core profiles too
    code = glewInit();
  }
  // Only the GLX part failed: the OpenGL entry points are resolved.
  if (code == GLEW_ERROR_NO_GLX_DISPLAY)
    code = GLEW_OK;
  // glewInit may leave GL_INVALID_ENUM from probing GL_EXTENSIONS on core profiles.
  while (glGetError() != GL_NO_ERROR)
  {
  }
  if (code != GLEW_OK || context == nullptr)
    return code;

  context->majorVersion = 0;
  context->minorVersion = 0;
  glGetIntegerv(GL_MAJOR_VERSION, &context->majorVersion);
  glGetIntegerv(GL_MINOR_VERSION, &context->minorVersion);
  context->extensions = currentGLExtensions();
  context->initialized = true;
  return GLEW_OK;
}

bool SoGLEW::glewContextIsSupported(const SoGLEWContext* context, const char* name)
{
  if (context == nullptr || name == nullptr || !context->initialized)
    return false;
  int major = 0, minor = 0;
  if (parseVersionName(name, major, minor))
    return context->majorVersion > major || (context->majorVersion == major && context->minorVersion >= minor);
  return context->extensions.count(name) != 0;
}

bool SoGLEW::eglewContextIsSupported(const SoEGLEWContext* context, const char* name)
{
  return context != nullptr && name != nullptr && context->extensions.count(name) != 0;
}

EGLDisplay SoGLEW::getDefaultDisplay()
{
  EGLDisplay display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
  if (display != EGL_NO_DISPLAY && eglInitialize(display, nullptr, nullptr) == EGL_TRUE)
    return display;

  auto getPlatformDisplay =
      reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
  if (getPlatformDisplay == nullptr)
    return EGL_NO_DISPLAY;
  display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  if (display != EGL_NO_DISPLAY && eglInitialize(display, nullptr, nullptr) == EGL_TRUE)
    return display;
  return EGL_NO_DISPLAY;
}
