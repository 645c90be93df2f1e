#include <Quillon/SoLibImport.h>

#include <Quillon/SoDynamicLibManager.h>

SoLibImport::SoLibImport(const SbString& libraryName) : m_libraryName(libraryName) {}

SoLibImport::~SoLibImport()
{
  unload();
}

bool SoLibImport::load(bool postError)
{
  if (!m_loaded)
    m_loaded = SoDynamicLibManager::loadLibrary(m_libraryName, postError) != 0;
  return m_loaded;
}

void SoLibImport::unload()
{
  if (m_loaded)
    SoDynamicLibManager::unloadLibrary(m_libraryName);
  m_loaded = false;
}

void* SoLibImport::bind(const char* funcName, bool postError) const
{
  if (!m_loaded || funcName == nullptr)
    return nullptr;
  return SoDynamicLibManager::lookUpFunction(m_libraryName, funcName, postError);
}
