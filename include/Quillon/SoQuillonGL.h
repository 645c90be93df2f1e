#pragma once
// Entry of the OpenGL layer: registers its classes with the core. Calls are counted; only
// the first init() and the last finish() do work. Not locked: call them from one thread.

class SoQuillonGL
{
public:
  static void init();
  static void finish();
  static bool isInitialized();
};
