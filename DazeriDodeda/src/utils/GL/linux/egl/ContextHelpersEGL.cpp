#include "utils/GL/ContextHelpers.h"

#include "renderer/GL/TranslatorGL.h"
#include "utils/GL/GlewContext.h"
#include "utils/GL/RenderingWindow.h"
#include "utils/Logger.h"

#include <DazeriDodeda/CommandProperties.h>
#include <DazeriDodeda/GfxStateProperties.h>

#include <Quillon/SoGLGlew.h>

#include <EGL/eglext.h>

#include <atomic>
#include <mutex>

namespace dazeridodeda
{
namespace utils
{
namespace GL
{
namespace
{
std::atomic<bool> glewInitialized{false};
std::mutex glewInitMutex;

// The fake context of the one-time set-up, released and destroyed on every way out.
class FakeContext
{
public:
  FakeContext() = default;
  FakeContext(const FakeContext&) = delete;
  FakeContext& operator=(const FakeContext&) = delete;
  ~FakeContext() { release(); }

  bool make()
  {
    m_window = std::make_unique<RenderingWindow>(SbVec2i32(1, 1));
    void* const display = m_window->getDisplay();
    if (eglInitialize(display, nullptr, nullptr) != EGL_TRUE)
    {
      Logger::error("Unable to initialize EGL using eglInitialize. Error: {}", eglGetError());
      return false;
    }
    m_context = eglCreateContext(display, m_window->getFormat().getVisualInfo(), EGL_NO_CONTEXT, nullptr);
    if (m_context == EGL_NO_CONTEXT)
    {
      Logger::error("Can't create context. Error: {}", eglGetError());
      return false;
    }
    if (eglMakeCurrent(display, m_window->getDrawable(), m_window->getDrawable(), m_context) != EGL_TRUE)
    {
      Logger::error("Can't bind fake context. Error: {}", eglGetError());
      return false;
    }
    return true;
  }

  // The display stays initialised: other contexts of the process may live on it.
  bool release()
  {
    if (m_context == EGL_NO_CONTEXT)
    {
      m_window.reset();
      return true;
    }
    void* const display = m_window->getDisplay();
    bool released = true;
    if (eglGetCurrentContext() == m_context)
    {
      GlewContextTables::destroyContext(m_context);
      if (eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT) != EGL_TRUE)
      {
        Logger::error("Can't unbind fake context. Error: {}", eglGetError());
        released = false;
      }
    }
    if (eglDestroyContext(display, m_context) != EGL_TRUE)
    {
      Logger::error("Can't destroy fake context. Error: {}", eglGetError());
      released = false;
    }
    m_context = EGL_NO_CONTEXT;
    m_window.reset();
    return released;
  }

private:
  std::unique_ptr<RenderingWindow> m_window;
  EGLContext m_context = EGL_NO_CONTEXT;
};

// The default display, initialised; Mesa's surfaceless platform when the default one can't be.
EGLDisplay initializeDefaultDisplay()
{
  EGLDisplay display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
  if (display == EGL_NO_DISPLAY)
  {
    Logger::error("Unable to get EGL init display. Error: {}", eglGetError());
    return EGL_NO_DISPLAY;
  }
  if (eglInitialize(display, nullptr, nullptr) == EGL_TRUE)
    return display;
  display = SoGLEW::getDefaultDisplay();
  if (display == EGL_NO_DISPLAY)
    Logger::error("Unable to initialize EGL using eglInitialize. Error: {}", eglGetError());
  return display;
}
} // namespace

void* getCurrentContext()
{
  return eglGetCurrentContext();
}

void* getCurrentDisplay()
{
  return eglGetCurrentDisplay();
}

void* getCurrentDrawable()
{
  return eglGetCurrentSurface(EGL_DRAW);
}

bool isValidDisplay(void* display)
{
  return display != nullptr;
}

void* getWindowVisualInfo(void* display, void* surface)
{
  EGLint configId = 0;
  if (eglQuerySurface(display, surface, EGL_CONFIG_ID, &configId) != EGL_TRUE)
  {
    Logger::error("Unable to query EGLSurface. Error: {}", eglGetError());
    return nullptr;
  }
  const EGLint attribs[] = {EGL_CONFIG_ID, configId, EGL_NONE};
  EGLConfig config = nullptr;
  EGLint count = 0;
  if (eglChooseConfig(display, attribs, &config, 1, &count) != EGL_TRUE || count == 0)
  {
    Logger::error("Unable to choose EGL config. Error: {}", eglGetError());
    return nullptr;
  }
  return config;
}

void* getWindowVisualInfo(void* display, void* surface, int)
{
  return getWindowVisualInfo(display, surface);
}

void releaseVisualInfo(void*) {}

void* createContext(void* display, void* config, void* shareContext, bool direct, int)
{
  return createContextAttribs(display, config, shareContext, direct, {});
}

void* createContextAttribs(void* display, void* config, void* shareContext, bool,
                           const std::vector<int>& attribs)
{
  if (!initializeGlew())
    return nullptr;
  if (eglInitialize(display, nullptr, nullptr) != EGL_TRUE)
  {
    Logger::error("Unable to initialize EGL using eglInitialize. Error: {}", eglGetError());
    return nullptr;
  }
  if (eglBindAPI(EGL_OPENGL_API) != EGL_TRUE)
  {
    Logger::error("Unable to bind EGL API to OpenGL. Error: {}", eglGetError());
    return nullptr;
  }
  EGLContext context = eglCreateContext(display, config, shareContext, attribs.empty() ? nullptr : attribs.data());
  if (context == EGL_NO_CONTEXT)
  {
    Logger::error("Unable to initialize EGLContext. Error: {}", eglGetError());
    return nullptr;
  }
  return context;
}

bool destroyContext(void* display, void* context)
{
  if (eglDestroyContext(display, context) != EGL_TRUE)
  {
    Logger::error("Unable to destroy the EGL context. Error: {}", eglGetError());
    return false;
  }
  return true;
}

bool makeCurrent(void* display, void* surface, void* context)
{
  if (eglMakeCurrent(display, surface, surface, context) != EGL_TRUE)
  {
    Logger::error("Unable to make the EGL context current. Error: {}", eglGetError());
    return false;
  }
  return true;
}

bool initializeGlew()
{
  if (glewInitialized.load())
    return true;
  std::lock_guard<std::mutex> lock(glewInitMutex);
  if (glewInitialized.load())
    return true;

  if (initializeDefaultDisplay() == EGL_NO_DISPLAY)
    return false;
  if (eglBindAPI(EGL_OPENGL_API) != EGL_TRUE)
  {
    Logger::error("Unable to bind EGL API to OpenGL. Error: {}", eglGetError());
    return false;
  }
  // No eglTerminate here: the default display is shared by every context of the process made
  // on it, and terminating it would pull it away from them.
  FakeContext fake;
  if (eglGetCurrentContext() == EGL_NO_CONTEXT && !fake.make())
    return false;

  const GLenum code = SoGLEW::glewContextInit(glewGetContext());
  if (!fake.release())
    return false;
  if (code != GLEW_OK)
  {
    Logger::error("Can't initialize context, glewInit failed with error: {}", code);
    return false;
  }
  glewInitialized.store(true);
  return true;
}

void clearCurrentFrameBuffer(const ClearTargetProperties& properties)
{
  GLbitfield mask = 0;
  if (properties.clearFlags & COLOR_BUFFER)
  {
    const Vec4f& color = properties.clearColors[0];
    glClearColor(color[0], color[1], color[2], color[3]);
    mask |= GL_COLOR_BUFFER_BIT;
  }
  if (properties.clearFlags & DEPTH_BUFFER)
  {
    glClearDepth(properties.clearDepth);
    mask |= GL_DEPTH_BUFFER_BIT;
  }
  if (properties.clearFlags & STENCIL_BUFFER)
  {
    glClearStencil(properties.clearStencil);
    mask |= GL_STENCIL_BUFFER_BIT;
  }
  glClear(mask);
}

void setDepthParameters(const DepthStencilProperties& properties)
{
  if (properties.enableDepthTest)
  {
    glEnable(GL_DEPTH_TEST);
    glDepthMask(properties.enableDepthWrite ? GL_TRUE : GL_FALSE);
    glDepthFunc(TranslatorGL::translateComparisonFunc(properties.depthFunc));
  }
  else
  {
    glDisable(GL_DEPTH_TEST);
  }
}

namespace detail
{
void resetGlewInitialized()
{
  glewInitialized.store(false);
}
} // namespace detail

} // namespace GL

int ContextHelper::getAttribId(int attrib)
{
  switch (attrib)
  {
  case CONTEXT_MAJOR_VERSION:
    return EGL_CONTEXT_MAJOR_VERSION;
  case CONTEXT_MINOR_VERSION:
    return EGL_CONTEXT_MINOR_VERSION;
  case CONTEXT_PROFILE_MASK:
    return EGL_CONTEXT_OPENGL_PROFILE_MASK;
  default:
    return 0;
  }
}

int ContextHelper::getContextFlagId(int flag)
{
  switch (flag)
  {
  case CONTEXT_DEBUG_BIT:
    return EGL_CONTEXT_OPENGL_DEBUG;
  case CONTEXT_FORWARD_COMPATIBLE_BIT:
    return EGL_CONTEXT_OPENGL_FORWARD_COMPATIBLE;
  default:
    return 0;
  }
}

int ContextHelper::getProfileMaskId(int mask)
{
  switch (mask)
  {
  case CONTEXT_CORE_PROFILE_BIT:
    return EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT;
  case CONTEXT_COMPATIBILITY_PROFILE_BIT:
    return EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT;
  default:
    return 0;
  }
}

int ContextHelper::getListEndAttrib()
{
  return EGL_NONE;
}

} // namespace utils
} // namespace dazeridodeda
