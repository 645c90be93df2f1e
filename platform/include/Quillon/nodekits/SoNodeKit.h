#pragma once
#include <Quillon/SoDB.h>

// Start and end of the node-kit classes (they are registered with the database).
class SoNodeKit
{
public:
  static void init() { SoDB::init(); }
  static void finish() { SoDB::finish(); }
};
