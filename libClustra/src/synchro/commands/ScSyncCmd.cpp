#include <Clustra/ScClustra.h>
#include <Clustra/ScCmdType.h>
#include <Clustra/ScLog.h>
#include <Clustra/ScSymTool.h>
#include <Clustra/ScSyncCmd.h>

ScSyncCmd* ScSyncCmd::s_instance = nullptr;

SC_CMD_CLASS(ScSyncCmd)

ScSyncCmd* ScSyncCmd::Instance()
{
  if (!s_instance)
    s_instance = new ScSyncCmd;
  return s_instance;
}

ScSyncCmd::~ScSyncCmd()
{
  if (s_instance == this)
    s_instance = nullptr;
}

void ScSyncCmd::registerCmd()
{
  if (cmdTypeId != -1)
    return;
  short key = -1;
  ScCmdType::registerCmd(this, key);
  ClustraLog.post(ScLogInit, "ScSyncCmd command registered - id = %d\n", key);
}

void ScSyncCmd::serialize(ScCmd* cmd)
{
  serializeCommand([&] {
    addStreamType(ScStreamHeader::CMD);
    write(cmd->getCmdName());
    write(cmd->getCmdTypeId());
  });
}

void ScSyncCmd::execute()
{
  if (!ClustraInstance || ClustraInstance->getRank() == -1)
  {
    ClustraLog.postError("ScSyncCmd must not be executed on application.");
    return;
  }
  SbString name;
  short key;
  if (!read(name))
    throwReadError("ScSyncCmd::execute() : cannot read the command name\n");
  if (!read(key) || key < 0)
    throwReadError("ScSyncCmd::execute() : cannot read a valid command key\n");
  ScCmd* cmd = ScSymTool::getCmdInstance(name);
  if (!cmd || !ScCmdType::registerCmdFromKey(cmd, key))
    return;
  ClustraLog.post(ScLogInit, "%s command registered - id = %d\n", name.getString(), key);
  cmd->setInput(m_input);
  cmd->setOutput(m_output);
}
