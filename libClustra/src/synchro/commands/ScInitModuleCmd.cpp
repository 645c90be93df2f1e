#include <Clustra/ScCmdType.h>
#include <Clustra/ScInitModuleCmd.h>
#include <Clustra/ScLog.h>
#include <Clustra/ScSymTool.h>

ScInitModuleCmd* ScInitModuleCmd::s_instance = nullptr;
std::set<std::string> ScInitModuleCmd::m_initModuleSet;
std::list<std::string> ScInitModuleCmd::s_execInitModules;

SC_CMD_CLASS(ScInitModuleCmd)

ScInitModuleCmd* ScInitModuleCmd::Instance()
{
  if (!s_instance)
    s_instance = new ScInitModuleCmd;
  return s_instance;
}

ScInitModuleCmd::~ScInitModuleCmd()
{
  if (s_instance == this)
    s_instance = nullptr;
}

void ScInitModuleCmd::registerCmd()
{
  if (cmdTypeId != -1)
    return;
  short key = -1;
  ScCmdType::registerCmd(this, key);
  ClustraLog.post(ScLogInit, "ScInitModuleCmd command registered - id = %d\n", key);
}

void ScInitModuleCmd::serialize(const char* moduleName)
{
  if (SoClustra::isZnru() || !moduleName)
    return;
  m_initModuleSet.insert(moduleName);
  serializeCommand([&] { write(moduleName); });
}

void ScInitModuleCmd::execute()
{
  SbString name;
  if (!read(name))
    throwReadError("ScInitModuleCmd::execute() : cannot read the module name\n");
  ScSymTool::initModule(name);
  s_execInitModules.push_back(name.getString());
}

void ScInitModuleCmd::finishInitializedModules()
{
  for (auto it = s_execInitModules.rbegin(); it != s_execInitModules.rend(); ++it)
    ScSymTool::finishModule(it->c_str());
  s_execInitModules.clear();
}
