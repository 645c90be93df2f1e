#include <Quillon/SoGLWindow.h>

#include <Quillon/SbThreadLocalStorage.h>
#include <Quillon/SoDebugError.h>

#include <EGL/egl.h>
#include <EGL/eglext.h>

namespace
{
struct MTstruct
{
  SoGLWindow* window;
};

size_t s_mtId = SbThreadLocalStorage::INVALID_ID;
SbString s_defaultDisplayName;

void initTLSClass()
{
  SbThreadLocalStorage::get<MTstruct>(s_mtId)->window = nullptr;
}

void exitTLSClass()
{
  auto* mt = SbThreadLocalStorage::get<MTstruct>(s_mtId);
  delete mt->window;
  mt->window = nullptr;
}

MTstruct* threadSlot(bool create)
{
  if (s_mtId == SbThreadLocalStorage::INVALID_ID)
    return nullptr;
  if (!create && !SbThreadLocalStorage::isInitialized(s_mtId))
    return nullptr;
  return SbThreadLocalStorage::get<MTstruct>(s_mtId);
}
} // namespace

void SoGLWindow::initClass()
{
  if (s_mtId == SbThreadLocalStorage::INVALID_ID)
    SbThreadLocalStorage::createStorage(s_mtId, sizeof(MTstruct), &initTLSClass, &exitTLSClass, "SoGLWindow::initClass");
}

void SoGLWindow::exitClass()
{
  if (s_mtId != SbThreadLocalStorage::INVALID_ID)
    SbThreadLocalStorage::deleteStorage(s_mtId, "SoGLWindow::exitClass");
}

SoGLWindow* SoGLWindow::getInstance()
{
  MTstruct* slot = threadSlot(true);
  if (slot == nullptr)
    return nullptr;
  if (slot->window != nullptr && slot->window->getDisplay() != s_defaultDisplayName)
  {
    delete slot->window;
    slot->window = nullptr;
  }
  if (slot->window == nullptr)
    createInstance();
  return slot->window;
}

SoGLWindow* SoGLWindow::getInstanceNoCreate()
{
  MTstruct* slot = threadSlot(false);
  return slot != nullptr ? slot->window : nullptr;
}

SoGLWindow* SoGLWindow::createInstance()
{
  MTstruct* slot = threadSlot(true);
  if (slot == nullptr)
    return nullptr;
  slot->window = new SoGLWindow;
  SbGlContextHelper::Display display = nullptr;
  if (slot->window->createWindow(s_defaultDisplayName, display))
  {
    SoGLContext* context = slot->window->m_context.ptr();
    if (context != nullptr)
      context->setSharable(false);
    if (context == nullptr || context->getGLContext() == nullptr)
    {
      delete slot->window;
      slot->window = nullptr;
    }
  }
  else
  {
    delete slot->window;
    slot->window = nullptr;
  }
  return slot->window;
}

void SoGLWindow::deleteInstance()
{
  SoGLWindow* window = getInstanceNoCreate();
  if (window != nullptr && window->m_context.ptr() != nullptr &&
      window->m_context.ptr() == SoGLContext::getCurrent(false))
    window->m_context->unbind();
}

bool SoGLWindow::isCurrentContext()
{
  if (SoGLContext::getCurrent(true) != nullptr)
    return true;
  SoGLWindow* window = getInstanceNoCreate();
  return window != nullptr && window->m_context.ptr() != nullptr && window->m_context->isCurrent() &&
         window->m_context->isBinded();
}

void SoGLWindow::changeDisplay(const SbString& name)
{
  s_defaultDisplayName = name;
}

SbString SoGLWindow::getDefaultDisplay()
{
  return s_defaultDisplayName;
}

bool SoGLWindow::makeCurrent()
{
  if (m_context.ptr() == nullptr)
    return false;
  m_context->bind();
  return true;
}

bool SoGLWindow::createWindow(const SbString& displayName, SbGlContextHelper::Display& display)
{
  const char* source = "createWindow";
  display = nullptr;
  if (!displayName.isEmpty())
  {
    auto queryDevices = reinterpret_cast<PFNEGLQUERYDEVICESEXTPROC>(eglGetProcAddress("eglQueryDevicesEXT"));
    auto platformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (queryDevices != nullptr && platformDisplay != nullptr)
    {
      EGLDeviceEXT devices[16];
      EGLint count = 0;
      if (queryDevices(16, devices, &count) == EGL_TRUE)
      {
        bool isNumber = false;
        int index = displayName.toInt(&isNumber);
        if (!isNumber)
          index = 0;
        if (index >= 0 && index < count)
          display = platformDisplay(EGL_PLATFORM_DEVICE_EXT, devices[index], nullptr);
      }
    }
  }
  if (display == nullptr)
  {
    display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    if (display == EGL_NO_DISPLAY)
    {
      SoDebugError::post(source, "eglGetDisplay returned EGL_NO_DISPLAY. Error: %d", eglGetError());
      return false;
    }
  }
  if (eglInitialize(display, nullptr, nullptr) != EGL_TRUE)
  {
    SoDebugError::post(source, "Unable to initialize EGL using eglInitialize. Error: %d", eglGetError());
    return false;
  }
  m_visualFormat.setDisplay(display);
  m_visualFormat.setAlphaEnabled(false);
  if (!m_visualFormat.activate())
  {
    m_visualFormat.setDepthBits(16);
    if (!m_visualFormat.activate())
    {
      SoDebugError::post(source, "Cannot choose the visual.");
      return false;
    }
  }
  m_window = nullptr;
  m_context = new SoGLContext(m_visualFormat.getDisplay(), m_visualFormat.getVisualInfo(), nullptr, false);
  return true;
}

void SoGLWindow::destroyWindow(SbHandle window, SbGlContextHelper::Display display)
{
  if (window == nullptr || display == nullptr)
    return;
  if (eglDestroySurface(display, window) != EGL_TRUE)
    SoDebugError::post("destroyWindow", "Error in destroyWindow. Error: %d", eglGetError());
}

SoGLWindow::~SoGLWindow()
{
  if (m_context.ptr() != nullptr && m_context.ptr() == SoGLContext::getCurrent(false))
    m_context->unbind();
  m_context = nullptr;
  destroyWindow(m_window, m_visualFormat.getDisplay());
}
