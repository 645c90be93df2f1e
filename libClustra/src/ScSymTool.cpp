#include <Clustra/ScClustra.h>
#include <Clustra/ScLog.h>
#include <Clustra/ScSymTool.h>

#include <Quillon/SoDynamicLibManager.h>
#include <Quillon/SoPreferences.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <utility>

namespace
{
struct Registry
{
  std::mutex mutex;
  std::map<std::string, ScSymTool::InstanceFunc> commands;
  std::map<std::string, std::pair<ScSymTool::ModuleFunc, ScSymTool::ModuleFunc>> modules;
  std::vector<SbString> dynLibraries;
};

Registry& registry()
{
  static Registry r;
  return r;
}

struct ModuleEntry
{
  const char* name;
  const char* warningName;
  const char* library;
  const char* className;
};

const ModuleEntry kModules[] = {
    {"Tamber", "Tamber", "libqor_tamber.so", "SoVolumeRendering"},
    {"Cellura", "Cellura", "libqor_cellura.so", "PoCellura"},
    {"Panelio", "Panelio", "libqor_panelio.so", "SoPanelio"},
    {"CelluraInterface", "CelluraI", "libqor_celluraNexo_dataMapping.so", "MoCellura"},
    {"QuillonGui", "QuillonGui", "libqor_quillon_ui.so", "SoGui"},
    {"FarviewClient", "FarviewClient", "libqor_farview_client.so", "FarviewClient"},
    {"Medical", "Medical", "libqor_quillon_medical.so", "QuillonMedical"},
    {"Chemora", "Chemora", "libChemora.so", "CoChemora"},
    {"ChemoraDalvekLayer", "ChemoraDalvekLayer", "libChemoraDalvekLayer.so", "CoChemoraDalvekLayer"},
};

const char* const kToolkitLibraries[] = {
    "libqor_clustra.so",     "libqor_panelio.so", "libqor_cellura.so",
    "libqor_tamber.so",      "libqor_jzt.so",     "libqor_celluraNexo_dataMapping.so",
    "libqor_quillon_ui.so",
};

bool isIdentifier(const std::string& name)
{
  if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0])))
    return false;
  for (char c : name)
  {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_')
      return false;
  }
  return true;
}

// Search-path text of the user-library preferences: quotes dropped, lone backslashes turned to
// slashes, colons not starting a drive path turned to separators.
std::string normaliseLibraryList(const std::string& text)
{
  std::string out;
  for (size_t i = 0; i < text.size(); ++i)
  {
    const char c = text[i];
    const char next = i + 1 < text.size() ? text[i + 1] : '\0';
    if (c == '"')
      continue;
    if (c == '\\' && i != 0 && next != '\\' && text[i - 1] != '\\')
      out += '/';
    else if (c == ':' && next != '/' && next != '\\')
      out += ';';
    else
      out += c;
  }
  return out;
}

bool callModuleEntry(const ModuleEntry& module, const char* function)
{
  if (!SoDynamicLibManager::loadLibrary(module.library, false))
  {
    std::fprintf(stderr, "Warning, %s not available.\n", module.warningName);
    return false;
  }
  const SbString symbol = ScSymTool::mangledStaticFunction(module.className, function);
  auto func = reinterpret_cast<ScSymTool::ModuleFunc>(SoDynamicLibManager::lookUpFunction(module.library, symbol, true));
  if (!func)
  {
    ClustraLog.postError("Unable to find symbol %s in %s", symbol.getString(), module.library);
    return false;
  }
  func();
  return true;
}

bool callModule(const SbString& moduleName, bool init)
{
  {
    Registry& r = registry();
    std::unique_lock<std::mutex> lock(r.mutex);
    auto it = r.modules.find(moduleName.toStdString());
    if (it != r.modules.end())
    {
      const ScSymTool::ModuleFunc func = init ? it->second.first : it->second.second;
      lock.unlock();
      if (func)
        func();
      return true;
    }
  }
  for (const ModuleEntry& module : kModules)
  {
    if (moduleName == module.name)
      return callModuleEntry(module, init ? "init" : "finish");
  }
  return false;
}
} // namespace

SbString ScSymTool::mangledStaticFunction(const SbString& className, const char* function)
{
  const std::string name = className.toStdString();
  if (!isIdentifier(name))
    return SbString();
  return SbString(("_ZN" + std::to_string(name.size()) + name + std::to_string(std::strlen(function)) + function + "Ev").c_str());
}

void ScSymTool::initDynLibrary()
{
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  r.dynLibraries.assign(std::begin(kToolkitLibraries), std::end(kToolkitLibraries));
}

std::vector<SbString> ScSymTool::getDynLibraries()
{
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  return r.dynLibraries;
}

void ScSymTool::initCustomLibrary()
{
  if (const char* raw = SoPreferences::getStringValue("QLN_LD_LIBRARY_PATH"))
  {
    const SbString path(raw);
    SoPreferences::setString("QLN_LD_LIBRARY_PATH", ClustraInstance ? ScClustra::convertFilePath(path) : path);
  }
  std::string list;
  for (const char* key : {"CLUSTRA_USER_LIBS", "QLN_USER_LIBS"})
  {
    const std::string value = SoPreferences::getString(key, "").toStdString();
    if (!value.empty())
      list += value + ";";
  }
  list = normaliseLibraryList(list);

  size_t start = 0;
  for (size_t end = list.find(';'); end != std::string::npos; start = end + 1, end = list.find(';', start))
  {
    const std::string piece = list.substr(start, end - start);
    if (piece.size() < 2)
      continue;
    SbString name(piece.c_str());
    bool loaded = SoDynamicLibManager::loadLibrary(name, true);
    if (!loaded)
    {
      name = SbString((piece + SoDynamicLibManager::getLibrarySuffix()).c_str());
      loaded = SoDynamicLibManager::loadLibrary(name, true);
    }
    if (!loaded)
    {
      ClustraLog.postError("File name or path not found. ( %s )\n", name.getString());
      continue;
    }
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.dynLibraries.push_back(name);
  }
}

void ScSymTool::addCmdClass(const char* className, InstanceFunc instance)
{
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  r.commands[className] = instance;
}

void ScSymTool::removeCmdClass(const char* className)
{
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  r.commands.erase(className);
}

ScCmd* ScSymTool::getCmdInstance(const SbString& className)
{
  InstanceFunc instance = nullptr;
  std::vector<SbString> libraries;
  {
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    auto it = r.commands.find(className.toStdString());
    if (it != r.commands.end())
      instance = it->second;
    libraries = r.dynLibraries;
  }
  if (instance)
    return instance();

  // Class names come from the peer: only a plain identifier is turned into a symbol.
  const SbString symbol = mangledStaticFunction(className, "Instance");
  if (!symbol.isEmpty())
  {
    for (const SbString& library : libraries)
    {
      // Toolkit libraries that are not installed are skipped quietly.
      if (!SoDynamicLibManager::isLibraryLoaded(library) && !SoDynamicLibManager::loadLibrary(library, false))
        continue;
      if (void* func = SoDynamicLibManager::lookUpFunction(library, symbol, false))
        return reinterpret_cast<InstanceFunc>(func)();
    }
  }
  ClustraLog.postError(" Unable to find symbol %s\n", symbol.isEmpty() ? className.getString() : symbol.getString());
  return nullptr;
}

void ScSymTool::addModule(const char* moduleName, ModuleFunc init, ModuleFunc finish)
{
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  r.modules[moduleName] = {init, finish};
}

void ScSymTool::removeModule(const char* moduleName)
{
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  r.modules.erase(moduleName);
}

bool ScSymTool::initModule(const SbString& moduleName) { return callModule(moduleName, true); }

bool ScSymTool::finishModule(const SbString& moduleName) { return callModule(moduleName, false); }
