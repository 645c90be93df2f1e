#pragma once
// Finding command classes and modules by name in a receiving process. Command classes are
// entered by name with the function that gives their singleton; modules with their init and
// finish functions.

#include <Quillon/SbString.h>

class ScCmd;

class ScSymTool
{
public:
  typedef ScCmd* (*InstanceFunc)();
  typedef void (*ModuleFunc)();

  static void addCmdClass(const char* className, InstanceFunc instance);
  static void removeCmdClass(const char* className);
  // The singleton of the command class of that name; null (with " Unable to find symbol %s\n"
  // posted) when none is known.
  static ScCmd* getCmdInstance(const SbString& className);

  static void addModule(const char* moduleName, ModuleFunc init, ModuleFunc finish);
  static void removeModule(const char* moduleName);
  // Calls the module's init() or finish(); false (error posted) for an unknown module.
  static bool initModule(const SbString& moduleName);
  static bool finishModule(const SbString& moduleName);

private:
  ScSymTool() = delete;
};

// Enters a command class under its own name when the library is loaded.
#define SC_CMD_CLASS(className)                                                                    \
  namespace                                                                                        \
  {                                                                                                \
  const bool className##Registered =                                                               \
      (ScSymTool::addCmdClass(#className, []() -> ScCmd* { return className::Instance(); }), true); \
  }
