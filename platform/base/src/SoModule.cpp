#include <Quillon/SoModule.h>

#include <algorithm>
#include <mutex>

namespace
{
struct ModuleRegistry
{
  std::mutex mutex;
  std::vector<const SoModule*> modules;
};

ModuleRegistry& registry()
{
  // Never destroyed: banners of other libraries unregister during their static destruction.
  static auto* r = new ModuleRegistry;
  return *r;
}

const SoModule g_baseModule("libqor_quillon_base.so", "10.19.0.0", "", "Linux", true, true);
} // namespace

SoModule::SoModule(const char* libraryName, const char* version, const char* buildInfo, const char* platform,
                   bool isPublic, bool isReleased)
  : m_libraryName(libraryName)
  , m_version(version)
  , m_buildInfo(buildInfo)
  , m_platform(platform)
  , m_isPublic(isPublic)
  , m_isReleased(isReleased)
{
  ModuleRegistry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  r.modules.push_back(this);
}

SoModule::~SoModule()
{
  ModuleRegistry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  r.modules.erase(std::remove(r.modules.begin(), r.modules.end(), this), r.modules.end());
}

std::vector<const SoModule*> SoModule::getModules()
{
  ModuleRegistry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  return r.modules;
}

const SoModule* SoModule::findModule(const SbString& libraryName)
{
  ModuleRegistry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  for (const SoModule* m : r.modules)
    if (m->getLibraryName() == libraryName)
      return m;
  return nullptr;
}

const char* SoModule::getToolkitVersion()
{
  return "10.19.0.0";
}
