#pragma once
// The synchronisation command (key 0 in every process): announces a command's name and key to
// the receiving processes, which enter the command class of that name under the key.
// Stream: full packet tagged CMD; key, announced name, announced key.

#include <Clustra/ScCmdKinds.h>

class ScSyncCmd : public ScFullCmd
{
public:
  static ScSyncCmd* Instance();
  ~ScSyncCmd() override;

  // Takes the next key unless the command has one.
  void registerCmd();
  using ScFullCmd::serialize;
  void serialize(ScCmd* cmd);
  // Reads a name and a key and enters that command class under the key; throws the read error
  // on a malformed announcement.
  void execute() override;
  const char* getCmdName() const override { return "ScSyncCmd"; }

private:
  ScSyncCmd() = default;
  static ScSyncCmd* s_instance;
};
