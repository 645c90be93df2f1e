#include <Quillon/SoDynamicLibManager.h>

#include <Quillon/SbFileHelper.h>
#include <Quillon/SoDebugError.h>

#include <dlfcn.h>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace
{
struct LoadedLibrary
{
  void* handle;
  int loadCount;
};

struct LibraryTable
{
  // Recursive: static initialisers of a library being opened may load other libraries.
  std::recursive_mutex mutex;
  std::map<std::string, LoadedLibrary> libraries; // by the name callers use
};

LibraryTable& table()
{
  // Never destroyed: libraries may be released from static destructors.
  static auto* t = new LibraryTable;
  return *t;
}

bool hasLibrarySuffix(const std::string& name)
{
  const std::string suffix = SoDynamicLibManager::getLibrarySuffix();
  return name.size() >= suffix.size() &&
         (name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0 || name.find(suffix + ".") != std::string::npos);
}

// File names to try for a library name, most specific first.
std::vector<std::string> candidateNames(const std::string& name)
{
  std::vector<std::string> names{name};
  if (hasLibrarySuffix(name))
    return names;
  const std::string suffix = SoDynamicLibManager::getLibrarySuffix();
  const size_t slash = name.rfind('/');
  const std::string dir = slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
  const std::string file = name.substr(dir.size());
  if (file.compare(0, 3, "lib") != 0)
    names.push_back(dir + "lib" + file + suffix);
  names.push_back(name + suffix);
  return names;
}

void* openLibrary(const std::string& name, std::string& error)
{
  const std::string baseDir = SoDynamicLibManager::getBaseLibraryDirectory().toStdString();
  for (const std::string& candidate : candidateNames(name))
  {
    std::vector<std::string> paths;
    if (candidate.find('/') == std::string::npos && !baseDir.empty())
      paths.push_back(baseDir + candidate);
    paths.push_back(candidate);
    for (const std::string& path : paths)
    {
      if (void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL))
        return handle;
      // The first failure names the file the caller asked for; keep that text.
      const char* text = ::dlerror();
      if (error.empty() && text)
        error = text;
    }
  }
  return nullptr;
}

const char* kLoadSource = "SoDynamicLibManager::loadLibrary";
const char* kLookUpSource = "SoDynamicLibManager::lookUpFunction";
} // namespace

SbBool SoDynamicLibManager::loadLibrary(const SbString& libName, bool postError)
{
  if (libName.isEmpty())
  {
    if (postError)
      SoDebugError::post(kLoadSource, "Unable to load library %s: %s", "", "empty library name");
    return FALSE;
  }
  std::string error;
  {
    LibraryTable& t = table();
    std::lock_guard<std::recursive_mutex> lock(t.mutex);
    auto it = t.libraries.find(libName.toStdString());
    if (it != t.libraries.end())
    {
      ++it->second.loadCount;
      return TRUE;
    }
    if (void* handle = openLibrary(libName.toStdString(), error))
    {
      t.libraries[libName.toStdString()] = LoadedLibrary{handle, 1};
      return TRUE;
    }
  }
  // Posted outside the lock: the error handler may use this manager.
  if (postError)
    SoDebugError::post(kLoadSource, "Unable to load library %s: %s", libName.getString(), error.c_str());
  return FALSE;
}

void* SoDynamicLibManager::lookUpFunction(const SbString& libName, const SbString& funcName, bool postError)
{
  void* handle = nullptr;
  {
    LibraryTable& t = table();
    std::lock_guard<std::recursive_mutex> lock(t.mutex);
    auto it = t.libraries.find(libName.toStdString());
    if (it != t.libraries.end())
      handle = it->second.handle;
  }
  if (!handle)
  {
    if (postError)
      SoDebugError::post(kLookUpSource, "Library %s is not loaded", libName.getString());
    return nullptr;
  }
  void* symbol = funcName.isEmpty() ? nullptr : ::dlsym(handle, funcName.getString());
  if (!symbol && postError)
    SoDebugError::post(kLookUpSource, "Unable to find symbol %s in library %s", funcName.getString(), libName.getString());
  return symbol;
}

SbBool SoDynamicLibManager::isLibraryLoaded(const SbString& libName)
{
  LibraryTable& t = table();
  std::lock_guard<std::recursive_mutex> lock(t.mutex);
  return t.libraries.count(libName.toStdString()) != 0;
}

SbBool SoDynamicLibManager::unloadLibrary(const SbString& libName)
{
  LibraryTable& t = table();
  std::lock_guard<std::recursive_mutex> lock(t.mutex);
  auto it = t.libraries.find(libName.toStdString());
  if (it == t.libraries.end())
    return FALSE;
  if (--it->second.loadCount == 0)
  {
    ::dlclose(it->second.handle);
    t.libraries.erase(it);
  }
  return TRUE;
}

const char* SoDynamicLibManager::getLibrarySuffix()
{
  return ".so";
}

SbString SoDynamicLibManager::getBaseLibraryDirectory()
{
  Dl_info info;
  if (::dladdr(reinterpret_cast<void*>(&SoDynamicLibManager::getLibrarySuffix), &info) == 0 || !info.dli_fname)
    return SbString();
  return SbFileHelper::getDirName(info.dli_fname);
}
