#include <Quillon/SoGLExtension.h>

#include <Quillon/SbPList.h>
#include <Quillon/SbThreadSpinlock.h>
#include <Quillon/SoDebugError.h>
#include <Quillon/SoGLContext.h>
#include <Quillon/SoGLGlew.h>
#include <Quillon/SoGLWindow.h>
#include <Quillon/SoPreferences.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
struct extInfo
{
  SbString string;
  std::vector<int> support; // pairs: context id, answer
};

bool s_initialized = false;
int s_checkContext = 1;
std::vector<std::string> s_disabledList;
SbPList* s_extensionList = nullptr;

SbThreadSpinlock& extensionListMutex()
{
  static auto* lock = new SbThreadSpinlock;
  return *lock;
}

class SpinGuard
{
public:
  SpinGuard() { extensionListMutex().lock(); }
  ~SpinGuard() { extensionListMutex().unlock(); }
  SpinGuard(const SpinGuard&) = delete;
  SpinGuard& operator=(const SpinGuard&) = delete;
};

void disableWhen(bool condition, std::initializer_list<const char*> names)
{
  if (condition)
    for (const char* name : names)
      SoGLExtension::disableExtension(name);
}

// Makes the hidden window current for the scope when no wrapper is; released afterwards.
class ContextScope
{
public:
  explicit ContextScope(SoGLWindow* (*makeFake)()) : m_fake(nullptr)
  {
    m_available = SoGLContext::getCurrent(false) != nullptr;
    if (!m_available)
    {
      m_fake = makeFake();
      m_available = m_fake != nullptr;
    }
  }
  ~ContextScope()
  {
    if (m_fake != nullptr)
      SoGLWindow::deleteInstance();
  }
  ContextScope(const ContextScope&) = delete;
  ContextScope& operator=(const ContextScope&) = delete;
  bool available() const { return m_available; }
  bool usesFake() const { return m_fake != nullptr; }

private:
  SoGLWindow* m_fake;
  bool m_available;
};

} // namespace

bool SoGLExtension::initClass()
{
  if (s_initialized)
    return true;
  s_checkContext = SoPreferences::getInt("JX_CHECK_CONTEXT", 0);
  const SbString disabled = SoPreferences::getString("QLN_DISABLED_GL_EXTENSION_LIST", "");
  size_t start = 0;
  const std::string& list = disabled.toStdString();
  while (start <= list.size() && !list.empty())
  {
    const size_t end = list.find(';', start);
    const std::string name = list.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!name.empty())
      disableExtension(name.c_str());
    if (end == std::string::npos)
      break;
    start = end + 1;
  }
  disableWhen(!SoPreferences::getBool("QLN_BUFFER_REGION_ENABLE", TRUE), {"WGL_ARB_buffer_region", "GL_KTX_buffer_region"});
  disableWhen(SoPreferences::getBool("JX_NO_VERTEX_ARRAY", FALSE), {"GL_EXT_vertex_array"});
  disableWhen(!SoPreferences::getBool("QLN_SEPARATE_SPECULAR_SUPPORT", FALSE), {"GL_EXT_separate_specular_color"});
  disableWhen(!SoPreferences::getBool("QLN_PBUFFER_ENABLE", TRUE), {"GLX_SGIX_pbuffer", "GLX_pbuffer"});
  disableWhen(!SoPreferences::getBool("QLN_TEXTURE_BORDER_CLAMP_ENABLE", TRUE),
              {"GL_ARB_texture_border_clamp", "GL_SGIS_texture_border_clamp"});
  disableWhen(!SoPreferences::getBool("QLN_USE_NPOT", TRUE), {"GL_ARB_texture_non_power_of_two"});
  disableWhen(SoPreferences::getBool("QLN_NO_FBO", FALSE), {"GL_EXT_framebuffer_object"});
  s_initialized = true;
  SpinGuard lock;
  s_extensionList = new SbPList;
  return true;
}

void SoGLExtension::exitClass()
{
  s_initialized = false;
  {
    SpinGuard lock;
    if (s_extensionList != nullptr)
    {
      for (int i = 0; i < s_extensionList->getLength(); ++i)
        delete static_cast<extInfo*>(s_extensionList->get(i));
      delete s_extensionList;
      s_extensionList = nullptr;
    }
  }
  s_disabledList.clear();
}

bool SoGLExtension::isInitialized()
{
  return s_initialized;
}

void SoGLExtension::disableExtension(const SbString& name)
{
  s_disabledList.push_back(name.toStdString());
}

bool SoGLExtension::isAvailable(const SbString& name)
{
  return isAvailable(name.toLatin1());
}

bool SoGLExtension::isAvailable(const char* name)
{
  if (name == nullptr)
    return false;
  if (std::strlen(name) < 3 || std::strchr(name, ' ') != nullptr)
    SoDebugError::post("SoGLExtension::isAvailable", "malformed extension requested : \" %s\"", name);
  for (const std::string& disabled : s_disabledList)
    if (disabled == name)
      return false;

  ContextScope scope(&createAndEnableFakeContext);
  if (scope.usesFake() && s_checkContext != 0)
    SoDebugError::postWarning("SoGLExtension::isAvailable", "no context available - checking extension %s on a fake context",
                              name);
  if (!scope.available())
    return false;
  return SoGLEW::glewContextIsSupported(SoGLContext::glewGetCurrentContext(), name) ||
         SoGLEW::eglewContextIsSupported(SoGLContext::glewGetCurrentContextNative(), name);
}

int SoGLExtension::getExtID(const char* name)
{
  SpinGuard lock;
  if (s_extensionList == nullptr || name == nullptr)
    return -1;
  for (int i = 0; i < s_extensionList->getLength(); ++i)
    if (static_cast<extInfo*>(s_extensionList->get(i))->string == name)
      return i;
  s_extensionList->append(new extInfo{SbString(name), {}});
  return s_extensionList->getLength() - 1;
}

bool SoGLExtension::extSupported(int contextId, int extId)
{
  SpinGuard lock;
  if (s_extensionList == nullptr)
    return true;
  if (extId < 0 || extId >= s_extensionList->getLength())
  {
    SoDebugError::post("SoGLExtension::extSupported", "Bad extension ID passed - you MUST use SoGLExtension::getExtID");
    return true;
  }
  auto* info = static_cast<extInfo*>(s_extensionList->get(extId));
  for (size_t i = 0; i + 1 < info->support.size(); i += 2)
    if (info->support[i] == contextId)
      return info->support[i + 1] != 0;
  const bool answer = isAvailable(info->string);
  if (contextId != 0)
  {
    info->support.push_back(contextId);
    info->support.push_back(answer ? 1 : 0);
  }
  return answer;
}

bool SoGLExtension::hasFullFloat32TextureSupport()
{
  const bool noContext = SoGLContext::getCurrent(false) == nullptr;
  if (noContext && s_checkContext != 0)
    SoDebugError::postWarning("SoGLExtension::hasFullFloat32TextureSupport",
                              "no context available - checking on a fake context");
  ContextScope scope(&createAndEnableFakeContext);
  if (!scope.available())
    return false;
  GLint max3D = 0;
  glGetIntegerv(GL_MAX_3D_TEXTURE_SIZE, &max3D);
  return max3D > 2047 && isAvailable("GL_ARB_texture_float");
}

SoGLWindow* SoGLExtension::createAndEnableFakeContext()
{
  SoGLWindow* window = SoGLWindow::getInstance();
  if (window == nullptr || !window->makeCurrent())
  {
    SoDebugError::post("SoGLExtension::createFakeContext", "unable to create a default context window");
    return nullptr;
  }
  return window;
}
