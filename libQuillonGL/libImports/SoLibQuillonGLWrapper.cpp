#include <Quillon/SoLibQuillonGLWrapper.h>

#include <Quillon/SbThreadMutex.h>
#include <Quillon/SoDynamicLibManager.h>

#include <EGL/egl.h>

SoLibQuillonGLWrapper::VoidFunc SoLibQuillonGLWrapper::glWrapper_init = nullptr;
SoLibQuillonGLWrapper::VoidFunc SoLibQuillonGLWrapper::glWrapper_finish = nullptr;
SoLibQuillonGLWrapper::VoidFunc SoLibQuillonGLWrapper::glWrapper_SetRenderAction = nullptr;
SoLibQuillonGLWrapper::VoidFunc SoLibQuillonGLWrapper::glWrapper_GetRenderAction = nullptr;
SoLibQuillonGLWrapper::GetProcFunc SoLibQuillonGLWrapper::glWrapper_JX_GetProcAddress = nullptr;

namespace
{
SoLibQuillonGLWrapper* s_instance = nullptr;
SbString s_wrapperName;
int s_refCount = 0;
bool s_triedToLoad = false;

SbThreadMutex& wrapperMutex()
{
  static auto* mutex = new SbThreadMutex(true);
  return *mutex;
}
} // namespace

SoLibQuillonGLWrapper* SoLibQuillonGLWrapper::instance(bool)
{
  wrapperMutex().lock();
  SoLibQuillonGLWrapper* result = nullptr;
  if (s_instance != nullptr)
  {
    ++s_refCount;
    result = s_instance;
  }
  else
  {
    s_triedToLoad = true;
  }
  wrapperMutex().unlock();
  return result;
}

bool SoLibQuillonGLWrapper::isAvailable()
{
  return s_instance != nullptr;
}

void* SoLibQuillonGLWrapper::getProcAddress(const char* name, bool realGLFunction)
{
  if (!s_triedToLoad)
    instance(true);
  if (s_instance != nullptr && !realGLFunction)
  {
    const SbString symbol = SbString("JX_") + name;
    if (void* found = SoDynamicLibManager::lookUpFunction(s_wrapperName, symbol, true))
      return found;
  }
  return reinterpret_cast<void*>(eglGetProcAddress(name));
}

void SoLibQuillonGLWrapper::finish()
{
  wrapperMutex().lock();
  if (s_refCount != 0 && --s_refCount == 0)
  {
    if (glWrapper_finish != nullptr)
      glWrapper_finish();
    SoDynamicLibManager::unloadLibrary(s_wrapperName);
    delete s_instance;
    s_instance = nullptr;
    glWrapper_init = glWrapper_finish = glWrapper_SetRenderAction = glWrapper_GetRenderAction = nullptr;
    glWrapper_JX_GetProcAddress = nullptr;
  }
  wrapperMutex().unlock();
}
