#pragma once
// Registers (and unregisters, in reverse order) the configuration node classes with the type
// system, so configuration files can be read and written and the classes created by name.
class ScNodesInit
{
public:
  static void initClasses();
  static void exitClasses();
};
