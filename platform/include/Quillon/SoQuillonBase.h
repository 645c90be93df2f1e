#pragma once
// Initialisation of the base library. Calls are counted: every init() is matched by a
// finish(), and only the last finish() releases what the first init() set up.

class SoQuillonBase
{
public:
  static void init();
  // An unmatched finish() does nothing.
  static void finish();
  static bool isInitialized();
};
