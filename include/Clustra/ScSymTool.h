#pragma once
// Finding command classes and modules by name in a receiving process. Module libraries and user
// libraries are loaded by name through the core's dynamic library manager; a module's static
// init()/finish() and a command class's static Instance() are found by their mangled symbols.
// Classes linked into the process itself may also be entered by name (SC_CMD_CLASS, addModule);
// those are found first.

#include <Quillon/SbString.h>

#include <vector>

class ScCmd;

class ScSymTool
{
public:
  typedef ScCmd* (*InstanceFunc)();
  typedef void (*ModuleFunc)();

  // The libraries searched by getCmdInstance: the toolkit's own libraries, in a fixed order.
  static void initDynLibrary();
  // Loads the libraries named by CLUSTRA_USER_LIBS then QLN_USER_LIBS and appends each to the
  // searched libraries; "File name or path not found. ( %s )\n" for one that does not load.
  static void initCustomLibrary();
  static std::vector<SbString> getDynLibraries();

  static void addCmdClass(const char* className, InstanceFunc instance);
  static void removeCmdClass(const char* className);
  // The singleton of the command class of that name; null (with " Unable to find symbol %s\n"
  // posted) when none is known. Only plain class names are looked up.
  static ScCmd* getCmdInstance(const SbString& className);

  static void addModule(const char* moduleName, ModuleFunc init, ModuleFunc finish);
  static void removeModule(const char* moduleName);
  // Calls the module's init() or finish(): a module entered by addModule, else one of the
  // toolkit's modules, whose library is loaded by its fixed file name. False when the module is
  // unknown (nothing reported), its library does not load ("Warning, <name> not available.\n" on
  // standard error) or its function is missing (error posted).
  static bool initModule(const SbString& moduleName);
  static bool finishModule(const SbString& moduleName);

  // Itanium ABI symbol of the static member function 'function()' of the global class
  // 'className'; empty when the class name is not a plain identifier.
  static SbString mangledStaticFunction(const SbString& className, const char* function);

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
