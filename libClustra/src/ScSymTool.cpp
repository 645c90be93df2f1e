#include <Clustra/ScLog.h>
#include <Clustra/ScSymTool.h>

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
};

Registry& registry()
{
  static Registry r;
  return r;
}
} // namespace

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
  {
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    auto it = r.commands.find(className.getString());
    if (it != r.commands.end())
      instance = it->second;
  }
  if (!instance)
  {
    ClustraLog.postError(" Unable to find symbol %s\n", className.getString());
    return nullptr;
  }
  return instance();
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

namespace
{
bool callModule(const SbString& moduleName, bool init)
{
  ScSymTool::ModuleFunc func = nullptr;
  bool known = false;
  {
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    auto it = r.modules.find(moduleName.getString());
    if (it != r.modules.end())
    {
      known = true;
      func = init ? it->second.first : it->second.second;
    }
  }
  if (!known)
  {
    ClustraLog.postError("Unknown module %s\n", moduleName.getString());
    return false;
  }
  if (func)
    func();
  return true;
}
} // namespace

bool ScSymTool::initModule(const SbString& moduleName) { return callModule(moduleName, true); }

bool ScSymTool::finishModule(const SbString& moduleName) { return callModule(moduleName, false); }
