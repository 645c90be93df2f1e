#include "renderer/GL/ViewportGL.h"

#include <Quillon/SoGLGlew.h>

namespace dazeridodeda
{

void ViewportGL::use()
{
  const Vec4i32& region = m_properties.region;
  glViewport(region[0], region[1], region[2], region[3]);
  glDepthRange(m_properties.nearClipMapping, m_properties.farClipMapping);
}

} // namespace dazeridodeda
