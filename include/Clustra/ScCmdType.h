#pragma once
// The process-wide table from command key to command. The application gives keys in the order
// commands are first sent; the other processes enter the keys the synchronisation command
// announces. The table deletes the commands it drops (unregisterCmd, clean).

#include <vector>

class ScCmd;
class SbThreadMutex;

class ScCmdType
{
public:
  // At most this many keys (signed 16-bit).
  static const int MAX_KEYS = 32767;

  // Appends `cmd` under the next key; `key` (and the command's key) become it, or -1 on failure.
  static void registerCmd(ScCmd* cmd, short& key);
  // Enters `cmd` under `key`, growing the table with empty entries; false for a key outside
  // [0, MAX_KEYS).
  static bool registerCmdFromKey(ScCmd* cmd, short key);
  // Empties entry `key`, sets the command's key to -1 and deletes it.
  static void unregisterCmd(ScCmd* cmd, short& key);
  // The command under `key`; null (and a log line) for a key out of range, null for an empty entry.
  static ScCmd* getCmd(short key);
  static int getNumCmdTypes();
  // Deletes every command and frees the table.
  static void clean();
  // reset() on every command.
  static void reset();

private:
  ScCmdType() = delete;
  static SbThreadMutex* mutex();

  static std::vector<ScCmd*>* cmdTypeArray;
  static short cmdTypeArraySize;
};
