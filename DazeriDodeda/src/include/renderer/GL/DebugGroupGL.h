#pragma once
// Labels a scope of OpenGL work for GL debugging tools when QLN_DAZERIDODEDA_GLDEBUG_GROUP is
// set (read once per process): a debug group whose message is the enclosing function's full
// signature, a blank and a suffix.

#include <string>

namespace dazeridodeda
{

class DebugGroupGL
{
public:
  DebugGroupGL(const char* function, const char* suffix);
  ~DebugGroupGL();
  DebugGroupGL(const DebugGroupGL&) = delete;
  DebugGroupGL& operator=(const DebugGroupGL&) = delete;

  static bool isEnabled();
  static std::string label(const char* function, const char* suffix);

private:
  bool m_pushed = false;
};

#define DAZERIDODEDA_GL_DEBUG_GROUP(suffix) DebugGroupGL debugGroup_(__PRETTY_FUNCTION__, suffix)

} // namespace dazeridodeda
