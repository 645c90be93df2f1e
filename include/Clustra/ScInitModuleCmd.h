#pragma once
// The module announcement command (key 1 in every process): the application announces each
// module it initialises, so that render units initialise the same module. Announced names are
// kept for late sessions; modules initialised by executing the command are finished in
// reverse order. Stream: queued with the other commands; key, module name.

#include <Clustra/ScCmd.h>

#include <list>
#include <set>
#include <string>

class ScInitModuleCmd : public ScCmd
{
public:
  static ScInitModuleCmd* Instance();
  ~ScInitModuleCmd() override;

  void registerCmd();
  using ScCmd::serialize;
  void serialize(const char* moduleName);
  void execute() override;
  const char* getCmdName() const override { return "ScInitModuleCmd"; }

  static const std::set<std::string>& getInitModuleSet() { return m_initModuleSet; }
  static const std::list<std::string>& getExecutedModules() { return s_execInitModules; }
  static void finishInitializedModules();

private:
  ScInitModuleCmd() = default;
  static ScInitModuleCmd* s_instance;
  static std::set<std::string> m_initModuleSet;
  static std::list<std::string> s_execInitModules;
};
