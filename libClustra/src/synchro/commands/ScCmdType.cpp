#include <Clustra/ScCmd.h>
#include <Clustra/ScCmdType.h>
#include <Clustra/ScLog.h>

#include <Quillon/SbThreadAutoLock.h>
#include <Quillon/SbThreadMutex.h>

#include <new>

std::vector<ScCmd*>* ScCmdType::cmdTypeArray = nullptr;
short ScCmdType::cmdTypeArraySize = 0;

SbThreadMutex* ScCmdType::mutex()
{
  static SbThreadMutex cmdTypeMutex;
  return &cmdTypeMutex;
}

void ScCmdType::registerCmd(ScCmd* cmd, short& key)
{
  SbThreadAutoLock lock(mutex());
  try
  {
    if (cmdTypeArraySize >= MAX_KEYS)
      throw std::bad_alloc();
    if (!cmdTypeArray)
      cmdTypeArray = new std::vector<ScCmd*>;
    cmdTypeArray->push_back(cmd);
  }
  catch (const std::bad_alloc&)
  {
    ClustraLog.post(ScLogInit, "Cannot initialize command type.");
    key = -1;
    return;
  }
  key = cmdTypeArraySize++;
  cmd->setCmdTypeId(key);
}

bool ScCmdType::registerCmdFromKey(ScCmd* cmd, short key)
{
  // registerCmd never gives MAX_KEYS; the table size after it would not fit a short.
  if (key < 0 || key >= MAX_KEYS)
    return false;
  SbThreadAutoLock lock(mutex());
  try
  {
    if (!cmdTypeArray)
      cmdTypeArray = new std::vector<ScCmd*>;
    if (key >= cmdTypeArraySize)
    {
      cmdTypeArray->resize(static_cast<size_t>(key) + 1, nullptr);
      cmdTypeArraySize = static_cast<short>(key + 1);
    }
  }
  catch (const std::bad_alloc&)
  {
    return false;
  }
  // One entry per command: a command announced again under another key moves there.
  for (ScCmd*& entry : *cmdTypeArray)
    if (entry == cmd)
      entry = nullptr;
  (*cmdTypeArray)[static_cast<size_t>(key)] = cmd;
  cmd->setCmdTypeId(key);
  return true;
}

void ScCmdType::unregisterCmd(ScCmd* cmd, short& key)
{
  {
    SbThreadAutoLock lock(mutex());
    if (cmdTypeArray && key >= 0 && key < cmdTypeArraySize)
      (*cmdTypeArray)[static_cast<size_t>(key)] = nullptr;
  }
  if (cmd)
  {
    cmd->setCmdTypeId(-1);
    delete cmd;
  }
  key = -1;
}

ScCmd* ScCmdType::getCmd(short key)
{
  if (!cmdTypeArray)
  {
    ClustraLog.post(ScLogInit, "Command type array not initialized.");
    return nullptr;
  }
  if (key < 0 || key >= cmdTypeArraySize)
  {
    ClustraLog.post(ScLogInit, "Requested command key is out of range. %d [0..%d]", key, cmdTypeArraySize - 1);
    return nullptr;
  }
  return (*cmdTypeArray)[static_cast<size_t>(key)];
}

int ScCmdType::getNumCmdTypes() { return cmdTypeArraySize; }

void ScCmdType::clean()
{
  std::vector<ScCmd*>* table = cmdTypeArray;
  cmdTypeArray = nullptr;
  cmdTypeArraySize = 0;
  if (!table)
    return;
  for (ScCmd* cmd : *table)
    delete cmd;
  delete table;
}

void ScCmdType::reset()
{
  if (!cmdTypeArray)
    return;
  for (ScCmd* cmd : *cmdTypeArray)
    if (cmd)
      cmd->reset();
}
