#pragma once
#include <Quillon/SbString.h>

// OpenGL errors of the current context, posted as debug errors.
class SoGLError
{
public:
  // Posts every pending OpenGL error of the current context with the text; returns whether
  // there was one (false without a current context).
  static bool post(const char* text);
};

// OpenGL extensions of the current context.
class SoGLExtension
{
public:
  // Whether the current context lists the extension, or "GL_VERSION_x_y" is no newer than it.
  static bool isAvailable(const char* name);
};
