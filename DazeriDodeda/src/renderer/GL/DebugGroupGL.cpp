#include "renderer/GL/DebugGroupGL.h"

#include <Quillon/SoGLGlew.h>
#include <Quillon/SoPreferences.h>

namespace dazeridodeda
{

bool DebugGroupGL::isEnabled()
{
  static const bool enabled = SoPreferences::getBool("QLN_DAZERIDODEDA_GLDEBUG_GROUP", false);
  return enabled;
}

std::string DebugGroupGL::label(const char* function, const char* suffix)
{
  return std::string(function) + " " + suffix;
}

DebugGroupGL::DebugGroupGL(const char* function, const char* suffix)
{
  if (!isEnabled())
    return;
  const std::string message = label(function, suffix);
  glPushDebugGroup(GL_DEBUG_SOURCE_THIRD_PARTY, 1, static_cast<GLsizei>(message.size()), message.c_str());
  m_pushed = true;
}

DebugGroupGL::~DebugGroupGL()
{
  if (m_pushed)
    glPopDebugGroup();
}

} // namespace dazeridodeda
